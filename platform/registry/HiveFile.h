// The tree of one registry root and its text file.
//
//   pile registry hive 1
//   # comment lines and blank lines are ignored
//   []                                        the root key itself
//   @written=2024-05-01T10:11:12.0000000Z
//
//   [software\TEVO\HomeSYS]                   full path, original spelling
//   @class="..."                              only when not empty
//   @written=2024-05-01T10:11:12.1234567Z     last write time, UTC
//   "ProjectDir"=string:"C:\Projekte"         type 1, text plus its zero byte
//   "CreatePosWithVText"=dword:1              type 4, exactly 4 bytes
//   "projectLRU"=multi-string:"a","b"         type 7, each text plus zero, plus zero
//   "blob"=binary:0a0bff                      type 3, hex
//   "odd"=type-11:0102                        any other type or shape, hex
//
// Texts are quoted; %, " and control characters appear as %XX (see
// RegText.h), so every value parses back to exactly its bytes. A value of
// type 1, 4 or 7 whose bytes do not have that type's shape is written in
// the raw form with its type number. Keys are written parents first,
// sub-keys in the order of their folded names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegStore.h"

namespace pile::reg {

struct HiveValue {
  std::string name;
  std::uint32_t type = REG_NONE;
  std::string data;
};

struct HiveKey {
  std::string name;    // as first written
  std::string folded;  // FoldCase(name), the sort and lookup key
  std::string className;
  FileTime written = 0;
  std::vector<HiveValue> values;  // in the order first written
  std::vector<HiveKey> subKeys;   // sorted by `folded`

  HiveKey* FindSubKey(std::string_view name);
  const HiveKey* FindSubKey(std::string_view name) const;
  // Inserts a new sub-key at its sorted place (the name must not exist yet).
  HiveKey& AddSubKey(std::string_view name);
  HiveValue* FindValue(std::string_view name);
  const HiveValue* FindValue(std::string_view name) const;
};

std::string WriteHive(const HiveKey& root);

// Parses a hive file. On failure `error` says where and why ("line 7: ...")
// and `root` is left as it was. An empty file is an empty hive.
bool ParseHive(std::string_view text, HiveKey& root, std::string& error);

// "2024-05-01T10:11:12.1234567Z" and back.
std::string FormatFileTime(FileTime t);
bool ParseFileTime(std::string_view text, FileTime& t);

}  // namespace pile::reg
