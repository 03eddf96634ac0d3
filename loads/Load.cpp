// The load record and its integer list.
#include "loads/Load.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "loads/DocValues.h"
#include "foundation/FileFunctions.h"
#include "loads/LoadsText.h"

namespace {

using pile::loads::ReadNumber;

constexpr const char* kTypeNames[] = {"Gleichlast",  "Trapezlast",       "Dreieckslast",      "Trapezlast 2",
                                      "Temperatur",  "Zwangsverformung", "Linienmoment",      "Linienmoment(Trapez)",
                                      "Einzellast",  "Einzelmoment",     "Einzellast/Moment", "Eigengewicht",
                                      "Flächenlast", "Linienlast/Moment"};
constexpr const char* kDirectionNames[] = {"X-Richtung", "Y-Richtung", "Z-Richtung"};

constexpr CDouble CLoad::*kValues[6] = {&CLoad::val0, &CLoad::val1, &CLoad::val2,
                                        &CLoad::val3, &CLoad::val4, &CLoad::val5};

}  // namespace

int LeadingInt(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) return static_cast<int>(-v);
  return static_cast<int>(std::min<long long>(v, INT_MAX));
}

void IntListString::Parse() {
  values.clear();
  std::string rest = TrimSpacesAndTabs(text);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    if (comma == std::string::npos) {
      values.push_back(LeadingInt(rest));
      break;
    }
    values.push_back(LeadingInt(rest.substr(0, comma)));
    rest = TrimSpacesAndTabs(rest.substr(comma + 1));
  }
}

void IntListString::Format() {
  text.clear();
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(values[i]);
  }
}

CLoad::~CLoad() = default;

CDouble& CLoad::Val(int i) { return this->*kValues[std::clamp(i, 0, 5)]; }
const CDouble& CLoad::Val(int i) const { return this->*kValues[std::clamp(i, 0, 5)]; }

void CLoad::ReadData(TD_HANDLE e) {
  lc = TREEDOC_GetInt(e, "lc");
  LCGen.text = TREEDOC_GetString(e, "LCGen");
  LCGen.Parse();
  desc = TREEDOC_GetString(e, "desc");
  ltype = TREEDOC_GetInt(e, "ltype");
  node = TREEDOC_GetInt(e, "node");
  direction = TREEDOC_GetInt(e, "direction");
  bHasDirection = TREEDOC_GetInt(e, "bHasDirection");
  offset = ReadNumber(e, "offset");
  length = ReadNumber(e, "length");
  ey = ReadNumber(e, "ey");
  ez = ReadNumber(e, "ez");
  for (int i = 0; i < 6; ++i) Val(i) = ReadNumber(e, fmt::format("val{}", i).c_str());
}

void CLoad::WriteData(TD_HANDLE e) {
  TREEDOC_SetInt(e, "lc", lc);
  TREEDOC_SetString(e, "LCGen", LCGen.text.c_str());
  TREEDOC_SetString(e, "desc", desc.c_str());
  TREEDOC_SetInt(e, "ltype", ltype);
  TREEDOC_SetInt(e, "node", node);
  TREEDOC_SetInt(e, "direction", direction);
  TREEDOC_SetInt(e, "bHasDirection", bHasDirection);
  WriteCDouble(e, "offset", &offset);
  WriteCDouble(e, "length", &length);
  WriteCDouble(e, "ey", &ey);
  WriteCDouble(e, "ez", &ez);
  for (int i = 0; i < 6; ++i) WriteCDouble(e, fmt::format("val{}", i).c_str(), &Val(i));
}

std::string CLoad::GetTypeName(int type) {
  if (type < 0 || type > 13) return {};
  return pile::loads::Tr("Load", kTypeNames[type]);
}

std::string CLoad::GetDirectionName(int d) {
  if (d < 0 || d > 2) return {};
  return pile::loads::Tr("Load", kDirectionNames[d]);
}

void CLoad::SetParser(CTEVOParser* parser) {
  for (CDouble* d : {&offset, &length, &ey, &ez}) d->SetParser(parser);
  for (int i = 0; i < 6; ++i) Val(i).SetParser(parser);
}

double CLoad::GetMaxAbsValue() const {
  double m = 0.0;
  for (int i = 0; i < 6; ++i) m = std::max(m, std::fabs(Val(i).GetValue()));
  return m;
}

void CLoad::GetExtent(const std::vector<double>& nodes, double& start, double& end) const {
  if (node < 0 || node >= static_cast<int>(nodes.size())) return;
  const double s = offset.GetValue() + nodes[node];
  switch (ltype) {
    case 0:
    case 1:
    case 4:
    case 6:
    case 7:
      start = s, end = s + length.GetValue();
      break;
    case 2:
      start = s, end = s + length.GetValue() + val0.GetValue();
      break;
    case 3:
      start = s, end = s + length.GetValue() + val0.GetValue() + val1.GetValue();
      break;
    case 5:
    case 8:
    case 9:
    case 10:
    case 13:
      start = end = s;
      break;
    case 11:
    case 12:
      start = end = 0.0;
      break;
    default:
      break;
  }
}

CLoad CLoad::Split(const std::vector<double>& nodes, double a, double b) const {
  CLoad part(*this);
  switch (ltype) {
    case 0:
    case 4:
    case 6:
    case 1:
    case 2:
    case 3:
    case 7: {
      part.node = 0;
      part.offset.SetValue(a);
      part.length.SetValue(b - a);
      if (ltype == 0 || ltype == 4 || ltype == 6) break;
      double s = 0.0, e = 0.0;
      GetExtent(nodes, s, e);
      if (s != e) {
        const double v0 = val0.GetValue(), v1 = val1.GetValue();
        part.val0.SetValue(v0 + (v1 - v0) * (a - s) / (e - s));
        part.val1.SetValue(v0 + (v1 - v0) * (b - s) / (e - s));
      }
      break;
    }
    default:
      pile::loads::Message("Cload::Split() Eigengewicht kann nicht aufgeteilt werden!");
  }
  return part;
}

void CopyLoadValues(CLoad* target, const CLoad* source) {
  if (!target || !source) return;
  for (int i = 0; i < 6; ++i) target->Val(i) = source->Val(i);
}
