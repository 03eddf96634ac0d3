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

bool Contains(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// A run of parsers, each the parent of the next: the lookups of its
// parsers go through an index of its names (for each name the parsers
// that define it, in run order) rather than along the run. The index is
// built again at the next lookup after a change it cannot follow (a table
// emptied, a name defined out of run order); defining names in run order,
// as a calculation does, keeps it.
class CTEVOParser::Run {
 public:
  std::vector<CTEVOParser*> members;  // null where a parser was destroyed
  CTEVOParser* base = nullptr;
  std::uint64_t stamp = ++g_LastStamp;

  void Changed() { stamp = ++g_LastStamp; }
  void Stale() {
    m_bIndexed = false;
    Changed();
  }
  void Added(std::uint32_t member, std::string_view name) {
    Changed();
    if (!m_bIndexed) return;
    auto it = m_Index.find(name);
    if (it == m_Index.end()) it = m_Index.emplace(std::string(name), std::vector<std::uint32_t>()).first;
    std::vector<std::uint32_t>& at = it->second;
    if (at.empty() || at.back() < member)
      at.push_back(member);
    else if (at.back() > member)
      Stale();
  }
  // The variable of the name that the run's parser `upTo` sees: the one of
  // the nearest parser at or before it.
  const CParserVariable* Find(std::string_view name, std::uint32_t upTo) {
    if (!m_bIndexed) Index();
    const auto it = m_Index.find(name);
    if (it == m_Index.end()) return nullptr;
    const std::vector<std::uint32_t>& at = it->second;
    const auto after = std::upper_bound(at.begin(), at.end(), upTo);
    if (after == at.begin()) return nullptr;
    return members[*(after - 1)]->m_Variables.find(name)->second.get();
  }

 private:
  void Index() {
    m_Index.clear();
    for (std::uint32_t i = 0; i < members.size(); ++i)
      if (members[i])
        for (const auto& entry : members[i]->m_Variables) m_Index[entry.first].push_back(i);
    m_bIndexed = true;
  }

  bool m_bIndexed = false;
  std::unordered_map<std::string, std::vector<std::uint32_t>, NameHash, std::equal_to<>> m_Index;
};

CTEVOParser::CTEVOParser() : m_nStamp(++g_LastStamp) {}

CTEVOParser::CTEVOParser(const CTEVOParser& other) : CTEVOParser() { *this = other; }

// A parser of a run leaves a gap in it, which its lookups pass over.
CTEVOParser::~CTEVOParser() {
  RemoveAllVariables();
  if (m_pRun) m_pRun->members[m_nRunIndex] = nullptr;
}

void CTEVOParser::Touch() { m_nStamp = ++g_LastStamp; }

void CTEVOParser::Changed() {
  Touch();
  if (m_pRun) m_pRun->Changed();
}

void CTEVOParser::Added(std::string_view name) {
  Touch();
  if (m_pRun) m_pRun->Added(m_nRunIndex, name);
}

void CTEVOParser::Emptied() {
  Touch();
  if (m_pRun) m_pRun->Stale();
}

// In a run the stored link may name a parser since destroyed: the run's
// list says which one is next.
CTEVOParser* CTEVOParser::GetParent() const {
  if (!m_pRun) return m_pParent;
  for (std::uint32_t i = m_nRunIndex; i-- > 0;)
    if (CTEVOParser* p = m_pRun->members[i]) return p;
  return m_pRun->base;
}

const CTEVOParser* CTEVOParser::Next() const { return m_pRun ? m_pRun->base : m_pParent; }

std::uint64_t CTEVOParser::ChainStamp() const { return m_pRun ? m_pRun->stamp : m_nStamp; }

bool CTEVOParser::IsOnChainOf(const CTEVOParser* start) const {
  for (const CTEVOParser* p = start; p; p = p->Next()) {
    if (p == this) return true;
    if (m_pRun && p->m_pRun == m_pRun && m_nRunIndex <= p->m_nRunIndex) return true;
  }
  return false;
}

CTEVOParser& CTEVOParser::operator=(const CTEVOParser& other) {
  if (this == &other) return *this;
  SetParent(other.GetParent());
  for (const auto& [name, var] : other.m_Variables) {
    m_Variables[name] = std::make_unique<CParserVariable>(*var);
    Added(name);
  }
  Touch();
  return *this;
}

// Every parser of the run becomes a plain one, linked to the one before it.
void CTEVOParser::LeaveRun() {
  const std::shared_ptr<Run> run = m_pRun;
  if (!run) return;
  CTEVOParser* parent = run->base;
  for (CTEVOParser* p : run->members) {
    if (!p) continue;
    p->m_pParent = parent;
    p->m_pRun.reset();
    p->Touch();
    parent = p;
  }
  run->Changed();
}

int CTEVOParser::SetParent(CTEVOParser* parent) {
  if (m_pRun && parent == GetParent()) return 1;
  if (IsOnChainOf(parent)) return 0;
  LeaveRun();
  m_pParent = parent;
  Touch();
  return 1;
}

int CTEVOParser::LinkRun(const std::vector<CTEVOParser*>& parsers, CTEVOParser* base) {
  std::unordered_set<const CTEVOParser*> linked;
  for (const CTEVOParser* p : parsers)
    if (!p || !linked.insert(p).second) return 0;
  for (const CTEVOParser* p = base; p; p = p->Next()) {
    if (linked.count(p)) return 0;
    // The parsers of a run before this one are on the chain as well.
    if (p->m_pRun)
      for (std::uint32_t i = 0; i < p->m_nRunIndex; ++i)
        if (linked.count(p->m_pRun->members[i])) return 0;
  }
  for (CTEVOParser* p : parsers) p->LeaveRun();
  auto run = std::make_shared<Run>();
  run->base = base;
  run->members = parsers;
  CTEVOParser* parent = base;
  for (std::uint32_t i = 0; i < parsers.size(); ++i) {
    CTEVOParser* p = parsers[i];
    p->m_pRun = run;
    p->m_nRunIndex = i;
    p->m_pParent = parent;
    p->Touch();
    parent = p;
  }
  return 1;
}

void CTEVOParser::RemoveAllVariables() {
  m_Variables.clear();
  Emptied();
}

void CTEVOParser::SetVariable(std::string_view path, std::string_view description, std::string_view unit,
                              double value) {
  std::string_view name = NameOfPath(path);
  CParserVariable* var;
  const auto it = m_Variables.find(name);
  const bool created = it == m_Variables.end();
  if (!created) {
    var = it->second.get();
    if (std::fabs(var->value - value) > 1e-8)
      m_Warnings.emplace_back(std::string(name) + " wird überschrieben mit " + FormatFixed2(value), 1);
  } else {
    auto entry = std::make_unique<CParserVariable>();
    var = entry.get();
    m_Variables.emplace(std::string(name), std::move(entry));
  }
  var->path.assign(path);
  var->name.assign(name);
  var->description.assign(description);
  var->unit.assign(unit);
  var->value = value;
  if (created)
    Added(var->name);
  else
    Changed();
}

const CParserVariable* CTEVOParser::FindVariable(std::string_view name) const {
  for (const CTEVOParser* p = this; p; p = p->Next()) {
    if (p->m_pRun) {
      if (const CParserVariable* v = p->m_pRun->Find(name, p->m_nRunIndex)) return v;
      continue;
    }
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
  if (!std::isfinite(value)) {
    m_Warnings.emplace_back(kNotFiniteText, kNotFinite);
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
  for (const CTEVOParser* p = this; p; p = p->Next()) b.chain.emplace_back(p, p->ChainStamp());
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

// The binding still holds when every parser of the chain is the one it
// saw, unchanged (a run counting as one, changed with any of its parsers).
bool CTEVOParser::BindingCurrent(const FormulaCache& cache) const {
  const FormulaBinding& b = cache.Binding();
  if (!b.valid) return false;
  size_t i = 0;
  for (const CTEVOParser* p = this; p; p = p->Next(), ++i) {
    if (i >= b.chain.size() || b.chain[i].first != p || b.chain[i].second != p->ChainStamp()) return false;
  }
  return i == b.chain.size();
}

int CTEVOParser::Evaluate(FormulaCache& cache, std::string_view text, double* result) {
  const CompiledFormula* program = cache.Program();
  if (!program) return Evaluate(text, result);
  if (!BindingCurrent(cache)) Bind(cache);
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
  if (!std::isfinite(outcome.value)) {
    m_Warnings.emplace_back(kNotFiniteText, kNotFinite);
    return 0;
  }
  if (result) *result = outcome.value;
  return 1;
}

int CTEVOParser::GetVariables(std::vector<std::string>& paths, std::vector<std::string>& descriptions,
                              std::vector<std::string>& units, std::vector<double>& values) const {
  int count = 0;
  if (const CTEVOParser* parent = GetParent()) count += parent->GetSortedVariables(paths, descriptions, units, values);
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
  for (const CTEVOParser* p = this; p; p = p->GetParent()) {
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
