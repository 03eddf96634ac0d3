// The raw byte format of the geometry classes: little-endian binary64 and
// int32 values, written through one buffer and read through one source
// interface, so that C files and C++ streams carry the same bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <optional>
#include <string>

namespace pile::geo {

// Where the stream operations take their bytes from.
class Source {
 public:
  virtual ~Source() = default;
  // Reads up to n bytes into dst; returns how many were read.
  virtual std::size_t Take(void* dst, std::size_t n) = 0;
  // Bytes left before the end, when the stream can tell (seekable files).
  virtual std::optional<std::uint64_t> Remaining() = 0;
};

class FileSource final : public Source {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  std::size_t Take(void* dst, std::size_t n) override;
  std::optional<std::uint64_t> Remaining() override;

 private:
  std::FILE* file_;
};

class StreamSource final : public Source {
 public:
  explicit StreamSource(std::istream& in) : in_(in) {}
  std::size_t Take(void* dst, std::size_t n) override;
  std::optional<std::uint64_t> Remaining() override;

 private:
  std::istream& in_;
};

// Exactly n bytes or failure.
bool TakeExact(Source& src, void* dst, std::size_t n);

void AppendDouble(std::string& bytes, double value);
void AppendInt32(std::string& bytes, std::int32_t value);
double LoadDouble(const unsigned char* p);
std::int32_t LoadInt32(const unsigned char* p);

// Writes the whole buffer; false when the stream refused any of it.
bool PutBytes(std::FILE* file, const std::string& bytes);
bool PutBytes(std::ostream& out, const std::string& bytes);

}  // namespace pile::geo
