// The common part of the position document: identity, "info", the common
// part of "input", annotations and colours; design-code defaults and the
// copying of the report parts.
#include <strings.h>

#include <fmt/printf.h>

#include "host/BaseData.h"
#include "foundation/TranslatedFormat.h"
#include "platform/choice/Choice.h"
#include "progdb/ProgDB.h"
#include "platform/translate/TXL.h"

namespace {


// Reusing the first child of that name means writing twice into the same tree updates one section
// and adds no second one beside it.
TD_HANDLE FindOrAdd(TD_HANDLE parent, const char* name) {
  const TD_HANDLE found = TREEDOC_FindFirstChild(parent, name);
  return found ? found : TREEDOC_AddChildElement(parent, name);
}

template <typename... Args>
std::string Format(pile::PrintfFormat<Args...> german, const Args&... args) {
  return pile::FormatTranslated("fermo_i_common", "BaseData", german, args...);
}

// The argument that belongs to the suite's default design-code family, or
// `current` when the family is none of the four.
int DefaultCode(int current, int codeDIN, int codeEC, int codeSIA, int codeECNA) {
  // Whole names are compared without regard to case, so "ec" selects codeEC while "ECNA" does not
  // match "EC".
  const std::string& family = g_RegSettings().GetDefaultNorm();
  if (strcasecmp(family.c_str(), "DIN") == 0) return codeDIN;
  if (strcasecmp(family.c_str(), "EC") == 0) return codeEC;
  if (strcasecmp(family.c_str(), "SIA") == 0) return codeSIA;
  if (strcasecmp(family.c_str(), "ECNA") == 0) return codeECNA;
  return current;
}

}  // namespace

// Takes the members over from the tree in stages. Without "info" it stops early: program name,
// module name and version are already replaced by then, the other common members keep their
// values, and the results are still read.
void CBaseData::ReadData(TD_HANDLE doc) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  if (!root) {
    // Nothing of the previous position's results may stay behind.
    ReadResults(doc);
    return;
  }
  m_strProgName = TREEDOC_GetString(root, "progname");
  m_strModuleName = TREEDOC_GetString(root, "modulename");
  m_dVersion = TREEDOC_GetDouble(root, "version");
  // This must precede the version check below, which would otherwise compare 12.0 with the
  // installed program's version. Other programs and other FLYT versions pass unchanged.
  if (m_strProgName == "FLYT" && m_dVersion == 12.0) m_dVersion = 7.0;

  // Warns only when the program is known and the file is newer: a file of 7.5 against a program of
  // 7.2 asks for attention, equal versions do not. Reading goes on either way.
  if (const ProgInfo* prog = GetProgDB().FindProgram(m_strProgName, m_strModuleName);
      prog && m_dVersion > prog->progVersion) {
    pile::choice::MessageBox(
        Format("Die einzulesende Datei ist mit der Version %.2lf\ndes Programms KV-%s erstellt worden.\n"
               "Das Programm liegt jedoch in Version %.2lf vor.\n\nEs wird versucht, die Datei einzulesen, "
               "Sie sollten jedoch alle\nanderen geöffneten Positionen sichern und die Eingaben dieser\n"
               "Position überprüfen!",
               m_dVersion, m_strProgName, prog->progVersion),
        "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
  }

  const TD_HANDLE info = TREEDOC_FindFirstChild(root, "info");
  if (!info) {
    ReadResults(doc);
    return;
  }
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  if (input) {
    m_nPage = TREEDOC_GetInt(input, "nPage");
    m_strFreeText = TREEDOC_GetString(input, "freeText");
    m_strPosDesc = TREEDOC_GetString(input, "posDesc");
    m_bDickeLinie = TREEDOC_GetInt(input, "dickeLinie") != 0;
  }
  m_strComment = TREEDOC_GetString(info, "comment");
  m_strOwner = TREEDOC_GetString(info, "owner");
  m_strCreationDate = TREEDOC_GetString(info, "creationdate");
  m_strLastUser = TREEDOC_GetString(info, "lastuser");
  m_nErrors = TREEDOC_GetInt(info, "errors");
  m_nMaterialGroup = TREEDOC_GetInt(info, "materialgroup");
  m_nNorm = TREEDOC_GetInt(info, "norm");
  m_nLaenderCode = TREEDOC_GetInt(info, "laendercode");
  m_nLKNorm = TREEDOC_GetInt(info, "lknorm");
  m_nIsTemplate = TREEDOC_GetInt(info, "bIsTemplate");
  m_bModelHub = TREEDOC_GetInt(info, "ModelHub") != 0;

  m_VarDef.ReadData(input);
  // The stored text has to be in m_eTxtData before the conversion test below, because IsEmpty()
  // there keeps a text already present from being replaced by one made from the variables.
  if (const TD_HANDLE eTXT = TREEDOC_FindFirstChild(input, "eTXT")) m_eTxtData.ReadData(eTXT);
  int eTXTSetting = 0;
  g_RegSettings().GetInt("", "beTXT", &eTXTSetting, 0);
  if (eTXTSetting && m_strProgName != "eTXT" && m_strProgName != "FLEX" && m_VarDef.GetCount() > 0 &&
      m_eTxtData.IsEmpty() && m_eTxtData.GetConvertRequest())
    m_VarDef.ConvertToReport(&m_eTxtData);

  m_LKData.ReadData(input);
  // The code from "info" is set after the section is read, so it is the one in force. Likewise the
  // owner below is set before CalcAll, which then calculates with this position attached.
  m_LKData.SetNorm(m_nLKNorm);
  m_LUData.ReadData(input);
  m_LUData.SetOwner(this);
  m_LUData.CalcAll();

  ReadResults(doc);
  ReadAnnotations(input);

  // g_SchemeColors is shared beyond this object, so a document with "colors" changes the scheme
  // for whatever else uses it. The slots do not follow the names: "rgb4" goes to slot 10, "rgb6"
  // to slot 1.
  if (const TD_HANDLE colors = TREEDOC_FindFirstChild(root, "colors")) {
    static constexpr struct {
      const char* name;
      size_t index;
    } kColors[] = {{"rgb4", 10}, {"rgb5", 8}, {"rgb6", 1}, {"rgb7", 5}, {"rgb8", 11}, {"rgb9", 7}};
    for (const auto& c : kColors)
      g_SchemeColors[c.index] = static_cast<std::uint32_t>(TREEDOC_GetInt(colors, c.name));
  }
}

// Updates the tree in place, and also the object itself: m_dVersion takes the installed program's
// version and m_bModelHub is cleared. Without a root element neither happens.
void CBaseData::WriteData(TD_HANDLE doc) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  if (!root) return;
  TREEDOC_SetString(root, "progname", m_strProgName.c_str());
  TREEDOC_SetString(root, "modulename", m_strModuleName.c_str());
  const ProgInfo* prog = GetProgDB().FindProgram(m_strProgName, m_strModuleName);
  // A program missing from the database keeps the version last held. The text gets two decimals,
  // so 7.2 is stored as "7.20".
  if (prog) m_dVersion = prog->progVersion;
  TREEDOC_SetString(root, "version", fmt::sprintf("%.2f", m_dVersion).c_str());

  const TD_HANDLE info = FindOrAdd(root, "info");
  TREEDOC_SetString(info, "comment", m_strComment.c_str());
  TREEDOC_SetString(info, "owner", m_strOwner.c_str());
  TREEDOC_SetString(info, "creationdate", m_strCreationDate.c_str());
  TREEDOC_SetString(info, "lastuser", m_strLastUser.c_str());
  TREEDOC_SetInt(info, "errors", m_nErrors);
  TREEDOC_SetInt(info, "materialgroup", m_nMaterialGroup);
  TREEDOC_SetInt(info, "norm", m_nNorm);
  TREEDOC_SetInt(info, "laendercode", m_nLaenderCode);
  TREEDOC_SetInt(info, "lknorm", m_nLKNorm);
  TREEDOC_SetInt(info, "bModularisieren", 1);
  // Written as 0 whatever m_nIsTemplate holds: a position saved from a template reads back as an
  // ordinary one, and ApplyDefaultNorm then leaves its codes alone.
  TREEDOC_SetInt(info, "bIsTemplate", 0);
  TREEDOC_SetInt(info, "ModelHub", 0);
  m_bModelHub = false;
  if (prog) TREEDOC_SetString(info, "progDesc", prog->GetTitle().c_str());

  const TD_HANDLE input = FindOrAdd(root, "input");
  m_VarDef.WriteData(input);
  const TD_HANDLE exports = FindOrAdd(root, "exports");
  m_VarDef.WriteExports(exports);
  // FindOrAdd sits inside the condition so that no empty "eTXT" section appears when the text is
  // not written.
  if (m_eTxtData.GetRtfBuffer().GetBlockCount() == 1) m_eTxtData.WriteData(FindOrAdd(input, "eTXT"), exports);

  TREEDOC_SetInt(input, "nPage", m_nPage);
  TREEDOC_SetString(input, "freeText", m_strFreeText.c_str());
  TREEDOC_SetString(input, "posDesc", m_strPosDesc.c_str());
  TREEDOC_SetInt(input, "dickeLinie", m_bDickeLinie ? 1 : 0);

  m_LKData.WriteData(input);
  m_LUData.WriteData(input);
  WriteAnnotations(input);
}

namespace {

// Takes every question a write asks as answered unseen: the write that
// keeps what the program made of a document read is no write the engineer
// sees, the next one asks.
class Unasked : public pile::choice::Handler {
 public:
  // The constructor installs this handler and the destructor puts the previous one back, so the
  // object's scope bounds the silence. A copy would restore a second time, hence the deleted copy
  // operations.
  Unasked() : m_Previous(pile::choice::SetHandler(this)) {}
  ~Unasked() override { pile::choice::SetHandler(m_Previous); }
  Unasked(const Unasked&) = delete;
  Unasked& operator=(const Unasked&) = delete;
  pile::choice::Answer Ask(const pile::choice::Question& q) override {
    return {q.kind == pile::choice::Kind::Message ? pile::choice::CancelLikeAnswer(q.type)
                                                  : q.nonInteractiveAnswer,
            {}};
  }

 private:
  pile::choice::Handler* m_Previous;
};

}  // namespace

// Writes the position to a scratch document, then hands Take each section as read together with
// the same section as the program writes it.
void CBaseData::KeepStoredTexts(TD_HANDLE info, TD_HANDLE input) {
  ForgetStoredTexts();
  const TD_HANDLE written = TREEDOC_CreateDoc("");
  {
    const Unasked quiet;
    WriteData(written);
  }
  const TD_HANDLE root = TREEDOC_GetRootElement(written);
  m_StoredInfo.Take(info, TREEDOC_FindFirstChild(root, "info"));
  m_StoredInput.Take(input, TREEDOC_FindFirstChild(root, "input"));
  // Closed last, since the handles passed to Take belong to this document.
  TREEDOC_CloseDoc(written);
}

void CBaseData::ForgetStoredTexts() {
  m_StoredInfo.Clear();
  m_StoredInput.Clear();
}

// Looks the sections up without creating them, so the document must already have been through
// WriteData.
void CBaseData::PutBackStoredTexts(TD_HANDLE doc) const {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  m_StoredInfo.PutBack(TREEDOC_FindFirstChild(root, "info"), StoredTextRule());
  m_StoredInput.PutBack(TREEDOC_FindFirstChild(root, "input"), StoredTextRule());
}

// Touches templates only and reports a real change: code 3 with family "EC" and codeEC 12 becomes
// 12 and returns true, a second call returns false.
bool CBaseData::ApplyDefaultNorm(int codeDIN, int codeEC, int codeSIA, int codeECNA) {
  if (!m_nIsTemplate) return false;
  const int old = m_nNorm;
  m_nNorm = DefaultCode(m_nNorm, codeDIN, codeEC, codeSIA, codeECNA);
  return m_nNorm != old;
}

// Changes the member alone; m_LKData learns of a new code only through its own SetNorm.
bool CBaseData::ApplyDefaultLKNorm(int codeDIN, int codeEC, int codeSIA, int codeECNA) {
  if (!m_nIsTemplate) return false;
  const int old = m_nLKNorm;
  m_nLKNorm = DefaultCode(m_nLKNorm, codeDIN, codeEC, codeSIA, codeECNA);
  return m_nLKNorm != old;
}

void CBaseData::CopyReportParts(TD_HANDLE source, TD_HANDLE target) {
  for (const char* name : {"vardef", "eTXT"}) {
    const TD_HANDLE from = TREEDOC_FindFirstChild(source, name);
    if (!from) continue;
    // Clearing first leaves exactly one section of that name. Source and target must be different
    // elements, or this would delete what is about to be cloned. A section absent from the source
    // leaves the target's own in place.
    TREEDOC_DeleteAllElements(target, name);
    TREEDOC_CloneElementTree(from, TREEDOC_AddChildElement(target, name));
  }
}

// Returns the number of entries written; with none, no "annotations" section is created.
int CBaseData::WriteAnnotations(TD_HANDLE input) {
  if (m_Annotations.empty()) return 0;
  const TD_HANDLE annotations = FindOrAdd(input, "annotations");
  for (const AnnotationEntry& e : m_Annotations) TREEDOC_SetString(annotations, e.key.c_str(), e.text.c_str());
  return static_cast<int>(m_Annotations.size());
}

// The entries must be set up beforehand, as their keys drive the lookup: keys found only in the
// document are ignored. With six entries and a section present it returns 6, however many texts
// are stored.
int CBaseData::ReadAnnotations(TD_HANDLE input) {
  const TD_HANDLE annotations = TREEDOC_FindFirstChild(input, "annotations");
  if (!annotations || m_Annotations.empty()) return 0;
  for (AnnotationEntry& e : m_Annotations) e.text = TREEDOC_GetString(annotations, e.key.c_str());
  return static_cast<int>(m_Annotations.size());
}
