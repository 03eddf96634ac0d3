// The report data: document form, variables, macros, calculation, output.
#include "reports/eTXTSubData.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/choice/Choice.h"
#include "reports/DocAttr.h"
#include "platform/base/Env.h"
#include "foundation/Folders.h"
#include "platform/base/PathEdge.h"
#include "platform/rtfkit/RtfKit.h"
#include "foundation/Settings.h"
#include "reports/VarDef.h"
#include "reports/eTXTRichEditRtf.h"

using reports_doc::Binary;
using reports_doc::Str;

namespace {

// The limit is used twice: Count refuses a stored number above it, and ReadNumbered stops there
// when it has to probe for attributes without a count.
constexpr int kMaxCount = 100000;  // more columns or texts than any table has: a damaged document
// Children of "eTXT" this version writes itself; "importValues" is read
// once into the variable definitions and not written back.
constexpr const char* kKnownChildren[] = {"tableProp",   "searchReplaceSettings", "matImportSettings",
                                          "exportValues", "inputValues",          "importValues"};
// Both lists have to name what WriteContent writes. ReadData removes these names from the kept
// copy; a child missing from the list would be put back from that copy and then added a second
// time.
constexpr const char* kKnownAttributes[] = {"iPage", "rtfData", "VBScript", "isEmpty"};

// A stored count checked for sense; a refused one gives -1 and a log line.
int Count(TD_HANDLE element, const char* key) {
  // Both bounds are inclusive: 0 and 100000 pass, -1 and 100001 are refused. A valid count is
  // never negative, so -1 is free to mean "refused".
  const int n = TREEDOC_GetInt(element, key);
  if (n >= 0 && n <= kMaxCount) return n;
  pile::choice::Log(fmt::format("Bericht, \"{}\": {} abgelehnt, die vorhandenen Einträge werden gelesen", key, n));
  return -1;
}

// `count` numbered attributes "<prefix><i>" (all present ones when the
// count was refused).
template <class T, class Get>
void ReadNumbered(TD_HANDLE element, const char* prefix, int count, std::vector<T>& out, Get get) {
  out.clear();
  // With count 3 the names 0, 1 and 2 are read whether present or not, so positions stay aligned.
  // With -1 the loop probes until the first gap: 0, 1 and 3 present give two entries.
  for (int i = 0; count < 0 ? i < kMaxCount : i < count; ++i) {
    const std::string name = fmt::format("{}{}", prefix, i);
    if (count < 0 && !TREEDOC_HasAttr(element, name.c_str())) break;
    out.push_back(get(element, name.c_str()));
  }
}

// The braces fill CVariableDef by position, so the order of the four values must follow the order
// of its members; swapped strings would still compile.
void ReadValues(TD_HANDLE parent, const char* child, std::vector<CeTXTSubData::CVariableDef>& out) {
  out.clear();
  for (TD_HANDLE e = TREEDOC_FindFirstChild(parent, child); e; e = TREEDOC_FindNextChild(e, child))
    out.push_back({Str(e, "desc"), Str(e, "varName"), Str(e, "unit"), TREEDOC_GetDouble(e, "val")});
}

// The list element is created even when there are no values. On reading, ReadData then finds an
// empty list and clears the one held, instead of taking it as absent and keeping old entries.
void WriteValues(TD_HANDLE element, const char* name, const char* child,
                 const std::vector<CeTXTSubData::CVariableDef>& values) {
  const TD_HANDLE list = TREEDOC_AddChildElement(element, name);
  for (const auto& v : values) {
    const TD_HANDLE e = TREEDOC_AddChildElement(list, child);
    TREEDOC_SetString(e, "desc", v.desc.c_str());
    TREEDOC_SetString(e, "varName", v.varName.c_str());
    TREEDOC_SetDouble(e, "val", v.val);
    TREEDOC_SetString(e, "unit", v.unit.c_str());
  }
}

// A text between the double quotes of an event statement.
std::string Quoted(const std::string& text) {
  // A quote or backslash gets a backslash in front, so the folder D:\Jobs\A is passed as
  // D:\\Jobs\\A. RunDocumentEvent puts the result between double quotes.
  std::string out;
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// The path is converted as in LoadMacroFile, so the text offered for editing comes from the file
// that was loaded.
std::string ReadMacroFile(const std::string& path) {
  std::string text;
  pile::ReadFileBytes(pile::FromStoredPath(path), text);
  return text;
}

}  // namespace

// ---- Table defaults -----------------------------------------------------------

void CeTXTSubData::CTableProp::ReadData(TD_HANDLE element) {
  nCol = TREEDOC_GetInt(element, "nCol");
  nRow = TREEDOC_GetInt(element, "nRow");
  nWidth = TREEDOC_GetInt(element, "nWidth");
  const int columns = Count(element, "nCol");
  ReadNumbered(element, "colWidth_", columns, colWidth,
               [](TD_HANDLE e, const char* name) { return TREEDOC_GetInt(e, name); });
  // With the count refused, the widths actually found decide: a stored nCol of -5 with colWidth_0
  // to colWidth_2 gives nCol 3.
  if (columns < 0) nCol = static_cast<int>(colWidth.size());
  ReadNumbered(element, "defaultText_", Count(element, "numOfDefaultText"), defaultText,
               [](TD_HANDLE e, const char* name) { return Str(e, name); });
}

// ReadData takes nCol as the number of widths to read, so nCol and the size of colWidth have to
// agree for all widths to come back.
void CeTXTSubData::CTableProp::WriteData(TD_HANDLE element) const {
  TREEDOC_SetInt(element, "nCol", nCol);
  TREEDOC_SetInt(element, "nRow", nRow);
  TREEDOC_SetInt(element, "nWidth", nWidth);
  for (std::size_t i = 0; i < colWidth.size(); ++i)
    TREEDOC_SetInt(element, fmt::format("colWidth_{}", i).c_str(), colWidth[i]);
  // The number of texts has no field of its own; it is taken from the vector, so it cannot drift
  // from the attributes written below.
  TREEDOC_SetInt(element, "numOfDefaultText", static_cast<int>(defaultText.size()));
  for (std::size_t i = 0; i < defaultText.size(); ++i)
    TREEDOC_SetString(element, fmt::format("defaultText_{}", i).c_str(), defaultText[i].c_str());
}

// ---- Life ------------------------------------------------------------------------

CeTXTSubData::CeTXTSubData(CReportOwner* owner) : m_pOwner(owner), m_hMacroSession(MACRORUN_StartSession()) {}

// The session must exist before the assignment, because operator= may load macros into it. The
// copy gets its own session and does not take over the owner.
CeTXTSubData::CeTXTSubData(const CeTXTSubData& other) : m_hMacroSession(MACRORUN_StartSession()) {
  *this = other;
}

// Copies the content but neither m_pOwner nor m_hMacroSession: the target stays with its own
// report owner, and a shared session handle would be ended twice by the destructors.
CeTXTSubData& CeTXTSubData::operator=(const CeTXTSubData& other) {
  if (this == &other) return *this;
  TableProp = other.TableProp;
  searchStr = other.searchStr;
  replaceStr = other.replaceStr;
  bWord = other.bWord;
  bCase = other.bCase;
  bDirection = other.bDirection;
  lastPath = other.lastPath;
  lastObj = other.lastObj;
  m_PathCheck = other.m_PathCheck;
  iPage = other.iPage;
  m_ExportValues = other.m_ExportValues;
  m_InputValues = other.m_InputValues;
  m_RtfBuffer.Copy(other.m_RtfBuffer);
  m_bEmpty = other.m_bEmpty;
  m_bConverted = other.m_bConverted;
  m_bConvert = other.m_bConvert;
  m_strVBScript = other.m_strVBScript;
  m_Kept = other.m_Kept;
  // What a session has loaded is not a member to copy, so it is loaded again. This has to follow
  // the assignment of m_strVBScript, which LoadMacros adds to the session. Flag 1 leaves out the
  // error checks, so no macro editor opens during a copy.
  if (other.m_bMacrosLoaded) LoadMacros(1);
  return *this;
}

CeTXTSubData::~CeTXTSubData() { MACRORUN_EndSession(m_hMacroSession); }

// Clears the report's content only: table defaults, search settings and material import settings
// stay for the next text.
void CeTXTSubData::Reset() {
  m_ExportValues.clear();
  m_InputValues.clear();
  m_RtfBuffer.RemoveAll();
  m_bEmpty = 1;
  m_strVBScript.clear();
  iPage = 1;
  m_Kept.Clear();
}

// ---- Document ---------------------------------------------------------------------

void CeTXTSubData::ReadData(TD_HANDLE eTXT) {
  if (!eTXT) return;
  iPage = TREEDOC_GetIntWithDefault(eTXT, "iPage", 1, 0);
  // The stored text replaces the one held: a second read must not leave
  // two blocks, which would make the report invalid.
  const std::string rtf = Binary(eTXT, "rtfData");
  m_RtfBuffer.RemoveAll();
  // The result has to be a single block: DefineVariables, Calculate and ExportRtf refuse a buffer
  // with any other number, and WriteContent stores block 0.
  m_RtfBuffer.AddBlock(rtf.data(), static_cast<int>(rtf.size()));
  // An empty or absent script leaves the one already held in place.
  if (std::string macro = Binary(eTXT, "VBScript"); !macro.empty()) m_strVBScript = std::move(macro);
  m_bEmpty = TREEDOC_GetInt(eTXT, "isEmpty");
  if (const TD_HANDLE t = TREEDOC_FindFirstChild(eTXT, "tableProp")) TableProp.ReadData(t);
  if (const TD_HANDLE s = TREEDOC_FindFirstChild(eTXT, "searchReplaceSettings")) {
    searchStr = Str(s, "searchStr");
    replaceStr = Str(s, "replaceStr");
    bWord = TREEDOC_GetInt(s, "bWord");
    bCase = TREEDOC_GetInt(s, "bCase");
    bDirection = TREEDOC_GetInt(s, "bDirection");
  }
  if (const TD_HANDLE m = TREEDOC_FindFirstChild(eTXT, "matImportSettings")) {
    lastPath = Str(m, "lastPath");
    lastObj = Str(m, "lastObj");
    // Entries are merged into the map: a path that occurs twice takes its last check, and paths
    // held before but not listed here stay.
    for (TD_HANDLE p = TREEDOC_FindFirstChild(m, "pathCheck"); p; p = TREEDOC_FindNextChild(p, "pathCheck"))
      m_PathCheck[Str(p, "path")] = TREEDOC_GetInt(p, "check");
  }
  // A list that is present replaces the one held (reading twice must not
  // double it).
  if (const TD_HANDLE v = TREEDOC_FindFirstChild(eTXT, "exportValues")) ReadValues(v, "exportValue", m_ExportValues);
  if (const TD_HANDLE v = TREEDOC_FindFirstChild(eTXT, "inputValues")) ReadValues(v, "inputValue", m_InputValues);

  // What is left in m_Kept after the two loops are the attributes and children this code does not
  // know; WriteContent puts them back so that a save does not lose them. The deletions work on
  // m_Kept's element, since eTXT is still needed for "importValues" below.
  m_Kept.Take(eTXT);
  for (const char* name : kKnownAttributes) TREEDOC_DeleteAttr(m_Kept.Element(), name);
  for (const char* name : kKnownChildren) TREEDOC_DeleteAllElements(m_Kept.Element(), name);

  // A report read on its own (a preview, a building block) has no
  // variable definitions to take values into and runs no macros.
  if (!m_pOwner) return;
  if (const TD_HANDLE old = TREEDOC_FindFirstChild(eTXT, "importValues")) {
    CVarDef& vardef = m_pOwner->GetReportVarDef();
    std::vector<CImportData::ImpVal> present;
    vardef.GetImportedValues(present);
    for (TD_HANDLE e = TREEDOC_FindFirstChild(old, "importValue"); e; e = TREEDOC_FindNextChild(e, "importValue")) {
      auto imp = std::make_unique<CVarDef::CVarDefImpVal>();
      imp->impVal.varPath = Str(e, "varPath");
      imp->impVal.desc = Str(e, "desc");
      imp->impVal.varName = Str(e, "varName");
      imp->impVal.value = TREEDOC_GetDouble(e, "value");
      imp->impVal.unit = Str(e, "unit");
      // Read once: a second read of the same element adds nothing.
      const bool known = std::any_of(present.begin(), present.end(), [&](const CImportData::ImpVal& p) {
        // Path and name together identify a value, so the same variable name from another path
        // counts as new.
        return p.varPath == imp->impVal.varPath && p.varName == imp->impVal.varName;
      });
      if (!known) vardef.AddEntry(std::move(imp));
    }
  }
  // The order matters: the script must have been read above before it is loaded, and the macros
  // must be loaded before OnInitDocument is called in the same session.
  LoadMacros(1);
  RunDocumentEvent(1);
}

// OnExitDocument runs after the element is written, so what the macro changes in this object is
// not in this save. WriteContent alone writes the same content without running a macro.
void CeTXTSubData::WriteData(TD_HANDLE eTXT, TD_HANDLE exports) {
  if (!eTXT) return;
  WriteContent(eTXT, exports);
  RunDocumentEvent(2);
}

void CeTXTSubData::WriteContent(TD_HANDLE eTXT, TD_HANDLE exports) {
  if (!eTXT) return;
  // The element is written in full: what it held before goes.
  while (const TD_HANDLE child = TREEDOC_GetFirstChild(eTXT)) TREEDOC_DeleteElement(child);
  // The loop takes the first attribute until none is left. When one cannot be deleted it would be
  // returned again and again, hence the break.
  while (const TD_HANDLE attr = TREEDOC_GetFirstAttrHandle(eTXT)) {
    const std::string name = TREEDOC_GetAttrNameByHandle(attr);
    if (!TREEDOC_DeleteAttr(eTXT, name.c_str())) break;
  }
  // The kept parts go in first, so the values set below are the ones that stand if a name should
  // occur in both.
  m_Kept.WriteInto(eTXT);

  TREEDOC_SetInt(eTXT, "iPage", iPage);
  // Without a block the size is 0 and an empty text is stored; block 0 is not asked for then.
  const int size = m_RtfBuffer.GetBlockCount() > 0 ? m_RtfBuffer.GetBlockSize(0) : 0;
  TREEDOC_SetBinData(eTXT, "rtfData", size, size > 0 ? m_RtfBuffer.GetBlock(0) : "", 0);
  TREEDOC_SetBinData(eTXT, "VBScript", static_cast<int>(m_strVBScript.size()), m_strVBScript.data(), 0);
  TREEDOC_SetInt(eTXT, "isEmpty", m_bEmpty);

  TableProp.WriteData(TREEDOC_AddChildElement(eTXT, "tableProp"));
  const TD_HANDLE search = TREEDOC_AddChildElement(eTXT, "searchReplaceSettings");
  TREEDOC_SetString(search, "searchStr", searchStr.c_str());
  TREEDOC_SetString(search, "replaceStr", replaceStr.c_str());
  TREEDOC_SetInt(search, "bWord", bWord);
  TREEDOC_SetInt(search, "bCase", bCase);
  TREEDOC_SetInt(search, "bDirection", bDirection);
  const TD_HANDLE mat = TREEDOC_AddChildElement(eTXT, "matImportSettings");
  TREEDOC_SetString(mat, "lastPath", lastPath.c_str());
  TREEDOC_SetString(mat, "lastObj", lastObj.c_str());
  for (const auto& [path, check] : m_PathCheck) {
    const TD_HANDLE p = TREEDOC_AddChildElement(mat, "pathCheck");
    TREEDOC_SetString(p, "path", path.c_str());
    TREEDOC_SetInt(p, "check", check);
  }
  WriteValues(eTXT, "exportValues", "exportValue", m_ExportValues);
  WriteValues(eTXT, "inputValues", "inputValue", m_InputValues);

  // The export tree is optional and shared by position: backslashes in the path made from the
  // description become folders there. A value without a description is listed under its variable
  // name.
  if (exports) {
    for (const CVariableDef& v : m_ExportValues) {
      const std::string path = TREEDOC_MakeValidElementName(v.desc.c_str());
      WriteValueElement(exports, path, v.desc.empty() ? v.varName : v.desc, v.varName, v.val, v.unit);
    }
  }
}

// Each call takes one folder off the front of the path and goes down into it. For the path A\B\x
// it finds or creates folder A, then B, and writes the value there. The last path part serves only
// to end the recursion: the element carries the full description, which is passed down unchanged.
void CeTXTSubData::WriteValueElement(TD_HANDLE element, const std::string& path, const std::string& desc,
                                     const std::string& varName, double value, const std::string& unit) {
  const std::size_t slash = path.find('\\');
  if (slash == std::string::npos) {
    // An element with the same description is overwritten, so exporting again updates values
    // instead of doubling them. Two values with equal descriptions in one folder share one
    // element, and the later one stands.
    TD_HANDLE v = TREEDOC_FindFirstChildWithAttr(element, "desc", desc.c_str());
    if (!v) v = TREEDOC_AddChildElement(element, "value");
    TREEDOC_SetString(v, "desc", desc.c_str());
    TREEDOC_SetString(v, "varName", varName.c_str());
    TREEDOC_SetDouble(v, "val", value);
    TREEDOC_SetString(v, "unit", unit.c_str());
    return;
  }
  const std::string first = path.substr(0, slash);
  TD_HANDLE folder = TREEDOC_FindFirstChildWithAttr(element, "desc", first.c_str());
  if (!folder) {
    folder = TREEDOC_AddChildElement(element, "folder");
    TREEDOC_SetString(folder, "desc", first.c_str());
  }
  WriteValueElement(folder, path.substr(slash + 1), desc, varName, value, unit);
}

// ---- Variables and calculation ---------------------------------------------------

void CeTXTSubData::DefineVariables(int flag) {
  // Flag 0 sets the imported values and also evaluates the report text, for the variables its
  // formulas define. Any other flag stops after the imported values; Calculate uses that, as it
  // evaluates a text itself afterwards.
  if (!m_pOwner || m_RtfBuffer.GetBlockCount() != 1) return;
  CTEVOParser& parser = m_pOwner->GetReportParser();
  std::vector<CImportData::ImpVal> imported;
  m_pOwner->GetReportVarDef().GetImportedValues(imported);
  for (const auto& v : imported) parser.SetVariable(v.DefinedName(), v.desc, v.unit, v.value);
  if (flag != 0) return;
  std::vector<CeTXTRichEditRtf::CFormula> formulas;
  CeTXTRichEditRtf::EvaluateRtf(m_RtfBuffer, CeTXTRichEditRtf::kFormulaColor, formulas, m_hMacroSession, nullptr,
                                &parser, nullptr);
}

void CeTXTSubData::RefreshImportedValues() {
  const pile::macros::CommandBudget macroTime;
  if (m_pOwner) {
    m_pOwner->GetReportVarDef().UpdateImportedValues();
    // The report's variables come from its text as it is now: those of an
    // earlier text would mark its formulas as overwriting them, in the
    // report's own bytes.
    CTEVOParser& parser = m_pOwner->GetReportParser();
    // The imported values are updated first, so that the definitions made after clearing carry the
    // new numbers. DefineVariables(0) then adds the variables from the report text.
    parser.RemoveAllVariables();
    m_pOwner->GetReportVarDef().DefineVariables(parser);
  }
  DefineVariables(0);
}

// Returns 10 without touching anything when the buffer is null or not a single block, otherwise 0.
// The export values updated are those of `report` when it is given, else this object's own.
int CeTXTSubData::Calculate(CRtfBuffer* buffer, unsigned colour, CeTXTSubData* report, int) {
  if (!buffer || buffer->GetBlockCount() != 1) return 10;
  const pile::macros::CommandBudget macroTime;
  CTEVOParser* parser = nullptr;
  CTEVOParser own;  // a report without a position evaluates on its own
  if (m_pOwner) {
    parser = &m_pOwner->GetReportParser();
    parser->RemoveAllVariables();
    // The variables the report saw when the position's variables were last
    // updated: with fewer, the same formulas would give other results, and
    // the report (part of the input) would change after its fingerprint was
    // taken, so no calculation would ever be current.
    m_pOwner->GetReportVarDef().DefineVariables(*parser);
    DefineVariables(1);
  } else {
    parser = &own;
    // With g_Parser as its parent, the local parser is not cut off from the program-wide one. It
    // is declared at function level because the export values below are still evaluated with it.
    own.SetParent(&g_Parser);
  }
  // The two events enclose the evaluation, and OnEndCalculation runs before the export values are
  // read. Without an owner both calls return at once.
  RunDocumentEvent(3);
  std::vector<CeTXTRichEditRtf::CFormula> formulas;
  CeTXTRichEditRtf::EvaluateRtf(*buffer, colour, formulas, m_hMacroSession, nullptr, parser, nullptr);
  RunDocumentEvent(4);
  // Export values take their variable's value; one that the report no
  // longer defines goes.
  std::vector<CVariableDef>& values = (report ? report : this)->m_ExportValues;
  for (auto it = values.begin(); it != values.end();) {
    double v = 0.0;
    const int ok = parser->Evaluate(it->varName, &v);
    // A warning counts like a failed evaluation: the entry is removed even if a number was
    // returned. erase gives the next entry, so the iterator is not advanced in that case.
    if (!ok || !parser->GetWarnings().empty()) {
      it = values.erase(it);
      continue;
    }
    it->val = v;
    ++it;
  }
  return 0;
}

int CeTXTSubData::ExportRtf(const std::string& fileName, int, int firstPage, int, CRtfBuffer* buffer) {
  // Four characters are needed because the extension is cut off by length below; a shorter name
  // would make size() - 4 wrap around.
  if (!buffer || buffer->GetBlockCount() != 1 || fileName.size() < 4) return 0;
  CRtfBuffer prepared;
  // The preparation renumbers and rewrites the text, so it works on a copy and the caller's report
  // stays as it is.
  prepared.Copy(*buffer);
  CeTXTRichEditRtf::ExtraTables extra;
  // The template the kit builds the document from, so that the body is
  // renumbered to the tables it will stand under.
  std::string templatePath = pile::PathText(pile::env::CommonDataDir() / "Standard Vorlage.rtf");
  rtfkit::GetString("Vorlage", templatePath);
  // An unreadable template does not stop the export: the user is told, the built-in tables are
  // used, and `extra` is filled to match them.
  CeTXTRichEditRtf::PrepareRtfForExport(templatePath, prepared, &extra);
  rtfkit::Reset();
  const std::vector<std::string> header{"nologo", "Name=KV-\\i e\\i0 TXT", "Titel=eTXT", "Version=V "};
  // Assumes a dot and three letters: "report.pdf" gives "report.rtf". The existence of this file
  // after Finish decides the return value.
  const std::filesystem::path output = pile::FromStoredPath(fileName.substr(0, fileName.size() - 4) + ".rtf");
  rtfkit::SetOutputFile(pile::FromStoredPath(fileName));
  if (!rtfkit::BeginDocument({}, 0, 1, firstPage, header)) return 0;
  const auto join = [](const std::vector<std::string>& entries) {
    std::string all;
    for (const std::string& e : entries) all += e;
    return all;
  };
  // The body already refers to the numbers these entries were given. RTF colours are counted by
  // position, so the entries must be joined in the order in which they were added.
  rtfkit::SetExtraTables(join(extra.fonts), join(extra.colors), join(extra.styles));
  rtfkit::AppendRtf(prepared.RtfText());
  if (!rtfkit::Finish(0)) return 0;
  // With an error code the check does not throw; a file that cannot be examined counts as not
  // written.
  std::error_code ec;
  return std::filesystem::is_regular_file(output, ec) ? 1 : 0;
}

// ---- Macros ------------------------------------------------------------------------

void CeTXTSubData::GetMacroFilePaths(std::string& globalPath, std::string& userPath) {
  // Appending an empty path adds the trailing separator, so the file names can be joined on
  // directly.
  const std::string root = (std::filesystem::path(GetProgramRootDir()) / "").string();
  g_RegSettings().GetString("eTXT", "tevoMacroFile", &globalPath, root + "VBScriptTEVO.bas");
  g_RegSettings().GetString("eTXT", "userMacroFile", &userPath, root + "VBScriptUSER.bas");
}

// Without `check` the result is true whatever the session reports. With it, an error gives false
// even after the engineer has corrected the file: the new text is not loaded here, so the macros
// have to be loaded again.
bool CeTXTSubData::LoadMacroFile(const std::string& path, bool check) {
  MACRORUN_LoadMacroFile(m_hMacroSession, pile::PathText(pile::FromStoredPath(path)));
  if (!check) return true;
  int line = -1, col = -1;
  const std::string error = MACRORUN_GetLastError(m_hMacroSession, &line, &col);
  if (error.empty()) return true;
  const std::string text = ReadMacroFile(path);
  const std::string edited = MACRORUN_EditMacro(m_hMacroSession, text, error.c_str(), line, col);
  // Rewritten only when the engineer changed it, and in one step: a failed
  // write leaves the file as it was.
  if (edited != text) {
    std::string why;
    if (!pile::WriteFileAtomic(pile::FromStoredPath(path), edited, pile::Durability::Fsync, &why))
      pile::choice::MessageBox(fmt::format("Die Makrodatei \"{}\" kann nicht geschrieben werden: {}", path, why), "",
                               pile::choice::MB_OK | pile::choice::MB_ICONERROR);
  }
  return false;
}

// Flag 0 checks each step and opens the editor at the first error, returning 0; any other flag
// loads without checks and returns 1.
int CeTXTSubData::LoadMacros(int flag) {
  const bool check = flag == 0;
  m_bMacrosLoaded = true;
  // Clearing first lets this be called repeatedly without piling up earlier macros.
  MACRORUN_ClearSession(m_hMacroSession);
  std::string globalPath, userPath;
  GetMacroFilePaths(globalPath, userPath);
  // The order is global file, user file, then the report's own script. An error in one ends the
  // loading, so the later ones are not in the session after a return of 0.
  if (!LoadMacroFile(globalPath, check) || !LoadMacroFile(userPath, check)) return 0;
  MACRORUN_AddMacro(m_hMacroSession, m_strVBScript);
  if (check) {
    int line = -1, col = -1;
    const std::string error = MACRORUN_GetLastError(m_hMacroSession, &line, &col);
    if (!error.empty()) {
      // The edited text becomes the report's script but is not added to the session here; that
      // takes another call.
      m_strVBScript = MACRORUN_EditMacro(m_hMacroSession, m_strVBScript, error.c_str(), line, col);
      return 0;
    }
  }
  return 1;
}

void CeTXTSubData::DocumentNameAndFolder(std::string& name, std::string& folder) const {
  name.clear();
  folder.clear();
  // Without an owner or a file name both results stay empty, and the event macro is called with
  // two empty strings.
  const char* file = m_pOwner ? TREEDOC_GetCompleteFileName(m_pOwner->GetReportDocument()) : nullptr;
  if (!file || !*file) return;
  const std::filesystem::path path(file);
  name = path.filename().string();
  // Cuts the last four characters as the extension: "Hall.xml" gives "Hall". A name shorter than
  // four characters becomes empty.
  name.erase(name.size() >= 4 ? name.size() - 4 : 0);
  folder = path.parent_path().string();
}

void CeTXTSubData::RunDocumentEvent(int code) {
  static const char* const kEvents[] = {"OnInitDocument", "OnExitDocument", "OnStartCalculation",
                                        "OnEndCalculation"};
  // The code is checked before it serves as index: 1 to 4 stand for entries 0 to 3.
  if (!m_pOwner || code < 1 || code > 4) return;
  std::string name, folder;
  DocumentNameAndFolder(name, folder);
  // For code 1 and the document D:\Jobs\Hall.xml the statement is OnInitDocument( "Hall",
  // "D:\\Jobs").
  MACRORUN_Execute(m_hMacroSession,
                   fmt::format("{}( \"{}\", \"{}\")", kEvents[code - 1], Quoted(name), Quoted(folder)));
}
