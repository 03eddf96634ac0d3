// The converter table and the readers of position-file headers.
#include "PosConverter.h"

#include <strings.h>

#include <fstream>

#include "PathEdge.h"

namespace {

// Up to `limit` bytes from the start of the file, as text up to the first
// NUL byte; "" when the file cannot be read.
std::string ReadHead(const std::string& path, std::size_t limit) {
  std::ifstream in(pile::FromStoredPath(path), std::ios::binary);
  if (!in) return {};
  std::string bytes(limit, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(limit));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  const std::size_t nul = bytes.find('\0');
  if (nul != std::string::npos) bytes.resize(nul);
  return bytes;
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

}  // namespace

CPosConverter::CBaseConverter::~CBaseConverter() = default;

void CPosConverter::CBaseConverter::Convert(const std::string&) {}

// The converters of the older modules join this table as they are built.
CPosConverter::CPosConverter() = default;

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
  const std::string text = ReadHead(path, 128);
  if (text.empty()) return 1;
  if (code) *code = ValueOf(text, "progname", 0);
  if (moduleName) *moduleName = ValueOf(text, "modulename", 0);
  if (version) {
    const std::size_t root = text.find("root");
    *version = ValueOf(text, "version", root == std::string::npos ? 0 : root);
  }
  return 1;
}

std::string ReadOldPosCode(const std::string& path) {
  std::string text = ReadHead(path, 88);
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
      if (strcasecmp(tail.c_str(), v.fileCode) == 0) return v.code;
  }
  return code;
}
