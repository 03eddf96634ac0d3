// The section library's records as bytes, the way database rows and cache
// documents store them: field by field, little-endian, whatever the host's
// layout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sections/ZPW.h"

namespace pile::sections {

class ByteWriter {
 public:
  void Double(double d);
  void Int32(std::int32_t v);
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

// Reads within its bytes: a field that reaches past the end reads 0.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  double Double();
  std::int32_t Int32();
  std::size_t Left() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

std::string GqsBytes(const GqsValues& g);
std::string SqsBytes(const SqsValues& s);
std::string PointBytes(const std::vector<ZPWdefDrawPt>& points);

// At most the record's size is read; fields beyond the bytes stay 0.
GqsValues GqsFromBytes(std::string_view bytes);
SqsValues SqsFromBytes(std::string_view bytes);
// Whole 24-byte points only; a tail shorter than a point is left out.
std::vector<ZPWdefDrawPt> PointsFromBytes(std::string_view bytes);

}  // namespace pile::sections
