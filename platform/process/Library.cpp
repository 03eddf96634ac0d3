// Loading libraries by the suite's names with dlopen.
#include <dlfcn.h>

#include <cctype>
#include <string_view>
#include <utility>

#include "platform/base/Env.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"

namespace fs = std::filesystem;

namespace pile::process {
namespace {

bool EndsWithDll(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".dll";
}

}  // namespace

// The suffix matches in any case and only the last component changes: sub/Foo.DLL becomes
// sub/libFoo.so, then is placed under the program's directory.
fs::path ResolveLibraryPath(std::string_view name) {
  fs::path p = FromStoredPath(name);
  const std::string file = p.filename().string();
  if (EndsWithDll(file)) p.replace_filename("lib" + file.substr(0, file.size() - 4) + ".so");
  if (p.is_relative()) p = env::ProgramDir() / p;
  return p.lexically_normal();
}

Library::~Library() { Close(); }

// The source is left null, so its destructor cannot close the handle taken here.
Library::Library(Library&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Library& Library::operator=(Library&& other) noexcept {
  // Without this test a self-move would close the library it is meant to keep.
  if (this != &other) {
    Close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Library Library::Open(std::string_view name, std::string* error) {
  const fs::path path = ResolveLibraryPath(name);
  // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL keeps
  // the symbols out of the global scope that FindInProgram searches.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle && error) {
    // dlerror may return null, so the path then serves as the message. After a failure the
    // returned Library holds null and Symbol gives null.
    const char* why = ::dlerror();
    *error = why ? why : path.string();
  }
  return Library(handle);
}

void* Library::Symbol(const char* name) const {
  if (!handle_ || !name) return nullptr;
  return ::dlsym(handle_, name);
}

void Library::Close() {
  // The member is cleared as the handle is passed on, so a second Close does nothing.
  if (handle_) ::dlclose(std::exchange(handle_, nullptr));
}

namespace {

bool IsHexNumber(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // A lone 0x keeps its x and so fails the digit test below.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) s.remove_prefix(2);
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

void* FindInProgram(const char* name) {
  if (!name || !*name || IsHexNumber(name)) return nullptr;
  return ::dlsym(RTLD_DEFAULT, name);
}

}  // namespace pile::process
