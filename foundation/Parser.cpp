// The formula parser and its variable table, the normalisation of formula
// text, and the global parser.
#include "foundation/Parser.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "foundation/FormulaCompiler.h"
#include "foundation/FormulaEvaluator.h"
#include "foundation/FormulaText.h"

CTEVOParser g_Parser;

using namespace pile::formula;

namespace {

// Stamps are unique across all parsers of the process, so a binding that
// remembers (parser, stamp) never mistakes a new parser at an old address
// for the one it saw.
std::uint64_t g_LastStamp = 0;

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
const double g_Zero = 0.0;

std::string_view NameOfPath(std::string_view path) {
  size_t bs = path.rfind('\\');
  return bs == std::string_view::npos ? path : path.substr(bs + 1);
}

std::string MenuText(std::string_view label, const CParserVariable& v) {
  std::string t(label);
  t += "\t(";
  t += v.name;
  t += '=';
  t += FormatG(v.value);
  t += ' ';
  t += v.unit;
  t += ')';
  return t;
}

// The binding still holds when every parser of the chain is the one it
// saw, unchanged.
inline bool BindingCurrent(const FormulaBinding& b, const CTEVOParser* parser) {
  if (!b.valid) return false;
  size_t i = 0;
  for (const CTEVOParser* p = parser; p; p = p->GetParent(), ++i) {
    if (i >= b.chain.size() || b.chain[i].first != p || b.chain[i].second != p->GetStamp()) return false;
  }
  return i == b.chain.size();
}

bool Contains(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

CTEVOParser::CTEVOParser() : m_nStamp(++g_LastStamp) {}

CTEVOParser::CTEVOParser(const CTEVOParser& other) : CTEVOParser() { *this = other; }

CTEVOParser::~CTEVOParser() { RemoveAllVariables(); }

void CTEVOParser::Touch() { m_nStamp = ++g_LastStamp; }

CTEVOParser& CTEVOParser::operator=(const CTEVOParser& other) {
  if (this == &other) return *this;
  SetParent(other.m_pParent);
  for (const auto& [name, var] : other.m_Variables) m_Variables[name] = std::make_unique<CParserVariable>(*var);
  Touch();
  return *this;
}

int CTEVOParser::SetParent(CTEVOParser* parent) {
  for (const CTEVOParser* p = parent; p; p = p->m_pParent)
    if (p == this) return 0;
  m_pParent = parent;
  Touch();
  return 1;
}

void CTEVOParser::RemoveAllVariables() {
  m_Variables.clear();
  Touch();
}

void CTEVOParser::SetVariable(std::string_view path, std::string_view description, std::string_view unit,
                              double value) {
  std::string_view name = NameOfPath(path);
  CParserVariable* var;
  if (auto it = m_Variables.find(name); it != m_Variables.end()) {
    var = it->second.get();
    if (std::fabs(var->value - value) > 1e-8)
      m_Warnings.emplace_back(std::string(name) + " wird überschrieben mit " + FormatFixed2(value), 1);
  } else {
    auto created = std::make_unique<CParserVariable>();
    var = created.get();
    m_Variables.emplace(std::string(name), std::move(created));
  }
  var->path.assign(path);
  var->name.assign(name);
  var->description.assign(description);
  var->unit.assign(unit);
  var->value = value;
  Touch();
}

const CParserVariable* CTEVOParser::FindVariable(std::string_view name) const {
  for (const CTEVOParser* p = this; p; p = p->m_pParent) {
    if (p->m_Variables.empty()) continue;
    if (auto it = p->m_Variables.find(name); it != p->m_Variables.end()) return it->second.get();
  }
  return nullptr;
}

void CTEVOParser::SetWarnings(const std::vector<std::string>& messages, const std::vector<int>& codes) {
  m_Warnings.clear();
  for (size_t i = 0; i < messages.size() && i < codes.size(); ++i) m_Warnings.emplace_back(messages[i], codes[i]);
}

int CTEVOParser::Evaluate(const char* formula, double* result) {
  return Evaluate(std::string_view(formula ? formula : ""), result);
}

int CTEVOParser::Evaluate(std::string_view formula, double* result) {
  std::string text(formula);
  NormalizeFormula(text);
  CFormulaEvaluator evaluator(std::move(text));
  evaluator.SetVariableLookup([this](std::string_view name) -> const double* {
    const CParserVariable* v = FindVariable(name);
    return v ? &v->value : nullptr;
  });
  m_Warnings.clear();
  int ok = 0;
  double value = 0.0;
  std::string failure;
  try {
    value = evaluator.Evaluate();
    ok = 1;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  const auto& messages = evaluator.GetMessages();
  const auto& codes = evaluator.GetCodes();
  for (size_t i = 0; i < messages.size(); ++i) m_Warnings.emplace_back(messages[i], codes[i]);
  if (!ok) {
    if (messages.empty()) m_Warnings.emplace_back(failure, 4);
    return 0;
  }
  if (result) *result = value;
  return 1;
}

void CTEVOParser::Bind(FormulaCache& cache) const {
  static const double pi = kPi, e = kE;
  FormulaBinding& b = cache.Binding();
  const CompiledFormula& program = *cache.Program();
  b.chain.clear();
  for (const CTEVOParser* p = this; p; p = p->m_pParent) b.chain.emplace_back(p, p->m_nStamp);
  b.values.assign(program.slotNames.size(), &g_Zero);
  b.undefined.clear();
  // Slots are numbered in the order of their first reference, so the
  // undefined ones come out in the order their messages are due.
  for (size_t s = 0; s < program.slotNames.size(); ++s) {
    const std::string& name = program.slotNames[s];
    if (const CParserVariable* v = FindVariable(name))
      b.values[s] = &v->value;
    else if (name == "pi")
      b.values[s] = &pi;
    else if (name == "e")
      b.values[s] = &e;
    else
      b.undefined.push_back(static_cast<int>(s));
  }
  b.valid = true;
}

int CTEVOParser::Evaluate(FormulaCache& cache, std::string_view text, double* result) {
  const CompiledFormula* program = cache.Program();
  if (!program) return Evaluate(text, result);
  if (!BindingCurrent(cache.Binding(), this)) Bind(cache);
  const FormulaBinding& b = cache.Binding();

  const size_t n = program->slotNames.size();
  constexpr size_t kLocalSlots = 16;
  double localSlots[kLocalSlots];
  std::vector<double> heapSlots;
  double* slots = localSlots;
  if (n > kLocalSlots) {
    heapSlots.resize(n);
    slots = heapSlots.data();
  }
  for (size_t s = 0; s < n; ++s) slots[s] = *b.values[s];

  m_Warnings.clear();
  RunOutcome outcome;
  const bool ok = RunFormula(*program, slots, &outcome);
  for (int s : b.undefined) {
    if (!ok && program->slotFirstEvent[s] > outcome.failEvent) break;
    m_Warnings.emplace_back("'" + program->slotNames[s] + "' nicht definiert", 32);
  }
  if (!ok) {
    if (outcome.failCode == 64)
      m_Warnings.emplace_back("Division durch Null.", 64);
    else if (m_Warnings.empty())
      m_Warnings.emplace_back(outcome.failText, 4);
    return 0;
  }
  if (result) *result = outcome.value;
  return 1;
}

int CTEVOParser::GetVariables(std::vector<std::string>& paths, std::vector<std::string>& descriptions,
                              std::vector<std::string>& units, std::vector<double>& values) const {
  int count = 0;
  if (m_pParent) count += m_pParent->GetSortedVariables(paths, descriptions, units, values);
  std::vector<const CParserVariable*> own;
  own.reserve(m_Variables.size());
  for (const auto& entry : m_Variables) own.push_back(entry.second.get());
  std::sort(own.begin(), own.end(), [](auto* a, auto* b) { return a->name < b->name; });
  for (const CParserVariable* v : own) {
    paths.push_back(v->path);
    descriptions.push_back(v->description);
    units.push_back(v->unit);
    values.push_back(v->value);
    ++count;
  }
  return count;
}

int CTEVOParser::GetSortedVariables(std::vector<std::string>& paths, std::vector<std::string>& descriptions,
                                    std::vector<std::string>& units, std::vector<double>& values) const {
  GetVariables(paths, descriptions, units, values);
  const size_t n = std::min({paths.size(), descriptions.size(), units.size(), values.size()});
  std::vector<std::string> lines;
  lines.reserve(n);
  for (size_t i = 0; i < n; ++i)
    lines.push_back(paths[i] + "|" + descriptions[i] + "|" + units[i] + "|" + FormatE16(values[i]));
  SortStringArrayQ(lines, 1);
  // Split from the right, so a "|" in a path or description ends up in the path.
  for (size_t i = 0; i < n; ++i) {
    const std::string& line = lines[i];
    size_t p3 = line.rfind('|');
    size_t p2 = line.rfind('|', p3 - 1);
    size_t p1 = line.rfind('|', p2 - 1);
    values[i] = ReadLeadingDouble(std::string_view(line).substr(p3 + 1));
    units[i] = line.substr(p2 + 1, p3 - p2 - 1);
    descriptions[i] = line.substr(p1 + 1, p2 - p1 - 1);
    paths[i] = line.substr(0, p1);
  }
  return static_cast<int>(n);
}

std::vector<CTEVOParser::SortedEntry> CTEVOParser::SortedEntries() const {
  std::vector<SortedEntry> entries;
  for (const CTEVOParser* p = this; p; p = p->m_pParent) {
    for (const auto& [name, v] : p->m_Variables)
      entries.push_back({v->path + "|" + v->description + "|" + v->unit + "|" + FormatE16(v->value), v.get()});
  }
  std::sort(entries.begin(), entries.end(), [](const SortedEntry& a, const SortedEntry& b) { return a.line < b.line; });
  return entries;
}

void CTEVOParser::GetVariableMenu(std::vector<std::string>& texts, std::vector<std::string>& names) const {
  // The names offered so far, looked up at once: menus of thousands of
  // variables are built in linear time.
  std::unordered_set<std::string> offered(names.begin(), names.end());
  for (const SortedEntry& e : SortedEntries()) {
    const CParserVariable& v = *e.variable;
    if (FindVariable(v.name) != &v || !offered.insert(v.name).second) continue;
    size_t bs = v.path.rfind('\\');
    std::string label = bs == std::string::npos ? v.description : v.path.substr(0, bs) + "\\" + v.description;
    texts.push_back(MenuText(label, v));
    names.push_back(v.name);
  }
}

void CTEVOParser::GetGroupMenu(std::vector<std::string>& texts, std::vector<std::string>& keys) const {
  for (const SortedEntry& e : SortedEntries()) {
    const CParserVariable& v = *e.variable;
    if (FindVariable(v.name) != &v) continue;
    size_t bs = v.path.rfind('\\');
    if (bs == std::string::npos) {
      if (Contains(keys, v.name)) continue;
      texts.push_back(MenuText(v.description, v));
      keys.push_back(v.name);
    } else {
      std::string key = v.path.substr(0, bs + 1);
      if (Contains(keys, key)) continue;
      texts.push_back(v.path.substr(0, bs));
      keys.push_back(std::move(key));
    }
  }
}

void CTEVOParser::GetGroupVariableMenu(std::string_view group, std::vector<std::string>& texts,
                                       std::vector<std::string>& names) const {
  for (const SortedEntry& e : SortedEntries()) {
    const CParserVariable& v = *e.variable;
    size_t bs = v.path.rfind('\\');
    if (bs == std::string::npos || std::string_view(v.path).substr(0, bs + 1) != group) continue;
    if (FindVariable(v.name) != &v || Contains(names, v.name)) continue;
    texts.push_back(MenuText(v.description, v));
    names.push_back(v.name);
  }
}

// ---------------------------------------------------------------------------
// Normalisation

namespace {

void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  size_t pos = s.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(s.size());
  size_t done = 0;
  for (; pos != std::string::npos; pos = s.find(from, done)) {
    out.append(s, done, pos - done);
    out += to;
    done = pos + from.size();
  }
  out.append(s, done);
  s.swap(out);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// The sign at `i` follows an "e" that ends a number token ("2*1e-5"), as
// opposed to a name ending in "e" ("h1e-5").
bool IsExponentSign(const std::string& s, size_t i) {
  if (i < 2 || (s[i - 1] != 'e' && s[i - 1] != 'E')) return false;
  size_t j = i - 1;  // the "e"
  bool digit = false;
  while (j > 0 && (IsDigit(s[j - 1]) || s[j - 1] == '.')) {
    digit |= IsDigit(s[j - 1]);
    --j;
  }
  if (!digit) return false;
  return j == 0 || !IsNameChar(s[j - 1]);
}

}  // namespace

void NormalizeFormula(std::string& text) {
  // Fortran relations and logical constants; mixed case is left alone.
  // Each of them starts with a point followed by a letter.
  bool fortran = false;
  for (size_t p = text.find('.'); p != std::string::npos && !fortran; p = text.find('.', p + 1))
    fortran = p + 1 < text.size() && IsLetter(text[p + 1]);
  if (fortran) {
    static const std::pair<const char*, const char*> kRelations[] = {
        {".LT.", "<"},  {".LE.", "<="}, {".EQ.", "=="}, {".NE.", "!="},
        {".GT.", ">"},  {".GE.", ">="}, {".AND.", "&&"}, {".OR.", "||"},
    };
    for (const auto& [from, to] : kRelations) {
      ReplaceAll(text, from, to);
      std::string lower(from);
      for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      ReplaceAll(text, lower, to);
    }
    ReplaceAll(text, ".FALSE.", "0");
    ReplaceAll(text, ".false.", "0");
    ReplaceAll(text, ".TRUE.", "1");
    ReplaceAll(text, ".true.", "1");
  }
  std::replace(text.begin(), text.end(), ',', '.');

  // Blanks around every sign (so a sign is an operator token, never part of
  // a number) except an exponent's; "0." for a point that starts a number.
  std::string out;
  out.reserve(text.size() + text.size() / 2 + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c == '-' || c == '+') && !IsExponentSign(text, i)) {
      out += ' ';
      out += c;
      out += ' ';
    } else if (c == '.' && (out.empty() || !IsDigit(out.back()))) {
      out += "0.";
    } else {
      out += c;
    }
  }
  text.swap(out);
}
