// The whole geometry library in one include.
#pragma once
#include "geometry/GeoFunctions.h"
#include "geometry/SBEbene.h"
#include "geometry/SBFlaeche.h"
#include "geometry/SBGeoObjekt.h"
#include "geometry/SBGerade.h"
#include "geometry/SBKreisbogen.h"
#include "geometry/SBMatrix.h"
#include "geometry/SBPolygon.h"
#include "geometry/SBPunkt.h"
