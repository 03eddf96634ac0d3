// The first half of a take-over: opening the source position, recognising
// its module, reading its combination data, walking what it exported for
// the support, and the rules of the module pairs.
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "platform/base/AtomicFile.h"
#include "foundation/FileFunctions.h"
#include "loads/LUData.h"
#include "loads/LoadsText.h"
#include "progdb/ProjectPosition.h"

namespace {

constexpr const char* kSection = "LUDlg";

// Counts source documents that were really opened; a failed open doesn't reach the increment in
// Calc. Atomic, so calculations running at the same time would not lose a count.
std::atomic<long> g_SourceOpens{0};

// substr clamps to the length of s, so a code shorter than the prefix compares unequal instead of
// reading past its end. An empty prefix matches everything.
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool StartsWithAny(std::string_view s, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return StartsWith(s, p); });
}

// Whole-code comparison, unlike StartsWithAny: "girds1" matches here but "girds1x" does not.
// Callers pick between the two according to whether later variants of a module should follow the
// same rule.
bool EqualsAny(std::string_view s, std::initializer_list<std::string_view> codes) {
  return std::find(codes.begin(), codes.end(), s) != codes.end();
}

// The parameter is unsigned char because std::tolower is undefined for negative values, which the
// bytes of umlauts are where char is signed.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  return s;
}

// The sizes are compared first; std::equal with three iterators would otherwise read beyond the
// end of a shorter b.
bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The first four characters select the row of the module-pair rules, so "girdh4" and "girds1" both
// give "gird". A shorter code comes back whole, and an empty one stays empty.
std::string Family(const std::string& code) { return code.substr(0, 4); }

// Tells the readers how the source arranged its exports. ReadValue, ReadFolderDirection and
// ReadFolderAction pick up numbers, directions and actions for layout 1; for 0, 2 and 3 they leave
// the value fields untouched. A new module must be listed here before its values arrive in
// m_Entries.
int ExportLayout(const std::string& code) {
  if (StartsWithAny(code, {"roof", "girdh", "girdb", "girds1", "girds2", "girds3", "girds4", "colmb1", "colmb2",
                           "colmb3", "colmb4", "colmb5", "colmh", "colms1", "colms2", "girdlw", "colmlw", "masnb"}))
    return 1;
  if (StartsWith(code, "slab")) return 2;
  if (StartsWith(code, "rail")) return 3;
  return 0;
}

bool IsGirdh4To7(const std::string& code) { return StartsWithAny(code, {"girdh4", "girdh5", "girdh6", "girdh7"}); }

// Closes the source document on every way out of the calculation.
class SourceDocument {
 public:
  // Takes over the handle and accepts 0 for a document that could not be opened; Calc tests Get()
  // before using it.
  explicit SourceDocument(TD_HANDLE doc) : doc_(doc) {}
  ~SourceDocument() {
    if (doc_) TREEDOC_CloseDoc(doc_);
  }
  // Not copyable, because two holders of one handle would close the document twice.
  SourceDocument(const SourceDocument&) = delete;
  SourceDocument& operator=(const SourceDocument&) = delete;
  TD_HANDLE Get() const { return doc_; }

 private:
  TD_HANDLE doc_;
};

// A direction of the pair tables: the new force direction and, for two
// letters, the moment direction; with their signs.
struct Dir {
  int force = -1;  // -1: no change
  bool negForce = false;
  int moment = -1;  // -1: one letter, moments stay
  bool negMoment = false;
};

// Parses "x", "-y", "x,y", "-x,-y".
constexpr Dir D(const char* s) {
  // The letter's distance from 'x' is the direction index used by LastDef: x 0, y 1, z 2. "-y,x"
  // gives force 1 with negForce set and moment 0 without a sign. The text is not checked, so it
  // must have exactly one of the four forms above.
  Dir d;
  int i = 0;
  if (s[i] == '-') d.negForce = true, ++i;
  d.force = s[i++] - 'x';
  if (s[i] == ',') {
    ++i;
    if (s[i] == '-') d.negMoment = true, ++i;
    d.moment = s[i] - 'x';
  }
  return d;
}

// Per source direction x, y, z, per option 0..3.
using PairTable = std::array<std::array<Dir, 4>, 3>;
// A table cell without a rule: its force stays -1, at which MapDirections leaves the entry as it
// is.
constexpr Dir kNone{};

// Changing the sign turns the largest value into the smallest, so each pair is swapped back into
// order. Max 5 and min -2 become -5 and 2, then max 2 and min -5. The part has no partner and just
// changes its sign.
void Negate(CDouble& max, CDouble& min, CDouble& part, CDouble& maxWithout, CDouble& minWithout) {
  for (CDouble* v : {&max, &min, &part, &maxWithout, &minWithout}) *v *= -1.0;
  if (max.GetValue() < min.GetValue()) std::swap(max, min);
  if (maxWithout.GetValue() < minWithout.GetValue()) std::swap(maxWithout, minWithout);
}

}  // namespace

long LoadTakeOverSourceOpens() { return g_SourceOpens.load(); }

// Both parts lose their trailing blanks before they are joined, so "GIRD  " and "H4 " give
// "girdh4". The module tests in this file compare against lower-case codes and depend on this
// form.
std::string CLUDataObj::GetModuleCode(TD_HANDLE root) {
  return Lower(TrimRight(TREEDOC_GetString(root, "progname")) + TrimRight(TREEDOC_GetString(root, "modulename")));
}

double CLUDataObj::GetSpacing(TD_HANDLE sourceDoc) const {
  // Calc stores the result back into e, so a spacing set by the user survives the calculation by
  // being returned unchanged.
  if (m_bEModByUser) return e;
  const std::string& src = m_strProgModul;
  if (StartsWith(src, "roof") || EqualsAny(src.substr(0, 6), {"girdh4", "girdh5", "girdh6", "girdh7", "girdh8"})) {
    const double v = TREEDOC_GetDoubleByPath(sourceDoc, "input\\xsct", "e", 0.0);
    // A spacing that is not finite becomes 0, which SetLoadType then treats as no spacing: below
    // 1e-4 it scales nothing.
    return std::isfinite(v) ? v : 0.0;
  }
  // Other modules have no spacing to read; 1.0 leaves forces unchanged both as a factor and as a
  // divisor.
  return 1.0;
}

bool CLUDataObj::IsSupportFolder(TD_HANDLE element) const {
  if (std::string_view(TREEDOC_GetElementName(element)) != "folder") return false;
  const std::string desc = TREEDOC_GetString(element, "desc");
  // A folder without a description is refused even when m_strSupport is empty too, so a take-over
  // without a support finds nothing instead of an arbitrary folder.
  return !desc.empty() && IEquals(desc, m_strSupport);
}

void CLUDataObj::ListSupports(TD_HANDLE doc, std::vector<std::string>& names) {
  // Takes over the document and closes it at the end, so the caller must not use the handle
  // afterwards. Folders directly below "exports" are listed in document order; nested ones are not
  // visited, and equal names appear repeatedly.
  names.clear();
  const TD_HANDLE exports = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "exports");
  for (TD_HANDLE f = TREEDOC_FindFirstChild(exports, "folder"); f; f = TREEDOC_FindNextChild(f, "folder")) {
    const std::string desc = TREEDOC_GetString(f, "desc");
    if (!desc.empty()) names.push_back(desc);
  }
  TREEDOC_CloseDoc(doc);
}

// Leaves the take-over without entries, loads and mapping tables, so that nothing refers to
// actions that no longer exist. An empty text suppresses the message.
void CLUDataObj::Abandon(const std::string& why) {
  m_Entries.clear();
  m_load.clear();
  m_EinwSrc2DestMax.clear();
  m_EinwSrc2DestMin.clear();
  if (!why.empty()) pile::loads::Message(why);
}

bool CLUDataObj::OpenSource(TD_HANDLE sourceDoc) {
  // Fills the state that the rest of Calc relies on: both module codes, the layout, the source's
  // actions and, if needed, this position's own. GetSpacing, IsLineLoad and the pair rules read
  // the codes, so they must run after it.
  m_DestDoc = m_pOwner->GetLoadsDocument();
  m_LastSource = m_strPosition;
  m_strProgModul = GetModuleCode(TREEDOC_GetRootElement(sourceDoc));
  ProgModulDest = GetModuleCode(TREEDOC_GetRootElement(m_DestDoc));
  m_nLayout = ExportLayout(m_strProgModul);
  // Set while the source still distinguishes groups 1 and 2 in its actions. MapColumnAction needs
  // that distinction during reading; Calc merges the groups afterwards and clears the flag.
  m_iEinwModusHHHH =
      StartsWithAny(m_strProgModul, {"slab", "girds2", "colmb3", "colms2", "girds3", "girds4", "rails1", "rails2"});

  const TD_HANDLE root = TREEDOC_GetRootElement(sourceDoc);
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  // Where the combination data lies depends on the module: "input" in general, "export_einw" below
  // the root for roofs and some girders, and a nested element of the input for "colmb3".
  TD_HANDLE location = input;
  if (StartsWith(m_strProgModul, "roof") ||
      StartsWithAny(m_strProgModul, {"girdh4", "girdh5", "girdh6", "girdh7", "girdh8"}))
    location = TREEDOC_FindFirstChild(root, "export_einw");
  else if (StartsWith(m_strProgModul, "colmb3"))
    location = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(input, "Einwirkungen"), "BauZustand");
  // Read afresh for every calculation; a source without the element has no
  // actions.
  m_SourceLK.loadCases.clear();
  m_SourceLK.actions.clear();
  m_SourceLK.results.clear();
  if (location) m_SourceLK.ReadData(location);
  // The source's actions are taken in this position's category numbering.
  m_SourceLK.SetNorm(Dest().GetNorm());

  // Without m_bEinwIsOK the position's own actions are read again from its document before the
  // mapping. The norm is remembered before the read and set again after it, so the category
  // numbering does not change through the reading.
  if (!m_bEinwIsOK) {
    const TD_HANDLE ownInput = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(m_DestDoc), "input");
    const int norm = Dest().GetNorm();
    Dest().ReadData(ownInput);
    Dest().SetNorm(norm);
  }
  return true;
}

// Runs in a fixed order: open the source, read the support's folders into m_Entries, split forces
// from moments, apply the pair rules, map the actions, then create, sort and scale the loads. Once
// an owner is present, each early exit goes through Abandon, so no loads of a previous run remain.
void CLUDataObj::Calc() {
  if (!m_pOwner) return;
  const TD_HANDLE ownDoc = m_pOwner->GetLoadsDocument();
  // Shared by two failures: a document that does not open, and a support folder that cannot be
  // read to its end.
  const auto unreadable = [this] {
    return pile::loads::Fmt(kSection, "Lastübernahme: Pos. %s kann nicht gelesen werden", m_strPosition);
  };
  // The name is checked before it is used to open a document.
  if (!IsProjectPositionName(m_strPosition)) {
    Abandon(pile::loads::Fmt(kSection, "Position %s: ungültiger Name", m_strPosition));
    return;
  }
  // Opened once for the whole calculation: the exports and the combination
  // data come from this one document, which is closed on every way out.
  const SourceDocument source(ownDoc ? OpenProjectPosition(ownDoc, m_strPosition) : 0);
  if (!source.Get()) {
    Abandon(unreadable());
    return;
  }
  ++g_SourceOpens;
  OpenSource(source.Get());
  e = GetSpacing(source.Get());
  // Needs the module codes from OpenSource. A load that is no line load has no length, and
  // PrepareEntry copies this xl into each entry, so it has to be 0 before that.
  if (!IsLineLoad()) xl.SetValue(0.0);
  // Actions count when their number is above 0. Without one there is nothing to map the entries
  // to, so the calculation stops before the exports are read.
  if (std::none_of(m_SourceLK.actions.begin(), m_SourceLK.actions.end(),
                   [](const CLKData::LK_EinwType& a) { return a.einw > 0; })) {
    Abandon(
        fmt::sprintf("LUData: Lasten von Pos. %s können nicht übernommen werden, da in Pos. %s keine "
                     "Einwirkungen definiert sind",
                     m_strPosition, m_strPosition));
    return;
  }
  // Mode 2 gives category mode 1, mode 3 gives 2, and any other mode gives 0.
  m_nEinwKatModus = m_nEinwModus == 2 ? 1 : m_nEinwModus == 3 ? 2 : 0;

  const TD_HANDLE exports = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(source.Get()), "exports");
  ++m_RunCount;
  const bool log = IsDeveloperLog();
  m_LogText.clear();
  if (log) Dump("Calc() Anfang");
  // The log text is collected in memory and written at the end, so an exit after this point has to
  // call this itself. The run number in the file name keeps the logs of successive runs apart.
  const auto writeLog = [&] {
    if (log)
      pile::WriteFileAtomic(pile::loads::UserFile(fmt::format("LuData_{}.log", m_RunCount)), m_LogText,
                            pile::Durability::NoSync);
  };

  // Several folders may carry the support's name; all of them are read, and their entries are
  // collected in one list.
  std::vector<TD_HANDLE> supports;
  for (TD_HANDLE f = TREEDOC_FindFirstChild(exports, "folder"); f; f = TREEDOC_FindNextChild(f, "folder"))
    if (IsSupportFolder(f)) supports.push_back(f);
  if (supports.empty()) {
    Abandon(pile::loads::Fmt(kSection, "Lastübernahme: Auflagerung %s wurde nicht in Pos. %s gefunden", m_strSupport,
                             m_strPosition));
    writeLog();
    return;
  }

  m_Entries.clear();
  m_load.clear();
  // Direction, action and texts pass from folder to folder through m_CurEntry. Without the reset,
  // the first folder would inherit those of the last run.
  m_CurEntry.Reset();
  // A read that failed in an earlier run returns without removing its folders from the stack.
  m_FolderStack.clear();
  for (TD_HANDLE f : supports)
    if (!ReadSupportFolder(f, 0)) {
      Abandon(unreadable());
      writeLog();
      return;
    }
  if (log) DumpEntries("Lasten.log", "Lasten angelesen\n");
  SeparateMoments();
  if (log) DumpEntries("LastenGetrenntt.log", "Lasten angelesen und getrennt\n");

  // Comes after SeparateMoments, so the split-off force entries get their direction and load type
  // as well.
  for (LastDef& entry : m_Entries) PrepareEntry(entry);

  // Reading is finished, so groups 1 and 2 can be merged. For "colmb3" the former group 2 is
  // marked with alternative group -1, which is how MapColumnAction recognises it once the flag is
  // false. Doing this before the read would make it count places in the wrong group.
  if (m_iEinwModusHHHH) {
    for (CLKData::LK_EinwType& a : m_SourceLK.actions)
      if (a.indexGruppeHHHH == 2) {
        a.indexGruppeHHHH = 1;
        if (m_strProgModul == "colmb3") a.alternativgruppe = -1;
      }
    m_iEinwModusHHHH = false;
  }

  BuildGroupEnvelopes();
  MapActions();
  m_load.reserve(2 * m_Entries.size());  // a maximum and a minimum load each at most
  for (const LastDef& entry : m_Entries) CreateLoads(entry);
  CreateGroupLoads();
  SortLoads();
  for (CLoad& load : m_load)
    for (int i = 0; i < 6; ++i) load.Val(i) *= m_dFaktor;
  // An alternative group expresses a choice between at least two actions. If only one member is
  // left in a group created here, it goes back to 0, meaning no group.
  for (int g : m_CreatedGroups) {
    std::vector<CLKData::LK_EinwType*> members;
    for (CLKData::LK_EinwType& a : Dest().actions)
      if (a.alternativgruppe == g) members.push_back(&a);
    if (members.size() < 2)
      for (CLKData::LK_EinwType* a : members) a->alternativgruppe = 0;
  }
  if (log) {
    Dump("Calc() Ende");
    writeLog();
  }
}

void CLUDataObj::PrepareEntry(LastDef& entry) {
  // The entry takes the position and length of the take-over itself; the source's exports supply
  // none here.
  entry.xa = xa;
  entry.xl = xl;
  if (MapDirections(entry)) SetLoadType(entry);
}

bool CLUDataObj::ReadSupportFolder(TD_HANDLE folder, int depth) {
  // Fails for folders nested deeper than the limit or for an unreadable value. The failure passes
  // up through all levels, and Calc then drops the whole take-over instead of keeping half of it.
  if (depth > kMaxFolderDepth) return false;
  // The values first, then the folders, each in document order; one walk
  // over the children finds both. The folders of every level wait on one
  // stack, so a walk allocates nothing once the stack has grown.
  const size_t first = m_FolderStack.size();
  for (TD_HANDLE c = TREEDOC_GetFirstChild(folder); c; c = TREEDOC_GetNextChild(c)) {
    const std::string_view name = TREEDOC_GetElementName(c);
    if (name == "value") {
      if (!ReadValue(c)) return false;
    } else if (name == "folder") {
      m_FolderStack.push_back(c);
    }
  }
  // One entry arises per folder with values, provided its action is known (-1 is not stored).
  // Afterwards the numbers are cleared while direction, action and texts remain for the following
  // folders.
  if (m_CurEntry.HasValues() && m_CurEntry.iEinw >= 0) {
    m_Entries.push_back(m_CurEntry);
    m_CurEntry.ClearValues();
  }
  // The end is fixed before descending. Deeper levels push their folders behind it and cut the
  // stack back to it, and as the vector may reallocate meanwhile, the loop uses indices rather
  // than iterators.
  const size_t last = m_FolderStack.size();
  for (size_t i = first; i < last; ++i) {
    const TD_HANDLE f = m_FolderStack[i];
    // Direction and action of a subfolder go into m_CurEntry before the descent, because the
    // values inside it are stored with them.
    ReadFolderDirection(f);
    ReadFolderAction(f);
    if (!ReadSupportFolder(f, depth + 1)) return false;
  }
  m_FolderStack.resize(first);
  return true;
}

void CLUDataObj::ReadFolderDirection(TD_HANDLE folder) {
  // These modules fall back to z at every folder; an "x-x" or "y-y" description below still
  // overrides it. For other modules a folder without such a description keeps the direction set
  // before.
  if (EqualsAny(m_strProgModul, {"girdb1", "girdb2", "girdb3", "girds1"})) m_CurEntry.iRichtg = 2;
  const std::string desc = TREEDOC_GetString(folder, "desc");
  if (desc.empty() || m_nLayout != 1) return;
  if (desc == "x-x")
    m_CurEntry.iRichtg = 0;
  else if (desc == "y-y")
    m_CurEntry.iRichtg = 1;
  else if (desc == "z-z")
    m_CurEntry.iRichtg = 2;
}

bool CLUDataObj::ReadValue(TD_HANDLE value) {
  if (std::string_view(TREEDOC_GetElementName(value)) != "value") return true;
  const std::string desc = TREEDOC_GetString(value, "desc");
  const std::string unit = TREEDOC_GetString(value, "unit");
  const double v = TREEDOC_GetDouble(value, "val");
  if (desc.empty()) return true;
  // The unit decides whether the number is a force or a moment. The load type set here is
  // provisional: SetLoadType replaces it once the module pair is known.
  bool moment = false;
  if (unit == "kN")
    m_CurEntry.iLastTyp = 10;
  else if (unit == "kNm")
    m_CurEntry.iLastTyp = 10, moment = true;
  else if (unit == "kN/m")
    m_CurEntry.iLastTyp = 0;
  else if (unit == "kNm/m")
    m_CurEntry.iLastTyp = 13, moment = true;
  if (m_nLayout != 1) return true;
  // A number that is not finite fails the read, and with it the take-over, so that it cannot
  // spread into envelopes and loads.
  if (!std::isfinite(v)) return false;
  LastDef& c = m_CurEntry;
  CDouble* target = nullptr;
  const std::string head = Lower(desc.substr(0, 3));
  // For these two modules a value without a recognised description counts as the maximum; for the
  // others it is ignored.
  if (m_strProgModul.find("girds3") != std::string::npos || m_strProgModul.find("girds4") != std::string::npos)
    target = moment ? &c.Mmax : &c.Amax;
  // Later tests override earlier ones, so the order matters. "Max A (max-g)" in kN first selects
  // Amax through its head and ends at Amax_g. The head is compared in lower case, the bracketed
  // marks exactly as written.
  if (head == "max") target = moment ? &c.Mmax : &c.Amax;
  if (head == "min") target = moment ? &c.Mmin : &c.Amin;
  if (desc.find("(g)") != std::string::npos) target = moment ? &c.Mg : &c.Ag;
  if (desc.find("(max-g)") != std::string::npos) target = moment ? &c.Mmax_g : &c.Amax_g;
  if (desc.find("(min-g)") != std::string::npos) target = moment ? &c.Mmin_g : &c.Amin_g;
  if (target) target->SetValue(v);
  return true;
}

void CLUDataObj::ReadFolderAction(TD_HANDLE folder) {
  if (std::string_view(TREEDOC_GetElementName(folder)) != "folder" || m_nLayout != 1) return;
  const std::string stored = TREEDOC_GetString(folder, "desc");
  if (stored.empty()) return;
  const std::string desc = Lower(stored);
  // The envelope over all actions has no number of its own and is kept as action 0.
  if (desc.find("extremal") != std::string::npos) {
    m_CurEntry.iEinw = 0;
    m_CurEntry.EinwDesc = desc;
    return;
  }
  std::string numberText;
  // In general the number stands before a colon: "3: Wind" gives 3. Without a usable number the
  // action set before stays in force.
  if (m_strProgModul != "girds3" && m_strProgModul != "girds4") {
    const size_t colon = desc.find(':');
    if (colon != std::string::npos) numberText = desc.substr(0, colon);
  } else {
    // Here the number follows "ew", as in "ew2". The action is set to unknown first, so a folder
    // without a number does not pass its values to the previous action.
    m_CurEntry.iEinw = -1;
    m_CurEntry.EinwDesc = desc;
    const size_t ew = desc.find("ew");
    if (ew != std::string::npos) numberText = desc.substr(ew + 2);
  }
  int number = LeadingInt(numberText);
  if (number <= 0) return;
  // Number 1 is taken as it is. If the place of another number is not found, the result is -1, and
  // ReadSupportFolder stores no entry for it.
  if (m_strProgModul == "colmb3" && number != 1) number = MapColumnAction(number);
  m_CurEntry.iEinw = number;
  m_CurEntry.EinwDesc = stored;
}

// The action numbers of this source name actions by their place among the
// variable, alternative and accidental actions.
int CLUDataObj::MapColumnAction(int number) const {
  // Numbers 2 to 6 are places 1 to 5 of group 1, 7 to 13 are places 1 to 7 of group 2, and 14 is
  // the first of group 3. So 8 looks for the second action of group 2 in list order and returns
  // that action's number.
  int group, place;
  if (number >= 2 && number <= 6)
    group = 1, place = number - 1;
  else if (number >= 7 && number <= 13)
    group = 2, place = number - 6;
  else if (number == 14)
    group = 3, place = 1;
  else
    return -1;
  int seen = 0;
  for (const CLKData::LK_EinwType& a : m_SourceLK.actions) {
    int sequence = a.indexGruppeHHHH;
    if (group != 3) {
      if (m_iEinwModusHHHH) {
        if (a.indexGruppeHHHH != 1 && a.indexGruppeHHHH != 2) continue;
      } else if (a.indexGruppeHHHH == 1) {
        // Once the groups are merged, alternative group -1 is what still marks a member of the
        // former group 2.
        sequence = a.alternativgruppe == -1 ? 2 : 1;
      } else {
        continue;
      }
    }
    if (sequence == group && ++seen == place) return a.einw;
  }
  return -1;
}

void CLUDataObj::SeparateMoments() {
  // Copies wait in a list of their own, since appending to m_Entries inside the loop could
  // invalidate the reference being worked on. An entry with Amax 12 and Mmax 4 keeps Mmax 4, and a
  // copy with Amax 12 is appended at the end.
  std::vector<LastDef> forces;
  for (LastDef& entry : m_Entries) {
    const auto any = [](std::initializer_list<const CDouble*> values) {
      return std::any_of(values.begin(), values.end(),
                         [](const CDouble* v) { return std::fabs(v->GetValue()) > 0.01; });
    };
    const bool hasMoments = any({&entry.Mg, &entry.Mmax, &entry.Mmax_g, &entry.Mmin, &entry.Mmin_g});
    const bool hasForces = any({&entry.Ag, &entry.Amax, &entry.Amax_g, &entry.Amin, &entry.Amin_g});
    if (!hasMoments) continue;
    if (hasForces) {
      LastDef copy = entry;
      for (CDouble* v : {&copy.Mg, &copy.Mmax, &copy.Mmax_g, &copy.Mmin, &copy.Mmin_g}) v->SetValue(0.0);
      forces.push_back(copy);
    }
    for (CDouble* v : {&entry.Ag, &entry.Amax, &entry.Amax_g, &entry.Amin, &entry.Amin_g}) v->SetValue(0.0);
    // Set after the copy was made: the moment part gets direction z, while the split-off forces
    // keep the direction they were read with.
    if (EqualsAny(m_strProgModul, {"girdb1", "girdb2", "girdb3", "girds1"})) entry.iRichtg = 2;
  }
  for (LastDef& f : forces)
    if (f.HasValues()) m_Entries.push_back(f);
}

bool CLUDataObj::IsLineLoad() const {
  const std::string src = Family(m_strProgModul), dst = Family(ProgModulDest);
  // Before a calculation has determined this position's module, no pair rule applies and the
  // length is left alone.
  if (ProgModulDest.empty()) return true;
  if (src == "roof" && (dst == "gird" || dst == "masn") && m_nEinzelLast == 0) return true;
  if (src == "gird" && dst == "gird" && m_nStreckenLast != 0) return true;
  if (src == "masn" && dst == "roof") return true;
  if (src == "masn" && dst == "gird" && (m_nRichtung == 0 || m_nRichtung == 2)) return true;
  return false;
}

bool CLUDataObj::SetLoadType(LastDef& entry) {
  const std::string src = Family(m_strProgModul), dst = Family(ProgModulDest);
  const bool colmOrMasnSrc = src == "colm" || src == "masn", colmOrMasnDst = dst == "colm" || dst == "masn";
  int type = 10;
  double scale = 1.0;
  // The branches are tried in order, so the girdh4 to girdh7 rule must stay ahead of the general
  // girder pair. With e 2.5, a roof force of 4 taken as a single load becomes 10; a girder force
  // of 10 spread as a line load becomes 4.
  if (src == "roof" && (dst == "gird" || dst == "masn")) {
    type = m_nEinzelLast == 0 ? 13 : 10;
    if (m_nEinzelLast) scale = e;
  } else if (src == "roof" && dst == "colm") {
    scale = e;
  } else if (src == "masn" && dst == "gird") {
    type = m_nRichtung == 0 || m_nRichtung == 2 ? 13 : 10;
  } else if (src == "masn" && dst == "roof") {
    type = 13;
  } else if (IsGirdh4To7(m_strProgModul) && dst == "gird") {
    type = m_nEinzelLast == 0 ? 13 : 10;
    if (m_nEinzelLast) scale = e;
  } else if (src == "gird" && dst == "gird") {
    type = m_nStreckenLast == 0 ? 10 : 13;
    if (m_nStreckenLast && e > 1e-4) scale = 1.0 / e;
  } else if (colmOrMasnSrc && colmOrMasnDst) {
    type = 10;
  }
  entry.iLastTyp = type;
  // ScaleForces changes the forces and leaves the moments alone. A spacing of practically 0 means
  // none is known, and the forces stay unscaled.
  if (scale != 1.0 && e > 1e-4) entry.ScaleForces(scale);
  return true;
}

// Looks up a cell by the entry's direction and the chosen option, and applies it to the entry. On
// the way it refreshes the option texts and the load-kind choices that a dialog queries, so these
// follow the module pair of the last entry prepared.
bool CLUDataObj::MapDirections(LastDef& entry) {
  const std::string src = Family(m_strProgModul), dst = Family(ProgModulDest);
  const bool srcCM = src == "colm" || src == "masn", dstCM = dst == "colm" || dst == "masn";
  const auto tr = [](const char* t) { return pile::loads::Tr(kSection, t); };
  // The texts are made only for a pair that has options.
  const auto columnTexts = [&] {
    return std::vector<std::string>{tr("Ax wirkt in x-Richtg der Stütze"), tr("Ax wirkt in y-Richtg der Stütze"),
                                    tr("Ax wirkt in negativer x-Richtg der Stütze"),
                                    tr("Ax wirkt in negativer y-Richtg der Stütze")};
  };
  const auto girderTexts = [&] {
    return std::vector<std::string>{tr("Ax wirkt in x-Richtg des Trägers"), tr("Ax wirkt in y-Richtg des Trägers"),
                                    tr("Ax wirkt in negativer x-Richtg des Trägers"),
                                    tr("Ax wirkt in negativer y-Richtg des Trägers")};
  };
  m_bSingleLoadChoice = m_bLineLoadChoice = false;
  m_DirectionOptions.clear();
  PairTable table{};
  bool known = true;
  if (src == "roof" && dstCM) {
    m_DirectionOptions = {tr("Ah wirkt in x-Richtg der Stütze"), tr("Ah wirkt in y-Richtg der Stütze"),
                          tr("Ah wirkt in negativer x-Richtg der Stütze"),
                          tr("Ah wirkt in negativer y-Richtg der Stütze")};
    // Option 2 for a force in x gives "-x": Amax 5 and Amin -2 become 2 and -5, and the direction
    // stays 0. A roof force in y has no rule and remains unchanged.
    table = {{{D("x"), D("y"), D("-x"), D("-y")}, {kNone, kNone, kNone, kNone}, {D("z"), D("z"), D("z"), D("z")}}};
  } else if (src == "roof" && dst == "gird") {
    m_DirectionOptions = {tr("Ah wirkt in y-Richtg des Trägers"), tr("Ah wirkt in negativer y-Richtg des Trägers")};
    table = {{{D("y"), D("-y"), kNone, kNone}, {kNone, kNone, kNone, kNone}, {D("z"), D("z"), kNone, kNone}}};
    m_bSingleLoadChoice = true;
  } else if (src == "gird" && dstCM) {
    m_DirectionOptions = columnTexts();
    table = {{{D("x,x"), D("y,y"), D("-x,-x"), D("-y,-y")},
              {D("y,y"), D("x,x"), D("-y,-y"), D("-x,-x")},
              {D("z,z"), D("z,z"), D("z,z"), D("z,z")}}};
  } else if (src == "gird" && dst == "gird") {
    m_DirectionOptions = girderTexts();
    table = {{{D("x,x"), D("-y,-y"), D("-x,-x"), D("y,y")},
              {D("y,y"), D("x,x"), D("-y,-y"), D("-x,-x")},
              {D("z,z"), D("z,z"), D("z,z"), D("z,z")}}};
    if (IsGirdh4To7(m_strProgModul))
      m_bSingleLoadChoice = true;
    else
      m_bLineLoadChoice = true;
  } else if (src == "gird" && dst == "roof") {
    m_DirectionOptions = {tr("Ay wirkt in hor. Richtg des Daches"), tr("Ay wirkt in negativer hor. Richtg des Daches")};
    table = {{{kNone, kNone, kNone, kNone}, {D("y"), D("-y"), kNone, kNone}, {D("z"), D("z"), kNone, kNone}}};
  } else if (srcCM && dst == "gird") {
    m_DirectionOptions = girderTexts();
    table = {{{D("x,y"), D("-y,x"), D("-x,-y"), D("y,-x")},
              {D("y,x"), D("x,-y"), D("-y,-x"), D("-x,y")},
              {D("z,z"), D("z,z"), D("z,z"), D("z,z")}}};
  } else if (srcCM && dst == "roof") {
    m_DirectionOptions = {tr("Ax wirkt in hor. Richtg des Daches"), tr("Ay wirkt in hor. Richtg des Daches"),
                          tr("Ax wirkt in negativer hor. Richtg des Daches"),
                          tr("Ay wirkt in negativer hor. Richtg des Daches")};
    table = {
        {{D("y"), D("y"), D("-y"), D("-y")}, {D("y"), D("y"), D("-y"), D("-y")}, {D("x"), D("x"), D("x"), D("x")}}};
  } else if (srcCM && dstCM) {
    m_DirectionOptions = columnTexts();
    table = {{{D("x,y"), D("y,x"), D("-x,-y"), D("-y,-x")},
              {D("y,x"), D("-x,y"), D("-y,-x"), D("-x,-y")},
              {D("z,z"), D("z,z"), D("z,z"), D("z,z")}}};
  } else {
    known = false;
  }
  m_bLoadKindChoice = m_bSingleLoadChoice || m_bLineLoadChoice;
  // An unknown pair, direction or option is no error: the entry stays as read and still gets its
  // load type. The check also keeps the table indices in range.
  if (!known || entry.iRichtg < 0 || entry.iRichtg > 2 || m_nRichtung < 0 || m_nRichtung > 3) return true;
  const Dir d = table[entry.iRichtg][m_nRichtung];
  if (d.force < 0) return true;
  if (d.negForce) Negate(entry.Amax, entry.Amin, entry.Ag, entry.Amax_g, entry.Amin_g);
  entry.iRichtg = d.force;
  if (d.moment >= 0) {
    // A cell with one letter does not get here, so iRichtgM stays -1 and the moment follows the
    // new force direction.
    entry.iRichtgM = d.moment;
    if (d.negMoment && entry.iRichtg == d.moment) Negate(entry.Mmax, entry.Mmin, entry.Mg, entry.Mmax_g, entry.Mmin_g);
  }
  return true;
}

// --- Developer diagnostics -------------------------------------------------------

void CLUDataObj::Dump(const std::string& heading) {
  // Appends to the log of the running calculation, so the states at its start and end stand in one
  // file.
  std::string& t = m_LogText;
  t += heading + "\n";
  t += fmt::format("Position: {}  Auflager: {}\nQuelle: {}  Ziel: {}  EinwIsOK: {}\n", m_strPosition, m_strSupport,
                   m_strProgModul, ProgModulDest, m_bEinwIsOK ? 1 : 0);
  t += fmt::format("einwModus: {}  einwKatModus: {}  richtung: {}\n", m_nEinwModus, m_nEinwKatModus, m_nRichtung);
  const auto actions = [&](const char* title, const std::vector<CLKData::LK_EinwType>& list) {
    t += std::string(title) + "\n";
    for (const CLKData::LK_EinwType& a : list)
      t += fmt::format("  {} Gruppe {} Kategorie {} Alternativgruppe {} indexLuda {} {}\n", a.einw, a.indexGruppeHHHH,
                       a.indexKategorie, a.alternativgruppe, a.indexLuda, a.desc);
  };
  actions("Einwirkungen der Quelle:", m_SourceLK.actions);
  actions("Einwirkungen dieser Position:", Dest().actions);
  const auto table = [&](const char* title, const std::vector<int>& list) {
    t += std::string(title);
    for (int v : list) t += fmt::format(" {}", v);
    t += "\n";
  };
  table("EinwSrc2DestMax:", m_EinwSrc2DestMax);
  table("EinwSrc2DestMin:", m_EinwSrc2DestMin);
  t += "Lasten:\n";
  for (const CLoad& l : m_load)
    t += fmt::format("  lc {} Typ {} Richtung {} {} {} {} {} {} {} {}\n", l.lc, l.ltype, l.direction, l.val0.GetValue(),
                     l.val1.GetValue(), l.val2.GetValue(), l.val3.GetValue(), l.val4.GetValue(), l.val5.GetValue(),
                     l.desc);
}

void CLUDataObj::DumpEntries(const std::string& file, const std::string& heading) {
  // Written at once to a file with a fixed name, which the next run replaces, unlike the numbered
  // log.
  std::string t = heading;
  for (const LastDef& d : m_Entries)
    t += fmt::format(
        "iRichtg {} iRichtgM {} iEinw {} iLastTyp {} desc {} EinwDesc {} Amax {} Amin {} Ag {} "
        "Amax-g {} Amin-g {} Mmax {} Mmin {} Mg {} Mmax-g {} Mmin-g {}\n",
        d.iRichtg, d.iRichtgM, d.iEinw, d.iLastTyp, d.desc, d.EinwDesc, d.Amax.GetValue(), d.Amin.GetValue(),
        d.Ag.GetValue(), d.Amax_g.GetValue(), d.Amin_g.GetValue(), d.Mmax.GetValue(), d.Mmin.GetValue(),
        d.Mg.GetValue(), d.Mmax_g.GetValue(), d.Mmin_g.GetValue());
  pile::WriteFileAtomic(pile::loads::UserFile(file), t, pile::Durability::NoSync);
}
