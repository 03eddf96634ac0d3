// Byte helpers of the geometry stream format.
#include "geometry/GeoStream.h"

#include <bit>
#include <istream>
#include <ostream>

namespace pile::geo {

std::size_t FileSource::Take(void* dst, std::size_t n) {
  // Zero stands for no file, end of file and read error alike; TakeExact turns each into a
  // failure.
  if (!file_ || n == 0) return 0;
  return std::fread(dst, 1, n, file_);
}

std::optional<std::uint64_t> FileSource::Remaining() {
  // No file means nothing is left, a known 0; nullopt means the length cannot be told.
  if (!file_) return 0;
  long here = std::ftell(file_);
  if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return std::nullopt;
  long end = std::ftell(file_);
  // The position must be restored, or the next Take would start at the end.
  if (std::fseek(file_, here, SEEK_SET) != 0 || end < here) return std::nullopt;
  return static_cast<std::uint64_t>(end - here);
}

std::size_t StreamSource::Take(void* dst, std::size_t n) {
  // A read cut short by the end sets the stream's fail state, so later calls stop here.
  if (n == 0 || !in_.good()) return 0;
  in_.read(static_cast<char*>(dst), static_cast<std::streamsize>(n));
  return static_cast<std::size_t>(in_.gcount());
}

std::optional<std::uint64_t> StreamSource::Remaining() {
  if (!in_.good()) return 0;
  std::streampos here = in_.tellg();
  if (here == std::streampos(-1)) return std::nullopt;
  in_.seekg(0, std::ios::end);
  std::streampos end = in_.tellg();
  in_.seekg(here);
  if (end == std::streampos(-1) || !in_.good() || end < here) {
    // seekg does nothing on a failed stream, so the state is cleared before going back.
    in_.clear();
    in_.seekg(here);
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(end - here);
}

bool TakeExact(Source& src, void* dst, std::size_t n) {
  std::size_t got = 0;
  auto* p = static_cast<unsigned char*>(dst);
  // Take may deliver fewer bytes than asked, so the rest is requested again. After a failure the
  // bytes already read stay consumed and dst is partly filled.
  while (got < n) {
    std::size_t k = src.Take(p + got, n - got);
    if (k == 0) return false;
    got += k;
  }
  return true;
}

void AppendDouble(std::string& bytes, double value) {
  auto bits = std::bit_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

void AppendInt32(std::string& bytes, std::int32_t value) {
  // Shifting picks the bytes by value, lowest first, whatever the machine's own order: 258 is
  // stored as 2, 1, 0, 0. The unsigned copy keeps negative values well defined.
  auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

double LoadDouble(const unsigned char* p) {
  // p must point to 8 readable bytes; it needs no alignment, as they are taken singly.
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

std::int32_t LoadInt32(const unsigned char* p) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

bool PutBytes(std::FILE* file, const std::string& bytes) {
  if (!file) return false;
  // An empty buffer succeeds, but only with a file to write to.
  if (bytes.empty()) return true;
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool PutBytes(std::ostream& out, const std::string& bytes) {
  if (!out.good()) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Success means the stream took the bytes; flushing is left to the caller.
  return out.good();
}

}  // namespace pile::geo
