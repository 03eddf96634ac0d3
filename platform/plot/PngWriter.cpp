// The fast PNG encoder.
#include "platform/plot/PngWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <future>
#include <utility>
#include <thread>
#include <vector>

namespace pile::png {
namespace {

// Rows per band: small bands compress worse and cost a thread each.
constexpr int kMinBandRows = 64;
constexpr int kMaxBands = 8;

void Put32(std::string& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  out.append(b, 4);
}

void Chunk(std::string& out, const char type[4], const std::string& data) {
  Put32(out, static_cast<std::uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out += data;
  const auto* p = reinterpret_cast<const Bytef*>(out.data() + start);
  Put32(out, static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), p, static_cast<uInt>(out.size() - start))));
}

struct Band {
  std::string deflated;
  uLong adler = 1;
  uLong length = 0;  // filtered bytes
  bool ok = false;
};

// One row's samples: RGB from the opaque 32-bit pixels the pictures are
// drawn in (unpacked here, on the band's thread), else the row as it is.
void Samples(const QImage& image, int y, size_t used, unsigned char* out) {
  if (image.format() != QImage::Format_RGB32) {
    std::memcpy(out, image.constScanLine(y), used);
    return;
  }
  const auto* px = reinterpret_cast<const QRgb*>(image.constScanLine(y));
  for (int x = 0, w = image.width(); x < w; ++x, out += 3) {
    out[0] = static_cast<unsigned char>(qRed(px[x]));
    out[1] = static_cast<unsigned char>(qGreen(px[x]));
    out[2] = static_cast<unsigned char>(qBlue(px[x]));
  }
}

// Rows [first, last) filtered "Up" (each byte less the one above it) and
// deflated as a raw stream: closed with a sync flush, so that the next
// band's stream continues it, or finished for the last band.
void EncodeBand(const QImage& image, int first, int last, bool final, Band& band) {
  const size_t used = static_cast<size_t>(image.width()) * (image.format() == QImage::Format_RGBA8888 ? 4 : 3);
  std::vector<unsigned char> row(used + 1), cur(used), up(used);
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
  band.deflated.resize(deflateBound(&z, static_cast<uLong>((used + 1) * static_cast<size_t>(last - first))) + 64);
  z.next_out = reinterpret_cast<Bytef*>(band.deflated.data());
  z.avail_out = static_cast<uInt>(band.deflated.size());
  if (first > 0) Samples(image, first - 1, used, up.data());
  bool ok = true;
  for (int y = first; y < last && ok; ++y) {
    Samples(image, y, used, cur.data());
    row[0] = y == 0 ? 0 : 2;  // the first row has nothing above it
    if (y == 0) {
      std::memcpy(row.data() + 1, cur.data(), used);
    } else {
      for (size_t i = 0; i < used; ++i) row[i + 1] = static_cast<unsigned char>(cur[i] - up[i]);
    }
    std::swap(cur, up);
    band.adler = adler32(band.adler, row.data(), static_cast<uInt>(row.size()));
    band.length += static_cast<uLong>(row.size());
    z.next_in = row.data();
    z.avail_in = static_cast<uInt>(row.size());
    const bool end = y + 1 == last;
    const int flush = !end ? Z_NO_FLUSH : final ? Z_FINISH : Z_SYNC_FLUSH;
    const int rc = deflate(&z, flush);
    ok = z.avail_in == 0 && (rc == Z_OK || rc == Z_STREAM_END || rc == Z_BUF_ERROR) &&
         (!end || !final || rc == Z_STREAM_END);
  }
  band.deflated.resize(band.deflated.size() - z.avail_out);
  deflateEnd(&z);
  band.ok = ok;
}

}  // namespace

std::string Encode(const QImage& source) {
  if (source.isNull()) return {};
  const bool alpha = source.hasAlphaChannel();
  const QImage image = source.format() == QImage::Format_RGB32
                           ? source
                           : source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
  const int height = image.height();
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const int bands = std::clamp(std::min(height / kMinBandRows, static_cast<int>(hardware)), 1, kMaxBands);
  std::vector<Band> parts(static_cast<size_t>(bands));
  {
    std::vector<std::future<void>> running;
    for (int b = 0; b < bands; ++b) {
      const int first = height * b / bands, last = height * (b + 1) / bands;
      const bool final = b + 1 == bands;
      Band& band = parts[static_cast<size_t>(b)];
      if (final)
        EncodeBand(image, first, last, true, band);
      else
        // On the caller's thread when no other can be had.
        running.push_back(std::async(std::launch::async | std::launch::deferred, [&image, first, last, &band] {
          EncodeBand(image, first, last, false, band);
        }));
    }
    for (std::future<void>& f : running) f.get();
  }
  std::string idat = "\x78\x01";  // zlib header: deflate, 32 kB window, fastest
  uLong adler = 1;
  for (const Band& band : parts) {
    if (!band.ok) return {};
    idat += band.deflated;
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.length));
  }
  Put32(idat, static_cast<std::uint32_t>(adler));

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  Put32(header, static_cast<std::uint32_t>(image.width()));
  Put32(header, static_cast<std::uint32_t>(height));
  header += static_cast<char>(8);              // bits per sample
  header += static_cast<char>(alpha ? 6 : 2);  // RGBA or RGB
  header.append(3, '\0');                      // deflate, adaptive filters, no interlace
  Chunk(out, "IHDR", header);
  Chunk(out, "IDAT", idat);
  Chunk(out, "IEND", {});
  return out;
}

}  // namespace pile::png
