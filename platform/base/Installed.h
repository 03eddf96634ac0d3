// The one implementation of an interface that a higher layer installs for a
// lower one (the window layer for the position data, a test for the code it
// drives). Not owned; null until installed.
#pragma once
#include <utility>

namespace pile {

template <class Interface>
class Installed {
 public:
  // Installs `impl` (null for none); returns the one installed before.
  static Interface* Set(Interface* impl) { return std::exchange(Slot(), impl); }
  static Interface* Get() { return Slot(); }

 private:
  static Interface*& Slot() {
    static Interface* installed = nullptr;
    return installed;
  }
};

}  // namespace pile
