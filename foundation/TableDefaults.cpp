// The five-point tables of the default values and the rule that reads them.
#include "foundation/TableDefaults.h"

#include "foundation/CodeTables.h"
#include "foundation/NumericFunctions.h"

namespace {

using Ordinates = double[5];

constexpr double kAbscissae[5] = {0.0, 0.5, 1.0, 1.5, 2.0};

// Class 1 by sub-class; sub-class 0 has one table for every variant.
constexpr Ordinates kClass1SubClass0 = {0, 130, 180, 220, 250};
constexpr Ordinates kClass1[3][3] = {
    {{0, 150, 180, 220, 250}, {0, 220, 280, 330, 370}, {0, 330, 380, 440, 500}},  // sub-class 1
    {{0, 120, 140, 160, 180}, {0, 170, 210, 250, 280}, {0, 280, 320, 360, 400}},  // sub-class 2
    {{0, 90, 110, 130, 150}, {0, 140, 180, 210, 230}, {0, 200, 240, 270, 300}},   // sub-class 3
};
// Class 2 fills outputs 1 to 4; class 3 fills 1 to 6 from its own tables
// and 7 to 10 from those of class 2.
constexpr Ordinates kClass2[4] = {
    {0, 200, 270, 340, 400}, {0, 300, 370, 440, 500}, {0, 400, 470, 540, 600}, {0, 500, 570, 640, 700}};
constexpr Ordinates kClass3[6] = {{0, 200, 270, 340, 400}, {0, 300, 370, 440, 500}, {0, 330, 360, 390, 420},
                                  {0, 280, 310, 340, 360}, {0, 250, 270, 290, 310}, {0, 220, 240, 260, 280}};

double At(const Ordinates& table, double x) { return InterpolateTable(5, kAbscissae, table, x); }

}  // namespace

bool ApplyTableDefaults(TableDefaultsRecord& record, int norm, int countryCode) {
  if (record.nClass == 0) return false;
  const double f = norm == 1 || (norm == 30 && countryCode == 0) ? 1.4 : 1.0;
  const double x = record.input.GetValue();

  bool computed[10] = {};
  double values[10] = {};
  auto set = [&](int output, const Ordinates& table) {
    values[output] = At(table, x) * f;
    computed[output] = true;
  };
  switch (record.nClass) {
    case 1:
      if (record.nSubClass == 0)
        set(0, kClass1SubClass0);
      else if (record.nSubClass >= 1 && record.nSubClass <= 3 && record.nVariant >= 0 && record.nVariant <= 2)
        set(0, kClass1[record.nSubClass - 1][record.nVariant]);
      break;
    case 2:
      for (int i = 0; i < 4; ++i) set(i, kClass2[i]);
      break;
    case 3:
      for (int i = 0; i < 6; ++i) set(i, kClass3[i]);
      for (int i = 0; i < 4; ++i) set(6 + i, kClass2[i]);
      break;
    default:
      break;
  }
  for (int i = 0; i < 10; ++i)
    if (computed[i]) record.outputs[i].SetValue(values[i]);
  return true;
}

std::string GetNormText(int code) { return GetNormNameEx(code, false); }
