// What the section objects and the database files of the section library
// share: the handle counter and lock, the section objects, the log line
// writer and the little-endian byte records of the database.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/sections/SectionCalc.h"
#include "platform/sections/ZPW.h"

namespace pile::sections::detail {

struct WallLine {
  ZPWdefWLine line;
  int group = 0;
  double param = 0;
};

struct SectionObject {
  std::vector<ZPWdefDrawPt> outline;
  std::vector<WallLine> lines;
  StandardShape shape;
  bool calculated = false;
  calc::Result result;

  void Changed() { calculated = false; }
  std::vector<ZPWdefWLine> Lines() const;
};

// The one lock of the library; every public call holds it.
std::mutex& Lock();
// A fresh handle, never given out before in this process; -1 when they
// have run out.
int NewHandle();
// The section object of a handle; null when it is none (lock held).
SectionObject* FindSection(int section);

void Log(const std::string& line);

// Opens a database held in memory (read only), as a file would be opened;
// for tools that check arbitrary bytes.
int OpenDatabaseBytes(const std::string& bytes);

// ---- Stored records: little-endian, field by field ------------------------

inline constexpr std::size_t kPointBytes = 24;
inline constexpr std::size_t kPlateBytes = 96;

std::string EncodePoints(const std::vector<ZPWdefDrawPt>& points);
std::string EncodePlates(const std::vector<WallLine>& lines);
// False when the length is not a multiple of the record size, the count is
// above the limit or a value is not finite.
bool DecodePoints(std::string_view bytes, std::vector<ZPWdefDrawPt>* points);
bool DecodePlates(std::string_view bytes, std::vector<WallLine>* lines);

}  // namespace pile::sections::detail
