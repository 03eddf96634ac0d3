// Section values, outlines and extents of catalogue profiles, angle gauges
// and the thin-walled I-section.
#include "catalogues/SteelProfileValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/PointLists.h"
#include "platform/sections/Shapes.h"
#include "catalogues/StdProfile.h"
#include "platform/sections/ZPW.h"

namespace {

// Null pointers are skipped, here and in Put, so callers may pass nullptr for each output they
// don't want. Calling this before any early return means a missing profile gives 0 rather than
// stale values.
void Zero(std::initializer_list<double*> outputs) {
  for (double* p : outputs)
    if (p) *p = 0;
}

void Put(double* out, double value) {
  if (out) *out = value;
}

// The indices of a profile by its names (-1 each when not found).
std::pair<int, int> Find(const std::string& series, const std::string& name) {
  int s = -1, p = -1;
  g_StdProfile().FindProfile(series, name, &s, &p);
  return {s, p};
}

// The outline's box: width and height at percent 1000 (mm).
void OutlineExtents(int series, int profile, double* width, double* height) {
  XYVector outline;
  // Percent 1000 scales by 1000 / 100 = 10, so a contour 20 wide gives 200. The zero offsets don't
  // matter for a box size.
  GetStdProfileOutlineByIndex(series, profile, 0, 0, &outline, 1000);
  if (outline.empty()) return;
  auto [xmin, xmax] = std::minmax_element(outline.begin(), outline.end(),
                                          [](const XY& a, const XY& b) { return a.x < b.x; });
  auto [ymin, ymax] = std::minmax_element(outline.begin(), outline.end(),
                                          [](const XY& a, const XY& b) { return a.y < b.y; });
  Put(width, std::fabs(xmax->x - xmin->x));
  Put(height, std::fabs(ymax->y - ymin->y));
}

// One row of the gauge table. The keys are the digits of a designation run together, at most four
// to a row, and 64 bits wide to match the key GetAngleGauges builds.
struct Gauges {
  std::int64_t keys[4];
  double d1, d2, w1, w2, w3;
};

// Keys with the same values share a row; unused key slots are 0.
const Gauges kAngleGauges[] = {
    {{203}, 4.3, 4.3, 12, 0, 12},
    {{253, 254}, 6.4, 6.4, 15, 0, 15},
    {{303, 304}, 8.4, 8.4, 17, 0, 17},
    {{305}, 11, 11, 17, 0, 17},
    {{354, 355}, 11, 11, 18, 0, 18},
    {{404, 405}, 11, 11, 22, 0, 22},
    {{454, 455}, 13, 13, 25, 0, 25},
    {{505, 506, 507}, 13, 13, 30, 0, 30},
    {{556}, 17, 17, 30, 0, 30},
    {{605, 606, 608}, 17, 17, 35, 0, 35},
    {{657}, 21, 21, 35, 0, 35},
    {{706, 707, 709}, 21, 21, 40, 0, 40},
    {{757, 758}, 23, 23, 40, 0, 40},
    {{806, 808, 8010}, 23, 23, 45, 0, 45},
    {{907, 909}, 25, 25, 50, 0, 50},
    {{1008, 10010, 10012}, 25, 25, 55, 0, 55},
    {{11010, 12010, 12011}, 25, 25, 45, 70, 45},
    {{12012}, 25, 25, 50, 80, 50},
    {{13012}, 25, 25, 50, 90, 50},
    {{14013}, 28, 28, 55, 95, 55},
    {{15012, 15014, 15015}, 28, 28, 60, 105, 60},
    {{16015, 16017}, 28, 28, 60, 115, 60},
    {{18016}, 28, 28, 60, 135, 60},
    {{18018}, 28, 28, 65, 135, 65},
    {{20016, 20018, 20020}, 28, 28, 65, 150, 65},
    {{20024}, 28, 28, 70, 150, 70},
    {{30203, 30204}, 8.4, 4.3, 17, 0, 12},
    {{40203, 40204}, 11, 4.3, 22, 0, 12},
    {{40254}, 13, 8.4, 22, 0, 12},
    {{45303, 45304, 45305}, 13, 8.4, 25, 0, 17},
    {{50304, 50305}, 13, 8.4, 30, 0, 17},
    {{50404, 50405}, 13, 11, 30, 0, 22},
    {{60305}, 17, 8.4, 35, 0, 17},
    {{60405, 60406, 60407}, 17, 11, 35, 0, 22},
    {{60507, 65505, 65509}, 21, 13, 35, 0, 30},
    {{70506}, 21, 13, 40, 0, 30},
    {{75507, 75509}, 23, 13, 40, 0, 30},
    {{75555, 75557, 75559}, 23, 17, 40, 0, 30},
    {{80406, 80408}, 23, 11, 45, 0, 22},
    {{80607}, 23, 17, 45, 0, 35},
    {{80658, 806510}, 23, 21, 45, 0, 35},
    {{90606, 90608}, 25, 17, 50, 0, 35},
    {{100506, 100508, 1005010}, 25, 13, 55, 0, 30},
    {{100657, 100659, 1006511}, 25, 21, 55, 0, 35},
    {{100757, 100759, 1007511}, 25, 23, 55, 0, 40},
    {{120808, 1208010, 1208012}, 25, 23, 50, 80, 45},
    {{130658}, 25, 21, 50, 90, 35},
    {{1306510, 1306512}, 25, 21, 50, 90, 36},
    {{1309012}, 28, 23, 50, 90, 50},
    {{150759, 1507511}, 28, 23, 60, 105, 40},
    {{1608012, 15010010, 15010012, 15010014}, 28, 25, 60, 105, 55},
    {{1809010, 1809012}, 28, 25, 60, 135, 50},
    {{20010010, 20010012, 20010014}, 28, 25, 65, 150, 55},
    {{2509010}, 28, 25, 105, 156, 60},
    {{2509012}, 28, 25, 106, 155, 59},
    {{2509014}, 28, 25, 106, 154, 59},
    {{2509016}, 28, 25, 107, 154, 58},
};

}  // namespace

// Takes the contour, which is relative to the centroid, with three points for each arc centre. The
// list is cleared first, so an unknown profile gives an empty outline, not the previous one.
void GetStdProfileOutlineByIndex(int series, int profile, double dx, double dy, XYVector* out, int percent) {
  if (!out) return;
  out->clear();
  if (series != -1 && profile != -1) {
    std::vector<double> x, y;
    g_StdProfile().GetContour(series, profile, x, y, 3);
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) out->push_back(MakeXY(x[i], y[i]));
  }
  // Scaling comes before the move, so dx and dy are in the units of the finished outline and are
  // not multiplied by percent / 100.
  ScaleXYVector(out, 0, 0, percent / 100.0);
  MoveXYVector(out, dx, dy);
}

void GetStdProfileOutline(const std::string& series, const std::string& name, double dx, double dy,
                          XYVector* out, int percent) {
  const auto [s, p] = Find(series, name);
  GetStdProfileOutlineByIndex(s, p, dx, dy, out, percent);
}

// Returns the profile type, or -1 when an index is -1. Width and height come from the outline,
// while tqsValue needs a section object of its own, which is built only when that output is
// wanted.
int GetStdProfileExtentsByIndex(int series, int profile, double* width, double* height, double* tqsValue) {
  Zero({width, height, tqsValue});
  if (series == -1 || profile == -1) return -1;
  OutlineExtents(series, profile, width, height);
  if (tqsValue) {
    CStdProfile& catalogue = g_StdProfile();
    const int section = catalogue.CreateSectionByIndex(series, profile, -1, 0);
    // When no section can be made, tqsValue keeps the 0 set at the start. The object belongs to
    // this function, so it has to be deleted after the result is read.
    if (section != -1) {
      ZPW_PRO_Calculate(section);
      ZPWdefTqs block;
      *tqsValue = ZPW_PRO_GetResultTqs(section, 0, &block) < 0 ? 0.0 : -10.0 * block.dym;
      catalogue.DeleteSection(section);
    }
  }
  return g_StdProfile().GetProfileType(series, profile, nullptr);
}

int GetStdProfileExtents(const std::string& series, const std::string& name, double* width, double* height,
                         double* tqsValue) {
  const auto [s, p] = Find(series, name);
  return GetStdProfileExtentsByIndex(s, p, width, height, tqsValue);
}

void GetStdProfileExtentsMmByIndex(int series, int profile, double out[2]) {
  if (!out) return;
  out[0] = out[1] = 0;
  // The outline at percent 1000 is in mm already.
  if (series != -1 && profile != -1) OutlineExtents(series, profile, &out[0], &out[1]);
}

void GetStdProfileExtentsMm(const std::string& series, const std::string& name, double out[2]) {
  const auto [s, p] = Find(series, name);
  GetStdProfileExtentsMmByIndex(s, p, out);
}

double GetStdProfileTqsValueByIndex(int series, int profile) {
  double value = 0;
  // The null width and height are passed through to Put, which ignores them. The value stays 0 if
  // the profile or its section is missing.
  GetStdProfileExtentsByIndex(series, profile, nullptr, nullptr, &value);
  return value;
}

double GetStdProfileTqsValue(const std::string& series, const std::string& name) {
  const auto [s, p] = Find(series, name);
  return GetStdProfileTqsValueByIndex(s, p);
}

void GetStdProfileValuesByIndex(int series, int profile, double* bo, double* bu, double* hs, double* to,
                                double* tu, double* ts, double* radius) {
  Zero({bo, bu, hs, to, tu, ts, radius});
  CStdProfile& catalogue = g_StdProfile();
  // Only type 0 takes its dimensions from the section values. Other types, and missing profiles,
  // go on to the extents at the end, which fill bu with the width and hs with the height and leave
  // the remaining outputs at 0.
  if (series != -1 && profile != -1 && catalogue.GetProfileType(series, profile, nullptr) == 0) {
    GqsValues g;
    SqsValues s;
    std::vector<CStdProfile::CProfileData::SBlechRadien> radii;
    catalogue.GetProfileValues(series, profile, &g, &s, &radii);
    // The factor 10 brings the stored values to mm, the same unit as the extents used for other
    // types.
    Put(bo, s.bo * 10);
    Put(bu, s.bu * 10);
    Put(hs, s.hs * 10);
    Put(to, s.to * 10);
    Put(tu, s.tu * 10);
    Put(ts, s.ts * 10);
    bool any = false;
    double mean = 0;
    for (const auto& plate : radii)
      for (double r : {plate.r0, plate.r1, plate.r2, plate.r3}) {
        // Zero radii are left out so that corners without a fillet don't lower the result. The
        // first radius is taken as it is, and each later one is averaged with the result so far:
        // 1.2 then 1.8 gives 1.5, written as 15.
        if (r == 0) continue;
        mean = any ? (mean + r) / 2 : r;
        any = true;
      }
    Put(radius, mean * 10);
    return;
  }
  GetStdProfileExtentsByIndex(series, profile, bu, hs, nullptr);
}

void GetStdProfileValues(const std::string& series, const std::string& name, double* bo, double* bu, double* hs,
                         double* to, double* tu, double* ts, double* radius) {
  const auto [s, p] = Find(series, name);
  GetStdProfileValuesByIndex(s, p, bo, bu, hs, to, tu, ts, radius);
}

void GetBentPlateValuesByIndex(int series, int profile, double* first, double* second, double* ts) {
  Zero({first, second, ts});
  CStdProfile& catalogue = g_StdProfile();
  if (series != -1 && profile != -1 && catalogue.GetProfileType(series, profile, nullptr) == 5) {
    GqsValues g;
    SqsValues s;
    catalogue.GetProfileValues(series, profile, &g, &s, nullptr);
    Put(first, s.bo * 10);
    Put(ts, s.ts * 10);
    // Here the second dimension includes the thickness: hs 9.5 and ts 0.5 give 95 + 5 = 100.
    Put(second, s.hs * 10 + s.ts * 10);
    return;
  }
  // Any type other than 5 falls back to the extents. Mind the order: the width goes to second and
  // the height to first, while ts stays 0.
  GetStdProfileExtentsByIndex(series, profile, second, first, nullptr);
}

void GetBentPlateValues(const std::string& series, const std::string& name, double* first, double* second,
                        double* ts) {
  const auto [s, p] = Find(series, name);
  GetBentPlateValuesByIndex(s, p, first, second, ts);
}

// Looks up the row by the digits of the name, ignoring every other character: "100x50x6" becomes
// 100506 and gives 25, 13, 55, 0, 30. A name without a matching row leaves all outputs at 0.
void GetAngleGauges(const std::string& profileName, double* d1, double* d2, double* w1, double* w2, double* w3) {
  Zero({d1, d2, w1, w2, w3});
  std::int64_t key = 0;
  for (char c : profileName) {
    if (c < '0' || c > '9') continue;
    key = key * 10 + (c - '0');
    // More digits than an int holds: no designation of the table.
    if (key > std::numeric_limits<int>::max()) return;
  }
  // A name without digits gives key 0, which would otherwise be compared with the unused slots of
  // the rows.
  if (key == 0) return;
  for (const Gauges& g : kAngleGauges)
    for (std::int64_t k : g.keys)
      if (k != 0 && k == key) {
        Put(d1, g.d1);
        Put(d2, g.d2);
        Put(w1, g.w1);
        Put(w2, g.w2);
        Put(w3, g.w3);
        return;
      }
}

// Builds the section from wall centre lines and returns a calculated object that the caller must
// delete, or a negative value on failure.
int MakeThinWalledISection(double h, double tw, double bTop, double tTop, double bBottom, double tBottom,
                           double r) {
  const int section = ZPW_PRO_Create();
  if (section < 0) return section;
  ZPW_PRO_Init(section, 0);
  auto add = [&](double y1, double z1, double y2, double z2, double t, double r) {
    const ZPWdefWLine line = pile::sections::WallLine(y1, z1, y2, z2, t, r, r, r, r);
    ZPW_PRO_AddWLine(section, &line);
  };
  // The web runs between the flange centre lines, with z = 0 at mid-height. For h = 30 and flanges
  // 1 thick it spans -14.5 to 14.5, and half a flange at each end restores the full 30. Only the
  // web carries the radius r.
  add(0, (tTop - h) / 2, 0, (h - tBottom) / 2, tw, r);
  // A flange of thickness 0 is left out, and the web then reaches the outer edge at -h / 2.
  if (tTop > 0) add(-bTop / 2, (tTop - h) / 2, bTop / 2, (tTop - h) / 2, tTop, 0);
  if (tBottom > 0) add(-bBottom / 2, (h - tBottom) / 2, bBottom / 2, (h - tBottom) / 2, tBottom, 0);
  // The order matters: the first calculation supplies yc and zc, the move brings that point to the
  // origin, and the second calculation renews the results for the moved section. The first step
  // that fails ends the chain, and the section is deleted so that it doesn't leak.
  ZPWdefTqs block;
  // Dimensions the library cannot calculate give no section.
  if (ZPW_PRO_Calculate(section) != 0 || ZPW_PRO_GetResultTqs(section, 0, &block) != 0 ||
      ZPW_PRO_Move(section, -block.yc, -block.zc) != 0 || ZPW_PRO_Calculate(section) != 0) {
    ZPW_PRO_Delete(section);
    return -1;
  }
  return section;
}
