// Opening the position file a command names: every way a path or a file can
// be unfit is refused with the reason, before the module sees the document.
#pragma once
#include <string>

#include "platform/docstore/TREEDOC.h"

namespace pile::host {

enum class PositionUse {
  Read,       // identification and stored results
  Calculate,  // the module reads and rewrites the input
};

// The temporary files that commands killed while saving left beside a
// readable position, its report and its pictures are removed first
// (RemoveStaleFilesOfPosition). The open document, or 0 with `why` saying
// what is wrong: the path cannot
// be read (with the system's reason), the file is no document of the store,
// the program database knows no such program or it belongs to another
// module; for a calculation also a missing or a second "input" element,
// which the next save would fill with defaults or drop.
TD_HANDLE OpenPositionFile(const std::string& path, PositionUse use, std::string& why);

}  // namespace pile::host
