// Memory on huge pages where the system has them. Fresh memory costs a
// fault for every page first touched: on pages of 4 kB 512 times as many as
// on pages of 2 MB. The large working arrays of the triangulator and the
// pixels of pictures live here.
#pragma once
#include <cstddef>

namespace pile::plot {

constexpr size_t kHugePage = size_t{2} << 20;

// Under the sanitizers every array stays on their checked heap.
#if defined(PILE_SANITIZED)
constexpr bool kMapHuge = false;
#else
constexpr bool kMapHuge = true;
#endif

// `bytes` rounded up to whole huge pages.
size_t HugeSize(size_t bytes);
// `size` bytes (a multiple of kHugePage) at a huge page boundary, advised
// to the kernel for huge pages (advice only: without them the memory works
// the same). Throws std::bad_alloc when nothing can be mapped.
void* MapHuge(size_t size);
// Gives back what MapHuge gave.
void UnmapHuge(void* p, size_t size);

}  // namespace pile::plot
