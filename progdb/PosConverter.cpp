// The converter table and the readers that identify position files from
// their first bytes.
#include "progdb/PosConverter.h"

#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "progdb/Converters.h"
#include "platform/base/PathEdge.h"
#include "platform/base/TextCodes.h"

namespace {

// Up to `limit` bytes from the start of a regular file; "" when it cannot
// be read. A pipe or device under the name is never waited on.
std::string ReadHead(const std::string& path, std::size_t limit) {
  const int fd = pile::OpenRegularFileForReading(pile::FromStoredPath(path));
  if (fd < 0) return {};
  std::string bytes(limit, '\0');
  std::size_t got = 0;
  while (got < limit) {
    const ssize_t n = ::read(fd, bytes.data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

// Text ends at the first NUL byte, as it did for the readers of old.
void CutAtNul(std::string& text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
}

// Checks that the text is well-formed UTF-8 (no overlong forms, surrogates
// or values beyond U+10FFFF), but for one character that the end of the
// text cuts short: false when it is not; otherwise true, and such a cut
// character is dropped.
bool TrimToUtf8(std::string& text) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const unsigned char c = s[i];
    std::size_t length = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    const std::size_t present = std::min(length, size - i);
    if (present > 1 && (s[i + 1] < lo || s[i + 1] > hi)) return false;
    for (std::size_t k = 2; k < present; ++k)
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    if (present < length) {
      text.resize(i);
      return true;
    }
    i += length;
  }
  return true;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

// The text from two characters after the name (past `="`) to the next
// double quote, or to the end of what was read.
std::string ValueOf(const std::string& text, const std::string& name, std::size_t from) {
  const std::size_t at = text.find(name, from);
  if (at == std::string::npos) return {};
  const std::size_t start = at + name.size() + 2;
  if (start >= text.size()) return {};
  const std::size_t end = text.find('"', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The number at the front of a text as "%d" reads it: blanks skipped, an
// optional sign, digits; 0 when there are none.
int LeadingInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  int value = 0;
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  return result.ec == std::errc() ? value : 0;
}

constexpr unsigned long kArchiveNameBuffer = 512;
constexpr unsigned kArchiveReadLimit = 8192;

// The value after "ModuleType" in the first bytes of the current member;
// "" when it cannot be read whole (a damaged member gives nothing).
std::string ReadMemberModuleType(unzFile zip) {
  if (unzOpenCurrentFile(zip) != UNZ_OK) return {};
  std::string text(kArchiveReadLimit, '\0');
  unsigned got = 0;
  bool failed = false;
  while (got < kArchiveReadLimit) {
    const int n = unzReadCurrentFile(zip, text.data() + got, kArchiveReadLimit - got);
    if (n < 0) failed = true;
    if (n <= 0) break;
    got += static_cast<unsigned>(n);
  }
  // Closing checks the CRC when the member was read to its end.
  if (unzCloseCurrentFile(zip) != UNZ_OK) failed = true;
  if (failed) return {};
  text.resize(got);
  CutAtNul(text);

  // `ModuleType="123"`: up to three characters after `ModuleType="`.
  const std::size_t at = text.find("ModuleType");
  if (at == std::string::npos || at + 12 >= text.size()) return {};
  return text.substr(at + 12, 3);
}

}  // namespace

CPosConverter::CBaseConverter::~CBaseConverter() = default;

void CPosConverter::CBaseConverter::Convert(const std::string&) {}

CPosConverter::CPosConverter() {
  AddConverter("GIRDST", std::make_unique<CGirdColmSTConverter>());
  AddConverter("COLMST", std::make_unique<CGirdColmSTConverter>());
  AddConverter("PADS", std::make_unique<CPadsConverter>());
  AddConverter("PADSKR", std::make_unique<CPadsKRConverter>());
  AddConverter("PADSMS", std::make_unique<CPadsMSConverter>());
  AddConverter("BAND", std::make_unique<CBandConverter>());
  AddConverter("CANT", std::make_unique<CCantConverter>());
  AddConverter("FLYT", std::make_unique<CFlytConverter>());
  for (const char* key : {"ROOF", "ROOFH1", "ROOFH2", "ROOFH3", "ROOFH4", "ROOFH5"})
    AddConverter(key, std::make_unique<CRoofConverter>());
  for (const char* key : {"ROOFH6", "ROOF88", "ROOF88H1", "ROOF88H2", "ROOF88H3", "ROOF88H4", "ROOF88H5", "ROOF88H6"})
    AddConverter(key, std::make_unique<CRoof88Converter>());
  AddConverter("CORB", std::make_unique<CCorbConverter>());
  AddConverter("MASN", std::make_unique<CMasnConverter>());
  AddConverter("AUGR", std::make_unique<CAugrConverter>());
  AddConverter("MASNDE", std::make_unique<CAugrConverter>());
  AddConverter("COLMSB", std::make_unique<CColmSBConverter>());
  AddConverter("COLMHO", std::make_unique<CColmHOConverter>());
  AddConverter("GIRDSB", std::make_unique<CGirdSBConverter>());
  AddConverter("GIRDHO", std::make_unique<CGirdHOConverter>());
  AddConverter("COLMB1", std::make_unique<CColmB1Converter>());
  AddConverter("COLMH1", std::make_unique<CColmH1Converter>());
  AddConverter("COLMS1", std::make_unique<CColmS1Converter>());
  AddConverter("MASNB1", std::make_unique<CMasnB1Converter>());
  AddConverter("RCDS", std::make_unique<CRcdsConverter>());
  AddConverter("PNCH", std::make_unique<CPnchConverter>());
  AddConverter("SLAB", std::make_unique<CSlabConverter>());
  AddConverter("FLEX", std::make_unique<CFlexConverter>());
  for (const char* key : {"KNOTAH", "KNOTBL", "KNOTDK", "KNOTLA", "KNOTSB", "KNOTVE", "KNOTZA"})
    AddConverter(key, std::make_unique<CKnotConverter>());
  AddConverter("RAILS1", std::make_unique<CRailConverter>());
  AddConverter("RAILS2", std::make_unique<CRailConverter>());
}

CPosConverter::~CPosConverter() = default;

bool CPosConverter::Convert(const std::string& path, const std::string& code, const std::string& moduleName,
                            const std::string& version) {
  const auto it = m_Converters.find(code + moduleName);
  if (it == m_Converters.end()) return false;
  it->second->m_strVersion = version;
  it->second->Convert(path);
  return true;
}

void CPosConverter::AddConverter(const std::string& key, std::unique_ptr<CBaseConverter> converter) {
  m_Converters[key] = std::move(converter);
}

CPosConverter& g_PosConverter() {
  static CPosConverter converter;
  return converter;
}

int ReadPosHeader(const std::string& path, std::string* code, std::string* moduleName, std::string* version) {
  std::string text = ReadHead(path, 128);
  CutAtNul(text);
  if (text.empty()) return 1;
  // The store writes UTF-8; bytes that are not are no document's header,
  // and hold none of the names.
  if (!TrimToUtf8(text)) text.clear();
  if (code) *code = ValueOf(text, "progname", 0);
  if (moduleName) *moduleName = ValueOf(text, "modulename", 0);
  if (version) {
    const std::size_t root = text.find("root");
    *version = ValueOf(text, "version", root == std::string::npos ? 0 : root);
  }
  return 1;
}

std::string ReadOldPosCode(const std::string& path) {
  // Windows-1252 bytes, one character each, until the code is cut out.
  std::string text = ReadHead(path, 88);
  CutAtNul(text);
  const std::size_t lineEnd = text.find_first_of("\r\n");
  if (lineEnd != std::string::npos) text.resize(lineEnd);

  std::string code;
  const std::size_t apostrophe = text.find('\'');
  const std::size_t dash = text.find('-');
  if (apostrophe != std::string::npos)
    code = text.substr(apostrophe + 1, 7);
  else if (dash != std::string::npos && dash >= 2)
    code = text.substr(dash - 2, 7);
  else if (text.find("SPCF") != std::string::npos)
    code = "KV-SPCF";

  // Variants that the classic programs store under their own file code.
  static const struct {
    const char* fileCode;
    const char* code;
  } kVariants[] = {{"PAMS", "KV-PADS/MS"}, {"GDBT", "KV-GIRD/BT"}, {"GDCH", "KV-GIRD/CH"}, {"GDSC", "KV-GIRD/SC"},
                   {"COUD", "KV-COLM/UD"}, {"CLZ2", "KV-COLM/Z2"}, {"DISC", "KV-PADS/KR"}};
  if (code.size() >= 4) {
    const std::string tail = code.substr(code.size() - 4);
    for (const auto& v : kVariants)
      if (EqualsIgnoringAsciiCase(tail, v.fileCode)) return v.code;
  }
  return pile::Cp1252ToUtf8(code);  // classic files are Windows-1252 text
}

int ReadArchiveModuleType(const std::string& path) {
  const std::filesystem::path native = pile::FromStoredPath(path);
  // The zip reader would wait on a pipe for a writer: regular files only.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(native, ec)) return 0;
  unzFile zip = unzOpen(native.c_str());
  if (!zip) return 0;
  unz_global_info global;
  if (unzGetGlobalInfo(zip, &global) != UNZ_OK) {
    unzClose(zip);
    return 0;
  }

  std::string value;
  for (int rc = UNZ_OK; rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    // The reader cuts a longer name to the buffer without ending it.
    char name[kArchiveNameBuffer + 1];
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, name, kArchiveNameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    std::string entry(name, std::min<unsigned long>(info.size_filename, kArchiveNameBuffer));
    CutAtNul(entry);
    if (entry.size() < 10 || entry.compare(0, 4, "Zbim") != 0) {
      unzCloseCurrentFile(zip);
      continue;
    }
    value = ReadMemberModuleType(zip);
    break;
  }
  unzClose(zip);
  return LeadingInt(value);
}
