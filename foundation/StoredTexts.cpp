// The stored texts of a position document, put back where the values are
// still the ones read.
#include "foundation/StoredTexts.h"

#include <cmath>
#include <string>
#include <vector>

#include "foundation/FormulaText.h"

namespace pile {
namespace {

std::string Text(TD_HANDLE element, const char* name) { return TREEDOC_GetString(element, name); }

// Whether the stored text of `name` stands for the value the program wrote
// when it read it: the same number in another spelling, or, where it wrote
// a number, a text that is no number of that kind (a word, a fraction for
// an integer, nothing), which its field could not take. A formula's value
// stands only for the same number: the formula gives it afresh.
bool StandsFor(TD_HANDLE stored, TD_HANDLE asRead, const char* name, bool formula) {
  const std::string s = Text(stored, name), c = Text(asRead, name);
  if (formula::Trim(s).empty() && c.empty()) return true;
  double written = 0.0, read = 0.0;
  if (TREEDOC_GetDoubleChecked(asRead, name, &written) <= 0) return false;
  const bool number = TREEDOC_GetDoubleChecked(stored, name, &read) > 0;
  if (number && (read == written || (std::isnan(read) && std::isnan(written)))) return true;
  if (formula) return false;
  int whole = 0;
  if (TREEDOC_GetIntChecked(asRead, name, &whole) > 0 && c == std::to_string(whole)) {
    int any = 0;
    return TREEDOC_GetIntChecked(stored, name, &any) < 0;
  }
  return !number || !std::isfinite(read);
}

// The children of one name, in order.
std::vector<TD_HANDLE> Children(TD_HANDLE parent, const char* name) {
  std::vector<TD_HANDLE> out;
  for (TD_HANDLE c = TREEDOC_FindFirstChild(parent, name); c; c = TREEDOC_FindNextChild(c, name)) out.push_back(c);
  return out;
}

void PutBackInto(TD_HANDLE written, TD_HANDLE stored, TD_HANDLE asRead, const std::string& path, KeepingRule rule) {
  // An element converted from another version on reading is written in
  // the program's form, all of it.
  if (TREEDOC_HasAttr(asRead, "version") &&
      (!TREEDOC_HasAttr(stored, "version") || !StandsFor(stored, asRead, "version", true)))
    return;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(stored); a; a = TREEDOC_GetNextAttrHandle(a)) {
    const std::string name = TREEDOC_GetAttrNameByHandle(a);
    const char* n = name.c_str();
    const bool inWritten = TREEDOC_HasAttr(written, n) != 0, inRead = TREEDOC_HasAttr(asRead, n) != 0;
    if (!inWritten) {
      // What the program does not know of the element is kept.
      if (!inRead) TREEDOC_SetString(written, n, TREEDOC_GetStringByHandle(a));
      continue;
    }
    if (!inRead) continue;
    const std::string now = Text(written, n), stored_text = TREEDOC_GetStringByHandle(a);
    if (now != Text(asRead, n) || now == stored_text) continue;
    const Keeping keeping = rule ? rule(path, name) : Keeping::Value;
    const bool formula = TREEDOC_FindFirstChild(written, n) != 0;
    if (keeping == Keeping::Program) continue;
    if ((keeping == Keeping::Derived && !formula) || StandsFor(stored, asRead, n, formula))
      TREEDOC_SetString(written, n, stored_text.c_str());
  }
  std::vector<std::string> names;
  for (TD_HANDLE c = TREEDOC_GetFirstChild(stored); c; c = TREEDOC_GetNextChild(c)) {
    const std::string name = TREEDOC_GetElementName(c);
    bool seen = false;
    for (const std::string& n : names) seen = seen || n == name;
    if (!seen) names.push_back(name);
  }
  for (const std::string& name : names) {
    const std::vector<TD_HANDLE> s = Children(stored, name.c_str()), r = Children(asRead, name.c_str()),
                                 w = Children(written, name.c_str());
    if (s.size() != r.size() || s.size() != w.size()) continue;
    for (size_t i = 0; i < s.size(); ++i) PutBackInto(w[i], s[i], r[i], path + "/" + name, rule);
  }
}

}  // namespace

void StoredTexts::Take(TD_HANDLE stored, TD_HANDLE asRead) {
  Clear();
  if (!stored || !asRead) return;
  m_Stored.Take(stored);
  m_AsRead.Take(asRead);
  m_Name = TREEDOC_GetElementName(asRead);
}

void StoredTexts::Clear() {
  m_Stored.Clear();
  m_AsRead.Clear();
  m_Name.clear();
}

void StoredTexts::PutBack(TD_HANDLE written, KeepingRule rule) const {
  if (!written || m_Stored.Empty() || m_AsRead.Empty()) return;
  PutBackInto(written, m_Stored.Element(), m_AsRead.Element(), m_Name, rule);
}

}  // namespace pile
