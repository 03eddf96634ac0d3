// Storage for the many small cell objects of a grid: a 16-byte text that
// keeps up to 15 bytes inline, and a pool of fixed-size blocks for cell
// objects, so that a table of a million cells costs little more than its
// texts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pile {

// A NUL-terminated UTF-8 text. Up to 15 bytes live inside the object; the
// last inline byte holds 15 minus the length, so a 15-byte text ends in
// its own terminator. Longer texts live in one heap block, marked by a
// last byte of 0x80.
class CellText {
 public:
  CellText() { Reset(); }
  ~CellText() { Release(); }
  CellText(const CellText&) = delete;
  CellText& operator=(const CellText&) = delete;

  const char* c_str() const { return IsHeap() ? m_heap.ptr : m_inline; }
  std::size_t size() const { return IsHeap() ? m_heap.len : static_cast<std::size_t>(kInline - Tag()); }
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {c_str(), size()}; }

  // Takes the text up to its first NUL.
  void Assign(std::string_view s);
  void Clear() {
    Release();
    Reset();
  }
  void Swap(CellText& other) {
    char tmp[16];
    std::memcpy(tmp, m_inline, 16);
    std::memcpy(m_inline, other.m_inline, 16);
    std::memcpy(other.m_inline, tmp, 16);
  }

 private:
  static constexpr int kInline = 15;
  static constexpr unsigned char kHeapTag = 0x80;
  unsigned char Tag() const { return static_cast<unsigned char>(m_inline[kInline]); }
  bool IsHeap() const { return Tag() == kHeapTag; }
  void Release();
  void Reset() {
    std::memset(m_inline, 0, sizeof m_inline);
    m_inline[kInline] = static_cast<char>(kInline);
  }

  union {
    char m_inline[16];
    struct {
      char* ptr;
      std::uint32_t len;
      char pad[3];
      char tag;
    } m_heap;
  };
};
static_assert(sizeof(CellText) == 16);

// Fixed-size blocks carved from 64 KiB slabs; a slab goes back to the
// system once its last block is freed. Used on the window thread only.
// Builds with AddressSanitizer use plain new and delete, so that a freed
// cell is still caught when it is touched.
namespace cellpool {
void* Allocate(std::size_t size);
void Free(void* p, std::size_t size);
// Bytes the slabs hold now (for benchmarks and tests).
std::size_t SlabBytes();
}  // namespace cellpool

}  // namespace pile
