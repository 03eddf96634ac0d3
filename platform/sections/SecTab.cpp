// The profile-table library (libSecTab.so, entry point SecTab): reads the
// profile named in a report document from its profile database, computes
// the report values and writes them as the child "result" of the
// document's root. It shows nothing.
//
// Input: root > "input" > "profile" > "secTab" with "DBPath", "folder",
// "profName" and the catalogue's values ("Ito", "Itg"). Output, one double
// each: "A" (cm²), "Iy", "Iz" (cm⁴, about the centroid), "Wy", "Wz" (cm³,
// to the outline's extreme fibres), "bo", "bu", "to", "tu", "s" (mm, the
// standard shape's plates; 0 without one), "h" (mm, the outline's height),
// "It" (cm⁴: "Ito" + "Itg" as the catalogue gave them), and the plastic
// values for the yield strength kYield: "Mply", "Mplz" (kNm, from the
// plastic section moduli), "Npl" (kN, A fy), "Qply" (kN, flange areas
// bo to + bu tu times fy / sqrt 3), "Qplz" (kN, web area hs ts times
// fy / sqrt 3). A profile that cannot be loaded or calculated gives no
// "result".
#include <cmath>
#include <string>

#include "platform/docstore/TREEDOC.h"
#include "platform/sections/ZPW.h"

namespace {

// DIN 18800 characteristic yield strength of St 37, in kN/cm².
constexpr double kYield = 24.0;

struct Values {
  pile::sections::Summary sum;
  pile::sections::StandardShape shape;
};

bool Load(const std::string& path, const std::string& folder, const std::string& name, Values* out) {
  const int db = ZPW_DB_Open(path, 0);
  if (db == -1) return false;
  const int section = ZPW_PRO_Create();
  const bool ok = section != -1 && ZPW_DB_GetProject(db, folder + "\\" + name, section) == 0 &&
                  ZPW_PRO_Calculate(section) == 0 && pile::sections::Summarise(section, &out->sum) == 0 &&
                  pile::sections::GetStandardShape(section, &out->shape) == 0;
  ZPW_PRO_Delete(section);
  ZPW_DB_Close(db);
  return ok;
}

TD_HANDLE Child(TD_HANDLE parent, const char* name) { return parent ? TREEDOC_FindFirstChild(parent, name) : 0; }

}  // namespace

extern "C" __attribute__((visibility("default"))) int SecTab(TD_HANDLE doc, int /*flag*/) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE input = Child(Child(Child(root, "input"), "profile"), "secTab");
  if (!input) return 0;
  Values v;
  if (!Load(TREEDOC_GetString(input, "DBPath"), TREEDOC_GetString(input, "folder"),
            TREEDOC_GetString(input, "profName"), &v))
    return 0;
  const pile::sections::Summary& s = v.sum;
  const pile::sections::StandardShape& sh = v.shape;
  const bool standard = sh.type != kZpwTypeFree;
  const double shear = kYield / std::sqrt(3.0);
  const std::pair<const char*, double> values[] = {
      {"A", s.A},
      {"Iy", s.Iy},
      {"Iz", s.Iz},
      {"Wy", s.Wy},
      {"Wz", s.Wz},
      {"bo", standard ? sh.bo * 10 : 0},
      {"bu", standard ? sh.bu * 10 : 0},
      {"h", s.height * 10},
      {"to", standard ? sh.to * 10 : 0},
      {"tu", standard ? sh.tu * 10 : 0},
      {"s", standard ? sh.ts * 10 : 0},
      {"It", TREEDOC_GetDouble(input, "Ito") + TREEDOC_GetDouble(input, "Itg")},
      {"Mply", s.Wply * kYield / 100},
      {"Mplz", s.Wplz * kYield / 100},
      {"Npl", s.A * kYield},
      {"Qply", standard ? (sh.bo * sh.to + sh.bu * sh.tu) * shear : 0},
      {"Qplz", standard ? sh.hs * sh.ts * shear : 0},
  };
  const TD_HANDLE result = TREEDOC_AddChildElement(root, "result");
  if (!result) return 0;
  for (const auto& [key, value] : values) TREEDOC_SetDouble(result, key, std::isfinite(value) ? value : 0.0);
  return 1;
}
