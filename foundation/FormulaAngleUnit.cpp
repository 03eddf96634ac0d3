// The angle unit of the trigonometric formula functions, read once from
// the user's registry.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/FormulaEvaluator.h"
#include "foundation/Registry.h"

namespace {
// -1: not read yet. Process-wide, like the unit the engineer chose.
int g_AngleUnit = -1;

int ReadAngleUnit() {
  std::string text;
  long unit = 0;
  CRegistry reg;
  if (reg.Connect(HKEY_CURRENT_USER, nullptr) && reg.Open("Software\\TEVO\\fermo2005", KEY_ALL_ACCESS)) {
    std::uint32_t type = REG_NONE, size = 0, number = 0;
    // A unit stored as a 4-byte number is that number, not its raw bytes.
    if (reg.QueryValue("angleUnit", &type, nullptr, &size) && type == REG_DWORD &&
        reg.GetDWORDValue("angleUnit", number)) {
      unit = static_cast<std::int32_t>(number);
    } else {
      reg.GetStringValue("angleUnit", text);
      // Decimal text to integer, as the standard conversion reads it.
      unit = std::strtol(text.c_str(), nullptr, 10);
    }
  }
  reg.Close();
  // Anything but 1 (degrees) or 2 (gon) is radians.
  return unit == 1 || unit == 2 ? static_cast<int>(unit) : 0;
}
}  // namespace

int GetAngleUnit() {
  if (g_AngleUnit < 0) g_AngleUnit = ReadAngleUnit();
  return g_AngleUnit;
}

void ResetAngleUnitCache() { g_AngleUnit = -1; }
