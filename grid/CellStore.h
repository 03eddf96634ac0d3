// Storage for the many small cell objects of a grid: a 12-byte text that
// keeps up to 11 bytes inline, a 4-byte handle to the rarely used extra
// properties of a cell, and a pool of fixed-size blocks for cell objects,
// so that a table of a million cells costs little more than its texts.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

namespace pile {

// A NUL-terminated UTF-8 text. Up to 11 bytes live inside the object; the
// last byte holds 11 minus the length, so an 11-byte text ends in its own
// terminator. A longer text lives in one heap block (its length, the
// bytes, a NUL) whose address the first eight bytes hold; the last byte
// is then 0x80.
class CellText {
 public:
  CellText() { Reset(); }
  ~CellText() { Release(); }
  CellText(const CellText&) = delete;
  CellText& operator=(const CellText&) = delete;

  const char* c_str() const { return IsHeap() ? Block() + sizeof(std::uint32_t) : m_bytes; }
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  std::string_view view() const { return {c_str(), size()}; }

  // Takes the text up to its first NUL.
  void Assign(std::string_view s);
  void Clear() {
    Release();
    Reset();
  }
  void Swap(CellText& other) {
    char tmp[sizeof m_bytes];
    std::memcpy(tmp, m_bytes, sizeof m_bytes);
    std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
    std::memcpy(other.m_bytes, tmp, sizeof m_bytes);
  }

 private:
  static constexpr int kInline = 11;
  static constexpr unsigned char kHeapTag = 0x80;
  unsigned char Tag() const { return static_cast<unsigned char>(m_bytes[kInline]); }
  bool IsHeap() const { return Tag() == kHeapTag; }
  char* Block() const {
    char* p;
    std::memcpy(&p, m_bytes, sizeof p);
    return p;
  }
  void Release();
  void Reset() {
    std::memset(m_bytes, 0, sizeof m_bytes);
    m_bytes[kInline] = static_cast<char>(kInline);
  }

  char m_bytes[12];
};
static_assert(sizeof(CellText) == 12 && alignof(CellText) == 1);

// A 4-byte handle to an object of T kept in a table of the process, for
// the properties few cells have: most cells pay 4 bytes instead of a
// pointer. Used on the window thread only.
template <typename T>
class PooledRef {
 public:
  PooledRef() = default;
  ~PooledRef() { reset(); }
  PooledRef(const PooledRef&) = delete;
  PooledRef& operator=(const PooledRef&) = delete;

  explicit operator bool() const { return m_index != 0; }
  T* get() const { return m_index ? Slots()[m_index - 1].get() : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }

  // The object, made when there is none.
  T& make() {
    if (!m_index) {
      auto& table = Slots();
      auto& unused = Unused();
      if (!unused.empty()) {
        table[unused.back() - 1] = std::make_unique<T>();
        m_index = unused.back();
        unused.pop_back();
      } else {
        if (table.size() >= 0xFFFFFFFEu) throw std::bad_alloc();
        table.push_back(std::make_unique<T>());
        m_index = static_cast<std::uint32_t>(table.size());
      }
    }
    return *get();
  }
  void reset() {
    if (!m_index) return;
    const std::uint32_t index = m_index;
    m_index = 0;
    Slots()[index - 1].reset();
    try {
      Unused().push_back(index);
    } catch (const std::bad_alloc&) {
      // The slot is not used again; nothing else is lost.
    }
  }

 private:
  static std::vector<std::unique_ptr<T>>& Slots() {
    static std::vector<std::unique_ptr<T>> table;
    return table;
  }
  static std::vector<std::uint32_t>& Unused() {
    static std::vector<std::uint32_t> unused;
    return unused;
  }
  std::uint32_t m_index = 0;
};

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
