// Questions about a steel section of the profile catalogue (g_StdProfile()):
// its plate dimensions and mean plate radius, its outline, its width and
// height, a value of its torsion system, the hole diameters and gauges of
// an angle by its designation, and a thin-walled I-section built from wall
// lines. Each catalogue question comes by indices (as FindProfile gives
// them) and by series and profile name.
//
// Lengths come back in mm: the catalogue's cm times 10 (an outline at
// percent 1000).
#pragma once
#include <string>

#include "foundation/CoordRecords.h"

// bo, bu, hs, to, tu, ts of an I or H shape (type 0) and the running
// pairwise mean of its non-zero plate radii; for any other type only bu
// (the width) and hs (the height). Every given output is set to 0 first.
void GetStdProfileValuesByIndex(int series, int profile, double* bo, double* bu, double* hs, double* to,
                                double* tu, double* ts, double* radius);
void GetStdProfileValues(const std::string& series, const std::string& name, double* bo, double* bu, double* hs,
                         double* to, double* tu, double* ts, double* radius);

// A bent plate (type 5): first leg, second leg with the thickness, the
// thickness; any other type: height, width and 0.
void GetBentPlateValuesByIndex(int series, int profile, double* first, double* second, double* ts);
void GetBentPlateValues(const std::string& series, const std::string& name, double* first, double* second,
                        double* ts);

// Width and height of the outline and, when asked, minus ten times the
// torsion system's shear-centre offset (its third double); the profile
// type, -1 for an index of -1 or a profile not found.
int GetStdProfileExtentsByIndex(int series, int profile, double* width, double* height, double* tqsValue);
int GetStdProfileExtents(const std::string& series, const std::string& name, double* width, double* height,
                         double* tqsValue);
// out[0] = width, out[1] = height, in mm.
void GetStdProfileExtentsMmByIndex(int series, int profile, double out[2]);
void GetStdProfileExtentsMm(const std::string& series, const std::string& name, double out[2]);
double GetStdProfileTqsValueByIndex(int series, int profile);
double GetStdProfileTqsValue(const std::string& series, const std::string& name);

// The catalogue contour (three points per arc), scaled by percent / 100
// about the origin, then moved by (dx, dy); `out` is emptied first.
void GetStdProfileOutlineByIndex(int series, int profile, double dx, double dy, XYVector* out, int percent);
void GetStdProfileOutline(const std::string& series, const std::string& name, double dx, double dy,
                          XYVector* out, int percent);

// Hole diameters d1, d2 and gauges w1, w2, w3 (mm) of an angle; the key is
// every digit of the designation in order ("L 100x50x6" gives 100506). A
// key not in the table, or one of more digits than an int holds, gives five
// zeros.
void GetAngleGauges(const std::string& profileName, double* d1, double* d2, double* w1, double* w2, double* w3);

// A section object of three wall lines (web, top and bottom plate; a plate
// of thickness 0 is left out) with its reference point moved to the
// origin; the caller deletes it. Negative when no section can be built.
int MakeThinWalledISection(double h, double tw, double bTop, double tTop, double bBottom, double tBottom, double r);
