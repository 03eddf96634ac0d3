// Fingerprints over the canonical form of a subtree or over a file.
#include "platform/docstore/DocFingerprint.h"

#include "platform/base/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <xxhash.h>

namespace pile::docstore {
namespace {

// Gathers small pieces and hands them to the hash in large blocks.
class Hasher {
 public:
  // If the state cannot be allocated the constructor throws, and no object exists whose destructor
  // would free it.
  Hasher() : state_(XXH3_createState()) {
    if (!state_) throw std::bad_alloc();
    XXH3_128bits_reset(state_);
  }
  ~Hasher() { XXH3_freeState(state_); }
  Hasher(const Hasher&) = delete;
  Hasher& operator=(const Hasher&) = delete;

  void Tag(char t) {
    buf_ += t;
    Flush(false);
  }
  // Writes the length as eight bytes, lowest first on every machine, and then the text: "ab"
  // becomes 02, seven zero bytes, 'a', 'b'. With the length in front, "ab" followed by "c" cannot
  // read like "a" followed by "bc".
  void Text(std::string_view s) {
    uint64_t n = s.size();
    unsigned char len[8];
    for (int i = 0; i < 8; ++i) len[i] = static_cast<unsigned char>(n >> (8 * i));
    buf_.append(reinterpret_cast<const char*>(len), 8);
    buf_.append(s);
    Flush(false);
  }
  // Goes past buf_ straight to the hash. Pieces still waiting in buf_ would be hashed after these
  // bytes, so one Hasher is fed either through Tag and Text or through Bytes.
  void Bytes(const void* p, size_t n) { XXH3_128bits_update(state_, p, n); }
  void Finish(unsigned char out[16]) {
    Flush(true);
    XXH128_canonical_t c;
    // The canonical form fixes the byte order, so the fingerprint is the same on every machine.
    XXH128_canonicalFromHash(&c, XXH3_128bits_digest(state_));
    std::memcpy(out, c.digest, 16);
    // All zero means "no fingerprint" to the callers.
    bool zero = true;
    for (int i = 0; i < 16; ++i) zero = zero && out[i] == 0;
    if (zero) out[15] = 1;
  }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  void Flush(bool all) {
    if (buf_.size() >= kBlock || (all && !buf_.empty())) {
      XXH3_128bits_update(state_, buf_.data(), buf_.size());
      buf_.clear();
    }
  }
  XXH3_state_t* state_;
  std::string buf_;
};

void Open(Hasher& h, pugi::xml_node e) {
  h.Tag('E');
  h.Text(e.name());
  // Attributes count in document order; the same ones in another order give another fingerprint.
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute()) {
    h.Tag('A');
    h.Text(a.name());
    h.Text(a.value());
  }
}

pugi::xml_node FirstElement(pugi::xml_node n) {
  while (n && n.type() != pugi::node_element) n = n.next_sibling();
  return n;
}

}  // namespace

void FingerprintElement(pugi::xml_node element, unsigned char out[16]) {
  Hasher h;
  // Iterative walk: a document may nest deeper than the stack would allow.
  pugi::xml_node cur = element;
  Open(h, cur);
  for (;;) {
    if (pugi::xml_node child = FirstElement(cur.first_child())) {
      cur = child;
      Open(h, cur);
      continue;
    }
    // Climbs until an element has a next sibling, closing each one it leaves: <a><b/><c/></a>
    // gives E a, E b, ), E c, ), ). The comparison with element comes before the look at siblings,
    // so the walk stays inside the subtree.
    for (;;) {
      h.Tag(')');
      if (cur == element) {
        h.Finish(out);
        return;
      }
      if (pugi::xml_node next = FirstElement(cur.next_sibling())) {
        cur = next;
        Open(h, cur);
        break;
      }
      cur = cur.parent();
    }
  }
}

bool FingerprintFile(const std::filesystem::path& path, unsigned char out[16]) {
  // Cleared first, so that each failing return below leaves the zeros behind.
  std::memset(out, 0, 16);
  const int fd = pile::OpenRegularFileForReading(path);
  if (fd < 0) return false;
  Hasher h;
  std::string buf(64 * 1024, '\0');
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0) {
      // A read interrupted by a signal is repeated and does not count as a failure.
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    h.Bytes(buf.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  h.Finish(out);
  return true;
}

void FingerprintBytes(std::string_view bytes, unsigned char out[16]) {
  Hasher h;
  h.Bytes(bytes.data(), bytes.size());
  h.Finish(out);
}

}  // namespace pile::docstore
