// The whole geometry library in one include.
#pragma once
#include "GeoFunctions.h"
#include "SBEbene.h"
#include "SBFlaeche.h"
#include "SBGeoObjekt.h"
#include "SBGerade.h"
#include "SBKreisbogen.h"
#include "SBMatrix.h"
#include "SBPolygon.h"
#include "SBPunkt.h"
