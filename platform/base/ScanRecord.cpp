// The process's one record of folders looked through.
#include "platform/base/ScanRecord.h"

#include <mutex>
#include <set>
#include <string>

extern "C" __attribute__((visibility("default"))) int PILE_FirstScanOfFolder(const char* folder) {
  static std::mutex mutex;
  static std::set<std::string> scanned;
  const std::lock_guard<std::mutex> lock(mutex);
  return scanned.insert(folder).second ? 1 : 0;
}
