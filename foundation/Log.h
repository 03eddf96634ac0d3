// The writer of time-stamped log lines ("startup.log" and the catalogues'
// and debug printers' own files).
#pragma once
#include <chrono>
#include <string>

// Appends "[dd.mm.yyyy / hh:mm:ss:mmmm] text\n" (UTC) to the file. The file
// is opened and closed for every line, so several processes may share it;
// while it is busy the line is tried 10 times, 20 ms apart; then, or at once
// when the file cannot be written at all (missing folder, no permission),
// the line is dropped without a message. The path may be given in the stored form
// (backslashes, drive letter).
void AppendLogLine(const std::string& filePath, const std::string& text);

namespace pile {

// The stamp that begins a log line, for the given moment in UTC:
// "[%02d.%02d.%04d / %02d:%02d:%02d:%04d]".
std::string LogStamp(std::chrono::system_clock::time_point when);

}  // namespace pile
