// The rich-text kit's settings store: the few texts the kit keeps for its
// callers (viewer program, report template, customer lines), in one text
// file beside the registry's hive files.
#pragma once
#include <filesystem>
#include <string>

// `verbKey` is "gets/KEY" or "sets/KEY"; the verb is not part of the key, so
// both reach the same entry. A key without either verb is read.
// - "gets/KEY": when KEY is stored, `inOut` receives its text and the result
//   is true; otherwise `inOut` keeps the caller's default and the result is
//   false.
// - "sets/KEY": stores `inOut` under KEY; false (and the file untouched) when
//   the store is damaged or cannot be written.
// Keys compare without regard to case and keep the spelling first written.
// Every call reads the file again, so texts stored by another process are
// seen; writes replace the file atomically and durably.
bool RTFKIT_Settings(const std::string& verbKey, std::string& inOut);

namespace pile::rtfkit {

// The file: "RTFKIT.settings.txt" in pile::env::RegistryDir().
std::filesystem::path SettingsPath();

}  // namespace pile::rtfkit
