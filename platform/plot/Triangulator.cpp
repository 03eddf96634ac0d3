// Sweep-line triangulation. The polygon is projected, bridges to holes are
// cut out and points on straight runs set aside; one sweep from top to
// bottom then checks that no two edges meet (neighbours in the sweep
// status are tested, which finds the first meeting point there is), splits
// the area into monotone pieces at split and merge points and triangulates
// each piece as the sweep passes it, with a stack of its pending reflex
// chain. The points set aside go back by splitting the one triangle on
// their edge. Every decision is an exact orientation test on the projected
// coordinates (floats held as doubles, so the expansions below are exact).
#include "platform/plot/Triangulator.h"

#include "platform/plot/HugePages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <unordered_map>


#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pile::plot {
namespace {

// --- Exact orientation -----------------------------------------------------------
// Error-free transformations: a result and its rounding error. The product
// uses a fused multiply-add, which is exact by definition.

inline void TwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a;
  const double av = x - bv;
  y = (a - av) + (b - bv);
}

inline void TwoDiff(double a, double b, double& x, double& y) {
  x = a - b;
  const double bv = a - x;
  const double av = x + bv;
  y = (a - av) + (bv - b);
}

inline void TwoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  y = std::fma(a, b, -x);
}

// A sum of doubles kept without rounding (Shewchuk's expansions: parts in
// increasing magnitude that do not overlap, so the largest gives the sign).
// The longest one formed here has 32 parts: the offset turn's sum of four
// products of two-part differences; the parts live in place.
class Exact {
 public:
  Exact() = default;
  static Exact Diff(double a, double b) {
    double x, y;
    TwoDiff(a, b, x, y);
    Exact e;
    e.Grow(y);
    e.Grow(x);
    return e;
  }
  Exact operator+(const Exact& o) const {
    Exact r = *this;
    for (int i = 0; i < o.n_; ++i) r.Grow(o.parts_[i]);
    return r;
  }
  Exact operator-(const Exact& o) const {
    Exact r = *this;
    for (int i = 0; i < o.n_; ++i) r.Grow(-o.parts_[i]);
    return r;
  }
  Exact operator*(const Exact& o) const {
    Exact r;
    for (int i = 0; i < n_; ++i)
      for (int j = 0; j < o.n_; ++j) {
        double x, y;
        TwoProduct(parts_[i], o.parts_[j], x, y);
        r.Grow(y);
        r.Grow(x);
      }
    return r;
  }
  int Sign() const { return n_ == 0 ? 0 : parts_[n_ - 1] > 0.0 ? 1 : -1; }

 private:
  static constexpr int kCapacity = 64;
  // Adds b; the tails that are not 0 move down in place.
  void Grow(double b) {
    double q = b;
    int k = 0;
    for (int i = 0; i < n_; ++i) {
      double sum, tail;
      TwoSum(q, parts_[i], sum, tail);
      if (tail != 0.0) parts_[k++] = tail;
      q = sum;
    }
    if (q != 0.0) parts_[k++] = q;
    n_ = k;
  }
  double parts_[kCapacity];
  int n_ = 0;
};

// (ux, uy) × (vx, vy) with every part exact.
int CrossSign(const Exact& ux, const Exact& uy, const Exact& vx, const Exact& vy) {
  return (ux * vy - uy * vx).Sign();
}

// The constant of Orientation's error bound: beyond it the rounded sign
// is the true one.
constexpr double kHalfEpsilon = std::numeric_limits<double>::epsilon() / 2;
constexpr double kTurnBound = (3.0 + 16.0 * kHalfEpsilon) * kHalfEpsilon;

// Orientation with its rounded sign taken inline and without a branch;
// only a sign the rounding leaves open goes to the exact test. Inlined
// everywhere: it is the sweep's innermost step.
inline __attribute__((always_inline)) int Turn(double ax, double ay, double bx, double by, double cx, double cy) {
  const double left = (ax - cx) * (by - cy), right = (ay - cy) * (bx - cx);
  const double det = left - right, bound = kTurnBound * (std::abs(left) + std::abs(right));
  const int s = static_cast<int>(det > bound) - static_cast<int>(det < -bound);
  return s != 0 ? s : Orientation(ax, ay, bx, by, cx, cy);
}

// --- Working memory ----------------------------------------------------------------

constexpr size_t kMappedFrom = size_t{256} << 10;

// The working arrays' allocator. Those of a call that keeps none for the
// next one (see Triangulate) are `huge`: from 256 kB on they lie on huge
// pages where the system has them. Fresh memory costs a fault for every
// page first touched, on pages of 4 kB 512 times as many as on pages of
// 2 MB, and at 140 000 points those faults took nearly twice as long as
// the rest of the call.
template <class T>
class WorkAllocator {
 public:
  using value_type = T;
  using propagate_on_container_move_assignment = std::true_type;

  WorkAllocator() = default;
  explicit WorkAllocator(bool huge) : huge_(huge) {}
  template <class U>
  WorkAllocator(const WorkAllocator<U>& other) : huge_(other.Huge()) {}
  bool Huge() const { return huge_; }

  T* allocate(size_t n) {
    if (n > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    const size_t bytes = n * sizeof(T);
    if (!Mapped(bytes)) return static_cast<T*>(::operator new(bytes));
    return static_cast<T*>(MapHuge(HugeSize(bytes)));
  }
  void deallocate(T* p, size_t n) {
    const size_t bytes = n * sizeof(T);
    if (Mapped(bytes))
      UnmapHuge(p, HugeSize(bytes));
    else
      ::operator delete(p);
  }
  friend bool operator==(const WorkAllocator& a, const WorkAllocator& b) { return a.huge_ == b.huge_; }

 private:
  bool Mapped(size_t bytes) const { return kMapHuge && huge_ && bytes >= kMappedFrom; }
  bool huge_ = false;
};

template <class T>
using Array = std::vector<T, WorkAllocator<T>>;

// Gives each of the arrays, all empty, the allocator.
template <class... Arrays>
void UseAllocator(const WorkAllocator<char>& allocator, Arrays&... arrays) {
  ((arrays = Arrays(allocator)), ...);
}

struct P2 {
  double x, y;
};

// A projected place: floats, as the input is; the tests take them as
// doubles, in which every difference and product of two is exact.
struct F2 {
  float x, y;
};

// The working points: projected coordinates and, for the two copies of
// each point at the end of a keyhole bridge, an infinitesimal offset that
// moves the two copies of the bridge apart with an empty gap between
// them. Every test sees the offsets: the polygon is then simple.
struct Points {
  Array<F2> p;
  Array<P2> e;  // the offset, in units of an infinitely small length; empty without bridges
  bool anyOffset = false;

  bool Moved(int a) const { return anyOffset && (e[a].x != 0.0 || e[a].y != 0.0); }

  // Earlier in the sweep: higher, and on one height further left.
  bool Before(int a, int b) const {
    if (p[a].y != p[b].y) return p[a].y > p[b].y;
    if (p[a].x != p[b].x) return p[a].x < p[b].x;
    if (!anyOffset) return false;
    if (e[a].y != e[b].y) return e[a].y > e[b].y;
    return e[a].x < e[b].x;
  }
  bool Same(int a, int b) const {
    return p[a].x == p[b].x && p[a].y == p[b].y && (!anyOffset || (e[a].x == e[b].x && e[a].y == e[b].y));
  }
  // The turn a -> b -> c: 1 counter-clockwise, -1 clockwise, 0 straight.
  int Orient(int a, int b, int c) const { return OrientAt(p[a], p[b], p[c], a, b, c); }
  // The same with the three places given (the sweep keeps them elsewhere).
  int OrientAt(const F2& pa, const F2& pb, const F2& pc, int a, int b, int c) const {
    const int s = Turn(pa.x, pa.y, pb.x, pb.y, pc.x, pc.y);
    if (s != 0 || !anyOffset || (!Moved(a) && !Moved(b) && !Moved(c))) return s;
    // (B - A + t(b - a)) × (C - A + t(c - a)) for a small t: the terms in t
    // and in t² decide.
    const Exact bax = Exact::Diff(pb.x, pa.x), bay = Exact::Diff(pb.y, pa.y);
    const Exact cax = Exact::Diff(pc.x, pa.x), cay = Exact::Diff(pc.y, pa.y);
    const Exact obx = Exact::Diff(e[b].x, e[a].x), oby = Exact::Diff(e[b].y, e[a].y);
    const Exact ocx = Exact::Diff(e[c].x, e[a].x), ocy = Exact::Diff(e[c].y, e[a].y);
    const int first = (bax * ocy - bay * ocx + obx * cay - oby * cax).Sign();
    if (first != 0) return first;
    return CrossSign(obx, oby, ocx, ocy);
  }
};

// The sweep order of a place (higher first, then further left) as one
// unsigned key: both coordinates are floats (never -0), so each maps to 32
// bits that order as the float does, and back.
std::uint32_t FloatOrder(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
}

float OrderFloat(std::uint32_t order) {
  const std::uint32_t bits = (order & 0x80000000u) ? (order & 0x7FFFFFFFu) : ~order;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::uint64_t SweepKey(const F2& q) {
  return (static_cast<std::uint64_t>(~FloatOrder(q.y)) << 32) | FloatOrder(q.x);
}

F2 PlaceOfKey(std::uint64_t key) {
  return {OrderFloat(static_cast<std::uint32_t>(key)), OrderFloat(~static_cast<std::uint32_t>(key >> 32))};
}

using Keyed = std::pair<std::uint64_t, int>;

// Sorts the n keys at `from` by the four bytes of their key from byte
// `first` up, lowest first (linear time), each pass moving them between
// `from` and `to` and skipping a byte all keys share; the counts of the
// four bytes come from one pass. Returns where the keys end.
Keyed* SortByFourBytes(Keyed* from, Keyed* to, size_t n, int first) {
  std::uint32_t count[4][256] = {};
  for (size_t i = 0; i < n; ++i) {
    const std::uint64_t k = from[i].first >> (8 * first);
    for (int byte = 0; byte < 4; ++byte) ++count[byte][(k >> (8 * byte)) & 0xFF];
  }
  for (int byte = 0; byte < 4; ++byte) {
    const int shift = 8 * (first + byte);
    std::uint32_t* at = count[byte];
    if (at[(from[0].first >> shift) & 0xFF] == n) continue;
    std::uint32_t sum = 0;
    for (int b = 0; b < 256; ++b) {
      const std::uint32_t c = at[b];
      at[b] = sum;
      sum += c;
    }
    for (size_t i = 0; i < n; ++i) to[at[(from[i].first >> shift) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  return from;
}

// By key, ties in any order. Large arrays by the upper half of the key
// (the height) first; places seldom share a height, so the lower half is
// sorted only within the runs of one height: half the passes over the
// whole array.
void SortKeys(Array<Keyed>& keys, Array<Keyed>& other) {
  auto less = [](const Keyed& a, const Keyed& b) { return a.first < b.first; };
  const size_t n = keys.size();
  if (n < 256) {
    std::sort(keys.begin(), keys.end(), less);
    return;
  }
  other.resize(n);
  if (SortByFourBytes(keys.data(), other.data(), n, 4) != keys.data()) keys.swap(other);
  for (size_t i = 0; i < n;) {
    const std::uint64_t height = keys[i].first >> 32;
    size_t j = i + 1;
    while (j < n && keys[j].first >> 32 == height) ++j;
    if (j - i >= 256) {
      Keyed* run = keys.data() + i;
      const Keyed* sorted = SortByFourBytes(run, other.data() + i, j - i, 0);
      if (sorted != run) std::copy(sorted, sorted + (j - i), run);
    } else if (j - i > 1) {
      std::sort(keys.begin() + i, keys.begin() + j, less);
    }
    i = j;
  }
}

// The input points named by `corners`, three floats each.
std::vector<float> Corners(const float* xyz, const Array<int>& corners) {
  std::vector<float> out(3 * corners.size());
  float* to = out.data();
  for (const int v : corners) {
    const float* from = xyz + 3 * static_cast<size_t>(v);
    to[0] = from[0], to[1] = from[1], to[2] = from[2];
    to += 3;
  }
  return out;
}

// --- The sweep ---------------------------------------------------------------------

enum Side : char { kTop = 0, kLeftChain = 1, kRightChain = 2 };

// How many edges along the outline on either side of a point that opens
// two edges are tried as a start for finding its place.
constexpr int kNearEdges = 3;

// How many points ahead the sweep fetches what they will read.
constexpr int kAhead = 8;

// A point on the stack of a monotone piece's reflex chain. The stacks of
// all pieces live in one array, each entry naming the one below it. An
// entry carries its point's place: a piece may wait long for the sweep to
// come back to it, and its points then lie far from those in use.
struct Entry {
  int v;
  Side side;
  int below;  // -1 at the bottom
  float x, y;
};

// The area between a left and a right edge of the sweep status. After a
// merge point it holds two pieces, left and right of the diagonal that the
// next point below will close. A piece is named by the top entry of its
// stack.
struct Interval {
  int a = -1;
  int b = -1;
  int merge = -1;
};

// A point of the sweep, numbered in sweep order, and the edge from it to
// the next point along the outline, with all the sweep reads of both in
// one record: the neighbours of a point along the outline lie anywhere in
// memory, and each is then one line to fetch instead of four.
struct Node {
  F2 place;
  int next, prev;
  int interval;  // of the edge, held by left boundaries (-1 for none)
  int block;     // the status block holding the edge, -1 outside the status
};

// An edge's upper and lower end in the sweep plane.
struct Line {
  float ux, uy, lx, ly;
};

// An edge as a status slot holds it; edge -1 for none.
struct Slot {
  int edge = -1;
  bool left = false;
  Line line{};
};

// The sweep status: the edges the sweep line crosses, west to east, as a
// row of blocks, each a short sorted array. Every slot carries its edge's
// ends, and the first line of every block is repeated in one array, so a
// search reads two short runs of memory instead of following a tree's
// nodes and then each node's edge and points. An edge is found through
// the block it lies in. A block that comes or goes renumbers the blocks
// after it, so larger polygons take larger blocks.
//
// A slot holds its edge's number and, in the lowest bit, whether the
// edge is a left boundary: the checks of neighbours read both there, not
// in the points' array.
//
// A slot: `at` in block `block`; block -1 for none. As a place to insert,
// `at` may be the block's count (after its last slot).
struct StatusPos {
  int block = -1, at = 0;
};

template <int kSlots>
class Status {
  static_assert(kSlots % 16 == 0);

 public:
  using Pos = StatusPos;

  // The edges' block numbers live in `nodes`, all -1 (outside).
  void Reset(Node* nodes) {
    blocks_.clear();
    rank_.clear();
    order_.clear();
    free_.clear();
    nodes_ = nodes;
  }
  void Use(const WorkAllocator<char>& allocator) { UseAllocator(allocator, blocks_); }
  bool Empty() const { return order_.empty(); }
  // Fetches ahead the edges of the block an edge lies in (its number was
  // fetched with its node). Without a branch on whether the edge is in the
  // status: that varies from point to point, and a wrong guess costs more
  // than fetching block 0 for nothing.
  void FetchSlots(int edge) const {
    const int b = std::max(BlockOf(edge), 0);
    if (!blocks_.empty()) __builtin_prefetch(blocks_[b].edges);
  }
  int EdgeAt(Pos p) const { return blocks_[p.block].edges[p.at] >> 1; }
  bool LeftAt(Pos p) const { return blocks_[p.block].edges[p.at] & 1; }
  const Line& LineAt(Pos p) const { return blocks_[p.block].lines[p.at]; }

  Pos Find(int edge) const {
    const int b = BlockOf(edge);
    return {b, SlotIndex(blocks_[b], edge)};
  }
  Pos Prev(Pos p) const {
    if (p.at > 0) return {p.block, p.at - 1};
    const int rank = rank_[p.block];
    if (rank == 0) return {};
    const int b = order_[rank - 1].block;
    return {b, blocks_[b].count - 1};
  }
  Pos Next(Pos p) const {
    if (p.at + 1 < blocks_[p.block].count) return {p.block, p.at + 1};
    const int rank = rank_[p.block];
    if (rank + 1 == static_cast<int>(order_.size())) return {};
    return {order_[rank + 1].block, 0};
  }
  // The slot before a place to insert and the slot at it (block -1 for none).
  Pos Before(Pos p) const {
    if (p.block < 0) return {};
    return p.at > 0 ? Pos{p.block, p.at - 1} : Prev(Pos{p.block, 0});
  }
  Pos At(Pos p) const {
    if (p.block < 0) return {};
    return p.at < blocks_[p.block].count ? p : Next(Pos{p.block, p.at - 1});
  }

  // The place to insert a point: before the first slot whose line does
  // not lie west of it. `west(line, edge)` tells whether a line lies west
  // of the point; it holds for a prefix of the slots.
  template <class West>
  Pos Search(West west) const {
    if (order_.empty()) return {};
    // The last block whose first line lies west of the point.
    int lo = 0, hi = static_cast<int>(order_.size());
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (west(order_[mid].first, blocks_[order_[mid].block].edges[0] >> 1))
        lo = mid + 1;
      else
        hi = mid;
    }
    if (lo == 0) return {order_[0].block, 0};
    const int b = order_[lo - 1].block;
    const Block& block = blocks_[b];
    int l = 1, h = block.count;
    while (l < h) {
      const int mid = (l + h) / 2;
      if (west(block.lines[mid], block.edges[mid] >> 1))
        l = mid + 1;
      else
        h = mid;
    }
    return {b, l};
  }

  // The same place found by stepping from the slot of `edge`, an edge in
  // the status near it; false when it lies more than a few slots away.
  template <class West>
  bool SearchNear(int edge, West west, Pos& place) const {
    constexpr int kSteps = 4;
    Pos p = Find(edge);
    if (west(LineAt(p), edge)) {
      for (int step = 0; step < kSteps; ++step) {
        const Pos q = Next(p);
        if (q.block < 0) {
          place = {p.block, p.at + 1};
          return true;
        }
        if (!west(LineAt(q), EdgeAt(q))) {
          place = q;
          return true;
        }
        p = q;
      }
      return false;
    }
    for (int step = 0; step < kSteps; ++step) {
      const Pos q = Prev(p);
      if (q.block < 0 || west(LineAt(q), EdgeAt(q))) {
        place = p;
        return true;
      }
      p = q;
    }
    return false;
  }
  bool Holds(int edge) const { return BlockOf(edge) >= 0; }
  bool Long() const { return order_.size() > 1; }

  // Puts two edges in side by side at the place, `a` west of `b`, with
  // one move of the block.
  void InsertPair(Pos p, const Slot& a, const Slot& b) {
    if (p.block < 0) {
      p = {NewBlock(0), 0};
    } else if (blocks_[p.block].count > kSlots - 2) {
      const int upper = Split(p.block);
      if (p.at > kSlots / 2) p = {upper, p.at - kSlots / 2};
    }
    Block& block = blocks_[p.block];
    const int tail = block.count - p.at;
    std::memmove(&block.lines[p.at + 2], &block.lines[p.at], tail * sizeof(Line));
    std::memmove(&block.edges[p.at + 2], &block.edges[p.at], tail * sizeof(int));
    block.count += 2;
    Put(p, a);
    Put({p.block, p.at + 1}, b);
  }

  // The slot now holds another edge, in the same place of the order.
  void Put(Pos p, const Slot& s) {
    Block& block = blocks_[p.block];
    block.lines[p.at] = s.line;
    block.edges[p.at] = s.edge << 1 | static_cast<int>(s.left);
    BlockOf(s.edge) = p.block;
    if (p.at == 0) order_[rank_[p.block]].first = s.line;
  }

  // Takes out the edges of two neighbouring slots, `p` then `q`.
  void ErasePair(Pos p, Pos q) {
    if (p.block != q.block) {
      const int first = EdgeAt(p);
      Erase(q);
      Erase(Find(first));
      return;
    }
    Erase(p, 2);  // one move for both
  }

  // Takes out the edges of `gone` slots from `p` on, all in its block;
  // other slots' positions change.
  void Erase(Pos p, int gone = 1) {
    Block& block = blocks_[p.block];
    for (int i = 0; i < gone; ++i) BlockOf(block.edges[p.at + i] >> 1) = -1;
    const int tail = block.count - p.at - gone;
    std::memmove(&block.lines[p.at], &block.lines[p.at + gone], tail * sizeof(Line));
    std::memmove(&block.edges[p.at], &block.edges[p.at + gone], tail * sizeof(int));
    block.count -= gone;
    if (block.count == 0) {
      RemoveBlock(p.block);
      return;
    }
    if (p.at == 0) order_[rank_[p.block]].first = block.lines[0];
    // A block that runs low joins a neighbour when both fit in half a
    // block, so that blocks stay few and full.
    if (block.count < kSlots / 4) {
      const int rank = rank_[p.block];
      int a = -1, b = -1;
      if (rank + 1 < static_cast<int>(order_.size()))
        a = p.block, b = order_[rank + 1].block;
      else if (rank > 0)
        a = order_[rank - 1].block, b = p.block;
      if (a >= 0 && blocks_[a].count + blocks_[b].count <= kSlots / 2) {
        Block &to = blocks_[a], &from = blocks_[b];
        for (int i = 0; i < from.count; ++i) {
          to.lines[to.count + i] = from.lines[i];
          to.edges[to.count + i] = from.edges[i];
          BlockOf(from.edges[i] >> 1) = a;
        }
        to.count += from.count;
        RemoveBlock(b);
      }
    }
  }

 private:
  struct Block {
    int count = 0;
    Line lines[kSlots];
    int edges[kSlots];  // edge << 1 | left
  };
  struct Rank {
    Line first;  // the block's first line
    int block;
  };

  int& BlockOf(int edge) const { return nodes_[edge].block; }

  // The slot of an edge the block holds. Slots past the count may hold
  // edges that were there before, but only after the edge's own slot, so
  // the first match is it. Compared 16 at a time without a branch per
  // slot: a scan that stops at the edge mispredicts its end.
  static int SlotIndex(const Block& block, int edge) {
    const int want = edge << 1 | 1;
    for (int at = 0;; at += 16) {
#if defined(__SSE2__)
      const __m128i w = _mm_set1_epi32(want), one = _mm_set1_epi32(1);
      int mask = 0;
      for (int q = 0; q < 4; ++q) {
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.edges + at + 4 * q));
        mask |= _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_or_si128(e, one), w))) << (4 * q);
      }
#else
      int mask = 0;
      for (int i = 0; i < 16; ++i) mask |= static_cast<int>((block.edges[at + i] | 1) == want) << i;
#endif
      if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
    }
  }

  int NewBlock(int rank) {
    int b;
    if (!free_.empty()) {
      b = free_.back();
      free_.pop_back();
    } else {
      b = static_cast<int>(blocks_.size());
      blocks_.emplace_back();
      rank_.push_back(0);
    }
    blocks_[b].count = 0;
    order_.insert(order_.begin() + rank, Rank{Line{}, b});
    Renumber(rank);
    return b;
  }
  void RemoveBlock(int b) {
    const int rank = rank_[b];
    order_.erase(order_.begin() + rank);
    Renumber(rank);
    free_.push_back(b);
  }
  void Renumber(int from) {
    for (int r = from; r < static_cast<int>(order_.size()); ++r) rank_[order_[r].block] = r;
  }
  // Moves the slots above the first half of a block into a new block
  // after it.
  int Split(int b) {
    const int upper = NewBlock(rank_[b] + 1);
    Block &from = blocks_[b], &to = blocks_[upper];
    constexpr int kHalf = kSlots / 2;
    const int moved = from.count - kHalf;
    std::memcpy(to.lines, from.lines + kHalf, moved * sizeof(Line));
    std::memcpy(to.edges, from.edges + kHalf, moved * sizeof(int));
    to.count = moved;
    from.count = kHalf;
    for (int i = 0; i < moved; ++i) BlockOf(to.edges[i] >> 1) = upper;
    order_[rank_[upper]].first = to.lines[0];
    return upper;
  }

  Array<Block> blocks_;      // by number; the order is order_'s
  std::vector<Rank> order_;  // the blocks west to east
  std::vector<int> free_;    // numbers of blocks not in use
  Node* nodes_ = nullptr;    // each edge's block
  // Each block's place in order_, by number: a renumbering writes this
  // short array, not a line far apart in each block.
  std::vector<int> rank_;
};

// The sweep's own arrays.
template <int kSlots>
struct SweepArrays {
  Array<Entry> entries;
  Array<Interval> intervals;
  Status<kSlots> status;
};

// The points are numbered in sweep order: point a comes before point b
// when a < b, and the sweep visits them one after another.
template <int kSlots>
class Sweep {
 public:
  // The points and their outline are `nodes`; `p` holds their offsets.
  Sweep(const Points& p, Array<Node>& nodes, SweepArrays<kSlots>& arrays)
      : p_(p),
        nodes_(nodes),
        entries_(arrays.entries),
        intervals_(arrays.intervals),
        status_(arrays.status) {}

  // Triangles as point triples, counter-clockwise; false when the polygon
  // is not a valid area.
  bool Run(Array<int>& triangles);

 private:
  const F2& Place(int v) const { return nodes_[v].place; }
  int Orient(int a, int b, int c) const { return p_.OrientAt(Place(a), Place(b), Place(c), a, b, c); }
  static bool Before(int a, int b) { return a < b; }
  // Edge e runs from point e to the next one; its upper end comes first in
  // the sweep.
  int Up(int e) const { return std::min(e, nodes_[e].next); }
  int Low(int e) const { return std::max(e, nodes_[e].next); }
  int& IntervalOf(int e) { return nodes_[e].interval; }
  Slot SlotAt(StatusPos p) const {
    if (p.block < 0) return {};
    return {status_.EdgeAt(p), status_.LeftAt(p), status_.LineAt(p)};
  }
  // The edge from point `from` to point `to` (its number is `from`). A
  // left boundary runs down: the area lies east of it.
  Slot SlotOf(int from, int to) const {
    const bool down = from < to;
    const F2 &u = Place(down ? from : to), &l = Place(down ? to : from);
    return {from, down, Line{u.x, u.y, l.x, l.y}};
  }
  bool Meet(int a, int b) const;
  bool MeetByPlaces(const Line& a, const Line& b) const;
  bool CheckPair(const Slot& a, const Slot& b) const;
  // Checks the new pairs of neighbours around edges just put in (`row`
  // west to east, edge -1 for none at either end).
  bool CheckRow(const Slot* row, int count, int* before) const;
  // The two edges that start at point v, from its neighbours pv and nv
  // along the outline, go in side by side where v lies; `turn` is the turn
  // pv -> v -> nv, `before` receives the edge left of them (-1 for none).
  bool Open(int pv, int v, int nv, int turn, int* before);
  // Where point v goes into the status (see Status::Search).
  StatusPos PlaceOf(int v);
  // The two edges that end at the current point go out.
  bool Close(int a, int b, int* before);
  // The edge `fresh` starts where `gone` ends and takes its place, without
  // a search (the order is the same there, and its new neighbours are
  // checked as every new pair is).
  bool Continue(int gone, const Slot& fresh, int* before);

  Entry At(int v, Side side, int below) const { return {v, side, below, Place(v).x, Place(v).y}; }
  // A triangle of the current point and two stack entries.
  void Emit(const Entry& a, const Entry& b, const Entry& c);
  // A piece is named by the top entry of its stack, which the interval
  // holding it keeps (one look-up less for each point than a table of
  // pieces). The point goes on the stack; returns the new top.
  int Push(int top, int v, Side side);
  void Finish(int top, int v);
  int NewPiece(int top) { return NewEntry(top, kTop, -1); }
  // Entries taken off a stack are used again (the array stays small and
  // warm): the free ones are chained through `below`. The entry is
  // written in place, field by field: one copied from the stack is read
  // back wider than it was written, and waits for that.
  int NewEntry(int v, Side side, int below) {
    int at = free_;
    if (at < 0) {
      at = static_cast<int>(entries_.size());
      entries_.emplace_back();
    } else {
      free_ = entries_[at].below;
    }
    Entry& e = entries_[at];
    e.v = v, e.side = side, e.below = below, e.x = Place(v).x, e.y = Place(v).y;
    return at;
  }
  void FreeEntry(int at) {
    entries_[at].below = free_;
    free_ = at;
  }
  int NewInterval(int a, int b = -1, int merge = -1) {
    intervals_.push_back(Interval{a, b, merge});
    return static_cast<int>(intervals_.size()) - 1;
  }

  const Points& p_;
  Array<Node>& nodes_;
  Array<Entry>& entries_;
  int free_ = -1;
  Array<Interval>& intervals_;
  Array<int>* out_ = nullptr;
  Status<kSlots>& status_;
  bool broken_ = false;
};

// Whether two edges meet other than at the point two neighbours in the
// outline share. Each edge is given by its upper and lower end; equal ends
// are one point, `turn` is the turn of three ends and `before` the sweep
// order.
template <class End, class TurnOf, class BeforeOf>
bool EdgesMeet(const End& au, const End& al, const End& bu, const End& bl, TurnOf turn, BeforeOf before) {
  const End* shared = nullptr;
  End oa, ob;
  if (au == bu || au == bl) shared = &au, oa = al, ob = au == bu ? bl : bu;
  if (al == bu || al == bl) shared = &al, oa = au, ob = al == bu ? bl : bu;
  if (shared) {
    if (turn(*shared, oa, ob) != 0) return false;
    // Along one line: they overlap when both run the same way.
    return before(*shared, oa) == before(*shared, ob);
  }
  const int o1 = turn(au, al, bu), o2 = turn(au, al, bl);
  const int o3 = turn(bu, bl, au), o4 = turn(bu, bl, al);
  // On one line: the spans in sweep order overlap or touch.
  if (o1 == 0 && o2 == 0) return !before(al, bu) && !before(bl, au);
  return o1 * o2 <= 0 && o3 * o4 <= 0;
}

template <int kSlots>
bool Sweep<kSlots>::Meet(int a, int b) const {
  return EdgesMeet(
      Up(a), Low(a), Up(b), Low(b), [this](int p, int q, int r) { return Orient(p, q, r); }, &Sweep::Before);
}

// Meet for polygons without offsets, from the ends the status slots carry:
// the sweep's neighbours then need no look-up of their edges and points,
// which lie anywhere in memory. Without offsets no two points share a
// place (the renumbering refuses that), so equal places are one point and
// the order of places is the sweep order.
template <int kSlots>
bool Sweep<kSlots>::MeetByPlaces(const Line& a, const Line& b) const {
  struct Place {
    float x, y;
    bool operator==(const Place&) const = default;
  };
  return EdgesMeet(
      Place{a.ux, a.uy}, Place{a.lx, a.ly}, Place{b.ux, b.uy}, Place{b.lx, b.ly},
      [](const Place& p, const Place& q, const Place& r) { return Turn(p.x, p.y, q.x, q.y, r.x, r.y); },
      [](const Place& p, const Place& q) { return p.y > q.y || (p.y == q.y && p.x < q.x); });
}

template <int kSlots>
bool Sweep<kSlots>::CheckPair(const Slot& a, const Slot& b) const {
  if (a.left == b.left) return false;  // inside and outside must alternate
  return p_.anyOffset ? !Meet(a.edge, b.edge) : !MeetByPlaces(a.line, b.line);
}

template <int kSlots>
bool Sweep<kSlots>::CheckRow(const Slot* row, int count, int* before) const {
  for (int i = 0; i + 1 < count; ++i)
    if (row[i].edge >= 0 && row[i + 1].edge >= 0 && !CheckPair(row[i], row[i + 1])) return false;
  // Outside the leftmost and the rightmost edge lies the outside.
  int first = 0, last = count - 1;
  while (first <= last && row[first].edge < 0) ++first;
  while (last >= first && row[last].edge < 0) --last;
  if (row[0].edge < 0 && first <= last && !row[first].left) return false;
  if (row[count - 1].edge < 0 && first <= last && row[last].left) return false;
  if (before) *before = row[0].edge;
  return true;
}

template <int kSlots>
bool Sweep<kSlots>::Open(int pv, int v, int nv, int turn, int* before) {
  // Both run down from v: the one whose lower end lies west of the other
  // goes first (nv's when the outline turns counter-clockwise at v).
  if (turn == 0) return false;  // two edges along one ray
  Slot a = SlotOf(pv, v), b = SlotOf(v, nv);
  if (turn > 0) std::swap(a, b);
  const StatusPos at = PlaceOf(v);
  if (broken_) return false;
  const StatusPos lo = status_.Before(at), hi = status_.At(at);
  const Slot row[4] = {SlotAt(lo), a, b, SlotAt(hi)};
  status_.InsertPair(at, a, b);
  return CheckRow(row, 4, before);
}

template <int kSlots>
StatusPos Sweep<kSlots>::PlaceOf(int v) {
  const F2& q = Place(v);
  const double x = q.x, y = q.y;
  // A line lies west of v when v lies east of it; v on an edge is a fault.
  // Inlined into both searches: a call for each step cost more than it.
  auto west = [&](const Line& l, int e) __attribute__((always_inline)) {
    int side = Turn(l.ux, l.uy, l.lx, l.ly, x, y);
    if (side == 0 && p_.anyOffset) side = Orient(Up(e), Low(e), v);
    if (side == 0) broken_ = true;
    return side > 0;
  };
  // In a status of more than one block the place is looked for first from
  // the next edge along the outline, on either side of v, that crosses the
  // sweep line: it crosses it near v.
  if (status_.Long()) {
    for (int step = 0, back = nodes_[v].prev, ahead = nodes_[v].next; step < kNearEdges; ++step) {
      back = nodes_[back].prev;
      const int near = status_.Holds(back) ? back : status_.Holds(ahead) ? ahead : -1;
      StatusPos at;
      if (near >= 0) {
        if (status_.SearchNear(near, west, at)) return at;
        break;
      }
      ahead = nodes_[ahead].next;
    }
  }
  return status_.Search(west);
}

template <int kSlots>
bool Sweep<kSlots>::Close(int a, int b, int* before) {
  // They must be neighbours; the edges around them become neighbours.
  StatusPos pa = status_.Find(a), pb = status_.Next(pa);
  if (pb.block < 0 || status_.EdgeAt(pb) != b) {
    pb = pa, pa = status_.Prev(pa);
    if (pa.block < 0 || status_.EdgeAt(pa) != b) return false;
  }
  const Slot row[2] = {SlotAt(status_.Prev(pa)), SlotAt(status_.Next(pb))};
  status_.ErasePair(pa, pb);
  return CheckRow(row, 2, before);
}

template <int kSlots>
bool Sweep<kSlots>::Continue(int gone, const Slot& fresh, int* before) {
  const StatusPos at = status_.Find(gone);
  const Slot row[3] = {SlotAt(status_.Prev(at)), fresh, SlotAt(status_.Next(at))};
  status_.Put(at, fresh);
  return CheckRow(row, 3, before);
}

template <int kSlots>
void Sweep<kSlots>::Emit(const Entry& a, const Entry& b, const Entry& c) {
  // A triangle must have an area of its own, not one of the offsets alone
  // (which decide a turn only where the places leave it at 0).
  const int o = Turn(a.x, a.y, b.x, b.y, c.x, c.y);
  if (o == 0) {
    broken_ = true;
    return;
  }
  if (o > 0)
    out_->insert(out_->end(), {a.v, b.v, c.v});
  else
    out_->insert(out_->end(), {a.v, c.v, b.v});
}

template <int kSlots>
int Sweep<kSlots>::Push(int top, int v, Side side) {
  const Entry here = At(v, side, -1);
  int last = top;  // the entry the point goes on
  if (entries_[top].side != side) {
    // The other chain: a fan to the whole stack, then the top and the
    // point are all that is left.
    for (int i = entries_[top].below, above = top; i >= 0;) {
      Emit(here, entries_[i], entries_[above]);
      above = i;
      i = entries_[i].below;
      FreeEntry(above);
    }
    entries_[top].below = -1;
  } else {
    // The same chain: off the stack while the turn allows a triangle.
    for (int below = entries_[last].below; below >= 0; below = entries_[last].below) {
      const Entry &b = entries_[below], &l = entries_[last];
      int o = Turn(b.x, b.y, l.x, l.y, here.x, here.y);
      if (o == 0 && p_.anyOffset) o = Orient(b.v, l.v, v);
      if (!(side == kLeftChain ? o > 0 : o < 0)) break;
      Emit(here, l, b);
      FreeEntry(last);
      last = below;
    }
  }
  return NewEntry(v, side, last);
}

template <int kSlots>
void Sweep<kSlots>::Finish(int top, int v) {
  const Entry here = At(v, kTop, -1);
  int i = top;
  while (i >= 0) {
    const int below = entries_[i].below;
    if (below >= 0) Emit(here, entries_[below], entries_[i]);
    FreeEntry(i);
    i = below;
  }
}

template <int kSlots>
bool Sweep<kSlots>::Run(Array<int>& triangles) {
  out_ = &triangles;
  const int n = static_cast<int>(nodes_.size());
  entries_.clear();
  intervals_.clear();
  status_.Reset(nodes_.data());

  for (int v = 0; v < n; ++v) {
    // The points come in order, their neighbours from anywhere: what a
    // point ahead will read is fetched now, in two steps (its neighbours,
    // then what they lead to).
    if (v + 2 * kAhead < n) {
      const Node& a = nodes_[v + 2 * kAhead];
      __builtin_prefetch(&nodes_[a.prev]);
      __builtin_prefetch(&nodes_[a.next]);
    }
    if (v + kAhead < n) {
      const int a = v + kAhead;
      for (const int e : {nodes_[a].prev, a}) {
        status_.FetchSlots(e);
        // No branch here either (most edges hold no interval).
        if (!intervals_.empty()) __builtin_prefetch(&intervals_[std::max(nodes_[e].interval, 0)]);
      }
    }
    const int pv = nodes_[v].prev, nv = nodes_[v].next;
    const int ein = pv, eout = v;  // the edges pv -> v and v -> nv
    const bool prevBelow = Before(v, pv), nextBelow = Before(v, nv);
    int left = -1;  // the edge left of the point
    if (prevBelow && nextBelow) {
      const int turn = Orient(pv, v, nv);
      if (!Open(pv, v, nv, turn, &left)) return false;
      if (turn > 0) {  // start: an area opens below
        IntervalOf(eout) = NewInterval(NewPiece(v));
      } else {  // split: the point divides the area around it
        if (left < 0) return false;
        const int at = IntervalOf(left);
        const Interval inside = intervals_[at];
        if (inside.merge >= 0) {
          intervals_[at] = Interval{Push(inside.a, v, kRightChain)};
          IntervalOf(eout) = NewInterval(Push(inside.b, v, kLeftChain));
        } else {
          // The diagonal goes to the last point of the piece: the part on
          // the side of that point's chain starts afresh from it.
          const Entry top = entries_[inside.a];
          const int fresh = NewPiece(top.v);
          const bool rightChain = top.side == kRightChain;
          const int leftPiece = rightChain ? inside.a : fresh, rightPiece = rightChain ? fresh : inside.a;
          intervals_[at] = Interval{Push(leftPiece, v, kRightChain)};
          IntervalOf(eout) = NewInterval(Push(rightPiece, v, kLeftChain));
        }
      }
    } else if (!prevBelow && !nextBelow) {
      if (Orient(pv, v, nv) > 0) {  // end: an area closes
        const Interval inside = intervals_[IntervalOf(ein)];
        Finish(inside.a, v);
        if (inside.merge >= 0) Finish(inside.b, v);
        if (!Close(ein, eout, nullptr)) return false;
      } else {  // merge: two areas join
        if (!Close(ein, eout, &left) || left < 0) return false;
        const Interval ia = intervals_[IntervalOf(left)], ib = intervals_[IntervalOf(ein)];
        if (ia.merge >= 0) Finish(ia.b, v);
        const int pa = Push(ia.a, v, kRightChain);
        if (ib.merge >= 0) Finish(ib.a, v);
        const int pb = Push(ib.merge >= 0 ? ib.b : ib.a, v, kLeftChain);
        intervals_[IntervalOf(left)] = Interval{pa, pb, v};
      }
    } else if (!prevBelow) {  // on a left boundary
      const int at = IntervalOf(ein);
      Interval inside = intervals_[at];
      if (inside.merge >= 0) {
        Finish(inside.a, v);
        inside = Interval{inside.b};
      }
      inside.a = Push(inside.a, v, kLeftChain);
      intervals_[at] = inside;
      if (!Continue(ein, SlotOf(v, nv), nullptr)) return false;
      IntervalOf(eout) = at;
    } else {  // on a right boundary
      if (!Continue(eout, SlotOf(pv, v), &left) || left < 0) return false;
      const int at = IntervalOf(left);
      Interval inside = intervals_[at];
      if (inside.merge >= 0) {
        Finish(inside.b, v);
        inside = Interval{inside.a};
      }
      inside.a = Push(inside.a, v, kRightChain);
      intervals_[at] = inside;
    }
    if (broken_) return false;
  }
  return !broken_ && status_.Empty();
}

// The working arrays of a call. Each thread keeps its own for the next
// call, up to kKeptPoints points: fresh memory costs a page fault for
// every page first touched, which for large polygons took longer than the
// sweep itself.
template <int kSlots>
struct Work {
  // `huge` for a call's own arrays (see WorkAllocator).
  explicit Work(bool huge = false) {
    const WorkAllocator<char> allocator(huge);
    UseAllocator(allocator, src, next, prev, order, outline, stack, tri, rank, kept, nodes, keys, other, inSweep, repeated,
                 alive, pts.p, pts.e, sorted.p, sorted.e, sweep.entries, sweep.intervals);
    sweep.status.Use(allocator);
  }
  Array<int> src, next, prev, order, outline, stack, tri, rank, kept;
  Array<Node> nodes;
  Array<Keyed> keys, other;
  Array<float> inSweep;
  Array<char> repeated, alive;
  Points pts, sorted;
  SweepArrays<kSlots> sweep;
};
constexpr int kKeptPoints = 1 << 17;

template <int kSlots>
std::vector<float> TriangulateIn(const float* xyz, int n, Work<kSlots>& work);

}  // namespace

int Orientation(double ax, double ay, double bx, double by, double cx, double cy) {
  const double left = (ax - cx) * (by - cy), right = (ay - cy) * (bx - cx);
  const double det = left - right;
  // Shewchuk's bound: beyond it the rounded sign is the true one. Products
  // of opposite signs always lie beyond it; two products of exactly 0 (a
  // difference of floats is 0 only when they are equal) give 0.
  const double bound = kTurnBound * (std::abs(left) + std::abs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  if (bound == 0.0) return 0;
  return CrossSign(Exact::Diff(ax, cx), Exact::Diff(ay, cy), Exact::Diff(bx, cx), Exact::Diff(by, cy));
}

std::vector<float> Triangulate(const float* xyz, int n) {
  if (!xyz || n < 3 || n > kMaxTriangulationPoints) return {};
  for (int i = 0; i < 3 * n; ++i)
    if (!std::isfinite(xyz[i])) return {};
  if (n > kKeptPoints) {
    // Its own arrays, on huge pages and freed after the call; larger
    // status blocks for the larger status such a polygon may have.
    Work<512> once(true);
    return TriangulateIn(xyz, n, once);
  }
  // Only a pointer in thread-local storage: modules that hold this code
  // are loaded with dlopen and use static TLS, whose room is small.
  thread_local std::unique_ptr<Work<64>> mine;
  if (!mine) mine = std::make_unique<Work<64>>();
  return TriangulateIn(xyz, n, *mine);
}

namespace {

template <int kSlots>
std::vector<float> TriangulateIn(const float* xyz, int n, Work<kSlots>& work) {
  auto same3 = [&](int a, int b) {
    return xyz[3 * a] == xyz[3 * b] && xyz[3 * a + 1] == xyz[3 * b + 1] && xyz[3 * a + 2] == xyz[3 * b + 2];
  };
  Array<int>& src = work.src;  // the input point of each working point
  src.clear();
  src.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    if (src.empty() || !same3(src.back(), i)) src.push_back(i);
  while (src.size() > 1 && same3(src.front(), src.back())) src.pop_back();
  int m = static_cast<int>(src.size());
  if (m < 3) return {};

  // The plane the polygon leans on most: drop the Newell normal's largest part.
  double nx = 0.0, ny = 0.0, nz = 0.0;
  for (int i = 0; i < m; ++i) {
    const float* a = xyz + 3 * src[i];
    const float* b = xyz + 3 * src[i + 1 < m ? i + 1 : 0];
    nx += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
    ny += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
    nz += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
  }
  const double ax = std::abs(nx), ay = std::abs(ny), az = std::abs(nz);
  if (!(ax + ay + az > 0.0)) return {};
  int u = 0, w = 1;
  if (ax >= ay && ax >= az)
    u = 1, w = 2;
  else if (ay >= az)
    u = 2, w = 0;
  // A point that repeats the one before it in that plane (an edge square
  // to it: a polygon far from flat, or float rounding) goes as well.
  {
    auto samePlanar = [&](int a, int b) { return xyz[3 * a + u] == xyz[3 * b + u] && xyz[3 * a + w] == xyz[3 * b + w]; };
    size_t kept = 0;
    for (const int i : src)
      if (kept == 0 || !samePlanar(src[kept - 1], i)) src[kept++] = i;
    src.resize(kept);
    while (src.size() > 1 && samePlanar(src.front(), src.back())) src.pop_back();
    m = static_cast<int>(src.size());
    if (m < 3) return {};
  }
  Points& pts = work.pts;
  pts.p.resize(static_cast<size_t>(m));
  pts.e.clear();
  pts.anyOffset = false;
  // + 0.0: no -0, whose sort key below would differ from that of 0.
  for (int i = 0; i < m; ++i) pts.p[i] = {xyz[3 * src[i] + u] + 0.0f, xyz[3 * src[i] + w] + 0.0f};
  Array<int>&next = work.next, &prev = work.prev;
  next.resize(static_cast<size_t>(m));
  prev.resize(static_cast<size_t>(m));
  // The ends joined apart from the loop: a remainder for every point (a
  // division), here and in the normal's sum above, took a quarter of the
  // time before the sort.
  for (int i = 0; i < m; ++i) next[i] = i + 1, prev[i] = i - 1;
  next[m - 1] = 0, prev[0] = m - 1;

  // Strictly convex (every turn the same way and one top point in the
  // sweep, so the outline winds once): a fan, in O(n). Most faces of a
  // 3D drawing are such.
  {
    int sense = 0, tops = 0;
    for (int i = 0; i < m && tops < 2; ++i) {
      const int o = pts.Orient(prev[i], i, next[i]);
      if (o == 0 || (sense != 0 && o != sense)) {
        sense = 0;
        break;
      }
      sense = o;
      if (pts.Before(i, prev[i]) && pts.Before(i, next[i])) ++tops;
    }
    if (sense != 0 && tops == 1) {
      Array<int> fan;
      fan.reserve(static_cast<size_t>(3 * (m - 2)));
      for (int i = 1; i + 1 < m; ++i) fan.insert(fan.end(), {src[0], src[i], src[i + 1]});
      return Corners(xyz, fan);
    }
  }

  // Counter-clockwise: the turn at the first point of the sweep is convex.
  int top = 0;
  for (int i = 1; i < m; ++i)
    if (pts.Before(i, top)) top = i;
  const int turn = pts.Orient(prev[top], top, next[top]);
  if (turn == 0) return {};
  if (turn < 0)
    for (F2& q : pts.p) q.x = 0.0f - q.x;

  // The sweep order of the points by their places alone: the coordinates
  // are floats, so one 64-bit key per point orders them exactly (a flat
  // array sorted by value; no look-ups into the points while sorting).
  Array<int>& order = work.order;
  order.resize(static_cast<size_t>(m));
  {
    Array<Keyed>& keys = work.keys;
    keys.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) keys[i] = {SweepKey(pts.p[i]), i};
    SortKeys(keys, work.other);
    for (int i = 0; i < m; ++i) order[i] = keys[i].second;
  }
  // Points at one place: only there can an edge lie on another.
  Array<char>& repeated = work.repeated;
  repeated.assign(static_cast<size_t>(m), 0);
  bool anyRepeated = false;
  for (int i = 1; i < m; ++i)
    if (work.keys[i].first == work.keys[i - 1].first)
      repeated[order[i]] = repeated[order[i - 1]] = 1, anyRepeated = true;

  // Bridges: an edge and the same edge backwards, found by sorting the
  // edges with an end at a repeated place by their ends. The copy running
  // one way moves to its left, the other to its right: the inside lies
  // left of every edge, so the gap between them is outside.
  if (anyRepeated) {
    struct Key {
      F2 lo, hi;
      bool forward;
      int e;
    };
    auto lexLess = [](const F2& a, const F2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    auto equal = [](const F2& a, const F2& b) { return a.x == b.x && a.y == b.y; };
    std::vector<Key> keys;
    for (int i = 0; i < m; ++i) {
      if (!repeated[i] && !repeated[next[i]]) continue;
      const F2 &a = pts.p[i], &b = pts.p[next[i]];
      const bool fw = lexLess(a, b);
      keys.push_back({fw ? a : b, fw ? b : a, fw, i});
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
      return equal(a.lo, b.lo) ? lexLess(a.hi, b.hi) : lexLess(a.lo, b.lo);
    });
    const int count = static_cast<int>(keys.size());
    for (int i = 0; i < count;) {
      int j = i + 1;
      while (j < count && equal(keys[j].lo, keys[i].lo) && equal(keys[j].hi, keys[i].hi)) ++j;
      if (j - i > 2) return {};  // three edges on one segment
      if (j - i == 2) {
        if (keys[i].forward == keys[i + 1].forward) return {};  // one edge twice the same way
        const int a = keys[i].e, b = keys[i + 1].e;
        if (next[a] == b || next[b] == a) return {};  // a spike, no hole behind it
        if (!pts.anyOffset) pts.e.assign(static_cast<size_t>(m), P2{0.0, 0.0});
        // The right of edge a: (dy, -dx).
        const P2 d{double(pts.p[next[a]].x) - pts.p[a].x, double(pts.p[next[a]].y) - pts.p[a].y};
        const P2 r{d.y, -d.x};
        for (const int v : {a, next[a]}) pts.e[v].x -= r.x, pts.e[v].y -= r.y;
        for (const int v : {b, next[b]}) pts.e[v].x += r.x, pts.e[v].y += r.y;
        pts.anyOffset = true;
      }
      i = j;
    }
    // Points at one place follow each other by their offsets.
    for (int i = 0; i < m;) {
      int j = i + 1;
      while (j < m && work.keys[j].first == work.keys[i].first) ++j;
      if (j - i > 1) std::sort(order.begin() + i, order.begin() + j, [&](int a, int b) { return pts.Before(a, b); });
      i = j;
    }
  }

  // Points on a straight run between their neighbours wait aside; a
  // point where the outline turns back on itself is a fault.
  Array<char>& alive = work.alive;
  alive.assign(static_cast<size_t>(m), 1);
  Array<int>& outline = work.outline;  // the outline before the runs are shortened
  outline.assign(next.begin(), next.end());
  {
    Array<int>& stack = work.stack;
    stack.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) stack[i] = i;
    while (!stack.empty()) {
      const int v = stack.back();
      stack.pop_back();
      if (!alive[v]) continue;
      const int a = prev[v], b = next[v];
      if (a == b) return {};  // an outline of two points
      if (pts.Orient(a, v, b) != 0) continue;
      if (pts.Before(a, v) != pts.Before(v, b)) return {};  // it turns back
      alive[v] = 0;
      next[a] = b, prev[b] = a;
      stack.push_back(a);
      stack.push_back(b);
    }
  }

  // The sweep numbers the points it keeps in its order.
  Array<int>& tri = work.tri;
  tri.clear();
  tri.reserve(static_cast<size_t>(3 * m));
  {
    Array<int>&rank = work.rank, &kept = work.kept;
    rank.assign(static_cast<size_t>(m), -1);
    kept.clear();
    kept.reserve(static_cast<size_t>(m));
    // The places come from the sorted keys, in order (order[i] lies where
    // key i says).
    Array<Node>& nodes = work.nodes;
    nodes.resize(static_cast<size_t>(m));
    int k = 0;
    for (int i = 0; i < m; ++i) {
      const int v = order[i];
      if (!alive[v]) continue;
      const F2 place = PlaceOfKey(work.keys[i].first);
      if (k > 0 && nodes[k - 1].place.x == place.x && nodes[k - 1].place.y == place.y && pts.Same(kept.back(), v))
        return {};  // an outline touches itself
      rank[v] = k;
      kept.push_back(v);
      nodes[k++] = Node{place, -1, -1, -1, -1};
    }
    nodes.resize(static_cast<size_t>(k));
    // The offsets only: the sweep reads the places from the nodes.
    Points& sorted = work.sorted;
    sorted.e.resize(pts.anyOffset ? static_cast<size_t>(k) : 0);
    sorted.anyOffset = pts.anyOffset;
    // In input order, written where each point's rank says: the reads run
    // along the arrays, only the writes land anywhere (and need no wait).
    for (int v = 0; v < m; ++v) {
      const int r = rank[v];
      if (r < 0) continue;
      if (pts.anyOffset) sorted.e[r] = pts.e[v];
      nodes[r].next = rank[next[v]], nodes[r].prev = rank[prev[v]];
    }
    Sweep<kSlots> sweep(sorted, nodes, work.sweep);
    if (!sweep.Run(tri)) return {};
    if (k == m) {
      // No point waits aside: the corners are read through a copy of the
      // points in sweep order, where a triangle's corners lie close
      // together (in the input they lie anywhere).
      if (static_cast<int>(tri.size()) != 3 * (m - 2)) return {};
      Array<float>& inSweep = work.inSweep;
      inSweep.resize(3 * static_cast<size_t>(k));
      for (int v = 0; v < m; ++v)
        std::memcpy(&inSweep[3 * static_cast<size_t>(rank[v])], xyz + 3 * static_cast<size_t>(src[v]), 3 * sizeof(float));
      return Corners(inSweep.data(), tri);
    }
    for (int& v : tri) v = kept[v];
  }

  // The points set aside: each run of them lies on one edge a -> b of the
  // shortened outline, which belongs to exactly one triangle (a, b, c);
  // that triangle becomes a fan from c.
  std::unordered_map<std::uint64_t, int> at;
  auto key = [](int a, int b) { return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b); };
  for (int a = 0; a < m; ++a)
    if (alive[a] && outline[a] != next[a]) at.emplace(key(a, next[a]), -1);
  if (!at.empty()) {
    for (size_t t = 0; t < tri.size(); t += 3)
      for (int k = 0; k < 3; ++k) {
        auto it = at.find(key(tri[t + k], tri[t + (k + 1) % 3]));
        if (it != at.end()) it->second = static_cast<int>(t + k);
      }
    for (int a = 0; a < m; ++a) {
      if (!alive[a] || outline[a] == next[a]) continue;
      const int where = at[key(a, next[a])];
      if (where < 0) return {};
      const size_t t = where - where % 3;
      const int k = where % 3;
      const int b = tri[t + (k + 1) % 3], c = tri[t + (k + 2) % 3];
      // (a, s1, c) in place, (s1, s2, c) ... (sn, b, c) at the end; the
      // triangle's other two edges move with it.
      const int s1 = outline[a];
      tri[t] = a, tri[t + 1] = s1, tri[t + 2] = c;
      if (auto it = at.find(key(c, a)); it != at.end()) it->second = static_cast<int>(t + 2);
      int from = s1;
      for (int s = outline[s1]; s != b; s = outline[s]) {
        tri.insert(tri.end(), {from, s, c});
        from = s;
      }
      tri.insert(tri.end(), {from, b, c});
      if (auto it = at.find(key(b, c)); it != at.end()) it->second = static_cast<int>(tri.size() - 2);
    }
  }
  if (static_cast<int>(tri.size()) != 3 * (m - 2)) return {};
  for (int& v : tri) v = src[v];
  return Corners(xyz, tri);
}

}  // namespace
}  // namespace pile::plot
