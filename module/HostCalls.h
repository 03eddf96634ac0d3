// The host side of the module protocol: loading the module library and
// building call documents ("action", "numOfParams", "NotImplementedWarning",
// one "param" child per parameter with "num", "type" and "value").
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "module/HostTypes.h"

namespace pile::host {

class Module {
 public:
  Module() = default;
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads the library (kept loaded until the process ends) and finds
  // "interfaceFunc"; false with a message when either fails.
  bool Load(const std::filesystem::path& library, std::string& error);
  std::intptr_t Call(TD_HANDLE callDocument) const { return entry_ ? entry_(callDocument) : 0; }

 private:
  void* handle_ = nullptr;
  InterfaceFuncPtr entry_ = nullptr;
};

// A call document, closed when it goes.
class CallDocument {
 public:
  explicit CallDocument(const char* action, bool warnIfUnknown = true);
  ~CallDocument();
  CallDocument(const CallDocument&) = delete;
  CallDocument& operator=(const CallDocument&) = delete;

  // Appends parameter number "numOfParams" and counts it.
  CallDocument& Add(const char* type, std::int64_t value);
  template <typename T>
  CallDocument& Add(const char* type, T* address) {
    return Add(type, static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(address)));
  }
  TD_HANDLE Handle() const { return doc_; }

 private:
  TD_HANDLE doc_ = 0;
};

}  // namespace pile::host
