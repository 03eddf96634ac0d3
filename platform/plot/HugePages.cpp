// Huge-page memory.
#include "platform/plot/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace pile::plot {

size_t HugeSize(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

void* MapHuge(size_t size) {
  char* const base =
      static_cast<char*>(mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  if (base == MAP_FAILED) throw std::bad_alloc();
  // Mapped with a huge page to spare: what lies before the boundary and
  // after the size goes back.
  char* const at = base + (kHugePage - reinterpret_cast<std::uintptr_t>(base) % kHugePage) % kHugePage;
  if (at != base) munmap(base, static_cast<size_t>(at - base));
  munmap(at + size, static_cast<size_t>(base + kHugePage - at));
  madvise(at, size, MADV_HUGEPAGE);
  return at;
}

void UnmapHuge(void* p, size_t size) { munmap(p, size); }

}  // namespace pile::plot
