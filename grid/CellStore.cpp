// Inline-or-heap cell texts and the block pool of cell objects.
#include "grid/CellStore.h"

#include <cstdlib>
#include <new>

namespace pile {

// Keeps short cell texts inside their own 12 bytes and longer ones in a single malloc block, and
// hands out memory for cell objects from aligned slabs. The last byte of a text tells the two
// forms apart, so it is read before the other bytes are interpreted. Allocate takes a block from
// the first slab listed for its size class; Free finds the slab from the block's address and lists
// it again if it had been full. The slab lists and the counter are globals without a lock.
void CellText::Release() {
  if (IsHeap()) std::free(Block());
}

std::size_t CellText::size() const {
  if (!IsHeap()) return static_cast<std::size_t>(kInline - Tag());
  std::uint32_t length;
  std::memcpy(&length, Block(), sizeof length);
  return length;
}

void CellText::Assign(std::string_view s) {
  const std::size_t nul = s.find('\0');
  if (nul != std::string_view::npos) s = s.substr(0, nul);
  if (s.size() <= static_cast<std::size_t>(kInline)) {
    char buf[sizeof m_bytes];
    std::memset(buf, 0, sizeof buf);
    std::memcpy(buf, s.data(), s.size());
    buf[kInline] = static_cast<char>(kInline - static_cast<int>(s.size()));
    // The new bytes are already copied, so s may be a view of this very text.
    Release();
    std::memcpy(m_bytes, buf, sizeof buf);
    return;
  }
  // The block stores its length in 32 bits, so a longer text is refused before anything changes.
  if (s.size() > 0xFFFFFFFEu) throw std::bad_alloc();
  const auto length = static_cast<std::uint32_t>(s.size());
  char* p = static_cast<char*>(std::malloc(sizeof length + s.size() + 1));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, &length, sizeof length);
  std::memcpy(p + sizeof length, s.data(), s.size());
  p[sizeof length + s.size()] = '\0';
  Release();
  std::memcpy(m_bytes, &p, sizeof p);
  m_bytes[kInline] = static_cast<char>(kHeapTag);
}

namespace cellpool {

#if defined(PILE_SANITIZED)

void* Allocate(std::size_t size) { return ::operator new(size); }
void Free(void* p, std::size_t) { ::operator delete(p); }
std::size_t SlabBytes() { return 0; }

#else

namespace {

constexpr std::size_t kSlabBytes = 64 * 1024;
constexpr std::size_t kMaxBlock = 256;
constexpr std::size_t kClasses = kMaxBlock / 8 + 1;

struct Slab {
  Slab* prev;
  Slab* next;
  void* freeList;
  char* bump;
  char* end;
  std::size_t used;
  std::size_t blockSize;
};

Slab* g_partial[kClasses] = {};
std::size_t g_slabCount = 0;

void Unlink(std::size_t cls, Slab* s) {
  if (s->prev)
    s->prev->next = s->next;
  else if (g_partial[cls] == s)
    g_partial[cls] = s->next;
  if (s->next) s->next->prev = s->prev;
  s->prev = s->next = nullptr;
}

void PushFront(std::size_t cls, Slab* s) {
  s->prev = nullptr;
  s->next = g_partial[cls];
  if (s->next) s->next->prev = s;
  g_partial[cls] = s;
}

// Full means no freed block and no room for another whole one at bump.
bool IsFull(const Slab* s) { return !s->freeList && s->bump + s->blockSize > s->end; }

}  // namespace

void* Allocate(std::size_t size) {
  if (size == 0 || size > kMaxBlock) return ::operator new(size);
  // Sizes 41 to 48 all give class 6, whose blocks have 48 bytes.
  const std::size_t cls = (size + 7) / 8;
  Slab* s = g_partial[cls];
  if (!s) {
    // Aligning a slab to its own size lets Free mask a block's address down to the header.
    void* mem = std::aligned_alloc(kSlabBytes, kSlabBytes);
    if (!mem) throw std::bad_alloc();
    s = static_cast<Slab*>(mem);
    s->prev = s->next = nullptr;
    s->freeList = nullptr;
    s->blockSize = cls * 8;
    s->bump = static_cast<char*>(mem) + ((sizeof(Slab) + 15) / 16) * 16;
    s->end = static_cast<char*>(mem) + kSlabBytes;
    s->used = 0;
    ++g_slabCount;
    PushFront(cls, s);
  }
  void* block;
  if (s->freeList) {
    block = s->freeList;
    s->freeList = *static_cast<void**>(block);
  } else {
    block = s->bump;
    s->bump += s->blockSize;
  }
  ++s->used;
  // Full slabs leave the list, so the head of a list can serve the next request unchecked.
  if (IsFull(s)) Unlink(cls, s);
  return block;
}

void Free(void* p, std::size_t size) {
  if (!p) return;
  // The size must be the one given to Allocate, since it selects both the way of freeing and the
  // class.
  if (size == 0 || size > kMaxBlock) {
    ::operator delete(p);
    return;
  }
  const std::size_t cls = (size + 7) / 8;
  Slab* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(kSlabBytes - 1));
  // Asked before the block joins the free list, because afterwards the slab no longer looks full.
  const bool wasFull = IsFull(s);
  *static_cast<void**>(p) = s->freeList;
  s->freeList = p;
  --s->used;
  if (wasFull) PushFront(cls, s);
  // An empty slab is kept only while it is the class's last one, so that
  // one cell made and dropped again and again does not churn slabs.
  if (s->used == 0 && (s->prev || s->next)) {
    Unlink(cls, s);
    std::free(s);
    --g_slabCount;
  }
}

std::size_t SlabBytes() { return g_slabCount * kSlabBytes; }

#endif

}  // namespace cellpool
}  // namespace pile
