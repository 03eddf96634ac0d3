// The variable definitions: entries, document forms, the scoping chain of
// parsers, exports and the take-over refresh.
#include "reports/VarDef.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "platform/base/AtomicFile.h"
#include "platform/base/NumberText.h"
#include "platform/choice/Choice.h"
#include "reports/DocAttr.h"
#include "reports/ImpValWarning.h"
#include "foundation/KeptElement.h"
#include "platform/base/PathEdge.h"
#include "platform/base/SystemReason.h"
#include "reports/ReportOwner.h"
#include "platform/rtfkit/RtfEscape.h"
#include "platform/rtfkit/RtfFit.h"
#include "platform/rtfkit/RtfKit.h"
#include "reports/RtfScan.h"
#include "platform/base/TempFolder.h"
#include "foundation/Settings.h"
#include "reports/eTXTSubData.h"

using reports_doc::Str;

namespace {

constexpr const char* kElement = "vardef";
constexpr int kMaxEntries = 100000;  // more slots than any table has: a damaged document

std::string Entries(int n) { return n == 1 ? std::string("1 Eintrag") : fmt::format("{} Einträge", n); }

// The entries a stored count and their indices place. A count below 0 or
// beyond the limit is refused with a log line: the entries are then read
// in document order, no more than the limit. Entries beyond the limit, or
// whose index lies outside the count, are skipped; one log line counts
// them. Each entry takes the slot of its index (of two with one index the
// later one), and the slots between stay empty: rows the engineer left
// empty keep their place. The list ends with the last entry, so that a
// count far above the entries costs what the entries cost.
class Slots {
 public:
  Slots(std::vector<std::unique_ptr<CVarDef::CVarDefEntry>>& entries, int count, const char* key)
      : m_Entries(entries), m_nCount(count), m_bValid(count >= 0 && count <= kMaxEntries) {
    if (!m_bValid && key)
      pile::choice::Log(fmt::format("Variablendefinitionen, \"{}\": {} abgelehnt (0 bis {}), die Einträge werden "
                                    "der Reihe nach gelesen, höchstens {}",
                                    key, count, kMaxEntries, kMaxEntries));
  }
  // No count: the entries in document order.
  explicit Slots(std::vector<std::unique_ptr<CVarDef::CVarDefEntry>>& entries) : Slots(entries, -1, nullptr) {}
  Slots(const Slots&) = delete;
  Slots& operator=(const Slots&) = delete;

  // After the last entry: the list, and the log line of what was skipped.
  void Finish() {
    std::erase_if(m_Placed, [](const auto& placed) { return placed.second == nullptr; });
    if (!m_Placed.empty()) m_Entries.resize(static_cast<std::size_t>(m_Placed.rbegin()->first) + 1);
    for (auto& [idx, entry] : m_Placed) m_Entries[static_cast<std::size_t>(idx)] = std::move(entry);
    m_Placed.clear();
    if (m_nOutside > 0)
      pile::choice::Log(fmt::format("Variablendefinitionen: {} mit \"idx\" außerhalb 0 bis {} übersprungen (der "
                                    "erste: {})",
                                    Entries(m_nOutside), m_nCount - 1, m_nFirstOutside));
    if (m_nBeyond > 0)
      pile::choice::Log(
          fmt::format("Variablendefinitionen: {} über {} hinaus übersprungen", Entries(m_nBeyond), kMaxEntries));
  }

  // False for an entry that is not read.
  bool Accepts(int idx) {
    if (!m_bValid) {
      if (m_Entries.size() < static_cast<std::size_t>(kMaxEntries)) return true;
      ++m_nBeyond;
      return false;
    }
    if (idx >= 0 && idx < m_nCount) return true;
    if (m_nOutside++ == 0) m_nFirstOutside = idx;
    return false;
  }
  // Whether an earlier entry took the slot.
  bool Taken(int idx) const { return m_bValid && m_Placed.count(idx) != 0; }
  void Place(int idx, std::unique_ptr<CVarDef::CVarDefEntry> entry) {
    if (m_bValid)
      m_Placed[idx] = std::move(entry);
    else if (entry)
      m_Entries.push_back(std::move(entry));
  }

 private:
  std::vector<std::unique_ptr<CVarDef::CVarDefEntry>>& m_Entries;
  std::map<int, std::unique_ptr<CVarDef::CVarDefEntry>> m_Placed;
  int m_nCount;
  bool m_bValid;
  int m_nOutside = 0, m_nFirstOutside = 0, m_nBeyond = 0;
};

// Whether a row is exported, as its check box shows it: a text that is no
// integer shows unchecked (the file keeps it).
int ExportFlag(TD_HANDLE element) {
  int flag = 0;
  TREEDOC_GetIntChecked(element, "bExported", &flag);
  return flag != 0 ? 1 : 0;
}

template <class T>
const T* SameKind(const CVarDef::CVarDefEntry& self, const CVarDef::CVarDefEntry& source) {
  return source.type == self.type ? dynamic_cast<const T*>(&source) : nullptr;
}

}  // namespace

// --- Entries -------------------------------------------------------------------

int CVarDef::CVarDefEntry::Digits() const { return std::clamp(digits, 0, 15); }

void CVarDef::CVarDefEntry::CopyFrom(const CVarDefEntry&) {}

void CVarDef::CVarDefEntry::ReadData(TD_HANDLE element) {
  if (TREEDOC_GetInt(element, "type") != type)
    pile::choice::MessageBox("Wrong class type in CVarDefEntry::ReadData", "", pile::choice::MB_OK);
  // How the row prints: a text that is no integer prints as a new row
  // would (the file keeps it).
  format = 0;
  textHeight = 0;
  digits = 2;
  TREEDOC_GetIntChecked(element, "format", &format);
  TREEDOC_GetIntChecked(element, "textHeight", &textHeight);
  TREEDOC_GetIntChecked(element, "digits", &digits);
}

void CVarDef::CVarDefEntry::WriteData(TD_HANDLE element) {
  TREEDOC_SetInt(element, "type", type);
  TREEDOC_SetInt(element, "format", format);
  TREEDOC_SetInt(element, "textHeight", textHeight);
  TREEDOC_SetInt(element, "digits", digits);
}

CVarDef::CVarDefVariable::CVarDefVariable() : CVarDefEntry(kVariable) {}

// The own parser starts empty: the list attaches it when it takes the copy.
CVarDef::CVarDefVariable::CVarDefVariable(const CVarDefVariable& other)
    : CVarDefEntry(other), desc(other.desc), varName(other.varName), unit(other.unit), val(other.val),
      bExported(other.bExported), lastValue(other.lastValue) {}

void CVarDef::CVarDefVariable::CopyFrom(const CVarDefEntry& source) {
  if (const auto* s = SameKind<CVarDefVariable>(*this, source)) {
    desc = s->desc;
    varName = s->varName;
    unit = s->unit;
    CTEVOParser* bound = val.GetParser();
    val = s->val;
    val.SetParser(bound);
    bExported = s->bExported;
    lastValue = s->lastValue;
  }
}

void CVarDef::CVarDefVariable::ReadData(TD_HANDLE element) {
  CVarDefEntry::ReadData(element);
  desc = Str(element, "desc");
  varName = Str(element, "varName");
  val = ReadCDouble(element, "val");
  lastValue = TREEDOC_GetDouble(element, "val");
  unit = Str(element, "unit");
  bExported = ExportFlag(element);
}

void CVarDef::CVarDefVariable::WriteData(TD_HANDLE element) {
  CVarDefEntry::WriteData(element);
  TREEDOC_SetString(element, "desc", desc.c_str());
  TREEDOC_SetString(element, "varName", varName.c_str());
  WriteCDouble(element, "val", &val);
  TREEDOC_SetString(element, "unit", unit.c_str());
  TREEDOC_SetInt(element, "bExported", bExported);
}

std::unique_ptr<CVarDef::CVarDefEntry> CVarDef::CVarDefVariable::Clone() const {
  return std::make_unique<CVarDefVariable>(*this);
}

void CVarDef::CVarDefHeader::CopyFrom(const CVarDefEntry& source) {
  if (const auto* s = SameKind<CVarDefHeader>(*this, source)) title = s->title;
}

void CVarDef::CVarDefHeader::ReadData(TD_HANDLE element) {
  CVarDefEntry::ReadData(element);
  title = Str(element, "title");
}

void CVarDef::CVarDefHeader::WriteData(TD_HANDLE element) {
  CVarDefEntry::WriteData(element);
  TREEDOC_SetString(element, "title", title.c_str());
}

std::unique_ptr<CVarDef::CVarDefEntry> CVarDef::CVarDefHeader::Clone() const {
  return std::make_unique<CVarDefHeader>(*this);
}

void CVarDef::CVarDefFormula::CopyFrom(const CVarDefEntry& source) {
  if (const auto* s = SameKind<CVarDefFormula>(*this, source)) {
    desc = s->desc;
    unit = s->unit;
    CTEVOParser* bound = val.GetParser();
    val = s->val;
    val.SetParser(bound);
  }
}

void CVarDef::CVarDefFormula::ReadData(TD_HANDLE element) {
  CVarDefEntry::ReadData(element);
  desc = Str(element, "desc");
  val = ReadCDouble(element, "val");
  unit = Str(element, "unit");
}

void CVarDef::CVarDefFormula::WriteData(TD_HANDLE element) {
  CVarDefEntry::WriteData(element);
  TREEDOC_SetString(element, "desc", desc.c_str());
  WriteCDouble(element, "val", &val);
  TREEDOC_SetString(element, "unit", unit.c_str());
}

std::unique_ptr<CVarDef::CVarDefEntry> CVarDef::CVarDefFormula::Clone() const {
  return std::make_unique<CVarDefFormula>(*this);
}

void CVarDef::CVarDefText::CopyFrom(const CVarDefEntry& source) {
  if (const auto* s = SameKind<CVarDefText>(*this, source)) text = s->text;
}

void CVarDef::CVarDefText::ReadData(TD_HANDLE element) {
  CVarDefEntry::ReadData(element);
  text = Str(element, "text");
}

void CVarDef::CVarDefText::WriteData(TD_HANDLE element) {
  CVarDefEntry::WriteData(element);
  TREEDOC_SetString(element, "text", text.c_str());
}

std::unique_ptr<CVarDef::CVarDefEntry> CVarDef::CVarDefText::Clone() const {
  return std::make_unique<CVarDefText>(*this);
}

void CVarDef::CVarDefPicture::CopyFrom(const CVarDefEntry& source) {
  if (const auto* s = SameKind<CVarDefPicture>(*this, source)) {
    fileName = s->fileName;
    fileBuffer = s->fileBuffer;
    dWidth = s->dWidth;
    dHeight = s->dHeight;
  }
}

void CVarDef::CVarDefPicture::ReadData(TD_HANDLE element) {
  CVarDefEntry::ReadData(element);
  fileBuffer = reports_doc::Binary(element, "fileBuffer");
  if (type == kPicture) fileName = Str(element, "fileName");
  dWidth = TREEDOC_GetDouble(element, "dWidth");
  dHeight = TREEDOC_GetDouble(element, "dHeight");
}

void CVarDef::CVarDefPicture::WriteData(TD_HANDLE element) {
  CVarDefEntry::WriteData(element);
  TREEDOC_SetBinData(element, "fileBuffer", static_cast<int>(fileBuffer.size()), fileBuffer.data(), 0);
  if (type == kPicture) TREEDOC_SetString(element, "fileName", fileName.c_str());
  TREEDOC_SetDouble(element, "dWidth", dWidth);
  TREEDOC_SetDouble(element, "dHeight", dHeight);
}

std::unique_ptr<CVarDef::CVarDefEntry> CVarDef::CVarDefPicture::Clone() const {
  return std::make_unique<CVarDefPicture>(*this);
}

std::unique_ptr<CVarDef::CVarDefEntry> CVarDef::CVarDefSkizze::Clone() const {
  return std::make_unique<CVarDefSkizze>(*this);
}

void CVarDef::CVarDefImpVal::CopyFrom(const CVarDefEntry& source) {
  if (const auto* s = SameKind<CVarDefImpVal>(*this, source)) impVal = s->impVal;
}

void CVarDef::CVarDefImpVal::ReadData(TD_HANDLE element) {
  CVarDefEntry::ReadData(element);
  impVal.varPath = Str(element, "varPath");
  impVal.desc = Str(element, "desc");
  impVal.varName = Str(element, "varName");
  impVal.value = TREEDOC_GetDouble(element, "value");
  impVal.unit = Str(element, "unit");
}

void CVarDef::CVarDefImpVal::WriteData(TD_HANDLE element) {
  CVarDefEntry::WriteData(element);
  TREEDOC_SetString(element, "varPath", impVal.varPath.c_str());
  TREEDOC_SetString(element, "desc", impVal.desc.c_str());
  TREEDOC_SetString(element, "varName", impVal.varName.c_str());
  TREEDOC_SetDouble(element, "value", impVal.value);
  TREEDOC_SetString(element, "unit", impVal.unit.c_str());
}

std::unique_ptr<CVarDef::CVarDefEntry> CVarDef::CVarDefImpVal::Clone() const {
  auto copy = std::make_unique<CVarDefImpVal>(*this);
  copy->impVal.message = impVal.message;
  return copy;
}

CVarDef::CVarDefTableSum::CVarDefTableSum(const CVarDefTableSum& other)
    : CVarDefEntry(other), desc(other.desc), varName(other.varName), unit(other.unit), bExported(other.bExported),
      val(other.val) {}

// A copied sum starts at 0 until the next calculation.
void CVarDef::CVarDefTableSum::CopyFrom(const CVarDefEntry& source) {
  if (const auto* s = SameKind<CVarDefTableSum>(*this, source)) {
    desc = s->desc;
    varName = s->varName;
    unit = s->unit;
    bExported = s->bExported;
  }
}

void CVarDef::CVarDefTableSum::ReadData(TD_HANDLE element) {
  CVarDefEntry::ReadData(element);
  desc = Str(element, "desc");
  varName = Str(element, "varName");
  unit = Str(element, "unit");
  val = TREEDOC_GetDouble(element, "val");
  bExported = ExportFlag(element);
}

void CVarDef::CVarDefTableSum::WriteData(TD_HANDLE element) {
  CVarDefEntry::WriteData(element);
  TREEDOC_SetString(element, "desc", desc.c_str());
  TREEDOC_SetString(element, "varName", varName.c_str());
  TREEDOC_SetString(element, "unit", unit.c_str());
  TREEDOC_SetDouble(element, "val", val);
  TREEDOC_SetInt(element, "bExported", bExported);
}

std::unique_ptr<CVarDef::CVarDefEntry> CVarDef::CVarDefTableSum::Clone() const {
  return std::make_unique<CVarDefTableSum>(*this);
}

// --- The list --------------------------------------------------------------------

CVarDef::CVarDef() { m_RootParser.SetParent(&g_Parser); }

CVarDef::CVarDef(const CVarDef& other) : CVarDef() { *this = other; }

CVarDef& CVarDef::operator=(const CVarDef& other) {
  if (this == &other) return *this;
  m_Entries.clear();
  for (const auto& e : other.m_Entries) m_Entries.push_back(e ? e->Clone() : nullptr);
  m_UnreadRows = other.m_UnreadRows;
  bPageBreak = other.bPageBreak;
  m_bImpWarningShown = other.m_bImpWarningShown;
  m_pReport = other.m_pReport;
  m_hLastDoc = other.m_hLastDoc;
  Attach();
  return *this;
}

CVarDef::~CVarDef() = default;

std::unique_ptr<CVarDef::CVarDefEntry> CVarDef::CreateEntry(int type) {
  switch (type) {
    case kVariable: return std::make_unique<CVarDefVariable>();
    case kHeader: return std::make_unique<CVarDefHeader>();
    case kFormula: return std::make_unique<CVarDefFormula>();
    case kText: return std::make_unique<CVarDefText>();
    case kPicture: return std::make_unique<CVarDefPicture>();
    case kSkizze: return std::make_unique<CVarDefSkizze>();
    case kImpVal: return std::make_unique<CVarDefImpVal>();
    case kTableSum: return std::make_unique<CVarDefTableSum>();
    default: return nullptr;
  }
}

std::unique_ptr<CVarDef::CVarDefVariable> CVarDef::MakeVariable(const std::string& varName, const std::string& desc,
                                                                const std::string& unit, const CDouble& value,
                                                                int exported) {
  auto v = std::make_unique<CVarDefVariable>();
  v->varName = varName;
  v->desc = desc;
  v->unit = unit;
  v->val = value;
  v->bExported = exported;
  return v;
}

CVarDef::CVarDefEntry* CVarDef::GetEntry(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_Entries[static_cast<std::size_t>(index)].get();
}

CVarDef::CVarDefEntry* CVarDef::SetEntry(int index, std::unique_ptr<CVarDefEntry> entry) {
  if (index < 0) return nullptr;
  if (index >= GetCount()) m_Entries.resize(static_cast<std::size_t>(index) + 1);
  m_Entries[static_cast<std::size_t>(index)] = std::move(entry);
  Attach();
  return m_Entries[static_cast<std::size_t>(index)].get();
}

CVarDef::CVarDefEntry* CVarDef::AddEntry(std::unique_ptr<CVarDefEntry> entry) {
  return SetEntry(GetCount(), std::move(entry));
}

CVarDef::CVarDefEntry* CVarDef::InsertEntry(int index, std::unique_ptr<CVarDefEntry> entry) {
  if (index < 0 || index >= GetCount()) return AddEntry(std::move(entry));
  CVarDefEntry* added = m_Entries.insert(m_Entries.begin() + index, std::move(entry))->get();
  Attach();
  return added;
}

void CVarDef::RemoveEntry(int index) {
  if (index < 0 || index >= GetCount()) return;
  m_Entries.erase(m_Entries.begin() + index);
  Attach();
}

void CVarDef::MoveEntry(int from, int to) {
  if (from < 0 || to < 0 || from >= GetCount() || to >= GetCount() || from == to) return;
  const auto first = m_Entries.begin();
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else
    std::rotate(first + to, first + from, first + from + 1);
  Attach();
}

void CVarDef::RemoveAll() {
  m_Entries.clear();
  m_UnreadRows.clear();
  bPageBreak = 0;
  m_bImpWarningShown = 0;
  m_RootParser.RemoveAllVariables();
}

void CVarDef::SetEntryCount(int count) {
  m_Entries.resize(static_cast<std::size_t>(std::max(count, 0)));
  Attach();
}

void CVarDef::SetEntryType(int index, int type) {
  if (index < 0 || index >= GetCount()) return;
  auto& slot = m_Entries[static_cast<std::size_t>(index)];
  if (slot && slot->type == type) return;
  slot = CreateEntry(type);
  Attach();
}

TD_HANDLE CVarDef::OwnDocument() const {
  if (m_pReport && m_pReport->GetOwner())
    if (const TD_HANDLE doc = m_pReport->GetOwner()->GetReportDocument()) return doc;
  return m_hLastDoc;
}

// --- Document --------------------------------------------------------------------

void CVarDef::ReadData(TD_HANDLE input) {
  if (!input) return;
  m_hLastDoc = TREEDOC_GetDocument(input);
  const TD_HANDLE vardef = TREEDOC_FindFirstChild(input, kElement);
  if (!vardef) return;
  // Two lists cannot both be right; the first is taken rather than none, so
  // the next write does not lose both.
  if (TREEDOC_FindNextChild(vardef, kElement))
    pile::choice::Log("Variablendefinitionen: mehr als ein \"vardef\", das erste wird gelesen");
  m_Entries.clear();
  m_UnreadRows.clear();
  // The form before the version attribute has none, or 0, and no "entry"
  // rows; a version that is no number is no older form.
  double version = 0.0;
  if (TREEDOC_GetDoubleChecked(vardef, "version", &version) >= 0 && version == 0.0 &&
      !TREEDOC_FindFirstChild(vardef, "entry")) {
    if (TREEDOC_FindFirstChild(vardef, "variable") && !TREEDOC_FindFirstChild(vardef, "var"))
      ReadFirstPortData(vardef);
    else
      ReadOldData(vardef);
    Attach();
    return;
  }

  // A count that is no integer counts nothing: each entry takes its slot.
  int count = kMaxEntries;
  TREEDOC_GetIntChecked(vardef, "numOfEntries", &count);
  Slots slots(m_Entries, count, "numOfEntries");
  std::size_t read = 0;
  for (TD_HANDLE e = TREEDOC_FindFirstChild(vardef, "entry"); e; e = TREEDOC_FindNextChild(e, "entry")) {
    // A slot or kind that is no integer of the table is no other one: the
    // row is kept as it is, and the position's check refuses it, naming
    // the row.
    int idx = 0, type = 0;
    const bool slot = TREEDOC_GetIntChecked(e, "idx", &idx) >= 0;
    std::unique_ptr<CVarDefEntry> entry =
        slot && TREEDOC_GetIntChecked(e, "type", &type) >= 0 ? CreateEntry(type) : nullptr;
    // A row whose slot an earlier row took is kept as it is too.
    if (!entry || slots.Taken(idx)) {
      m_UnreadRows.push_back({read, slot ? idx : -1, {}});
      m_UnreadRows.back().row.Take(e);
      continue;
    }
    // A row outside the count is not read, and kept.
    if (!slots.Accepts(idx)) {
      m_UnreadRows.push_back({read, -1, {}});
      m_UnreadRows.back().row.Take(e);
      continue;
    }
    ++read;
    entry->ReadData(e);
    if (auto* imp = dynamic_cast<CVarDefImpVal*>(entry.get())) CImportData::UpdateValue(imp->impVal, m_hLastDoc);
    slots.Place(idx, std::move(entry));
  }
  slots.Finish();
  bPageBreak = TREEDOC_GetInt(vardef, "bPageBreak");
  Attach();
}

void CVarDef::ReadOldData(TD_HANDLE vardef) {
  Slots slots(m_Entries, TREEDOC_GetInt(vardef, "numOfVars"), "numOfVars");
  for (TD_HANDLE v = TREEDOC_FindFirstChild(vardef, "var"); v; v = TREEDOC_FindNextChild(v, "var")) {
    int idx = 0;
    if (TREEDOC_GetIntChecked(v, "idx", &idx) < 0 || !slots.Accepts(idx)) continue;
    std::unique_ptr<CVarDefEntry> entry;
    if (TREEDOC_GetInt(v, "bHeader") != 0) {
      auto h = std::make_unique<CVarDefHeader>();
      h->title = Str(v, "name");
      entry = std::move(h);
    } else {
      auto var = std::make_unique<CVarDefVariable>();
      var->desc = Str(v, "name");
      var->varName = Str(v, "shortName");
      var->val = ReadCDouble(v, "val");
      var->lastValue = TREEDOC_GetDouble(v, "val");
      var->unit = Str(v, "unit");
      entry = std::move(var);
    }
    slots.Place(idx, std::move(entry));
  }
  slots.Finish();
}

// The first port kept variables only; their names carried group paths, of
// which the variable name is the last part.
void CVarDef::ReadFirstPortData(TD_HANDLE vardef) {
  Slots slots(m_Entries);
  for (TD_HANDLE v = TREEDOC_FindFirstChild(vardef, "variable"); v; v = TREEDOC_FindNextChild(v, "variable")) {
    if (!slots.Accepts(0)) continue;
    const std::string name = Str(v, "name");
    const std::size_t slash = name.find_last_of('\\');
    auto var = std::make_unique<CVarDefVariable>();
    var->varName = slash == std::string::npos ? name : name.substr(slash + 1);
    var->desc = Str(v, "desc");
    var->unit = Str(v, "unit");
    var->bExported = TREEDOC_GetInt(v, "export") != 0 ? 1 : 0;
    var->val = ReadCDouble(v, "value");
    var->lastValue = TREEDOC_GetDouble(v, "value");
    slots.Place(0, std::move(var));
  }
  slots.Finish();
}

void CVarDef::WriteData(TD_HANDLE input) {
  if (!input) return;
  // The count holds the empty slots (rows of the grid without a kind) up
  // to the last entry, as reading gives them back, and the slots of the
  // rows kept unread; each entry is written with its slot.
  const auto last = std::find_if(m_Entries.rbegin(), m_Entries.rend(), [](const auto& e) { return e != nullptr; });
  const int count = static_cast<int>(m_Entries.rend() - last);
  int slots = count;
  for (const UnreadRow& r : m_UnreadRows) slots = std::max(slots, r.slot + 1);
  if (count == 0 && m_UnreadRows.empty()) {
    TREEDOC_DeleteAllElements(input, kElement);
    return;
  }
  const TD_HANDLE vardef = pile::KeptElement::EmptyChild(input, kElement);
  TREEDOC_SetDouble(vardef, "version", 1.1);
  TREEDOC_SetInt(vardef, "numOfEntries", slots);
  TREEDOC_SetInt(vardef, "bPageBreak", bPageBreak);
  std::size_t written = 0;
  auto unread = m_UnreadRows.begin();
  const auto writeUnread = [&] {
    for (; unread != m_UnreadRows.end() && unread->after <= written; ++unread)
      unread->row.WriteInto(TREEDOC_AddChildElement(vardef, "entry"));
  };
  for (int idx = 0; idx < count; ++idx) {
    const auto& entry = m_Entries[static_cast<std::size_t>(idx)];
    if (!entry) continue;
    writeUnread();
    const TD_HANDLE e = TREEDOC_AddChildElement(vardef, "entry");
    TREEDOC_SetInt(e, "idx", idx);
    entry->WriteData(e);
    ++written;
  }
  for (; unread != m_UnreadRows.end(); ++unread) unread->row.WriteInto(TREEDOC_AddChildElement(vardef, "entry"));
}

void CVarDef::WriteExports(TD_HANDLE exports) {
  if (!exports) return;
  // A value written before under the same description is reused, so
  // writing the position again leaves one value per description. They are
  // looked up once, not searched for every line: a long list is written in
  // linear time.
  std::unordered_map<std::string, TD_HANDLE> written;
  for (TD_HANDLE c = TREEDOC_GetFirstChild(exports); c; c = TREEDOC_GetNextChild(c))
    if (TREEDOC_HasAttr(c, "desc")) written.emplace(TREEDOC_GetString(c, "desc"), c);
  const auto write = [exports, &written](const std::string& desc, const std::string& varName, double value,
                                         const std::string& unit) {
    TD_HANDLE& v = written[desc];
    if (!v) v = TREEDOC_AddChildElement(exports, "value");
    TREEDOC_SetString(v, "desc", desc.c_str());
    TREEDOC_SetString(v, "varName", varName.c_str());
    TREEDOC_SetDouble(v, "val", value);
    TREEDOC_SetString(v, "unit", unit.c_str());
  };
  for (const auto& e : m_Entries) {
    if (const auto* v = dynamic_cast<const CVarDefVariable*>(e.get()); v && v->bExported)
      write(v->desc, v->varName, v->lastValue, v->unit);
    else if (const auto* s = dynamic_cast<const CVarDefTableSum*>(e.get()); s && s->bExported)
      write(s->desc, s->varName, s->val, s->unit);
  }
}

// --- Calculation -------------------------------------------------------------------

// The parsers of the variables and sums are linked as one run: a list of
// any length is looked up through the run's index, never walked.
void CVarDef::Attach() {
  std::vector<CTEVOParser*> run;
  CTEVOParser* scope = &m_RootParser;
  for (const auto& e : m_Entries) {
    if (auto* v = dynamic_cast<CVarDefVariable*>(e.get())) {
      v->val.SetParser(scope);
      scope = &v->parser;
      run.push_back(scope);
    } else if (auto* f = dynamic_cast<CVarDefFormula*>(e.get())) {
      f->val.SetParser(scope);
    } else if (auto* s = dynamic_cast<CVarDefTableSum*>(e.get())) {
      scope = &s->parser;
      run.push_back(scope);
    }
  }
  CTEVOParser::LinkRun(run, &m_RootParser);
}

void CVarDef::Calculate() {
  for (const auto& e : m_Entries) {
    if (auto* v = dynamic_cast<CVarDefVariable*>(e.get())) v->parser.RemoveAllVariables();
    if (auto* s = dynamic_cast<CVarDefTableSum*>(e.get())) s->parser.RemoveAllVariables();
  }
  m_RootParser.RemoveAllVariables();
  m_RootParser.SetParent(&g_Parser);
  for (const auto& e : m_Entries)
    if (const auto* imp = dynamic_cast<const CVarDefImpVal*>(e.get()))
      m_RootParser.SetVariable(imp->impVal.DefinedName(), imp->impVal.desc, imp->impVal.unit, imp->impVal.value);

  Attach();
  double sum = 0.0;
  for (const auto& e : m_Entries) {
    if (!e) continue;
    switch (e->type) {
      case kVariable: {
        auto& v = static_cast<CVarDefVariable&>(*e);
        // A row left blank is an empty slot: its name stays undefined, so
        // a formula naming it says so instead of taking 0; so does a row
        // whose stored value is no number (which the check refuses).
        if (v.val.IsEmpty() || v.val.IsUnreadable()) break;
        v.parser.SetVariable(v.varName, v.desc, v.unit, v.val.GetValue());
        v.lastValue = v.val.GetValue();
        sum += v.lastValue;
        break;
      }
      case kFormula:
        if (static_cast<CVarDefFormula&>(*e).val.IsEmpty()) break;
        sum += static_cast<CVarDefFormula&>(*e).val.GetValue();
        break;
      case kImpVal:
        sum += static_cast<CVarDefImpVal&>(*e).impVal.value;
        break;
      case kTableSum: {
        auto& s = static_cast<CVarDefTableSum&>(*e);
        s.val = sum;
        s.parser.SetVariable(s.varName, s.desc, s.unit, s.val);
        break;
      }
      default:  // headings, texts, pictures and sketches start a new block
        sum = 0.0;
        break;
    }
  }
}

void CVarDef::UpdateImportedValues() {
  std::vector<std::string> lines;
  std::vector<int> indices;
  for (int i = 0; i < GetCount(); ++i) {
    auto* imp = dynamic_cast<CVarDefImpVal*>(GetEntry(i));
    if (!imp) continue;
    CImportData::UpdateValue(imp->impVal, OwnDocument());
    if (imp->impVal.message.empty()) continue;
    lines.push_back(
        fmt::format("{} [{}] = {}", imp->impVal.varPath, imp->impVal.unit, pile::FixedText(imp->impVal.value, 2)));
    indices.push_back(i);
  }
  int warn = 1;
  g_RegSettings().GetInt("", "bLTWarning", &warn, 1);
  if (m_bImpWarningShown == 0 && warn != 0 && !lines.empty()) {
    m_bImpWarningShown = 1;
    if (pile::RunImpValWarning(lines) == pile::choice::IDOK) {
      for (std::size_t k = lines.size(); k-- > 0;)
        if (k < indices.size() && lines[k].empty())
          m_Entries.erase(m_Entries.begin() + indices[k]);
    }
  }
  Calculate();
}

void CVarDef::DefineVariables(CTEVOParser& parser) {
  std::vector<std::string> names, descriptions, units;
  std::vector<double> values;
  GetVariableList(names, descriptions, values, units);
  for (size_t i = 0; i < names.size(); ++i) parser.SetVariable(names[i], descriptions[i], units[i], values[i]);
}

void CVarDef::GetVariableList(std::vector<std::string>& names, std::vector<std::string>& descriptions,
                              std::vector<double>& values, std::vector<std::string>& units, int exportedOnly) {
  Calculate();
  names.clear();
  descriptions.clear();
  values.clear();
  units.clear();
  const auto add = [&](const std::string& name, const std::string& desc, double value, const std::string& unit) {
    names.push_back(name);
    descriptions.push_back(desc);
    values.push_back(value);
    units.push_back(unit);
  };
  for (const auto& e : m_Entries) {
    if (const auto* v = dynamic_cast<const CVarDefVariable*>(e.get())) {
      if (!v->val.IsEmpty() && !v->val.IsUnreadable() && (!exportedOnly || v->bExported))
        add(v->varName, v->desc, v->lastValue, v->unit);
    } else if (const auto* s = dynamic_cast<const CVarDefTableSum*>(e.get())) {
      if (!exportedOnly || s->bExported) add(s->varName, s->desc, s->val, s->unit);
    } else if (const auto* imp = dynamic_cast<const CVarDefImpVal*>(e.get())) {
      add(imp->impVal.DefinedName(), imp->impVal.desc, imp->impVal.value, imp->impVal.unit);
    }
  }
}

void CVarDef::GetImportedValues(std::vector<CImportData::ImpVal>& values) const {
  values.clear();
  for (const auto& e : m_Entries)
    if (const auto* imp = dynamic_cast<const CVarDefImpVal*>(e.get())) values.push_back(imp->impVal);
}

// --- RTF ---------------------------------------------------------------------------

std::string CVarDef::FormatRtfText(const std::string& text, int format, int textHeight) {
  static constexpr struct {
    int bit;
    const char* word;
  } kWords[] = {{kBold, "\\b "}, {kItalic, "\\i "}, {kUnderline, "\\ul "},
                {kCentred, "\\qc "}, {kRight, "\\qr "}, {kJustified, "\\qj "}};
  std::string out = text;
  for (const auto& w : kWords)
    if (format & w.bit) out = w.word + out;
  if (textHeight != 0) out = fmt::format("\\fs{} {}", 2 * textHeight, out);
  return out;
}



namespace {

// "%.*lf" of a value with an entry's digits, no sign on a zero.
std::string Fixed(double v, int digits) { return pile::FixedText(v, digits); }

// The temporary file of a picture: "temp" and the extension of its file
// name from the last point (the whole name when it has none).
std::string PictureFileName(const CVarDef::CVarDefPicture& p) {
  if (p.type == CVarDef::kSkizze) return "temp.emf";
  const std::size_t folder = p.fileName.find_last_of("/\\");
  const std::string name = folder == std::string::npos ? p.fileName : p.fileName.substr(folder + 1);
  const std::size_t point = name.rfind('.');
  return "temp" + (point == std::string::npos ? name : name.substr(point));
}

}  // namespace

int CVarDef::WriteRtf(const std::string& fileName, int conversion, int firstPage) {
  Calculate();
  rtfkit::Reset();
  if (!rtfkit::BeginDocument(pile::FromStoredPath(fileName), 0, 1, firstPage, {"nologo"})) return 0;
  enum class Table { None, Values, TakeOver } open = Table::None;
  const auto close = [&] {
    if (open != Table::None) rtfkit::EndTable();
    open = Table::None;
  };
  const auto begin = [&](Table kind) {
    if (open == kind && !conversion) return;
    close();
    const double values[] = {6, 10}, takeOver[] = {10, 6};
    rtfkit::BeginTable(kind == Table::Values ? std::span<const double>(values) : std::span<const double>(takeOver));
    rtfkit::TableOption(0);
    open = kind;
  };
  // A text as the preface prints it, in `room` twips at its size: a word
  // wider than the room broken into pieces that fit even a wider
  // substitute face, as the report's own paragraphs are, so that no reader
  // breaks it itself; a word of a description with a hyphen, a formula
  // without one (it would read as a minus), a name (the first `names`
  // bytes: a variable's before its formula, a path of names) with one only
  // inside its words. The conversion keeps the text as it is: the report
  // editor lays it out anew.
  // A formula is set in lines of its own that the reader takes as they
  // are, each counted whole with the name before it and the value after
  // it (`tail`, written by the caller).
  const auto fitted = [&](const std::string& text, int room, int halfPoints, bool bold, bool formula,
                          std::string_view tail = {}, std::size_t names = 0) {
    if (conversion) return rtf::EscapeText(text);
    const double fit = room / rtf::kSubstituteFace;
    return rtf::EscapeText(formula ? rtf::BreakFormula(text, fit, halfPoints, bold, tail, names)
                                   : rtf::BreakLongWords(text, fit, halfPoints, bold));
  };
  // The engineer's own text (a description, a heading, a text, the path of
  // names of a value taken over) in the size and weight of its format;
  // units kept with their numbers.
  const auto ownText = [&](const std::string& text, const CVarDefEntry& e, int room, bool heading, bool path) {
    const int halfPoints =
        e.textHeight > 0 ? 2 * e.textHeight : heading ? rtfkit::kHeadingHalfPoints : rtfkit::kTextHalfPoints;
    const bool bold = heading || (e.format & kBold) != 0;
    return FormatRtfText(fitted(conversion || path ? text : rtf::GlueUnits(text), room, halfPoints, bold, path, {},
                                path ? text.size() : 0),
                         e.format, e.textHeight);
  };
  // The two cells of a line: a description (a value taken over: the path
  // of names it comes from), then the formula, which begins with a name of
  // `name` bytes; the value in colour 2 when converting, so it becomes a
  // formula of the report.
  const auto row = [&](Table kind, const CVarDefEntry& e, const std::string& first, const std::string& formula,
                       std::size_t name, const std::string& value, const std::string& unit) {
    begin(kind);
    // "\ql " first: an alignment of the format must come after it to act.
    rtfkit::Cell("\\ql " + ownText(first, e, rtfkit::CellRoom(0), false, kind == Table::TakeOver));
    if (conversion)
      rtfkit::Cell("\\ql\\cf2 " + rtf::EscapeText(formula) + value + "\\cf1  " + rtf::EscapeText(unit));
    else  // the unit whole and on the line of its number: a no-break space, a joiner after each "/"
      rtfkit::Cell("\\ql " +
                   fitted(formula, rtfkit::CellRoom(1), rtfkit::kTextHalfPoints, false, true,
                          value + (unit.empty() ? "" : "\u00A0" + rtf::UnbrokenUnit(unit)), name) +
                   value + (unit.empty() ? " " : "\\~") + rtf::EscapeText(rtf::UnbrokenUnit(unit)));
    if (conversion) close();
  };
  pile::TempFolder pictures;
  for (const auto& entry : m_Entries) {
    if (!entry) continue;
    const CVarDefEntry& e = *entry;
    const int d = e.Digits();
    switch (e.type) {
      case kVariable: {
        const auto& v = static_cast<const CVarDefVariable&>(e);
        if (v.val.IsEmpty()) break;  // a row left blank: an empty slot
        const std::string formula = v.val.IsValue() ? "" : v.val.GetText() + " = ";
        row(Table::Values, e, v.desc, v.varName + " = " + formula, v.varName.size(), Fixed(v.lastValue, d), v.unit);
        break;
      }
      case kFormula: {
        const auto& f = static_cast<const CVarDefFormula&>(e);
        if (f.val.IsEmpty()) break;
        row(Table::Values, e, f.desc, f.val.GetText() + " = ", 0, Fixed(f.val.GetValue(), d), f.unit);
        break;
      }
      case kTableSum: {
        const auto& s = static_cast<const CVarDefTableSum&>(e);
        row(Table::Values, e, s.desc, s.varName + " = ", s.varName.size(), Fixed(s.val, d), s.unit);
        break;
      }
      case kImpVal: {
        const auto& imp = static_cast<const CVarDefImpVal&>(e).impVal;
        std::string path = imp.varPath;
        pile::rtfscan::ReplaceAll(path, "\\", " - ");
        row(Table::TakeOver, e, path, imp.varName + (conversion ? " == " : " = "), imp.varName.size(),
            Fixed(imp.value, d), imp.unit);
        break;
      }
      case kHeader:
      case kText: {
        close();
        const std::string& text = e.type == kHeader ? static_cast<const CVarDefHeader&>(e).title
                                                    : static_cast<const CVarDefText&>(e).text;
        rtfkit::Paragraph(e.type == kHeader ? -2 : 0, ownText(text, e, rtfkit::TextWidth(), e.type == kHeader, false));
        break;
      }
      case kPicture:
      case kSkizze: {
        const auto& p = static_cast<const CVarDefPicture&>(e);
        if (conversion || p.fileBuffer.empty()) break;
        close();
        // The bytes go into a private folder, never beside the engineer's
        // files under a fixed name; a failure names the picture and the
        // reason, not that file.
        std::string why = pictures.Error();
        if (pictures.Valid()) {
          const std::filesystem::path file = pictures.File(PictureFileName(p));
          errno = 0;
          if (!pile::WriteFileAtomic(file, p.fileBuffer, pile::Durability::NoSync))
            why = errno ? pile::SystemReason(errno) : std::string("nicht geschrieben");
          else if (!rtfkit::Picture(file, 0, p.dWidth, p.dHeight))
            why = "in keinem bekannten Format";
        }
        if (!why.empty())
          pile::choice::Log(fmt::format("Variablendefinitionen: Abbildung \"{}\" nicht ausgegeben: {}", p.fileName, why));
        break;
      }
      default:
        break;
    }
  }
  rtfkit::EndTable();
  if (bPageBreak && !conversion) rtfkit::AppendRtf("{\\page}");
  return rtfkit::Finish(0) ? 1 : 0;
}

void CVarDef::ConvertToReport(CeTXTSubData* report) {
  if (!report) return;
  const char* own = report->GetOwner() ? TREEDOC_GetCompleteFileName(report->GetOwner()->GetReportDocument()) : nullptr;
  std::string name = own && *own ? std::filesystem::path(own).filename().string() : std::string("Position.kvx");
  name = name.substr(0, name.size() >= 3 ? name.size() - 3 : 0) + "tmp.rtf";
  pile::TempFolder folder;
  std::string rtf;
  if (!folder.Valid() || !WriteRtf(pile::PathText(folder.File(name)), 1) || !pile::ReadFileBytes(folder.File(name), rtf)) {
    // The report stays empty, so the conversion is offered again. The
    // reason names the folder, not the file the engineer never sees.
    const int error = rtfkit::LastWriteError();
    const std::string why =
        !folder.Valid() ? folder.Error()
                        : fmt::format("Der temporäre Ordner {} nimmt sie nicht auf: {}", folder.Base().string(),
                                      error ? pile::SystemReason(error) : std::string("nicht geschrieben"));
    const std::string message = "Die Variablendefinitionen konnten nicht in den Bericht übernommen werden. " + why;
    pile::choice::Log(message);
    pile::choice::MessageBox(message, "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
    return;
  }
  pile::rtfscan::ReplaceAll(rtf, "\\red0\\green0\\blue255", "\\red7\\green13\\blue255");
  report->GetRtfBuffer().SetText(rtf, false);
  report->SetEmpty(0);
  report->SetConverted(1);
}
