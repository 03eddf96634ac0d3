// The fast PNG encoder.
#include "platform/plot/PngWriter.h"

#include <sched.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/plot/HugePages.h"

namespace pile::png {
namespace {

// Rows per band: small bands compress worse and cost a hand-over each.
constexpr int kMinBandRows = 64;
constexpr int kMaxBands = 8;
// Measured on ten pictures of the report's diagrams (rows filtered "Up"),
// instructions of deflating beyond storing: level 1, memory level 8 (zlib's
// default) 717 million, 840 kB; run-length matches (distance 1 only, which
// is what "Up" leaves of a flat drawing), memory level 8: 707 million,
// 795 kB; the same at memory level 5: 513 million, 765 kB (smaller blocks
// follow the drawing better, and the state touches a third of the memory);
// level 4 at memory level 5: 1572 million, 683 kB. Timed, the same order.
constexpr int kLevel = 1;
constexpr int kStrategy = Z_RLE;
constexpr int kMemLevel = 5;

// The processors this process may run on (its affinity), at least one.
int AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// The encoder's threads, started once for the process: one fewer than the
// processors it may use, since the caller works too. Starting threads for
// each picture cost more than encoding small ones. The caller starts one,
// which starts the others while the caller goes on.
class Workers {
 public:
  static Workers& Instance() {
    static Workers workers(AllowedCpus() - 1);
    return workers;
  }

  ~Workers() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    wake_.notify_all();
    if (first_.joinable()) first_.join();  // once it has started the others
    for (std::thread& t : threads_) t.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Threads that can work at once, the caller's included.
  int Width() const { return count_ + 1; }

  // Runs jobs posted and not yet begun on the caller, in their order, until
  // `done` holds or none is waiting.
  void Help(const std::function<bool()>& done) {
    while (!done()) {
      std::function<void(int)> job;
      {
        std::lock_guard lock(m_);
        if (posted_.empty()) return;
        job = std::move(posted_.front());
        posted_.pop_front();
      }
      std::lock_guard one(calls_);  // the caller's slot
      job(Width() - 1);
    }
  }

  // Starts job(slot) on a worker and returns at once; without workers the
  // caller runs it before returning. Jobs start in the order posted.
  void Post(std::function<void(int)> job) {
    if (!Threaded()) {
      std::lock_guard one(calls_);
      job(Width() - 1);
      return;
    }
    {
      std::lock_guard lock(m_);
      posted_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

 private:
  bool Threaded() const { return count_ > 0 && getpid() == pid_; }

  explicit Workers(int threads) : pid_(getpid()), count_(std::max(0, threads)) {
    if (count_ == 0) return;
    first_ = std::thread([this] {
      {
        std::lock_guard lock(m_);
        for (int i = 1; i < count_; ++i) threads_.emplace_back([this, i] { Work(i); });
      }
      Work(0);
    });
  }

  void Work(int slot) {
    std::unique_lock lock(m_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !posted_.empty(); });
      if (stop_) return;
      const std::function<void(int)> job = std::move(posted_.front());
      posted_.pop_front();
      lock.unlock();
      job(slot);
      lock.lock();
    }
  }

  const pid_t pid_;
  const int count_;  // threads
  std::thread first_;
  std::vector<std::thread> threads_;  // started by the first
  std::mutex calls_, m_;  // calls_: the caller's slot, one job at a time
  std::condition_variable wake_;
  std::deque<std::function<void(int)>> posted_;
  bool stop_ = false;
};

void Put32(std::string& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  out.append(b, 4);
}

// A chunk's length and type; the data follow, then EndChunk.
size_t BeginChunk(std::string& out, const char type[4], size_t length) {
  Put32(out, static_cast<std::uint32_t>(length));
  out.append(type, 4);
  return out.size() - 4;
}

// The CRC of the chunk begun at `start` (its type and data).
void EndChunk(std::string& out, size_t start) {
  const auto* p = reinterpret_cast<const Bytef*>(out.data() + start);
  Put32(out, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), p, static_cast<uInt>(out.size() - start))));
}

struct Band {
  std::string deflated;
  uLong adler = 1;
  uLong length = 0;  // filtered bytes
  bool ok = false;
};

// Bytes a - b, each byte on its own (no borrow between them).
inline std::uint32_t SubtractBytes(std::uint32_t a, std::uint32_t b) {
  return ((a | 0x80808080u) - (b & 0x7F7F7F7Fu)) ^ ((a ^ ~b) & 0x80808080u);
}

// A row of opaque 32-bit pixels as RGB samples, each less the one above it
// (PNG filter "Up"; `up` null: nothing above). `out` has a byte to spare at
// the end. Drawings are mostly flat: where eight pixels are those above
// them, eight zero samples go at once.
void FilterUp32(const std::uint32_t* cur, const std::uint32_t* up, int width, unsigned char* out) {
  static_assert(std::endian::native == std::endian::little, "the samples are stored as little-endian words");
  constexpr int kRun = 8;
  static const std::uint32_t kNothing[kRun] = {};
  int x = 0;
  for (; x < width; x += kRun) {
    const int n = std::min(kRun, width - x);
    const std::uint32_t* above = up ? up + x : kNothing;
    if (n == kRun && std::memcmp(cur + x, above, sizeof kNothing) == 0) {
      std::memset(out + 3 * x, 0, 3 * kRun);
      continue;
    }
    for (int k = 0; k < n; ++k) {
      // 0xXXRRGGBB less its neighbour above, written R, G, B (and one byte
      // the next pixel overwrites).
      const std::uint32_t d = __builtin_bswap32(SubtractBytes(cur[x + k], above[k])) >> 8;
      std::memcpy(out + 3 * (x + k), &d, 4);
    }
  }
}

// A row of byte samples less the one above it (`up` null: nothing above).
void FilterUpBytes(const unsigned char* cur, const unsigned char* up, size_t n, unsigned char* out) {
  if (!up) {
    std::memcpy(out, cur, n);
    return;
  }
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(cur[i] - up[i]);
}

// Memory handed out in order and given back all at once.
struct Arena {
  char* base = nullptr;
  size_t size = 0, used = 0;

  // Null when there is no room.
  void* Take(size_t bytes) {
    bytes = (bytes + 63) / 64 * 64;  // cache lines apart
    if (bytes > size - used) return nullptr;
    used += bytes;
    return base + used - bytes;
  }
  size_t Left() const { return size - used; }
  bool Holds(const void* p) const {
    return base && std::less_equal<const void*>()(base, p) && std::less<const void*>()(p, base + size);
  }
};

// Each thread's deflate state (its tables), output buffer and row, all of
// them in one mapping on huge pages: apart, their first touches cost a
// fault for each page, some four hundred in all, and fresh memory is slow
// to come by on some virtual machines.
constexpr size_t kStateBytes = 224 << 10;  // deflate's 150 kB, the output, rows up to 40 kB
constexpr size_t kOutBytes = 32 << 10;

// Memory for `threads` states, or null (each state then takes the heap's).
char* StateMemory(int threads) {
  const size_t bytes = kStateBytes * static_cast<size_t>(threads);
  try {
    return static_cast<char*>(plot::kMapHuge ? plot::MapHuge(plot::HugeSize(bytes)) : ::operator new(bytes));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// What each thread of the encoder keeps from one band to the next: the
// deflate state, the output buffer and the row.
struct BandState {
  z_stream z{};
  bool ready = false;
  Arena arena;
  unsigned char* out = nullptr;
  unsigned char* row = nullptr;  // of rowBytes, in the arena
  size_t rowBytes = 0;
  std::vector<unsigned char> wideRow;  // a row longer than that

  // On kStateBytes of `memory`, or the heap's without.
  explicit BandState(char* memory) {
    if (memory) arena = Arena{memory, kStateBytes, 0};
    z.opaque = &arena;
    z.zalloc = [](voidpf opaque, uInt items, uInt size) -> voidpf {
      const size_t bytes = size_t{items} * size;
      void* p = static_cast<Arena*>(opaque)->Take(bytes);
      return p ? p : std::malloc(bytes);
    };
    z.zfree = [](voidpf opaque, voidpf p) {
      if (!static_cast<Arena*>(opaque)->Holds(p)) std::free(p);
    };
    ready = deflateInit2(&z, kLevel, Z_DEFLATED, -15, kMemLevel, kStrategy) == Z_OK;
    out = static_cast<unsigned char*>(arena.Take(kOutBytes));
    if (!out) out = static_cast<unsigned char*>(std::malloc(kOutBytes));
    ready = ready && out;
    rowBytes = arena.Left();
    row = static_cast<unsigned char*>(arena.Take(rowBytes));
  }
  ~BandState() {
    if (ready) deflateEnd(&z);
    if (!arena.Holds(out)) std::free(out);
  }

  // Room for rows of `bytes` each: as many as the arena's room holds, at
  // least one.
  unsigned char* Rows(size_t bytes, size_t& room) {
    if (row && bytes <= rowBytes) {
      room = rowBytes;
      return row;
    }
    if (wideRow.size() < bytes) wideRow.resize(bytes);
    room = wideRow.size();
    return wideRow.data();
  }
  BandState(const BandState&) = delete;
  BandState& operator=(const BandState&) = delete;

  // Deflates what is in z.next_in with `flush`, appending the output.
  bool Deflate(int flush, std::string& to) {
    for (;;) {
      z.next_out = out;
      z.avail_out = static_cast<uInt>(kOutBytes);
      const int rc = deflate(&z, flush);
      if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
      to.append(reinterpret_cast<const char*>(out), kOutBytes - z.avail_out);
      if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0) return true;
      if (rc == Z_BUF_ERROR && z.avail_out != 0) return false;  // no progress possible
    }
  }
};

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx"))) void ZeroUpperHalves() { __builtin_ia32_vzeroupper(); }
#endif

// Marks the upper halves of the vector registers unused. The drawing before
// leaves them in use, and zlib's SSE code then ran deflate on the caller's
// thread at two fifths of its speed (10 ms for a diagram against 4 ms on a
// fresh thread).
void CleanVectorState() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ZeroUpperHalves();
#endif
}

// Rows [first, last) filtered "Up" (each byte less the one above it) and
// deflated as a raw stream: closed with a sync flush, so that the next
// band's stream continues it, or finished for the last band.
void EncodeBand(const QImage& image, int first, int last, bool final, BandState& s, Band& band) {
  CleanVectorState();
  if (!s.ready || deflateReset(&s.z) != Z_OK) return;
  const bool rgb32 = image.format() == QImage::Format_RGB32;
  const size_t used = static_cast<size_t>(image.width()) * (image.format() == QImage::Format_RGBA8888 ? 4 : 3);
  // Rows are filtered one after another into the room there is and
  // deflated together: a call of deflate for each row cost a tenth more.
  // Each row has its filter byte first and a byte to spare after it.
  const size_t line = used + 1;
  size_t room = 0, filled = 0;
  unsigned char* const rows = s.Rows(line + 1, room);
  for (int y = first; y < last; ++y) {
    unsigned char* const row = rows + filled;
    row[0] = y == 0 ? 0 : 2;  // the first row has nothing above it: no filter
    const uchar* up = y == 0 ? nullptr : image.constScanLine(y - 1);
    if (rgb32)
      FilterUp32(reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)),
                 reinterpret_cast<const std::uint32_t*>(up), image.width(), row + 1);
    else
      FilterUpBytes(image.constScanLine(y), up, used, row + 1);
    filled += line;
    const bool end = y + 1 == last;
    if (!end && filled + line + 1 <= room) continue;
    band.adler = adler32(band.adler, rows, static_cast<uInt>(filled));
    band.length += static_cast<uLong>(filled);
    s.z.next_in = rows;
    s.z.avail_in = static_cast<uInt>(filled);
    filled = 0;
    if (!s.Deflate(!end ? Z_NO_FLUSH : final ? Z_FINISH : Z_SYNC_FLUSH, band.deflated)) return;
  }
  band.ok = true;
}

// The image in a format the bands read: 32-bit opaque pixels as they are,
// others as 8-bit RGB or RGBA.
QImage Readable(const QImage& source) {
  if (source.format() == QImage::Format_RGB32) return source;
  return source.convertToFormat(source.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
}

// Each thread's deflate state and rows, by slot.
BandState& StateOf(int slot) {
  // Kept to the very end, as the threads are: a band may still be deflated
  // while the process ends.
  static const std::vector<std::unique_ptr<BandState>>* const states = [] {
    auto* v = new std::vector<std::unique_ptr<BandState>>;
    const int threads = Workers::Instance().Width();
    char* const memory = StateMemory(threads);
    for (int i = 0; i < threads; ++i)
      v->push_back(std::make_unique<BandState>(memory ? memory + kStateBytes * static_cast<size_t>(i) : nullptr));
    return v;
  }();
  return *(*states)[static_cast<size_t>(slot)];
}

void Clear(Band& band) {
  band.deflated.clear();
  band.adler = 1;
  band.length = 0;
  band.ok = false;
}

// The PNG file of the image from its bands' deflated rows, written once
// into memory of its size. Empty when a band failed.
std::string Assemble(const QImage& image, const std::vector<std::unique_ptr<Band>>& parts) {
  constexpr char kZlibHeader[] = "\x78\x01";  // deflate, 32 kB window, fastest
  size_t idat = 2 + 4;
  for (const auto& band : parts) {
    if (!band->ok) return {};
    idat += band->deflated.size();
  }
  std::string out;
  out.reserve(8 + (12 + 13) + (12 + idat) + 12);
  out.append("\x89PNG\r\n\x1a\n", 8);
  size_t chunk = BeginChunk(out, "IHDR", 13);
  Put32(out, static_cast<std::uint32_t>(image.width()));
  Put32(out, static_cast<std::uint32_t>(image.height()));
  out += static_cast<char>(8);                                                   // bits per sample
  out += static_cast<char>(image.format() == QImage::Format_RGBA8888 ? 6 : 2);  // RGBA or RGB
  out.append(3, '\0');  // deflate, adaptive filters, no interlace
  EndChunk(out, chunk);
  chunk = BeginChunk(out, "IDAT", idat);
  out.append(kZlibHeader, 2);
  uLong adler = 1;
  for (const auto& band : parts) {
    out += band->deflated;
    adler = adler32_combine(adler, band->adler, static_cast<z_off_t>(band->length));
  }
  Put32(out, static_cast<std::uint32_t>(adler));
  EndChunk(out, chunk);
  EndChunk(out, BeginChunk(out, "IEND", 0));
  return out;
}

// Band outputs kept for the next pictures: fresh memory costs a fault for
// every page first touched.
class BandPool {
 public:
  static BandPool& Instance() {
    static BandPool* pool = new BandPool;  // pictures may be encoded while the process ends
    return *pool;
  }
  std::unique_ptr<Band> Get() {
    std::lock_guard lock(m_);
    if (free_.empty()) return std::make_unique<Band>();
    std::unique_ptr<Band> band = std::move(free_.back());
    free_.pop_back();
    return band;
  }
  void Put(std::unique_ptr<Band> band) {
    std::lock_guard lock(m_);
    free_.push_back(std::move(band));
  }

 private:
  std::mutex m_;
  std::vector<std::unique_ptr<Band>> free_;
};

}  // namespace

struct PendingPng::State {
  QImage image;
  std::vector<std::unique_ptr<Band>> bands;
  std::mutex m;
  std::condition_variable done;
  size_t left = 0;  // bands not yet deflated
};

PendingPng EncodeLater(const QImage& source) {
  PendingPng pending;
  if (source.isNull()) return pending;
  auto state = std::make_shared<PendingPng::State>();
  state->image = Readable(source);
  Workers& workers = Workers::Instance();
  const int height = state->image.height();
  const int bands = std::clamp(std::min(height / kMinBandRows, workers.Width()), 1, kMaxBands);
  for (int b = 0; b < bands; ++b) {
    state->bands.push_back(BandPool::Instance().Get());
    Clear(*state->bands.back());
  }
  state->left = state->bands.size();
  pending.state_ = state;
  // Each band a job of its own: an idle worker, or the caller waiting in
  // Take, deflates it.
  for (int b = 0; b < bands; ++b)
    workers.Post([state, b, bands, height](int slot) {
      EncodeBand(state->image, height * b / bands, height * (b + 1) / bands, b + 1 == bands, StateOf(slot),
                 *state->bands[static_cast<size_t>(b)]);
      {
        std::lock_guard lock(state->m);
        --state->left;
      }
      state->done.notify_all();
    });
  return pending;
}

std::string Encode(const QImage& image) { return EncodeLater(image).Take(); }

std::string PendingPng::Take() {
  if (!state_) return {};
  State& s = *state_;
  const auto finished = [&] {
    std::lock_guard lock(s.m);
    return s.left == 0;
  };
  // Waiting, the caller deflates bands not yet begun (of this picture and,
  // in their order, of those handed over after it).
  Workers::Instance().Help(finished);
  {
    std::unique_lock lock(s.m);
    s.done.wait(lock, [&] { return s.left == 0; });
  }
  std::string png = Assemble(s.image, s.bands);
  for (auto& band : s.bands) BandPool::Instance().Put(std::move(band));
  state_.reset();
  return png;
}

}  // namespace pile::png
