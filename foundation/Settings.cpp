/*
 * Holds the program's user settings in one process-wide object and supplies what is derived from
 * them: the colour scheme, project paths, the recent-project list and a system report. On first
 * use the constructor sets defaults, then overlays values from two registry keys, the RTFKIT
 * string store and a version document, so an absent registry value keeps its default. The members
 * are written back by Save, which the destructor runs when m_bSave is set. The Get and Set calls
 * for single values bypass the members and go straight to the registry, so their changes take
 * effect at once.
 */
#include "foundation/Settings.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>

#include "platform/choice/BrowseForFolder.h"
#include "platform/base/CNumbers.h"
#include "platform/choice/Choice.h"
#include "foundation/FileSystem.h"
#include "foundation/Folders.h"
#include "foundation/Log.h"
#include "platform/base/PathEdge.h"
#include "foundation/Registry.h"
#include "platform/rtfkit/RtfKitSettings.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/translate/TXL.h"

namespace fs = std::filesystem;

// These values hold until InitColorScheme runs; it overwrites entries 13 to 23 and leaves 0 to 12
// alone.
std::array<std::uint32_t, kSchemeColorCount> g_SchemeColors{
    0x6F5E32, 0x876E3A, 0xA2834B, 0x5A5AA0, 0x4C4C4C, 0x808080,  0xC0C0C0,  0x35668A,
    0x4585B4, 0x659BC4, 0xFF5A5A, 0x1E5584, 0x11E5584,
    // derived: 13 = 6, 14 = 5, 15 = 6, 16, 17 = 2, 18 = 2, 19 = 8, 20 = 19, 21, 22, 23
    0xC0C0C0, 0x808080, 0xC0C0C0, 0x1C04040, 0xA2834B, 0xA2834B, 0x4585B4, 0x4585B4, 0x1B3FE, 0x64B4,
    0x10096DC};

namespace {

constexpr const char* kStartSystemKey = "software\\TEVO\\HomeSYS";
constexpr const char* kDomain = "fermo_i_common";
constexpr const char* kSection = "RegSettings";

// The customer lines of a fresh installation: an empty address block for the
// engineer to fill in.
const std::array<const char*, 5> kDefaultCustomer{"Ingenieurbüro", "Straße", "PLZ Ort", "Telefon", "E-Mail"};

std::string StartupLog() { return (fs::path(GetProgramRootDir()) / "startup.log").string(); }

// An empty section means the base key itself, without a trailing backslash; section "View" under
// "a\b" gives "a\b\View".
std::string KeyPath(const std::string& base, const std::string& section) {
  return section.empty() ? base : base + "\\" + section;
}

// Opens the key with full access; creates it when asked and missing.
bool OpenKey(CRegistry& reg, HKEY root, const std::string& path, bool create) {
  // Tries to open before creating, so an existing key is used as it is. With create false a
  // missing key is a failure.
  if (!reg.Connect(root)) return false;
  if (reg.Open(path.c_str(), KEY_ALL_ACCESS)) return true;
  return create && reg.Create(path.c_str());
}

// A registry text as a native path.
std::string NativePath(const std::string& stored) { return pile::PathText(pile::FromStoredPath(stored)); }

// Reads into a local first, so a missing value leaves the field's default in place. A stored empty
// text does count as a value and replaces it.
void ReadString(CRegistry& reg, const char* name, std::string& field) {
  std::string v;
  if (reg.GetStringValue(name, v)) field = v;
}

// The cast restores negative numbers that Save stored as unsigned: 0xFFFFFFFF becomes -1 again.
void ReadDword(CRegistry& reg, const char* name, int& field) {
  std::uint32_t v = 0;
  if (reg.GetDWORDValue(name, v)) field = static_cast<int>(v);
}

// A settings value as text. A value stored as a 4-byte number gives that
// number in decimal, so numbers written by other tools read as numbers.
bool ReadSettingText(const std::string& keyPath, const std::string& name, std::string& text) {
  CRegistry reg;
  if (!reg.Connect(HKEY_CURRENT_USER) || !reg.Open(keyPath.c_str(), KEY_ALL_ACCESS)) return false;
  std::uint32_t type = 0, size = 0;
  // With a null buffer this fetches just type and size, which decide how the value is read below.
  if (!reg.QueryValue(name.c_str(), &type, nullptr, &size)) return false;
  if (type == REG_DWORD) {
    std::uint32_t v = 0;
    if (!reg.GetDWORDValue(name.c_str(), v)) return false;
    // Goes through a signed 32-bit number, so a stored 0xFFFFFFFF reads as "-1" and not as
    // 4294967295.
    text = std::to_string(static_cast<std::int32_t>(v));
    return true;
  }
  return reg.GetStringValue(name.c_str(), text) != 0;
}

std::string Translated(const char* text) { return pile::Translate(kDomain, kSection, text); }

// Tries the configured documents folder, then Documents under the home folder, then the current
// folder. A variable that is set but empty counts as unset.
std::string UserDocumentsDir() {
  if (const char* d = std::getenv("XDG_DOCUMENTS_DIR"); d && *d) return d;
  if (const char* h = std::getenv("HOME"); h && *h) return (fs::path(h) / "Documents").string();
  return GetCurrentDir();
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  // Has to come first: std::equal reads as many characters of text as prefix has. The casts below
  // matter too, since tolower is undefined for negative char values.
  if (prefix.size() > text.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// Exports a key with its sub-keys in the registry editor's text form.
void ExportKey(CRegistry& reg, HKEY root, const std::string& rootName, const std::string& path, std::ostream& out) {
  // A key that cannot be opened adds nothing to the output, not even its heading.
  if (!reg.Connect(root) || !reg.Open(path.c_str(), KEY_READ)) return;
  out << "\n[" << rootName << "\\" << path << "]\n";
  for (std::uint32_t i = 0;; ++i) {
    std::string name;
    std::uint32_t type = 0, size = 0;
    // Asks for name, type and size without data, so the buffer can be sized before QueryValue
    // fills it.
    if (!reg.EnumValue(i, name, &type, nullptr, &size)) break;
    std::vector<std::uint8_t> data(size);
    std::uint32_t got = size;
    if (!reg.QueryValue(name.c_str(), &type, data.data(), &got)) continue;
    // The value may come back shorter than announced; the branches below rely on data.size() being
    // the real length.
    data.resize(got);
    // The key's default value has an empty name and is written as @.
    out << (name.empty() ? "@" : "\"" + name + "\"") << "=";
    if (type == REG_SZ) {
      // Stops at the first zero byte and takes all the data when there is none, so the terminator
      // never reaches the file.
      std::string s(data.begin(), std::find(data.begin(), data.end(), 0));
      out << "\"" << s << "\"\n";
    } else if (type == REG_DWORD && data.size() == 4) {
      // The bytes are stored lowest first: 01 02 00 00 gives dword:00000201. The top byte is
      // widened to unsigned before the shift, because 0x80 or more shifted by 24 does not fit an
      // int.
      std::uint32_t v = data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
      out << fmt::format("dword:{:08x}\n", v);
    } else {
      // Types without a form of their own carry their number, so type 7 starts with "hex(7):". A
      // REG_DWORD that is not four bytes long ends up here as well.
      out << (type == REG_BINARY ? std::string("hex:") : fmt::format("hex({:x}):", type));
      for (size_t b = 0; b < data.size(); ++b) out << (b ? "," : "") << fmt::format("{:02x}", data[b]);
      out << "\n";
    }
  }
  // All sub-key names are collected before descending, because the recursive calls reopen the same
  // reg object on other keys and would upset a running enumeration.
  std::vector<std::string> subKeys;
  for (std::uint32_t i = 0;; ++i) {
    std::string name, cls;
    if (!reg.EnumKey(i, name, cls)) break;
    subKeys.push_back(name);
  }
  for (const auto& sub : subKeys) ExportKey(reg, root, rootName, path + "\\" + sub, out);
}

void ExportRegistry(HKEY root, const std::string& rootName, const std::string& path, const std::string& file) {
  // Binary mode keeps the line ends as written. The file is created with its heading line even if
  // the key does not exist.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "Windows Registry Editor Version 5.00\n";
  CRegistry reg;
  ExportKey(reg, root, rootName, path, out);
}

// The folder's entries with their times and sizes, then its sub-folders.
void ListFilesWithTimes(const std::string& folder, std::vector<std::string>& lines) {
  CFileSystem fsys;
  const std::vector<std::string> entries = fsys.ListFiles(fsys.CombinePath(folder, "*.*"), 0);
  if (!entries.empty()) {
    lines.push_back(folder);
    for (const auto& entry : entries) {
      unsigned char attr = 0;
      // Entries whose attributes cannot be read are left out, and so are directories, which the
      // recursion below handles.
      if (!fsys.GetFileAttribute(entry, attr) || (attr & CFileSystem::attrDirectory)) continue;
      std::time_t t = 0;
      std::int64_t size = 0;
      fsys.GetFileModTime(entry, t);
      fsys.GetFileLength(entry, size);
      std::tm local{};
      localtime_r(&t, &local);
      char when[32];
      std::strftime(when, sizeof when, "%d/%m/%y %H:%M:%S", &local);
      // The time text is 17 characters long, so the 18-wide column leaves one blank before the
      // right-aligned size.
      lines.push_back(fmt::sprintf("\t%-18s%9s %s", when, std::to_string(size), fsys.GetFileName(entry)));
    }
  }
  for (const auto& sub : fsys.ListDirectories(folder, true)) ListFilesWithTimes(sub, lines);
}

}  // namespace

std::uint32_t g_Color3DBackground = 0xFFFFFF;
std::uint32_t g_ColorScrewFill = 0x808080;

// Fills record entries 1 to 12 from the stored colours and then refreshes the derived part of
// g_SchemeColors; record[0] is not touched.
void InitColorScheme(ColorScheme& record) {
  CRegSettings& settings = g_RegSettings();
  // The index equals the digit in the value name, so rgb[4] belongs to "rgb4"; slots 0 to 3 are
  // not used.
  int rgb[10] = {};
  settings.GetInt("", "rgb4", &rgb[4], 0xFF5A5A);
  settings.GetInt("", "rgb5", &rgb[5], 0x4521B4);
  settings.GetInt("", "rgb6", &rgb[6], 0x876E3A);
  settings.GetInt("", "rgb7", &rgb[7], 0x808080);
  settings.GetInt("", "rgb8", &rgb[8], 0x1E5584);
  settings.GetInt("", "rgb9", &rgb[9], 0x4521B4);
  auto c = [&](int i) { return static_cast<std::uint32_t>(rgb[i]); };
  record[1] = record[2] = record[3] = c(6);
  record[4] = record[5] = record[6] = c(7);
  record[7] = c(9);
  record[8] = record[9] = c(5);
  record[10] = c(4);
  record[11] = c(8);
  record[12] = 0x11E5584;

  auto& t = g_SchemeColors;
  // Has to follow the record assignments, as these entries copy from it. With nothing stored, rgb7
  // is 0x808080 and reaches entries 13 to 15 by way of record[5] and record[6].
  t[13] = t[15] = record[6];
  t[14] = record[5];
  t[16] = 0x1C04040;
  t[17] = t[18] = record[2];
  t[19] = t[20] = record[8];
  t[21] = 0x1B3FE;
  t[22] = 0x64B4;
  t[23] = 0x10096DC;
  g_Color3DBackground = 0xFFFFFF;
  g_ColorScrewFill = 0x808080;
}

// The object is built on the first call and destroyed at program exit. Nothing that runs inside
// the constructor may call this function, since re-entering the initialisation of a local static
// is undefined.
CRegSettings& g_RegSettings() {
  static CRegSettings settings;
  return settings;
}

// The defaults must be set before the four read steps, which replace them selectively. The log
// lines between the stages show how far a start has come. m_strSuiteKey is set in the initialiser
// because ReadSuiteKey and the single-value calls build their paths from it.
CRegSettings::CRegSettings() : m_strSuiteKey("software\\TEVO\\Fermo2005") {
  AppendLogLine(StartupLog(), "CRegSettings():29");

  m_strProjectDir = NativePath("C:");
  m_strViewer = (fs::path(GetProgramDir()) / "joindoc.exe").string();
  // Both names start with the same program; ReadStringStore later passes m_strViewer to the store
  // but not m_strJoiner.
  m_strJoiner = m_strViewer;
  m_strTemplate = (fs::path(GetCommonDataDir()) / "Standard Vorlage.rtf").string();
  // Indexes both arrays together, so m_strCustomer must not have more lines than kDefaultCustomer.
  for (size_t i = 0; i < m_strCustomer.size(); ++i) m_strCustomer[i] = kDefaultCustomer[i];
  m_strUserName = "unbekannt";
  m_strUserMatFile = "user.material.dat";
  m_strDefaultNorm = "DIN";
  AppendLogLine(StartupLog(), "CRegSettings():50");

  ReadStartSystemKey();
  AppendLogLine(StartupLog(), "CRegSettings():66");
  ReadSuiteKey();
  AppendLogLine(StartupLog(), "CRegSettings():86");
  ReadStringStore();
  AppendLogLine(StartupLog(), "CRegSettings():121");
  ReadProgramVersion();
}

CRegSettings::~CRegSettings() {
  // For the g_RegSettings() object this happens while statics are being destroyed, so whatever
  // Save calls must still work at that point.
  if (m_bSave) Save();
}

void CRegSettings::ReadStartSystemKey() {
  CRegistry reg;
  // Creates the key on a first start. Save opens it without creating it and so depends on this
  // step.
  if (!OpenKey(reg, HKEY_CURRENT_USER, kStartSystemKey, true)) return;
  std::string projectDir;
  if (reg.GetStringValue("ProjectDir", projectDir)) m_strProjectDir = NativePath(projectDir);
  std::string lastProject;
  if (reg.GetStringValue("LastProject2005", lastProject)) m_strLastProject = NativePath(lastProject);
  ReadString(reg, "Name", m_strUserName);
  ReadString(reg, "usermatdoc", m_strUserMatFile);
  ReadString(reg, "defaultNorm", m_strDefaultNorm);
  // ReadString accepts a stored empty text, so the default has to be restored here.
  if (m_strDefaultNorm.empty()) m_strDefaultNorm = "DIN";
  ReadDword(reg, "CreatePosWithVText", m_nCreatePosWithVText);
  reg.Close();
}

void CRegSettings::ReadSuiteKey() {
  {
    CRegistry reg;
    // If the key can be neither opened nor created, the function ends here, before the
    // bShowInfoScreen step as well.
    if (!OpenKey(reg, HKEY_CURRENT_USER, m_strSuiteKey, true)) return;
    std::vector<std::string> lru;
    if (reg.GetStringArrayValue("projectLRU", lru)) m_RecentProjects = lru;
    ReadDword(reg, "dispFlags", m_nDispFlags);
    ReadDword(reg, "mainWinRectX1", m_rcMainWin[0]);
    ReadDword(reg, "mainWinRectY1", m_rcMainWin[1]);
    ReadDword(reg, "mainWinRectX2", m_rcMainWin[2]);
    ReadDword(reg, "mainWinRectY2", m_rcMainWin[3]);
    ReadDword(reg, "mainSplitterPos", m_nMainSplitter);
    ReadDword(reg, "leftSplitterPos", m_nLeftSplitter);
    std::uint32_t leftTop = 0;
    // This value doubles as a marker for the layout: when it is missing, the main and left
    // positions just read are discarded too. Save writes it, so the fallback normally applies
    // until the first save.
    if (reg.GetDWORDValue("leftTopSplitterPos", leftTop)) {
      m_nLeftTopSplitter = static_cast<int>(leftTop);
    } else {
      // Settings of an older layout: start from the default splitters.
      m_nMainSplitter = 200;
      m_nLeftSplitter = 540;
      m_nLeftTopSplitter = 210;
      // Goes to the registry at once, independent of Save and m_bSave.
      SetInt("", "bLeftSplitterVertical", 0);
    }
    ReadDword(reg, "animFlag", m_nAnimFlag);
    ReadDword(reg, "posListCol", m_nPosListCol);
  }
  int show = 1;
  GetInt("", "bShowInfoScreen", &show, 1);
  // Any stored number other than 0 counts as on, so 5 becomes 1.
  m_bShowInfoScreen = show != 0 ? 1 : 0;
}

void CRegSettings::ReadStringStore() {
  // The "gets/" names here and the "sets/" names in Save must stay in step, or a saved text is not
  // found again. The customer lines are numbered from 0.
  RTFKIT_Settings("gets/Lister", m_strViewer);
  for (size_t i = 0; i < m_strCustomer.size(); ++i)
    RTFKIT_Settings("gets/Customer" + std::to_string(i), m_strCustomer[i]);
  RTFKIT_Settings("gets/Vorlage", m_strTemplate);
}

void CRegSettings::ReadProgramVersion() {
  const std::string path = (fs::path(GetProgramRootDir()) / "pi" / "DeskHub.pi").string();
  TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  // Without the document m_dProgVersion keeps the value it had.
  if (!doc) return;
  // A missing root element skips just the assignment; the document is still closed below.
  if (TD_HANDLE root = TREEDOC_GetRootElement(doc)) m_dProgVersion = TREEDOC_GetDouble(root, "progVersion");
  TREEDOC_CloseDoc(doc);
}

void CRegSettings::GetInt(const std::string& section, const std::string& name, int* value, int defaultValue) {
  *value = defaultValue;
  std::string text;
  long v = 0;
  // The default stays unless the value exists and also parses as a number. Clamping comes before
  // the cast, so a stored 3000000000 gives INT_MAX instead of wrapping.
  if (ReadSettingText(KeyPath(m_strSuiteKey, section), name, text) && pile::ScanLongC(text.c_str(), v))
    *value = static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

void CRegSettings::GetDouble(const std::string& section, const std::string& name, double* value,
                             double defaultValue) {
  *value = defaultValue;
  std::string text;
  // Scans into a local, so a text that is not a number cannot disturb the default already placed
  // in *value.
  double v = 0;
  if (ReadSettingText(KeyPath(m_strSuiteKey, section), name, text) && pile::ScanDoubleC(text.c_str(), v))
    *value = v;
}

// A non-null baseKey takes the place of the suite key. Unlike GetInt this does not go through
// ReadSettingText, so there is no conversion of 4-byte numbers to text.
void CRegSettings::GetString(const std::string& section, const std::string& name, std::string* value,
                             const std::string& defaultValue, const char* baseKey) {
  *value = defaultValue;
  CRegistry reg;
  if (!reg.Connect(HKEY_CURRENT_USER) ||
      !reg.Open(KeyPath(baseKey ? baseKey : m_strSuiteKey, section).c_str(), KEY_ALL_ACCESS))
    return;
  // The read goes straight into *value, so the default is put back on failure whatever the call
  // left there.
  if (!reg.GetStringValue(name.c_str(), *value)) *value = defaultValue;
}

bool CRegSettings::SetString(const std::string& section, const std::string& name, const std::string& value,
                             const char* baseKey) {
  const std::string path = KeyPath(baseKey ? baseKey : m_strSuiteKey, section);
  CRegistry reg;
  // A key that cannot be created is reported to the user in a message box; a failed write of the
  // value itself shows up in the result alone.
  if (!OpenKey(reg, HKEY_CURRENT_USER, path, true)) {
    pile::choice::MessageBox(
        fmt::sprintf(Translated("Fehler beim Anlegen des Registry-Schlüssels '%s' in '%s'"), name, path), "",
        pile::choice::MB_OK);
    return false;
  }
  return reg.SetStringValue(name.c_str(), value) != 0;
}

// Stores decimal text, not a 4-byte number. GetInt understands both, but ReadDword expects a
// number, so the fields read with it must be saved with SetDWORDValue.
bool CRegSettings::SetInt(const std::string& section, const std::string& name, int value) {
  return SetString(section, name, fmt::sprintf("%ld", static_cast<long>(value)));
}

bool CRegSettings::SetDouble(const std::string& section, const std::string& name, double value) {
  // This format keeps six significant digits: 1234.5678 is stored as 1234.57.
  return SetString(section, name, fmt::sprintf("%lg", value));
}

void CRegSettings::Save() {
  {
    CRegistry reg;
    // A key that cannot be opened skips its block; the other key and the string store are still
    // written.
    if (reg.Connect(HKEY_CURRENT_USER) && reg.Open(kStartSystemKey, KEY_ALL_ACCESS)) {
      reg.SetStringValue("ProjectDir", m_strProjectDir);
      reg.SetStringValue("LastProject2005", m_strLastProject);
      reg.SetStringValue("Name", m_strUserName);
      reg.SetStringValue("defaultNorm", m_strDefaultNorm);
      reg.SetDWORDValue("CreatePosWithVText", static_cast<std::uint32_t>(m_nCreatePosWithVText));
    }
  }
  {
    CRegistry reg;
    if (reg.Connect(HKEY_CURRENT_USER) && reg.Open(m_strSuiteKey.c_str(), KEY_ALL_ACCESS)) {
      // Negative numbers, such as the edge of a window left of the screen, are stored as their
      // unsigned bit pattern, and ReadDword turns them back.
      auto dword = [&](const char* name, int v) { reg.SetDWORDValue(name, static_cast<std::uint32_t>(v)); };
      dword("dispFlags", m_nDispFlags);
      dword("mainWinRectX1", m_rcMainWin[0]);
      dword("mainWinRectY1", m_rcMainWin[1]);
      dword("mainWinRectX2", m_rcMainWin[2]);
      dword("mainWinRectY2", m_rcMainWin[3]);
      dword("mainSplitterPos", m_nMainSplitter);
      dword("leftSplitterPos", m_nLeftSplitter);
      dword("leftTopSplitterPos", m_nLeftTopSplitter);
      dword("animFlag", m_nAnimFlag);
      dword("posListCol", m_nPosListCol);
      reg.SetStringArrayValue("projectLRU", m_RecentProjects);
      // Written as text through a registry object of its own, matching the GetInt call in
      // ReadSuiteKey.
      SetInt("", "bShowInfoScreen", m_bShowInfoScreen);
    }
  }
  // RTFKIT_Settings takes a string it can write to, as the "gets/" calls show, so the values are
  // handed over in a copy and the members stay unchanged.
  std::string text = m_strViewer;
  RTFKIT_Settings("sets/Lister", text);
  for (size_t i = 0; i < m_strCustomer.size(); ++i) {
    text = m_strCustomer[i];
    RTFKIT_Settings("sets/Customer" + std::to_string(i), text);
  }
  text = m_strTemplate;
  RTFKIT_Settings("sets/Vorlage", text);
}

// Replaces a reference of the form [$root\key\name] by the registry text it names. With "C:\data"
// stored as Dir, "[$HCU\software\X\Dir]\a.rtf" first shrinks to "[$]\a.rtf", then key "software\X"
// and name "Dir" are looked up, and the result is "C:\data\a.rtf". Text without a complete
// placeholder stays as it is.
void CRegSettings::ExpandRegistryPlaceholder(std::string& text) {
  const size_t open = text.find("[$");
  if (open == std::string::npos) return;
  const size_t close = text.find(']', open + 2);
  if (close == std::string::npos) return;
  std::string reference = text.substr(open + 2, close - open - 2);
  // Erasing an empty reference would find the same place forever. A bare "[$]" therefore skips
  // this step and is simply removed at the end.
  if (!reference.empty()) {
    for (size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at))
      text.erase(at, reference.size());
  }

  // The root must be chosen before the loop below strips the tags from the reference. Without an
  // HLM tag the current user's keys are used.
  const HKEY root = reference.find("HLM\\") != std::string::npos ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  for (const char* tag : {"HLM\\", "HCU\\"})
    for (size_t at = reference.find(tag); at != std::string::npos; at = reference.find(tag))
      reference.erase(at, 4);

  std::string value;
  // The last backslash separates key and value name. A reference without one is not looked up, and
  // the placeholder is replaced by nothing.
  const size_t slash = reference.rfind('\\');
  if (slash != std::string::npos) {
    CRegistry reg;
    if (!reg.Connect(root) || !reg.Open(reference.substr(0, slash).c_str(), KEY_READ) ||
        !reg.GetStringValue(reference.substr(slash + 1).c_str(), value))
      value.clear();
  }
  // Continues behind the inserted value, so a value that itself contains "[$]" is not expanded
  // again and cannot cause an endless loop.
  for (size_t at = text.find("[$]"); at != std::string::npos; at = text.find("[$]", at + value.size()))
    text.replace(at, 3, value);
}

int CRegSettings::MakeProjectPath(std::string& text) const {
  // Joining follows std::filesystem rules: an absolute text replaces the project folder instead of
  // being appended to it.
  text = (fs::path(m_strProjectDir) / text).string();
  return 1;
}

int CRegSettings::MakeProjectRelative(std::string& path) const {
  // Trailing separators are stripped from a copy, so that exactly one separator has to be removed
  // together with the folder name. A lone "/" is kept.
  std::string folder = m_strProjectDir;
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  if (!StartsWithNoCase(path, folder)) return 0;
  // For folder "/proj" and path "/proj/a/b.pos" this removes six characters and leaves "a/b.pos".
  // A path equal to the folder becomes empty.
  path.erase(0, std::min(path.size(), folder.size() + 1));
  return 1;
}

void CRegSettings::AddRecentProject(const std::string& path) {
  // Equal length plus a matching prefix means equality without regard to case. Removing such
  // entries before the insert moves a reopened project to the front instead of listing it twice.
  auto same = [&](const std::string& p) { return p.size() == path.size() && StartsWithNoCase(p, path); };
  m_RecentProjects.erase(std::remove_if(m_RecentProjects.begin(), m_RecentProjects.end(), same),
                         m_RecentProjects.end());
  m_RecentProjects.insert(m_RecentProjects.begin(), path);
}

int CRegSettings::GetRecentProjects(std::vector<std::string>& projects) const {
  projects = m_RecentProjects;
  return static_cast<int>(projects.size());
}

// Tries the current folder, then the machine-wide setting, then asks the user. The result is a
// reference to the member, so it changes when the member does; copy it if it must outlast that.
const std::string& CRegSettings::GetProjectDir() {
  CFileSystem fsys;
  if (!m_strProjectDir.empty() && fsys.DirectoryExists(m_strProjectDir)) return m_strProjectDir;

  {
    CRegistry reg;
    std::string machineDir;
    if (reg.Connect(HKEY_LOCAL_MACHINE) && reg.Open(kStartSystemKey, KEY_READ) &&
        reg.GetStringValue("ProjectDir", machineDir)) {
      // The member is overwritten even if the folder turns out not to exist; in that case the
      // chooser below sets it again.
      m_strProjectDir = NativePath(machineDir);
      if (fsys.DirectoryExists(m_strProjectDir)) return m_strProjectDir;
    }
  }

  // The chooser starts in the documents folder, which is also the answer
  // when the user chooses none: it must exist.
  fsys.MakeDirectories(UserDocumentsDir());
  CProjectBrowser browser(
      Translated("Wählen Sie bitte das Verzeichnis, unter dem Ihre Projekte abgelegt werden sollen"),
      UserDocumentsDir());
  // The choice is kept in the member and reaches the registry with the next Save. Later calls
  // return it without asking as long as the folder exists.
  m_strProjectDir = browser.Browse() ? browser.GetSelectedFolder() : UserDocumentsDir();
  return m_strProjectDir;
}

// Appends to info without clearing it. The template text, the user material file and the user
// profile come first and are added even when the longer report is switched off.
void CRegSettings::CollectSystemInfo(std::vector<std::string>& info) {
  std::string templateText;
  RTFKIT_Settings("vorlage", templateText);
  info.push_back(templateText);
  info.push_back(m_strUserMatFile);
  std::string userProfile;
  // Reads from a base key of its own instead of the suite key and falls back to a file in the
  // program root.
  GetString("", "userProfil", &userProfile, (fs::path(GetProgramRootDir()) / "userProfil.pfdb").string(),
            "Software\\TEVO\\HomeSys");
  info.push_back(userProfile);

  int addInfo = 1;
  // A stored 0 ends the function before the message box, and none of the report files is written.
  GetInt("", "bAddInfo", &addInfo, 1);
  if (!addInfo) return;
  pile::choice::MessageBox(
      Translated("Es werden zunächst einige Systeminformationen ermittelt.\nDies kann einen Moment dauern."), "",
      pile::choice::MB_OK | pile::choice::MB_ICONINFORMATION);
  // The registry lives in files here: its keys are exported directly.
  ExportRegistry(HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE", "SOFTWARE\\TEVO", "localMachine.reg");
  // The report files have relative names, so they land in the current directory and the entries in
  // info are valid relative to that same directory.
  ExportRegistry(HKEY_CURRENT_USER, "HKEY_CURRENT_USER", "SOFTWARE\\TEVO", "currentUser.reg");
  info.push_back("localMachine.reg");
  info.push_back("currentUser.reg");
  // The suite's system-wide settings file; /etc stands for the system folder.
  info.push_back("/etc/tevo.ini");
  std::vector<std::string> lines;
  // Walks the whole program folder recursively and gathers the lines in memory before version.dat
  // is opened, which may take a while with a large installation.
  ListFilesWithTimes(GetProgramRootDir(), lines);
  std::ofstream out("version.dat", std::ios::trunc);
  for (const auto& line : lines) out << line << "\n";
  info.push_back("version.dat");
}
