// Appending time-stamped lines to log files.
#include "foundation/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <thread>

#include <fmt/format.h>

#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"

namespace pile {

std::string LogStamp(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(when.time_since_epoch());
  const std::time_t secs = static_cast<std::time_t>(floor<seconds>(ms).count());
  const int milli = static_cast<int>(ms.count() - floor<seconds>(ms).count() * 1000);
  std::tm t{};
  gmtime_r(&secs, &t);
  return fmt::format("[{:02d}.{:02d}.{:04d} / {:02d}:{:02d}:{:02d}:{:04d}]", t.tm_mday, t.tm_mon + 1,
                     t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, milli);
}

}  // namespace pile

void AppendLogLine(const std::string& filePath, const std::string& text) {
  const std::string path = pile::FromStoredPath(filePath).string();
  constexpr int kAttempts = 10;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Waiting helps only while the file is busy; a missing folder or a
      // read-only installation stays so, and start-up must not wait for it.
      const bool transient = errno == EINTR || errno == EAGAIN || errno == EBUSY || errno == ETXTBSY ||
                             errno == EMFILE || errno == ENFILE;
      if (!transient) return;
      continue;
    }
    // One write per line, so lines of several processes never interleave.
    const std::string line = pile::LogStamp(std::chrono::system_clock::now()) + " " + text + "\n";
    pile::WriteAll(fd, line);
    ::close(fd);
    return;
  }
}
