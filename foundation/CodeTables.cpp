// Design-code names, preset paths, coefficient tables, soil stiffness moduli
// and the timber depth factor.
#include "foundation/CodeTables.h"

#include <cmath>
#include <filesystem>

#include "foundation/Folders.h"

namespace {

// Index 8 and the plain form of 31 are "EC 3" with a blank, as the suite
// writes them into its documents.
constexpr const char* kNormNames[] = {
    "EC2",          "DIN 1045-1",   "SIA 162",      "EC5",          "DIN 1052 Neu", "DIN 1052",
    "DIN 1045",     "DIN 18800",    "EC 3",         "DIN 1053",     "DIN 1053 100", "SIA 161",
    "SIA 262:2003", "SIA 263:2003", "SIA 265:2003", "SIA 266:2003", "SIA 264:2003", "SIA 267:2003",
    "DIN 1054",     "DIN 1054-1",   "DIN 4017",     "DIN 4017-1",   "SIA 163",      "SIA 164",
    "SIA 165",      "SIA 166",      "SIA 167",      "SIA 261:2003", "EC7",          "DIN 1045-1",
    "EC2 NA (DE)",  "EC3 NA (DE)",  "EC5 NA (DE)",
};
constexpr const char* kPlainEurocodes[] = {"EC2", "EC 3", "EC5"};  // for 30, 31, 32

// Stored values are divided by this on return in the divided branches.
constexpr double kDivisor = 2.67;

// Rows of tables A and B: the abscissa of each row after the first, which
// any other abscissa takes.
constexpr double kRowX[] = {4, 6, 8, 12, 20, 28, 36, 48, 60};
constexpr double kRowXB[] = {4, 6, 8, 10, 12, 16, 20, 28, 36, 48, 60};

// Table A (category 9, variant 1): columns 0 to 8, column 0 all zero.
constexpr double kTableA[10][9] = {
    {0, 0.3, 0.5, 0.5, 0, 0, 0.6, 0.5, 0.5}, {0, 0.4, 0.7, 0.8, 0.9, 0, 1.1, 0.7, 0.8},
    {0, 0.5, 0.9, 1.0, 1.2, 0, 1.5, 0.7, 0.9}, {0, 0.6, 1.0, 1.2, 1.4, 0, 2.0, 0.8, 1.0},
    {0, 0.8, 1.2, 1.6, 1.8, 1.9, 2.2, 0.9, 1.1}, {0, 1.0, 1.6, 1.9, 2.4, 3.0, 3.2, 0.9, 1.1},
    {0, 0, 1.8, 2.3, 3.0, 3.5, 3.7, 0.9, 1.1},   {0, 0, 0, 0, 3.5, 4.0, 0, 0, 0},
    {0, 0, 0, 0, 4.0, 4.5, 0, 0, 0},             {0, 0, 0, 0, 4.5, 5.0, 0, 0, 0},
};

// Table B (exact rows, variant 1, type other than 1): columns 0 to 8; column
// 6 is never picked here (type 1 takes the step lists).
constexpr double kTableB[12][9] = {
    {0, 0.9, 1.5, 1.5, 0, 0, 0, 1.5, 1.5},     {0, 1.2, 2.2, 2.5, 2.8, 0, 0, 2.2, 2.5},
    {0, 1.5, 2.8, 3.1, 3.7, 0, 0, 2.2, 2.8},   {0, 1.8, 3.1, 3.7, 4.4, 0, 0, 2.5, 3.1},
    {0, 2.2, 3.4, 4.4, 5.0, 0, 0, 2.7, 3.3},   {0, 2.5, 3.7, 5.0, 5.6, 6.0, 0, 2.8, 3.4},
    {0, 2.8, 4.4, 5.5, 6.6, 7.7, 0, 2.8, 3.4}, {0, 3.1, 5.0, 6.0, 7.5, 9.4, 0, 2.8, 3.4},
    {0, 0, 5.6, 7.2, 9.4, 11.0, 0, 2.8, 3.4},  {0, 0, 0, 0, 11.0, 12.5, 0, 0, 0},
    {0, 0, 0, 0, 12.5, 14.0, 0, 0, 0},         {0, 0, 0, 0, 14.0, 15.5, 0, 0, 0},
};

// Table C (rows by ranges): columns 0 to 3.
constexpr double kTableC[12][4] = {
    {0.6, 1.5, 2.4, 3.6},  {0.9, 1.8, 2.7, 4.2},   {1.2, 2.7, 4.2, 5.4},    {1.8, 3.3, 4.8, 6.0},
    {1.5, 4.5, 6.0, 7.5},  {2.1, 6.0, 7.5, 10.5},  {3.0, 7.5, 9.0, 12.0},   {1.2, 2.0, 2.5, 3.0},
    {1.8, 3.0, 3.6, 4.5},  {3.6, 6.0, 7.5, 9.0},   {6.0, 10.5, 12.0, 15.0}, {9.0, 13.5, 16.5, 21.0},
};

int ColumnAB(int type, int kind) {
  if (type == 0 && kind >= 0 && kind <= 4) return kind + 1;
  if (type == 1) return 6;
  if (type == 2 && kind == 0) return 7;
  if (type == 2 && kind == 1) return 8;
  return 0;
}

// Exact comparison of the abscissa; an abscissa not listed takes row 0.
template <std::size_t N>
int ExactRow(const double (&xs)[N], double x) {
  for (std::size_t i = 0; i < N; ++i)
    if (x == xs[i]) return static_cast<int>(i) + 1;
  return 0;
}

int RangeRowC(int rangeRule, double x) {
  switch (rangeRule) {
    case 0:
      return x >= 50 ? 1 : 0;
    case 1:
      return x >= 50 ? 3 : x >= 20 ? 2 : 0;
    case 2:
      return x >= 100 ? 6 : x >= 50 ? 5 : x >= 20 ? 4 : 0;
    case 3:
      return x >= 100 ? 11 : x >= 50 ? 10 : x >= 20 ? 9 : x >= 10 ? 8 : x >= 5 ? 7 : 0;
    default:
      return 0;
  }
}

double StepValue(double x, bool altSteps) {
  if (!altSteps) {
    if (x <= 2) return 1.8;
    if (x <= 4) return 3.4;
    if (x <= 6) return 4.7;
    if (x <= 8) return 6.2;
    if (x <= 10) return 6.6;
    if (x <= 12) return 6.9;
    if (x <= 16) return 8.5;
    if (x <= 20) return 10.0;
    return 11.6;
  }
  if (x <= 4) return 2.8;
  if (x <= 6) return 3.7;
  if (x <= 8) return 4.4;
  if (x <= 10) return 5.0;
  if (x <= 12) return 5.6;
  if (x <= 16) return 6.0;
  return 7.5;
}

constexpr std::array<SoilStiffnessEntry, 17> kSoilStiffness = {{
    {1, "Torf \t(0.4-1.0 MN/m²)", 0.7},
    {2, "Schlick Klei, org. fett \t(0.5-3.0 MN/m²)", 1.75},
    {3, "Ton, breiig \t(0.4-1.0 MN/m²)", 0.7},
    {4, "Ton, leicht knetbar,weich \t(1.5-3.0 MN/m²)", 2.25},
    {5, "Schlick Klei, org. mager \t(2.0-5.0 MN/m²)", 3.5},
    {6, "Ton, leicht knetbar, steif \t(3.0-6.0 MN/m²)", 4.5},
    {7, "Schluff \t(3.0-8.0 MN/m²)", 5.5},
    {8, "Lehm, weich Lößlehm \t(4.0-8.0 MN/m²)", 6.0},
    {9, "Ton, halbfest \t(6.0-20.0 MN/m²)", 13.0},
    {10, "Lehm, Geschiebemergel, fest \t(6.0-50.0 MN/m²)", 28.0},
    {11, "Ton, hart \t(8.0-50.0 MN/m²)", 29.0},
    {12, "Sand, locker, rund \t(40.0-80.0 MN/m²)", 60.0},
    {13, "Sand, locker, eckig \t(50.0-100.0 MN/m²)", 75.0},
    {14, "Sand, mitteldicht, rund \t(80.0-160.0 MN/m²)", 120.0},
    {15, "Sand, mitteldicht, eckig \t(100.0-200.0 MN/m²)", 150.0},
    {16, "Kies, ohne Sand, hart \t(100.0-200.0 MN/m²)", 150.0},
    {17, "Naturschotter, scharfkantig \t(150.0-300.0 MN/m²)", 225.0},
}};

}  // namespace

std::string GetNormName(int index, bool plainEurocode) {
  if (index < 0 || index > 32) return "DIN 1045-1";
  if (plainEurocode && index >= 30) return kPlainEurocodes[index - 30];
  return kNormNames[index];
}

std::string GetNormNameEx(int index, bool plainEurocode) { return GetNormName(index, plainEurocode); }

std::string GetPresetPath(const std::string& module, const std::string& variant) {
  std::string name = "KV-" + module;
  if (!variant.empty()) name += "_" + variant;
  name += " Vorbelegung.kvx";
  return (std::filesystem::path(GetCommonDataDir()) / "Vorlagen" / name).string();
}

double GetCategoryCoefficient(int category, int variant, double x, int type, int kind, bool exactRows,
                              int rangeRule, bool altSteps) {
  if (category == 9) {
    if (variant == 1) return kTableA[ExactRow(kRowX, x)][ColumnAB(type, kind)];
    if (variant == 0) {
      if (x >= 1 && x <= 9) return x * 0.35;
      if (x >= 11 && x <= 13) return x * 0.32;
      if (x >= 16 && x <= 25) return x * 0.30;
      return 0.0;
    }
    return 0.0;
  }
  if (!exactRows) {
    const int col = kind >= 1 && kind <= 3 ? kind : 0;
    return kTableC[RangeRowC(rangeRule, x)][col] / kDivisor;
  }
  if (variant == 1) {
    if (type == 1) return StepValue(x, altSteps) / kDivisor;
    return kTableB[ExactRow(kRowXB, x)][ColumnAB(type, kind)] / kDivisor;
  }
  if (variant == 0) return x / kDivisor;
  return 0.0;
}

double GetCategoryCoefficientRaw(int category, int variant, double x, int type, int kind, bool exactRows,
                                 int rangeRule, bool altSteps) {
  return GetCategoryCoefficient(category, variant, x, type, kind, exactRows, rangeRule, altSteps) * kDivisor;
}

double GetTimberDepthFactor(const std::string& grade, double depth, int normIndex, double width) {
  if (normIndex == 3 || normIndex == 32) {
    double k = 0.0;
    if (grade == "NH") {
      if (depth >= 290) k = 0.8;
    } else if (grade == "BS" || grade == "LH") {
      if (depth >= 290) k = 0.7;
      if (depth >= 450) k = 0.55;
    } else if (grade == "FSH") {
      if (depth >= 450) return 0.7;
    }
    if (k < 0.01) k = 0.65 * std::sqrt(450.0 / depth) * std::sqrt(20.0 / (10.0 * width));
    return k;
  }
  if (grade == "NH") return 0.8;
  if (grade == "BS") return 0.7;
  if (grade == "LH") return depth > 450 ? 0.7 : 0.5;
  return 0.0;
}

const std::array<SoilStiffnessEntry, 17>& SoilStiffnessEntries() { return kSoilStiffness; }

double SoilStiffnessValue(unsigned id) {
  for (const SoilStiffnessEntry& e : kSoilStiffness)
    if (e.id == id) return e.value;
  return 0.0;
}
