// The take-over record with its support entry and its "lu" element, and
// the list of take-overs with "lastUebernahme".
#include "loads/LUData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdint>
#include <filesystem>

#include "loads/DocValues.h"
#include "foundation/FileSystem.h"
#include "loads/LoadsText.h"
#include "platform/base/PathEdge.h"
#include "progdb/ProgDB.h"

namespace {

using pile::loads::ReadDouble;
using pile::loads::ReadInt;
using pile::loads::ReadNumber;

constexpr const char* kList = "lastUebernahme";
constexpr int kMaxTableEntries = 10000;

// A table of 32-bit integers, least significant byte first, from the
// element's "dataLength" and "data" in document order. A length of 0 or
// less, or data before the length, give an empty table; a length that does
// not fit the bytes reads what there is (at most 10 000 entries).
void ReadTable(TD_HANDLE element, std::vector<int>& table, const char* name) {
  int n = 0;
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(element); a; a = TREEDOC_GetNextAttrHandle(a)) {
    const std::string attr = TREEDOC_GetAttrNameByHandle(a);
    if (attr == "dataLength") {
      n = TREEDOC_GetIntByHandle(a);
    } else if (attr == "data") {
      table.clear();
      if (n <= 0) continue;
      const int bytes = std::max(TREEDOC_GetBinDataLengthByHandle(a), 0);
      // The smallest of the three limits wins: a length of 5 with 12 bytes reads 3 entries, and
      // trailing bytes that do not fill an entry are ignored.
      const int count = std::min({n, bytes / 4, kMaxTableEntries});
      if (count != n)
        pile::loads::LogLine(
            fmt::format("Lastübernahme: \"{}\" mit {} Einträgen und {} Bytes, {} gelesen", name, n, bytes, count));
      std::vector<unsigned char> raw(static_cast<size_t>(count) * 4);
      // A short read leaves the table empty instead of half filled, since it was cleared above.
      if (count > 0 && TREEDOC_GetBinDataByHandle(a, raw.data(), static_cast<int>(raw.size())) < count * 4) {
        continue;
      }
      table.resize(count);
      for (int i = 0; i < count; ++i) {
        // The top byte is widened to unsigned before the shift, because shifting it as an int
        // could reach the sign bit. The bytes 44, 1, 0, 0 give 44 + 256 = 300.
        const uint32_t v =
            raw[4 * i] | (raw[4 * i + 1] << 8) | (raw[4 * i + 2] << 16) | (static_cast<uint32_t>(raw[4 * i + 3]) << 24);
        table[i] = static_cast<int32_t>(v);
      }
    }
  }
}

// Counterpart of ReadTable, with the same byte order on any machine because the bytes are taken by
// shifting. An empty table writes no element.
void WriteTable(TD_HANDLE parent, const char* name, const std::vector<int>& table) {
  if (table.empty()) return;
  TREEDOC_DeleteAllElements(parent, name);
  const TD_HANDLE e = TREEDOC_AddChildElement(parent, name);
  std::vector<unsigned char> raw(table.size() * 4);
  for (size_t i = 0; i < table.size(); ++i) {
    const uint32_t v = static_cast<uint32_t>(table[i]);
    for (int b = 0; b < 4; ++b) raw[4 * i + b] = static_cast<unsigned char>(v >> (8 * b));
  }
  // The length has to be set before the data: ReadTable goes through the attributes in document
  // order and ignores data that comes before a length.
  TREEDOC_SetInt(e, "dataLength", static_cast<int>(table.size()));
  TREEDOC_SetBinData(e, "data", static_cast<int>(raw.size()), raw.data(), 0);
}

}  // namespace

// --- CLUDataObj::LastDef -------------------------------------------------------

CLUDataObj::LastDef::LastDef(const LastDef& other) { *this = other; }

// The copy constructor and Reset both go through here, so a new field has to be added to this list
// or it will be neither copied nor reset.
CLUDataObj::LastDef& CLUDataObj::LastDef::operator=(const LastDef& o) {
  if (this == &o) return *this;
  iRichtg = o.iRichtg;
  iRichtgM = o.iRichtgM;
  iEinw = o.iEinw;
  lastfaelle.values = o.lastfaelle.values;
  // Only the values are copied, and Format then works on the copied values.
  lastfaelle.Format();
  iLastTyp = o.iLastTyp;
  desc = o.desc;
  EinwDesc = o.EinwDesc;
  xa = o.xa;
  xl = o.xl;
  ey = o.ey;
  ez = o.ez;
  Amax = o.Amax, Amin = o.Amin, Ag = o.Ag, Amax_g = o.Amax_g, Amin_g = o.Amin_g;
  Mmax = o.Mmax, Mmin = o.Mmin, Mg = o.Mg, Mmax_g = o.Mmax_g, Mmin_g = o.Mmin_g;
  return *this;
}

void CLUDataObj::LastDef::Reset() { *this = LastDef(); }

// Clears forces, moments and the eccentricities ey and ez. Action, directions, type, position and
// length stay, so the entry can be filled again.
void CLUDataObj::LastDef::ClearValues() {
  for (CDouble* v : {&Amax, &Amin, &Ag, &Amax_g, &Amin_g, &Mmax, &Mmin, &Mg, &Mmax_g, &Mmin_g, &ey, &ez})
    v->SetValue(0.0);
}

// Eccentricities do not count, as they carry no load by themselves. MapActions uses this to leave
// out source actions that would bring nothing.
bool CLUDataObj::LastDef::HasValues() const {
  for (const CDouble* v : {&Amax, &Amin, &Ag, &Amax_g, &Amin_g, &Mmax, &Mmin, &Mg, &Mmax_g, &Mmin_g})
    if (std::fabs(v->GetValue()) > 0.001) return true;
  return false;
}

// A factor within 0.001 of 0 is ignored, so the forces stay as they are and are not set to 0.
// Moments are not scaled here.
void CLUDataObj::LastDef::ScaleForces(double factor) {
  if (std::fabs(factor) <= 0.001) return;
  for (CDouble* v : {&Amax, &Amin, &Ag, &Amax_g, &Amin_g}) *v *= factor;
}

// Fills a model load with what all loads of this entry have in common. The action number is still
// that of the source; AddLoad replaces it with the target's, along with direction and text.
void CLUDataObj::LastDef::InitLoad(CLoad& load) const {
  load.lc = iEinw;
  load.ltype = iLastTyp;
  load.node = 1;
  load.direction = iRichtg;
  load.bHasDirection = 0;
  load.offset = xa;
  load.length = xl;
  load.ey = ey;
  load.ez = ez;
  load.desc = desc;
  load.LCGen = lastfaelle;
}

// --- CLUDataObj ----------------------------------------------------------------

CLUDataObj::CLUDataObj() { Reset(); }

CLUDataObj::CLUDataObj(const CLUDataObj& other) : m_SourceLK(other.m_SourceLK) { *this = other; }

CLUDataObj::~CLUDataObj() = default;

// Sets the values of a fresh take-over: active, mode 0, category mode 1, and 1.0 for both e and
// the factor. The loads, the source actions and the list of created groups are not touched here.
void CLUDataObj::Reset() {
  m_RunCount = 0;
  m_nVersion = 1;
  m_strPosition.clear();
  m_strSupport.clear();
  m_strProgModul.clear();
  ProgModulDest.clear();
  m_nEinwModus = 0;
  m_nEinwKatModus = 1;
  m_nRichtung = 0;
  xa = CDouble();
  xl = CDouble();
  e = 1.0;
  m_dFaktor = 1.0;
  m_nNumber = 0;
  m_bEModByUser = false;
  m_bAktiv = true;
  m_nEinwMod = 0;
  m_nEinzelLast = m_nStreckenLast = 0;
  m_bSingleLoadChoice = m_bLineLoadChoice = m_bLoadKindChoice = false;
  m_bEinwIsOK = false;
  m_LastSource.clear();
  m_pOwner = nullptr;
  m_EinwSrc2DestMax.clear();
  m_EinwSrc2DestMin.clear();
  for (auto& list : m_Envelope) list.clear();
  m_SingleComponent.clear();
}

// Copies settings, source actions, loads, mappings and envelopes. The state of a run, such as
// m_RunCount, m_bEinwIsOK, m_LastSource and the entries, is not carried over.
CLUDataObj& CLUDataObj::operator=(const CLUDataObj& o) {
  if (this == &o) return *this;
  m_strPosition = o.m_strPosition;
  m_strSupport = o.m_strSupport;
  m_nRichtung = o.m_nRichtung;
  m_nEinwKatModus = o.m_nEinwKatModus;
  m_nEinwModus = o.m_nEinwModus;
  m_nEinzelLast = o.m_nEinzelLast;
  m_nStreckenLast = o.m_nStreckenLast;
  xa = o.xa;
  xl = o.xl;
  m_nEinwMod = o.m_nEinwMod;
  e = o.e;
  m_bEModByUser = o.m_bEModByUser;
  m_bAktiv = o.m_bAktiv;
  m_strProgModul = o.m_strProgModul;
  m_nVersion = o.m_nVersion;
  ProgModulDest = o.ProgModulDest;
  m_bSingleLoadChoice = o.m_bSingleLoadChoice;
  m_bLineLoadChoice = o.m_bLineLoadChoice;
  m_bLoadKindChoice = o.m_bLoadKindChoice;
  m_SourceLK = o.m_SourceLK;
  m_pOwner = o.m_pOwner;
  m_DestDoc = o.m_DestDoc;
  m_dFaktor = o.m_dFaktor;
  m_nNumber = o.m_nNumber;
  m_load = o.m_load;
  m_EinwSrc2DestMax = o.m_EinwSrc2DestMax;
  m_EinwSrc2DestMin = o.m_EinwSrc2DestMin;
  m_Envelope = o.m_Envelope;
  m_SingleComponent = o.m_SingleComponent;
  m_CreatedGroups = o.m_CreatedGroups;
  return *this;
}

// Reads one "lu" element and brings values outside their range back to a usable one, so later code
// can rely on the modes. Only a null element gives false.
bool CLUDataObj::ReadData(TD_HANDLE lu) {
  if (!lu) return false;
  // Kept because ReadLoads, called at the end, walks the children of this element.
  m_LuElement = lu;
  m_nVersion = ReadInt(lu, "version", 0);
  m_strPosition = TREEDOC_GetString(lu, "position");
  m_strSupport = TREEDOC_GetString(lu, "auflager");
  m_strProgModul = TREEDOC_GetString(lu, "progModul");
  const int mode = ReadInt(lu, "einwModus", 0);
  m_nEinwModus = mode >= 0 && mode <= 3 ? mode : 0;
  const int catMode = ReadInt(lu, "einwKatModus", 0);
  // A value outside 0..2 becomes 1, the default of Reset, while the default passed for reading is
  // 0.
  m_nEinwKatModus = catMode >= 0 && catMode <= 2 ? catMode : 1;
  const int richtung = ReadInt(lu, "richtung", 0);
  m_nRichtung = richtung >= 0 && richtung <= 3 ? richtung : 0;
  xa = ReadNumber(lu, "xa");
  xl = ReadNumber(lu, "xl");
  e = ReadDouble(lu, "e", 1.0);
  m_dFaktor = ReadDouble(lu, "Faktor", 1.0);
  // Read as a number, so any value other than 0 counts as set; WriteData writes 0 or 1.
  m_bEModByUser = ReadDouble(lu, "eModByUser", 0.0) != 0.0;
  m_nEinzelLast = ReadInt(lu, "einzelLast", 0);
  m_nStreckenLast = ReadInt(lu, "streckenLast", 0);
  m_bAktiv = ReadInt(lu, "aktiv", 0) != 0;
  m_nEinwMod = ReadInt(lu, "einwMod", 0);
  // The two tests differ on purpose of sign: e must be positive, so -2 becomes 1.0, whereas the
  // factor is tested by magnitude, so -2 is kept and only values near 0 become 1.0.
  if (e < 0.001) e = 1.0;
  if (std::fabs(m_dFaktor) < 0.001) m_dFaktor = 1.0;

  // Without the child element the table keeps what it held, which is nothing for an object just
  // made by CLUData::Add.
  if (const TD_HANDLE t = TREEDOC_FindFirstChild(lu, "EinwSrc2DestMax"))
    ReadTable(t, m_EinwSrc2DestMax, "EinwSrc2DestMax");
  if (const TD_HANDLE t = TREEDOC_FindFirstChild(lu, "EinwSrc2DestMin"))
    ReadTable(t, m_EinwSrc2DestMin, "EinwSrc2DestMin");
  ReadLoads();
  return true;
}

// Replaces the loads by those in the document. Each is created in the list first and read in
// place, which saves copying a large object.
void CLUDataObj::ReadLoads() {
  m_load.clear();
  for (TD_HANDLE l = TREEDOC_FindFirstChild(m_LuElement, "load"); l; l = TREEDOC_FindNextChild(l, "load")) {
    m_load.emplace_back();
    m_load.back().ReadData(l);
  }
}

// Appends a new "lu" element on every call; CLUData::WriteData removes the old list beforehand, so
// none is written twice.
void CLUDataObj::WriteData(TD_HANDLE parent) {
  const TD_HANDLE lu = TREEDOC_AddChildElement(parent, "lu");
  if (!lu) return;
  TREEDOC_SetInt(lu, "version", m_nVersion);
  TREEDOC_SetString(lu, "position", m_strPosition.c_str());
  TREEDOC_SetString(lu, "auflager", m_strSupport.c_str());
  TREEDOC_SetString(lu, "progModul", m_strProgModul.c_str());
  TREEDOC_SetInt(lu, "einwModus", m_nEinwModus);
  TREEDOC_SetInt(lu, "einwKatModus", m_nEinwKatModus);
  TREEDOC_SetInt(lu, "richtung", m_nRichtung);
  WriteCDouble(lu, "xa", &xa);
  WriteCDouble(lu, "xl", &xl);
  TREEDOC_SetDouble(lu, "e", e);
  TREEDOC_SetDouble(lu, "Faktor", m_dFaktor);
  TREEDOC_SetInt(lu, "eModByUser", m_bEModByUser ? 1 : 0);
  TREEDOC_SetInt(lu, "einzelLast", m_nEinzelLast);
  TREEDOC_SetInt(lu, "streckenLast", m_nStreckenLast);
  TREEDOC_SetInt(lu, "aktiv", m_bAktiv ? 1 : 0);
  TREEDOC_SetInt(lu, "einwMod", m_nEinwMod);
  WriteTable(lu, "EinwSrc2DestMax", m_EinwSrc2DestMax);
  WriteTable(lu, "EinwSrc2DestMin", m_EinwSrc2DestMin);
  // An inactive take-over keeps its settings and tables in the document but not its loads, so it
  // has none after being read back.
  if (!m_bAktiv) return;
  const bool line = IsLineLoad();
  for (CLoad& load : m_load) {
    // All loads get the type that fits the current kind, 13 for line loads and 10 for single
    // loads, where a length has no meaning and is set to 0. This changes the loads in memory as
    // well, which is why the method is not const.
    if (line) {
      load.ltype = 13;
    } else {
      load.ltype = 10;
      load.length.SetValue(0.0);
    }
    load.WriteData(TREEDOC_AddChildElement(lu, "load"));
  }
}

// --- CLUData -------------------------------------------------------------------

CLUData::CLUData() = default;

CLUData::~CLUData() = default;

void CLUData::Init() {
  RemoveAll();
  m_pOwner = nullptr;
}

void CLUData::RemoveAll() { m_List.clear(); }

// The list holds pointers, so the returned reference stays valid when more take-overs are added.
// It ends with RemoveAll, which Init and ReadData also call.
CLUDataObj& CLUData::Add() {
  m_List.push_back(std::make_unique<CLUDataObj>());
  return *m_List.back();
}

// Replaces the whole list. A null input is ignored and leaves the present take-overs alone.
void CLUData::ReadData(TD_HANDLE input) {
  if (!input) return;
  RemoveAll();
  const TD_HANDLE list = TREEDOC_FindFirstChild(input, kList);
  for (TD_HANDLE lu = TREEDOC_FindFirstChild(list, "lu"); lu; lu = TREEDOC_FindNextChild(lu, "lu")) Add().ReadData(lu);
}

// With no take-overs it returns before anything in the document is changed.
void CLUData::WriteData(TD_HANDLE input) {
  if (!input || m_List.empty()) return;
  // The old list goes first, since each take-over only appends its element.
  TREEDOC_DeleteAllElements(input, kList);
  const TD_HANDLE list = TREEDOC_AddChildElement(input, kList);
  for (auto& obj : m_List) obj->WriteData(list);
  // The loads refer to actions by number, so the owner's actions are written together with them.
  if (m_pOwner) m_pOwner->GetOwnLKData().WriteData(input);
}

// Recalculates all active take-overs from the start. Actions made by earlier runs are removed
// first, then groups that lost their members are dissolved, and only then are the take-overs
// calculated; otherwise each run would add its actions on top of the last. The result is 0 in
// every case.
int CLUData::CalcAll() {
  if (!m_pOwner) return 0;
  CLKData& lk = m_pOwner->GetOwnLKData();
  // Runs backwards so that an erase shifts only elements already visited. Actions with indexLuda 0
  // were not created by a take-over and stay.
  for (size_t i = lk.actions.size(); i-- > 0;)
    if (lk.actions[i].indexLuda > 0) lk.actions.erase(lk.actions.begin() + static_cast<std::ptrdiff_t>(i));

  // An alternative group with one member left is no group any more.
  std::array<int, CLUDataObj::kMaxAlternativeGroup + 1> members{};
  // Counted after the removal above: if group 3 had one remaining action and one created by a
  // take-over, it now counts 1 and the remaining action becomes ungrouped.
  for (const CLKData::LK_EinwType& a : lk.actions)
    if (a.alternativgruppe > 0 && a.alternativgruppe <= CLUDataObj::kMaxAlternativeGroup) ++members[a.alternativgruppe];
  for (CLKData::LK_EinwType& a : lk.actions)
    if (a.alternativgruppe > 0 && a.alternativgruppe <= CLUDataObj::kMaxAlternativeGroup &&
        members[a.alternativgruppe] <= 1)
      a.alternativgruppe = 0;

  for (size_t k = 0; k < m_List.size(); ++k) {
    CLUDataObj& obj = *m_List[k];
    if (!obj.m_bAktiv) continue;
    obj.m_pOwner = m_pOwner;
    // Numbers follow the place in the list and start at 1, as 0 marks actions that belong to no
    // take-over. Inactive rows are skipped but still counted, so a row after an inactive first one
    // has number 2.
    obj.m_nNumber = static_cast<int>(k) + 1;
    obj.m_bEinwIsOK = true;
    // A row that names no source is not yet filled in: there is nothing to
    // read, and nothing to say about it.
    if (!obj.m_strPosition.empty() && !obj.m_strSupport.empty()) obj.Calc();
  }
  return 0;
}

// --- For a take-over dialog ----------------------------------------------------

bool CLUData::GetSummary(size_t index, std::string& position, std::string& support, double& xa, double& xl,
                         bool& hasX, bool& hasY, bool& hasZ) const {
  // Cleared before the index is checked, so the flags are defined on every return.
  hasX = hasY = hasZ = false;
  if (index >= m_List.size()) return false;
  const CLUDataObj& obj = *m_List[index];
  position = obj.m_strPosition;
  support = obj.m_strSupport;
  xa = obj.xa.GetValue();
  xl = obj.xl.GetValue();
  // Position, support, xa and xl are already set here. A caller can show them even though false
  // says that there are no loads to report.
  if (position.empty() || support.empty() || !obj.m_bAktiv) return false;
  for (const CLoad& load : obj.m_load) {
    // A moment counts for the same axis as the force of that index, so val3 alone is enough to set
    // hasX.
    hasX = hasX || load.val0.GetValue() != 0.0 || load.val3.GetValue() != 0.0;
    hasY = hasY || load.val1.GetValue() != 0.0 || load.val4.GetValue() != 0.0;
    hasZ = hasZ || load.val2.GetValue() != 0.0 || load.val5.GetValue() != 0.0;
  }
  return hasX || hasY || hasZ;
}

namespace {

// The folder of the owner's document file; empty when it has none.
std::filesystem::path OwnFolder(const CLoadsOwner* owner, std::filesystem::path* ownFile = nullptr) {
  // Without an owner, a document or a file name the result is an empty path, and ownFile is left
  // untouched.
  const TD_HANDLE doc = owner ? owner->GetLoadsDocument() : 0;
  const char* file = doc ? TREEDOC_GetCompleteFileName(doc) : nullptr;
  if (!file || !*file) return {};
  if (ownFile) *ownFile = file;
  return std::filesystem::path(file).parent_path();
}

}  // namespace

void CLUData::ListSourcePositions(std::vector<std::string>& list) const {
  list.clear();
  // Positions of a project lie in the folder of its documents, never in
  // the process's current folder.
  const std::filesystem::path folder = OwnFolder(m_pOwner);
  // An empty folder would turn the search pattern into one relative to the current folder, so the
  // list stays empty instead.
  if (folder.empty()) return;
  CFileSystem files;
  std::vector<std::string> names;
  for (const std::string& path : files.ListFiles((folder / "*.kvx").string(), CFileSystem::maskFiles))
    names.push_back(std::filesystem::path(path).filename().string());
  // Sorted before filtering; the filter keeps the order, so the list comes out sorted too. The
  // names carry no folder, because IsSourceCandidate adds the same one again.
  SortStringList(names, false);
  for (const std::string& name : names)
    if (IsSourceCandidate(name)) list.push_back(name);
}

// Tells whether a file can serve as a source: it must not be the owner's own document, must belong
// to a known module, and that module must not be among those excluded below.
bool CLUData::IsSourceCandidate(const std::string& fileName) const {
  std::filesystem::path ownFile;
  const std::filesystem::path folder = OwnFolder(m_pOwner, &ownFile);
  std::filesystem::path file = pile::FromStoredPath(fileName);
  if (file.is_relative() && !folder.empty()) file = folder / file;
  std::error_code ec;
  // The plain comparison works without touching the disk; equivalent also recognises the same file
  // under another spelling of its path. With the error code it does not throw for a missing file
  // but returns false, and the check goes on.
  if (!ownFile.empty() && (file == ownFile || std::filesystem::equivalent(file, ownFile, ec))) return false;
  const ProgInfo* module = g_ProgDB().FindProgramForFile(file.string());
  // A file of no known module has no exports to take over.
  if (!module) return false;
  std::string code = module->shortProgName + module->shortModuleName;
  // The cast is needed because tolower is undefined for negative values, which a plain char can
  // have for letters beyond ASCII.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Compared with the first four letters of the lower-case code. Modules not listed are accepted,
  // so a new one that exports nothing has to be added here.
  static const char* const kNoSources[] = {"knot", "rcds", "augr", "pnch", "quik", "bedb", "pads", "timb", "etxt",
                                           "wght", "sink", "pile", "bolt", "spcf", "panl", "cant", "slab", "rail"};
  // A code shorter than four letters is taken whole and cannot match any entry.
  const std::string prefix = code.substr(0, 4);
  return std::none_of(std::begin(kNoSources), std::end(kNoSources), [&](const char* c) { return prefix == c; });
}
