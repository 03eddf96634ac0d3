// The host side of the module protocol: loading the module and building
// call documents.
#include "module/HostCalls.h"

#include <dlfcn.h>

#include "platform/base/PathEdge.h"

namespace pile::host {

Module::~Module() {
  if (handle_) ::dlclose(handle_);
}

bool Module::Load(const std::filesystem::path& library, std::string& error) {
  // A module stays loaded for the life of the host process, as the suite's
  // hosts keep theirs: its global owners (catalogues, databases) let go of
  // what they hold at process exit, not when the library is closed.
  // A library that is not there or not readable is named in German; the
  // loader's own words say what else went wrong (a missing dependency).
  if (const std::string why = pile::ReadableFileProblem(library); !why.empty()) {
    error = "Das Modul " + library.string() + " kann nicht geladen werden: " + why;
    return false;
  }
  handle_ = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle_) {
    const char* why = ::dlerror();
    error = "Das Modul " + library.string() + " kann nicht geladen werden" +
            (why ? std::string(": ") + why : std::string());
    return false;
  }
  entry_ = reinterpret_cast<InterfaceFuncPtr>(::dlsym(handle_, "interfaceFunc"));
  if (!entry_) {
    error = "Das Modul " + library.string() + " hat keine Funktion \"interfaceFunc\"";
    return false;
  }
  return true;
}

CallDocument::CallDocument(const char* action, bool warnIfUnknown) {
  doc_ = TREEDOC_CreateDoc("dummy");
  TD_HANDLE root = TREEDOC_GetRootElement(doc_);
  TREEDOC_SetString(root, "action", action);
  TREEDOC_SetInt(root, "numOfParams", 0);
  if (warnIfUnknown) TREEDOC_SetInt(root, "NotImplementedWarning", 1);
}

CallDocument::~CallDocument() {
  if (doc_) TREEDOC_CloseDoc(doc_);
}

CallDocument& CallDocument::Add(const char* type, std::int64_t value) {
  TD_HANDLE root = TREEDOC_GetRootElement(doc_);
  const int n = TREEDOC_GetInt(root, "numOfParams");
  TD_HANDLE param = TREEDOC_AddChildElement(root, "param");
  TREEDOC_SetInt(param, "num", n);
  TREEDOC_SetString(param, "type", type);
  TREEDOC_SetInt64(param, "value", value);
  TREEDOC_SetInt(root, "numOfParams", n + 1);
  return *this;
}

}  // namespace pile::host
