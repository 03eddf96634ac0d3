// Saving a file so that a failure never leaves it half written:
// write beside it, flush, rename over it.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace pile {

enum class Durability {
  Fsync,   // fsync the new file and its folder: survives a power cut (users' files)
  NoSync,  // rename only: atomic against crashes of this process, not of the machine
};

// Writes the bytes to `target` atomically. On failure the old file is
// untouched, no temporary file stays behind, and `error` says why.
bool WriteFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     Durability durability = Durability::Fsync, std::string* error = nullptr);

// Reads a whole file; false when it cannot be opened or read.
bool ReadFileBytes(const std::filesystem::path& path, std::string& out);

}  // namespace pile
