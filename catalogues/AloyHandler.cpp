// Material objects and the material handler over the standard and the user
// material database.
#include "catalogues/AloyHandler.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include <fmt/printf.h>

#include "platform/base/CNumbers.h"
#include "platform/choice/Choice.h"
#include "foundation/ExecProg.h"
#include "foundation/Folders.h"
#include "foundation/FormulaCompiler.h"
#include "foundation/FormulaText.h"
#include "foundation/Log.h"
#include "platform/materials/MATSTORE.h"
#include "foundation/Parser.h"
#include "platform/process/Process.h"
#include "platform/translate/TXL.h"
#include "foundation/TranslatedFormat.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDomain = "fermo_i_pile";
constexpr const char* kSection = "CAloyHandler";

// No selection list holds this many entries; a larger priority has no slot
// and must not size a list.
constexpr long kMaxSlot = 9999;

// The path is built anew on each call, so every log line goes to startup.log directly below the
// program root directory.
std::string StartupLog() { return (fs::path(GetProgramRootDir()) / "startup.log").string(); }

// A plain value as a number: a decimal comma reads as a point, a text that
// is no number (or no finite one) as 0.
double PlainNumber(std::string text) {
  // The text came in by value, so swapping commas leaves the caller's string alone; "2,5" is read
  // as 2.5.
  for (char& c : text)
    if (c == ',') c = '.';
  const double v = pile::StrtodC(text.c_str(), nullptr);
  return std::isfinite(v) ? v : 0.0;
}

std::string Str(TD_HANDLE e, const char* attr) { return TREEDOC_GetString(e, attr); }

bool IsElement(TD_HANDLE e, const char* kind) { return std::strcmp(TREEDOC_GetElementName(e), kind) == 0; }

// Every child of the kind whose "Name" is `name`, in document order.
template <class F>
void ForEachNamed(TD_HANDLE parent, const char* kind, const std::string& name, F&& f) {
  // The lookup goes by the "Name" attribute alone, so a child of another kind with the same name
  // turns up too and is filtered out by IsElement. The loop has no early exit; a caller that wants
  // just one match has to ignore the rest itself.
  for (TD_HANDLE e = TREEDOC_FindFirstChildWithAttr(parent, "Name", name.c_str()); e;
       e = TREEDOC_FindNextChildWithAttr(e, "Name", name.c_str()))
    if (IsElement(e, kind)) f(e);
}

// The elements of a path level below each of the parents.
std::vector<TD_HANDLE> Named(const std::vector<TD_HANDLE>& parents, const char* kind, const std::string& name) {
  std::vector<TD_HANDLE> out;
  // Matches are appended parent by parent, so the order of the parents decides precedence. Nesting
  // the calls walks a path such as Kategorie, Unterkategorie, Norm, and one missing level gives an
  // empty list for all levels below it.
  for (TD_HANDLE p : parents) ForEachNamed(p, kind, name, [&](TD_HANDLE e) { out.push_back(e); });
  return out;
}

// The slot a priority text gives: `empty` for an empty text, -1 for one that
// is no number, negative or beyond any list.
long Slot(const std::string& text, long empty) {
  if (text.empty()) return empty;
  long v = 0;
  // For example "12" gives 12, while "-3" and "10000" both give -1. PlaceBySlot does not drop a
  // name with -1, it puts it behind the last slot.
  if (!pile::ScanLongC(text.c_str(), v) || v < 0 || v > kMaxSlot) return -1;
  return v;
}

// Fills the list: each name at its slot while that is free, the others
// after the last slot.
int PlaceBySlot(const std::map<std::string, long>& slots, long size, std::vector<std::string>& names) {
  // Slots that no name claims stay in the list as empty strings, so callers have to expect empty
  // entries between the names.
  names.assign(static_cast<size_t>(size), std::string());
  std::vector<bool> taken(static_cast<size_t>(size), false);
  // The map runs in name order, which settles who wins a contested slot. With size 3 and A=2, B=2,
  // C=-1 the result is "", "", "A", "B", "C": A takes slot 2, B finds it taken and C has no slot,
  // so both are appended.
  for (const auto& [name, slot] : slots) {
    if (slot >= 0 && slot < size && !taken[static_cast<size_t>(slot)]) {
      names[static_cast<size_t>(slot)] = name;
      taken[static_cast<size_t>(slot)] = true;
    } else {
      names.push_back(name);
    }
  }
  return static_cast<int>(names.size());
}

std::string Fingerprint(TD_HANDLE e) {
  unsigned char out[16];
  TREEDOC_GetFingerPrint(e, out);
  // The length is given explicitly because the 16 bytes are raw data and may contain a zero byte,
  // which would otherwise end the string early. The result is meant for comparing, not for
  // display.
  return std::string(reinterpret_cast<const char*>(out), 16);
}

}  // namespace

// ---- CAloyObj ---------------------------------------------------------------

CAloyObj::CAloyObj() = default;
// A copy gets its own value and formula maps but shares the element handles with the source. Those
// handles point into a database tree that the object does not own, so they are of use only while
// that database stays open.
CAloyObj::CAloyObj(const CAloyObj& other) = default;
CAloyObj& CAloyObj::operator=(const CAloyObj& other) = default;
CAloyObj::~CAloyObj() = default;

// A zero element is allowed and gives an object without values, which is how GetObject reports
// that nothing was found. The priority stays -1 unless the element carries one.
CAloyObj::CAloyObj(TD_HANDLE element, int userDb) : m_nUserDb(userDb), m_hElement(element), m_nPriority(-1) {
  // The element's own properties first, then each ancestor's; a farther
  // level replaces what a nearer one defined.
  for (TD_HANDLE level = element; level; level = TREEDOC_GetParentElement(level)) {
    for (TD_HANDLE p = TREEDOC_FindFirstChild(level, "Eigenschaft"); p; p = TREEDOC_FindNextChild(p, "Eigenschaft")) {
      const std::string shortName = Str(p, "Kurzname");
      // Each assignment replaces the entry of the same short name, so within one level the last of
      // several equal names counts as well.
      m_Values[shortName] = Str(p, "Wert01");
      const std::string formula = Str(p, "Formel");
      // An empty formula does not erase one already collected, so a nearer level's formula stays
      // in force even if a farther level defines the same property with a plain value only.
      if (!formula.empty()) m_Formulas[shortName] = formula;
      // Every property element is kept, including those whose short name occurs on several levels.
      // The list can therefore be longer than the value map, and its order is nearest level first.
      m_PropertyElements.push_back(p);
    }
  }
  if (element && !Str(element, "Prioritaet").empty()) m_nPriority = TREEDOC_GetInt(element, "Prioritaet");
  Recalc();
}

void CAloyObj::Recalc() {
  CTEVOParser parser;
  // External variables are set before the object's own, so a property with the same name as an
  // external variable is set after it.
  for (size_t i = 0; i < m_ExternalNames.size() && i < m_ExternalValues.size(); ++i)
    parser.SetVariable(m_ExternalNames[i], m_ExternalNames[i], "", m_ExternalValues[i]);
  // Properties with a formula are left out here; they are set in the passes below, once their
  // formula has had its turn.
  for (const auto& [name, text] : m_Values)
    if (!m_Formulas.count(name)) parser.SetVariable(name, "", "", PlainNumber(text));
  if (m_Formulas.empty()) return;

  // The pointers refer to keys and texts inside m_Formulas, which must not be changed while this
  // list is in use.
  struct Formula {
    const std::string* name;
    const std::string* text;
    std::unique_ptr<pile::formula::FormulaCache> compiled;
  };
  std::vector<Formula> formulas;
  // Each formula gets one cache object that lives through all passes, so repeated evaluation can
  // reuse it.
  for (const auto& [name, text] : m_Formulas)
    formulas.push_back({&name, &text, std::make_unique<pile::formula::FormulaCache>(text)});

  // A formula may use the result of another in any order: passes repeat
  // until nothing changes. Without a cycle each pass settles at least one
  // more formula, so one pass per formula settles any chain and one more
  // confirms it. Each result enters the next formulas as the text it is
  // shown with, so every shown value follows from the shown values.
  const std::map<std::string, std::string> before = m_Values;
  std::set<std::string> changedInPass;
  // Formulas run in name order, which may be the reverse of their dependencies. With A=B*2, B=C+1
  // and C=3, pass 1 settles C at 3, pass 2 B at 4, pass 3 A at 8, and pass 4 finds no change:
  // three formulas, four passes.
  const size_t maxPasses = formulas.size() + 1;
  for (size_t pass = 0; pass < maxPasses; ++pass) {
    changedInPass.clear();
    for (Formula& f : formulas) {
      std::string& value = m_Values[*f.name];
      double result = 0;
      // A formula that does not evaluate, or not to a finite number, keeps
      // its old value.
      if (parser.Evaluate(*f.compiled, *f.text, &result) && std::isfinite(result)) {
        const std::string text = pile::formula::FormatG(result);
        // The comparison is made on the formatted text, so a difference too small to show does not
        // count as a change and cannot keep the passes running.
        if (text != value) {
          value = text;
          changedInPass.insert(*f.name);
        }
      }
      // This is done even after a failed evaluation, so that formulas depending on this one work
      // with its old value.
      parser.SetVariable(*f.name, "", "", PlainNumber(value));
    }
    // Leaving here means the set is empty. After the loop a filled set therefore proves that even
    // the last permitted pass still changed something.
    if (changedInPass.empty()) break;
  }
  if (!changedInPass.empty()) {
    // Still changing after every pass: the formulas form a cycle, and their
    // values mean nothing. They keep the values they had.
    std::string names;
    // Just the names that changed in the last pass go back to their earlier text; formulas that
    // had settled keep their new result.
    for (const std::string& name : changedInPass) {
      if (auto it = before.find(name); it != before.end()) m_Values[name] = it->second;
      names += (names.empty() ? "" : ", ") + name;
    }
    AppendLogLine(StartupLog(), "CAloyObj::Recalc: Formeln ohne festen Wert (Zyklus), alte Werte behalten: " + names);
  }
  // The flag is raised only when some value really differs from the snapshot. It makes ShownText
  // and WriteProperties use the maps instead of the texts stored in the elements, and nothing here
  // lowers it again.
  if (m_Values != before) m_bCalculated = true;
}

void CAloyObj::RecalcWithExternalVars(const std::vector<std::string>& names, const std::vector<double>& values) {
  // Names and values are paired by index, so unequal lengths are refused before anything is
  // stored; the earlier external variables and results remain.
  if (names.size() != values.size()) {
    pile::choice::MessageBox("CAloyObj::RecalcWithExternalVars Anzahl Namen ungleich Anzahl Werte!!", "",
                             pile::choice::MB_OK);
    return;
  }
  // The variables are kept in the object, so every later Recalc uses them again and copies of the
  // object carry them along.
  m_ExternalNames = names;
  m_ExternalValues = values;
  Recalc();
}

std::string CAloyObj::ShownText(TD_HANDLE property, const char* attr) const {
  if (m_bCalculated) {
    // The map holds one text per short name. Once something was calculated, all properties sharing
    // a short name show the same text; before that each shows what its own element stores. A name
    // missing from the map falls back to the element.
    const std::map<std::string, std::string>& map = std::strcmp(attr, "Formel") == 0 ? m_Formulas : m_Values;
    if (auto it = map.find(Str(property, "Kurzname")); it != map.end()) return it->second;
  }
  return Str(property, attr);
}

// Appends copies of all collected properties to the target, inherited ones included, so the target
// no longer depends on the ancestors in the database.
void CAloyObj::WriteProperties(TD_HANDLE target) const {
  for (TD_HANDLE property : m_PropertyElements) {
    const TD_HANDLE copy = TREEDOC_AddChildElement(target, "Eigenschaft");
    if (!copy) continue;
    // An element of a database closed since (around the material editor)
    // is refused: it leaves no empty copy behind.
    if (!TREEDOC_CloneElementTree(property, copy)) {
      TREEDOC_DeleteElement(copy);
      continue;
    }
    // Without a calculated change the clone already holds the right texts and stays as it is.
    if (!m_bCalculated) continue;
    // The copy carries the calculated value, as the position has always
    // received it; the database's element keeps the stored one.
    const std::string shortName = Str(copy, "Kurzname");
    if (auto v = m_Values.find(shortName); v != m_Values.end()) TREEDOC_SetString(copy, "Wert01", v->second.c_str());
    if (auto f = m_Formulas.find(shortName); f != m_Formulas.end())
      TREEDOC_SetString(copy, "Formel", f->second.c_str());
  }
}

// Both lists are parallel and follow the element order, nearest level first. A short name defined
// on two levels appears twice.
int CAloyObj::GetProperties(std::vector<std::string>& names, std::vector<std::string>& values) const {
  names.clear();
  values.clear();
  for (TD_HANDLE property : m_PropertyElements) {
    names.push_back(Str(property, "Kurzname"));
    values.push_back(ShownText(property, "Wert01"));
  }
  return static_cast<int>(m_PropertyElements.size());
}

// An unknown short name and a property stored with empty text both come back as an empty string;
// callers cannot tell them apart here.
std::string CAloyObj::GetValue(const std::string& shortName) const {
  const auto it = m_Values.find(shortName);
  return it == m_Values.end() ? std::string() : it->second;
}

// Only the map changes: no formula is evaluated again and no element is touched. For a property
// with a formula, the next Recalc replaces the text if the formula evaluates. WriteBack carries
// the map into the elements.
void CAloyObj::SetValue(const std::string& shortName, const std::string& text) { m_Values[shortName] = text; }

// The property list reaches up to the ancestors, so this also writes into properties of the norm,
// subcategory and category, which other objects inherit. The change is made in the open document;
// saving it is a separate step.
int CAloyObj::WriteBack() {
  for (TD_HANDLE property : m_PropertyElements) {
    const std::string shortName = Str(property, "Kurzname");
    if (auto v = m_Values.find(shortName); v != m_Values.end())
      TREEDOC_SetString(property, "Wert01", v->second.c_str());
    if (auto f = m_Formulas.find(shortName); f != m_Formulas.end())
      TREEDOC_SetString(property, "Formel", f->second.c_str());
  }
  return static_cast<int>(m_PropertyElements.size());
}

// ---- Free functions -----------------------------------------------------------

void MapReinforcingSteelName(const std::string& category, const std::string& subCategory, const std::string& norm,
                             std::string& name) {
  // The old names are replaced for these two norms only; under any other norm, or for any other
  // name, the text stays untouched.
  if (category != "Stahl" || subCategory != "Betonstahl" || (norm != "EC2" && norm != "EC2 NA (DE)")) return;
  if (name == "BSt 500 SA" || name == "BSt 500 MA")
    name = "B500A";
  else if (name == "BSt 500 SB" || name == "BSt 500 MB")
    name = "B500B";
}

void FixNormName(std::string& norm) {
  if (norm == "DIN 1045-I") norm[9] = '1';
}

int SaveMaterialDocument(TD_HANDLE element) {
  // Any element of the document will do, because the call climbs to the document's root and hands
  // over the whole tree.
  return MATSTORE_SaveUser(TREEDOC_GetRootElement(TREEDOC_GetDocument(element)));
}

void DumpProperties(std::ostream& out, TD_HANDLE element, const std::string& prefix) {
  // This covers the element's direct properties without those of its ancestors.
  // DumpMaterialDatabase calls it once per level, so inherited properties appear under the heading
  // of the level that defines them.
  for (TD_HANDLE p = TREEDOC_FindFirstChild(element, "Eigenschaft"); p; p = TREEDOC_FindNextChild(p, "Eigenschaft")) {
    const std::string name = TXL_Translate(pile::kAppKey, "aloy", "AloyEdit", TREEDOC_GetString(p, "Name"));
    out << fmt::sprintf("%s%-15s\t[%10s]\t= %-15s\t%s\n", prefix, Str(p, "Kurzname"), Str(p, "Einheit"),
                        Str(p, "Wert01"), name);
  }
}

bool DumpMaterialDatabase(const std::string& path) {
  std::ofstream out(fs::path(path), std::ios::out | std::ios::trunc);
  if (!out) return false;
  CAloyHandler& h = g_AloyHandler();
  auto tr = [](const std::string& text) { return pile::Translate("aloy", "AloyEdit", text.c_str()); };
  std::vector<std::string> categories, subCategories, norms, objects;
  h.GetCategories(categories);
  for (const std::string& c : categories) {
    // Empty names are unused priority slots of the list, not entries; the same check recurs on
    // each level below.
    if (c.empty()) continue;
    out << fmt::sprintf("\nKategorie: %s\n", tr(c));
    // The false selects the standard database for the properties of the three upper levels, while
    // the name lists come from all databases that Databases returns.
    DumpProperties(out, h.FindCategoryElement(c, false), "\t");
    h.GetSubCategories(c, subCategories);
    for (const std::string& s : subCategories) {
      if (s.empty()) continue;
      out << fmt::sprintf("\n\tUnterkategorie: %s\n", tr(s));
      DumpProperties(out, h.FindSubCategoryElement(c, s, false), "\t\t");
      h.GetNorms(c, s, norms);
      for (const std::string& n : norms) {
        if (n.empty()) continue;
        out << fmt::sprintf("\n\t\tNorm: %s\n", tr(n));
        DumpProperties(out, h.FindNormElement(c, s, n, false), "\t\t\t");
        h.GetObjectNames(c, s, n, objects);
        // The name is copied because GetObject takes it by reference and may replace an old
        // reinforcing steel name.
        for (std::string o : objects) {
          if (o.empty()) continue;
          out << fmt::sprintf("\n\t\t\tObjekt: %s\n", o);
          DumpProperties(out, h.GetObject(c, s, n, o).GetElement(), "\t\t\t\t");
        }
      }
    }
  }
  // Flushing first makes a failed write show up in the stream state that is returned.
  out.flush();
  return static_cast<bool>(out);
}

// ---- CAloyHandler -------------------------------------------------------------

CAloyHandler::CAloyHandler() {
  // Rows the material library skips in a damaged file are logged beside the
  // handler's own lines.
  pile::materials::SetLogSink([](const std::string& line) { AppendLogLine(StartupLog(), line); });
  AppendLogLine(StartupLog(), "CAloyHandler():110");
  m_hStandardDb = 0;
  m_hUserDb = 0;
  // The log sink is already set at this point, so rows skipped while opening reach the startup
  // log.
  m_hStandardDb = MATSTORE_OpenStandard();
  m_strCacheKey.clear();
  AppendLogLine(StartupLog(), "CAloyHandler():115");
  if (m_bUserDbFlag) {
    MATSTORE_Close(m_hUserDb);
    m_hUserDb = MATSTORE_OpenUser(m_bUserDbFlag);
  } else if (!m_hUserDb) {
    m_hUserDb = MATSTORE_OpenUser(0);
  }
  m_strCacheKey.clear();
  AppendLogLine(StartupLog(), "CAloyHandler():117");
}

CAloyHandler::~CAloyHandler() {
  if (m_hStandardDb) MATSTORE_Close(m_hStandardDb);
  if (m_bUserDbFlag || m_hUserDb) MATSTORE_Close(m_hUserDb);
  m_hStandardDb = m_hUserDb = 0;
  m_strCacheKey.clear();
}

std::vector<TD_HANDLE> CAloyHandler::Databases() const {
  std::vector<TD_HANDLE> dbs;
  for (TD_HANDLE db : {m_hStandardDb, m_hUserDb}) {
    // The standard database comes first, and callers rely on that order for precedence. If it is
    // closed the loop ends at once, so the list is empty even when the user database is open.
    if (!db) break;
    dbs.push_back(db);
  }
  return dbs;
}

int CAloyHandler::ListLevel(const std::vector<TD_HANDLE>& parents, const char* kind,
                            std::vector<std::string>& names) {
  // The first priority met for a name counts, so the standard database's
  // wins; a missing priority is 0.
  std::map<std::string, long> slots;
  long highest = 0;
  bool any = false;
  for (TD_HANDLE parent : parents) {
    for (TD_HANDLE e = TREEDOC_FindFirstChild(parent, kind); e; e = TREEDOC_FindNextChild(e, kind)) {
      const long slot = Slot(Str(e, "Prioritaet"), 0);
      slots.emplace(Str(e, "Name"), slot);
      // A repeated name keeps its first slot, but its later priority still counts towards the list
      // size and can leave empty entries. With A="1", B without priority and C="1" the size is 2
      // and the result is B, A, C.
      highest = std::max(highest, slot);
      any = true;
    }
  }
  // Without this exit an empty level would yield a list with one empty entry, because the size
  // passed on is at least 1.
  if (!any) {
    names.clear();
    return 0;
  }
  return PlaceBySlot(slots, highest + 1, names);
}

int CAloyHandler::GetCategories(std::vector<std::string>& names) {
  return ListLevel(Databases(), "Kategorie", names);
}

int CAloyHandler::GetSubCategories(const std::string& category, std::vector<std::string>& names) {
  // A category present in both databases gives two parents, whose children are merged into one
  // list.
  return ListLevel(Named(Databases(), "Kategorie", category), "Unterkategorie", names);
}

int CAloyHandler::GetNorms(const std::string& category, const std::string& subCategory,
                           std::vector<std::string>& names) {
  return ListLevel(Named(Named(Databases(), "Kategorie", category), "Unterkategorie", subCategory), "Norm", names);
}

int CAloyHandler::GetObjectNames(const std::string& category, const std::string& subCategory,
                                 const std::string& norm, std::vector<std::string>& names) {
  std::string fixed = norm;
  FixNormName(fixed);
  // A later database's priority replaces an earlier one, so a user object
  // overrides a standard object of the same name. An object without
  // priority takes the next slot after the highest met so far.
  std::map<std::string, long> slots;
  long counter = 0;
  for (TD_HANDLE db : Databases()) {
    for (TD_HANDLE n : Named(Named(Named({db}, "Kategorie", category), "Unterkategorie", subCategory), "Norm", fixed)) {
      for (TD_HANDLE o = TREEDOC_FindFirstChild(n, "Objekt"); o; o = TREEDOC_FindNextChild(o, "Objekt")) {
        // Take X="5", Y without priority and Z="2" in this order: X gets 5 and raises the counter
        // to 6, Y gets 6 and raises it to 7, Z gets 2. The list then has seven entries, with empty
        // ones at 0, 1, 3 and 4.
        const long slot = Slot(Str(o, "Prioritaet"), counter);
        slots[Str(o, "Name")] = slot;
        if (slot >= 0) counter = std::max(counter, slot + 1);
      }
    }
  }
  return PlaceBySlot(slots, counter, names);
}

CAloyObj CAloyHandler::GetObject(const std::string& category, const std::string& subCategory,
                                 const std::string& norm, std::string& name) {
  std::string fixed = norm;
  FixNormName(fixed);
  // The caller's name is changed in place, so after the call it holds the name that was really
  // looked up.
  MapReinforcingSteelName(category, subCategory, norm, name);
  const std::string key = fmt::sprintf("%s\\%s\\%s\\%s", category, subCategory, norm, name);
  // The handler is itself a CAloyObj and keeps the last result in that base part, so a hit returns
  // a copy without any search. Failed lookups are kept too, which is why every change to the
  // databases has to clear the key.
  if (key == m_strCacheKey) return static_cast<const CAloyObj&>(*this);

  TD_HANDLE found = 0;
  int userDb = 0;
  const std::vector<TD_HANDLE> dbs = Databases();
  // The search stops at the first database that has the object, so the standard object is returned
  // when both hold one of that name.
  for (size_t i = 0; i < dbs.size() && !found; ++i) {
    // The first object found counts: a later norm of the same name that
    // lacks it does not hide it.
    for (TD_HANDLE n : Named(Named(Named({dbs[i]}, "Kategorie", category), "Unterkategorie", subCategory), "Norm",
                             fixed)) {
      // ForEachNamed visits all matches, so the inner check is needed to keep the first one.
      ForEachNamed(n, "Objekt", name, [&](TD_HANDLE o) {
        if (!found) found = o;
      });
      if (found) break;
    }
    if (found) userDb = dbs[i] == m_hUserDb ? 1 : 0;
  }
  // Only the base part is replaced; the database handles and the key belong to the handler and are
  // not affected.
  static_cast<CAloyObj&>(*this) = CAloyObj(found, userDb);
  m_strCacheKey = key;
  return static_cast<const CAloyObj&>(*this);
}

void CAloyHandler::RunMaterialEditor(const std::string& category, const std::string& subCategory,
                                     const std::string& norm, const std::string& name, bool tevoMode) {
  std::string fixed = norm;
  FixNormName(fixed);
  std::string object = name;
  MapReinforcingSteelName(category, subCategory, norm, object);
  // The open states have to be noted before the handles are cleared, since they decide what is
  // reopened at the end.
  const bool standardWasOpen = m_hStandardDb != 0;
  const bool userWasOpen = m_hUserDb != 0;

  // An argument vector and an absolute path: no quoting, no search path.
  const std::string program = (fs::path(GetProgramRootDir()) / "prog" / "aloyEdit").string();
  std::vector<std::string> argv{program, "kat=" + category, "ukat=" + subCategory, "norm=" + fixed,
                                "objekt=" + object};
  if (tevoMode) argv.emplace_back("tevoMode");

  // Both databases are closed while the editor runs and opened anew afterwards, so that its
  // changes are loaded. Element handles taken before this call are stale afterwards and objects
  // have to be fetched again.
  if (m_hStandardDb) MATSTORE_Close(m_hStandardDb);
  m_hStandardDb = 0;
  if (m_bUserDbFlag || m_hUserDb) MATSTORE_Close(m_hUserDb);
  m_hUserDb = 0;
  m_strCacheKey.clear();

  int error = 0;
  // Looking for the program first gives a system error that can be shown to the user. A missing
  // program does not end the function, because the databases closed above still have to be
  // reopened.
  if (pile::process::FindProgram(program, &error).empty()) {
    pile::choice::MessageBox(
        pile::FormatTranslated(kDomain, kSection,
                               "Der Materialeditor kann nicht gestartet werden: das Programm\n\n%s\n\nfehlt oder "
                               "ist nicht ausführbar. Bitte installieren Sie das Programm erneut oder wenden Sie sich "
                               "an Ihren Systembetreuer.\n\nMeldung des Systems: %s",
                               program, pile::process::ErrorText(error)),
        pile::Translate(kDomain, kSection, "Materialeditor"), pile::choice::MB_OK | pile::choice::MB_ICONERROR);
  } else {
    pile::ExecAndWait(argv, 1);
  }

  if (standardWasOpen) SetStandardOpen(true);
  SetUserOpen(userWasOpen);
}

void CAloyHandler::SetUserOpen(bool open) {
  // With the flag set, the database is closed and opened again even if it was already open.
  // Without it, a call that asks for the present state does nothing and keeps the cached object.
  if (m_bUserDbFlag) {
    MATSTORE_Close(m_hUserDb);
    m_hUserDb = open ? MATSTORE_OpenUser(m_bUserDbFlag) : 0;
    m_strCacheKey.clear();
  } else if (open && !m_hUserDb) {
    m_hUserDb = MATSTORE_OpenUser(0);
    // The key is cleared on opening as well: an object cached as not found may exist in the newly
    // opened database.
    m_strCacheKey.clear();
  } else if (!open && m_hUserDb) {
    MATSTORE_Close(m_hUserDb);
    m_hUserDb = 0;
    m_strCacheKey.clear();
  }
}

void CAloyHandler::SetStandardOpen(bool open) {
  if (open && !m_hStandardDb) {
    m_hStandardDb = MATSTORE_OpenStandard();
    m_strCacheKey.clear();
  } else if (!open && m_hStandardDb) {
    MATSTORE_Close(m_hStandardDb);
    m_hStandardDb = 0;
    // The cached object holds handles into the tree just closed, so it must not be served again.
    m_strCacheKey.clear();
  }
}

// Nothing is opened or closed here; the flag takes effect the next time the user database is
// opened or closed.
void CAloyHandler::SetUserDbFlag(bool flag) { m_bUserDbFlag = flag; }

std::string CAloyHandler::GetDefaultObjectName(const std::string& category, const std::string& subCategory,
                                               const std::string& norm) {
  std::string fixed = norm;
  FixNormName(fixed);
  // The first object met fills the empty name, and each object with a non-zero "default" replaces
  // it. With A, B and C where B and C are marked, the result is C; with none marked it is A. The
  // user database comes second, so its marked object wins.
  std::string name;
  for (TD_HANDLE db : Databases())
    for (TD_HANDLE n : Named(Named(Named({db}, "Kategorie", category), "Unterkategorie", subCategory), "Norm", fixed))
      for (TD_HANDLE o = TREEDOC_FindFirstChild(n, "Objekt"); o; o = TREEDOC_FindNextChild(o, "Objekt"))
        if (TREEDOC_GetInt(o, "default") != 0 || name.empty()) name = Str(o, "Name");
  return name;
}

int CAloyHandler::GetDefaultObjectIndex(const std::string& category, const std::string& subCategory,
                                        const std::string& norm) {
  // The index refers to the list of GetObjectNames including its empty slots, so an object placed
  // at priority 5 has index 5. If there is no object the result is -1.
  const std::string name = GetDefaultObjectName(category, subCategory, norm);
  std::vector<std::string> names;
  GetObjectNames(category, subCategory, norm, names);
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

std::string CAloyHandler::GetPropertyValue(const std::string& category, const std::string& subCategory,
                                           const std::string& norm, const std::string& object,
                                           const std::string& shortName) {
  std::string name = object;
  return GetObject(category, subCategory, norm, name).GetValue(shortName);
}

// Returns 1 as soon as one property without a formula reads as zero. Empty or non-numeric text
// counts as zero too, and inherited properties are checked as well. An object that was not found
// has no values and gives 0.
int CAloyHandler::HasZeroValue(const std::string& category, const std::string& subCategory, const std::string& norm,
                               const std::string& object) {
  std::string name = object;
  const CAloyObj o = GetObject(category, subCategory, norm, name);
  for (const auto& [shortName, text] : o.GetValueMap())
    if (!o.GetFormulaMap().count(shortName) && PlainNumber(text) == 0.0) return 1;
  return 0;
}

TD_HANDLE CAloyHandler::FindCategoryElement(const std::string& category, bool userDb) {
  const TD_HANDLE db = userDb ? m_hUserDb : m_hStandardDb;
  const std::vector<TD_HANDLE> found = db ? Named({db}, "Kategorie", category) : std::vector<TD_HANDLE>{};
  // Several categories may share a name; the first in document order is taken, and the two finders
  // below search only under that one.
  return found.empty() ? 0 : found.front();
}

TD_HANDLE CAloyHandler::FindSubCategoryElement(const std::string& category, const std::string& subCategory,
                                               bool userDb) {
  const TD_HANDLE c = FindCategoryElement(category, userDb);
  const std::vector<TD_HANDLE> found = c ? Named({c}, "Unterkategorie", subCategory) : std::vector<TD_HANDLE>{};
  return found.empty() ? 0 : found.front();
}

TD_HANDLE CAloyHandler::FindNormElement(const std::string& category, const std::string& subCategory,
                                        const std::string& norm, bool userDb) {
  std::string fixed = norm;
  FixNormName(fixed);
  const TD_HANDLE s = FindSubCategoryElement(category, subCategory, userDb);
  const std::vector<TD_HANDLE> found = s ? Named({s}, "Norm", fixed) : std::vector<TD_HANDLE>{};
  return found.empty() ? 0 : found.front();
}

TD_HANDLE CAloyHandler::EnsureNormPath(const std::string& category, const std::string& subCategory,
                                       const std::string& norm, bool userDb) {
  const TD_HANDLE db = userDb ? m_hUserDb : m_hStandardDb;
  if (!db) return 0;
  std::string fixed = norm;
  FixNormName(fixed);
  // A zero parent is passed through, so a level that could not be created makes all deeper calls
  // return 0 as well. An existing element is reused; otherwise a new one is added and named.
  // Saving is left to the caller.
  auto ensure = [](TD_HANDLE parent, const char* kind, const std::string& name) -> TD_HANDLE {
    if (!parent) return 0;
    const std::vector<TD_HANDLE> found = Named({parent}, kind, name);
    if (!found.empty()) return found.front();
    const TD_HANDLE e = TREEDOC_AddChildElement(parent, kind);
    if (e) TREEDOC_SetString(e, "Name", name.c_str());
    return e;
  };
  const TD_HANDLE n = ensure(ensure(ensure(db, "Kategorie", category), "Unterkategorie", subCategory), "Norm", fixed);
  // The tree may have grown, so a cached lookup no longer counts.
  m_strCacheKey.clear();
  return n;
}

int CAloyHandler::TransferToUserDb(const std::string& category, const std::string& subCategory,
                                   const std::string& norm, TD_HANDLE objectElement, bool silent) {
  using namespace pile::choice;
  // GetObject may replace this name, so an old reinforcing steel name is stored and reported under
  // its new one.
  std::string name = Str(objectElement, "Name");
  const CAloyObj existing = GetObject(category, subCategory, norm, name);

  // Stores a copy of the position's object in the user database; with the
  // engineer's consent (or silently) it is saved.
  auto store = [&](const std::string& storedName, bool save) -> int {
    const TD_HANDLE n = EnsureNormPath(category, subCategory, norm, true);
    if (!n) return 0;
    const TD_HANDLE o = TREEDOC_AddChildElement(n, "Objekt");
    if (!o || !TREEDOC_CloneElementTree(objectElement, o)) return 0;
    // The name is set after cloning because the clone brings along the source's own name.
    TREEDOC_SetString(o, "Name", storedName.c_str());
    m_strCacheKey.clear();
    // Without saving, the copy lives only in the open user database, where later lookups find it.
    // The result 1 means that the copy was made; a failed save is reported in a message but
    // returns 1 too.
    if (!save) return 1;
    if (SaveMaterialDocument(o)) {
      MessageBox(pile::FormatTranslated(kDomain, kSection, "'%s / %s / %s /%s' übertragen.", category, subCategory,
                                        norm, storedName),
                 "", MB_OK | MB_ICONINFORMATION);
    } else {
      MessageBox(pile::Translate(kDomain, kSection, "Die Benutzerdatenbank konnte nicht gespeichert werden."), "",
                 MB_OK | MB_ICONERROR);
    }
    return 1;
  };

  // An empty value map stands for not found, which also covers an object without properties on any
  // level.
  if (existing.GetValueMap().empty()) {
    if (!m_hUserDb) return 0;
    // The answer decides only about saving: after No, and in silent mode without asking, the copy
    // is still placed in the open user database.
    bool save = false;
    if (!silent)
      save = MessageBox(pile::FormatTranslated(kDomain, kSection,
                                               "Der Eintrag in der Materialdatei\n\n%s / %s / %s / %s\n\nwurde nicht "
                                               "gefunden! Soll dieser\nin der Benutzerdatenbank angelegt werden?",
                                               category, subCategory, norm, name),
                        "", MB_YESNO | MB_ICONQUESTION) == IDYES;
    return store(name, save);
  }
  // An object found in the standard database is neither compared nor copied.
  if (!existing.IsFromUserDb()) return 0;

  // Each property is compared as the position received it, the n-th
  // property of a short name with the n-th child of that short name.
  bool differs = false;
  // A temporary document takes the existing object's properties as WriteProperties would hand them
  // to a position, with calculated values filled in.
  const TD_HANDLE scratch = TREEDOC_CreateDoc("");
  const TD_HANDLE shownCopies = TREEDOC_AddChildElement(TREEDOC_GetRootElement(scratch), "objekt");
  existing.WriteProperties(shownCopies);
  std::map<std::string, int> seen;
  for (TD_HANDLE shown = TREEDOC_GetFirstChild(shownCopies); shown && !differs; shown = TREEDOC_GetNextChild(shown)) {
    const std::string k = Str(shown, "Kurzname");
    TD_HANDLE child = TREEDOC_FindFirstChildWithAttr(objectElement, "Kurzname", k.c_str());
    // The counter gives how many equal short names came before. For a name that occurs twice, the
    // first round skips none and the second skips one child, so second is compared with second.
    for (int skip = seen[k]++; child && skip > 0; --skip)
      child = TREEDOC_FindNextChildWithAttr(child, "Kurzname", k.c_str());
    // A property that the position's object lacks is passed over and does not count as a
    // difference.
    if (child) differs = Fingerprint(shown) != Fingerprint(child);
  }
  TREEDOC_CloseDoc(scratch);
  if (!differs || silent) return 0;
  if (MessageBox(pile::FormatTranslated(kDomain, kSection,
                                        "Der Eintrag in der Materialdatei\n\n%s / %s / %s / %s\n\nwurde "
                                        "mitunterschiedlichen Werten gefunden.\nSoll eine Kopie in der "
                                        "Benutzerdatenbank angelegt werden?",
                                        category, subCategory, norm, name),
                 "", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 0;
  const std::string file = fs::path(TREEDOC_GetCompleteFileName(TREEDOC_GetDocument(objectElement))).stem().string();
  // For example the object "B500A" from a document whose file stem is "halle" is stored as
  // "B500A(halle)".
  const std::string copyName = fmt::sprintf("%s(%s)", name, file);
  // The position's own element is renamed as well, so from now on it refers to the copy and not to
  // the differing original.
  TREEDOC_SetString(objectElement, "Name", copyName.c_str());
  return store(copyName, true);
}

CAloyHandler& g_AloyHandler() {
  // The handler is built on the first call, which opens the databases, and all callers share its
  // cached object.
  static CAloyHandler handler;
  return handler;
}
