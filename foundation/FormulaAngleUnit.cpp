// The angle unit of the trigonometric formula functions, read once from
// the user's registry.
#include <cstdlib>
#include <string>

#include "FormulaEvaluator.h"
#include "Registry.h"

namespace {
// -1: not read yet. Process-wide, like the unit the engineer chose.
int g_AngleUnit = -1;

int ReadAngleUnit() {
  std::string text;
  CRegistry reg;
  if (reg.Connect(HKEY_CURRENT_USER, nullptr) && reg.Open("Software\\TEVO\\fermo2005", KEY_ALL_ACCESS))
    reg.GetStringValue("angleUnit", text);
  reg.Close();
  // Decimal text to integer; anything but 1 (degrees) or 2 (gon) is radians.
  long unit = std::strtol(text.c_str(), nullptr, 10);
  return unit == 1 || unit == 2 ? static_cast<int>(unit) : 0;
}
}  // namespace

int GetAngleUnit() {
  if (g_AngleUnit < 0) g_AngleUnit = ReadAngleUnit();
  return g_AngleUnit;
}

void ResetAngleUnitCache() { g_AngleUnit = -1; }
