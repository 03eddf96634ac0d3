// Fixed tables of the suite turned into texts and numbers: design-code names
// by index, the path of a module's preset document, coefficients by
// category, the soil stiffness moduli offered in a popup menu, and the
// timber depth factor.
#pragma once
#include <array>
#include <string>

// The design code of an index; any index outside 0..32 gives "DIN 1045-1".
// With plainEurocode the national-annex names (30..32) give the plain ones.
std::string GetNormName(int index, bool plainEurocode);
std::string GetNormNameEx(int index, bool plainEurocode);

// <common data folder>/Vorlagen/KV-<module>[_<variant>] Vorbelegung.kvx, as a
// native path.
std::string GetPresetPath(const std::string& module, const std::string& variant);

// A coefficient of the suite's tables by category, variant, abscissa x,
// type and kind; rows are matched exactly or by ranges (exactRows false).
double GetCategoryCoefficient(int category, int variant, double x, int type, int kind, bool exactRows,
                              int rangeRule, bool altSteps);
// GetCategoryCoefficient times 2.67 (the stored value of the divided branches).
double GetCategoryCoefficientRaw(int category, int variant, double x, int type, int kind, bool exactRows,
                                 int rangeRule, bool altSteps);

// Timber depth factor for the grades "NH", "BS", "LH", "FSH" (depth in mm).
double GetTimberDepthFactor(const std::string& grade, double depth, int normIndex, double width);

// One entry of the soil stiffness menu: its command id (1..17), its text
// ("\t" before the range) and the middle of the range in MN/m².
struct SoilStiffnessEntry {
  unsigned id;
  const char* text;
  double value;
};
const std::array<SoilStiffnessEntry, 17>& SoilStiffnessEntries();
// The value of a chosen id; 0 when nothing (or no known entry) was chosen.
double SoilStiffnessValue(unsigned id);
