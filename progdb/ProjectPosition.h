// Opening another position of the same project by its name. Positions of a
// project lie in one folder; a name is resolved in the folder of the asking
// position's own document file, never in the process's current folder, and
// a name that could reach outside that folder is refused.
#pragma once
#include <string_view>

#include "platform/docstore/TREEDOC.h"

enum class ProjectPositionError {
  None,
  InvalidName,  // empty, absolute, or holding "/", "\", "..", or a drive "X:"
  NoFolder,     // the asking document has no file
  NotFound,     // no such position file, or it could not be opened
};

// Whether `name` may name a position of the project: not empty, no "/" or
// "\", no ".." and no drive letter.
bool IsProjectPositionName(std::string_view name);

// Opens name + ".kvx" in the folder of `ownDoc`'s file; where that does not
// exist, the file of that name whose extension is ".kvx" in any case (the
// first in name order when there are several). Returns the open document,
// which the caller closes, or 0 with the reason in `why`.
TD_HANDLE OpenProjectPosition(TD_HANDLE ownDoc, std::string_view name,
                              ProjectPositionError* why = nullptr);
