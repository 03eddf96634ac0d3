// Picture sniffing and embedding.
#include "platform/rtfkit/RtfPicture.h"

#include <algorithm>

namespace rtf {
namespace {

// The caller must have checked that four bytes stand at `at`. The step through unsigned char keeps
// bytes from 0x80 up from being widened as negative numbers.
std::uint32_t Le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint32_t Be32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}
std::uint32_t Be16(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1]));
}

constexpr std::int32_t kMaxPixels = 1 << 16;

// Allows up to 6553600, because EMF sizes come in 0.01 mm and not in pixels. The 64-bit arguments
// let a PNG size beyond the 32-bit signed range be refused before it is narrowed.
bool Plausible(std::int64_t w, std::int64_t h) { return w > 0 && h > 0 && w <= kMaxPixels * 100 && h <= kMaxPixels * 100; }

std::optional<PictureInfo> Png(std::string_view b) {
  // 24 bytes cover the signature (8), the first chunk's length and type (8), and the width and
  // height at 16 and 20.
  if (b.size() < 24 || b.substr(0, 8) != "\x89PNG\r\n\x1a\n" || b.substr(12, 4) != "IHDR") return std::nullopt;
  const std::int64_t w = Be32(b, 16), h = Be32(b, 20);
  if (!Plausible(w, h)) return std::nullopt;
  return PictureInfo{Object::Png, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), b};
}

std::optional<PictureInfo> Jpeg(std::string_view b) {
  if (b.size() < 4 || b.substr(0, 3) != "\xff\xd8\xff") return std::nullopt;
  // Walk the markers to the first start-of-frame.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[at]) != 0xFF) return std::nullopt;
    const auto marker = static_cast<unsigned char>(b[at + 1]);
    // Fill bytes: a marker may be preceded by more than one 0xFF.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const std::size_t length = Be16(b, at + 2);
    // C4, C8 and CC lie in the range of the frame markers but start no frame.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (at + 9 > b.size()) return std::nullopt;
      // Marker, length and one byte of sample precision come first, then the height before the
      // width.
      const std::int64_t h = Be16(b, at + 5), w = Be16(b, at + 7);
      if (!Plausible(w, h)) return std::nullopt;
      return PictureInfo{Object::Jpeg, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), b};
    }
    if (length < 2) return std::nullopt;
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
    // followed by the next at 20.
    at += 2 + length;
  }
  return std::nullopt;
}

std::optional<PictureInfo> Bmp(std::string_view b) {
  // 26 bytes are the file header (14) and the smallest bitmap header (12), which also covers the
  // reads at 18 and 22 below.
  if (b.size() < 26 || b.substr(0, 2) != "BM") return std::nullopt;
  const std::uint32_t headerSize = Le32(b, 14);
  if (headerSize < 12 || 14 + headerSize > b.size()) return std::nullopt;
  std::int64_t w, h;
  if (headerSize == 12) {  // the old core header: 16-bit sizes
    const auto le16 = [&](std::size_t o) {
      return static_cast<std::int16_t>(static_cast<unsigned char>(b[o]) | static_cast<unsigned char>(b[o + 1]) << 8);
    };
    w = le16(18);
    h = le16(20);
  } else {
    w = static_cast<std::int32_t>(Le32(b, 18));
    h = static_cast<std::int32_t>(Le32(b, 22));
  }
  // A negative height just marks the row order. In 64 bits even -2147483648 can be negated;
  // Plausible then refuses it.
  h = h < 0 ? -h : h;  // top-down bitmaps
  if (!Plausible(w, h)) return std::nullopt;
  // The data leaves out the 14-byte file header, since a DIB starts at its bitmap header.
  return PictureInfo{Object::Dib, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), b.substr(14)};
}

std::optional<PictureInfo> Emf(std::string_view b) {
  // EMR_HEADER: type 1, then bounds, then the frame (0.01 mm) at 24; " EMF" at 40.
  if (b.size() < 88 || Le32(b, 0) != 1 || b.substr(40, 4) != " EMF") return std::nullopt;
  // Signed, as the frame may start left of or above the origin. The size is right less left and
  // bottom less top: a frame from 0 to 21000 is 210 mm wide.
  const auto at = [&](std::size_t o) { return static_cast<std::int64_t>(static_cast<std::int32_t>(Le32(b, o))); };
  const std::int64_t w = at(32) - at(24), h = at(36) - at(28);
  if (!Plausible(w, h)) return std::nullopt;
  return PictureInfo{Object::Emf, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), b};
}

}  // namespace

// The signatures exclude one another, so at most one format fits; without a match the result is
// empty.
std::optional<PictureInfo> SniffPicture(std::string_view bytes) {
  if (auto p = Png(bytes)) return p;
  if (auto p = Jpeg(bytes)) return p;
  if (auto p = Bmp(bytes)) return p;
  return Emf(bytes);
}

void AppendPictureGroup(std::string& out, const PictureInfo& p, std::int32_t goalWidth, std::int32_t goalHeight) {
  const bool metafile = p.format == Object::Emf;
  // The own size in twips. EMF units are 0.01 mm, 2540 to the inch, so 21000 gives 11905; pixels
  // count as 15 twips (96 to the inch), so 100 give 1500. The product is formed in 64 bits because
  // a large EMF size times 1440 exceeds 32.
  const auto natural = [&](std::int32_t v) {
    return static_cast<std::int32_t>(metafile ? std::int64_t{v} * 1440 / 2540 : std::int64_t{v} * 15);
  };
  // Each side falls back on its own: a given width does not scale a missing height.
  if (goalWidth <= 0) goalWidth = natural(p.width);
  if (goalHeight <= 0) goalHeight = natural(p.height);
  // Indexed by the format's value, so the words must stay in the order of the Object constants.
  static constexpr const char* kWord[] = {"", "\\pngblip", "\\jpegblip", "\\emfblip", "\\wmetafile8", "\\dibitmap0",
                                          "\\wbitmap0"};
  out += "{\\pict";
  out += kWord[p.format];
  out += "\\picw" + std::to_string(p.width) + "\\pich" + std::to_string(p.height);
  // The space ends the control word; without it leading hex digits of the data would be read as
  // part of the height.
  out += "\\picwgoal" + std::to_string(goalWidth) + "\\pichgoal" + std::to_string(goalHeight) + " ";
  // The hex digits written in place: a picture is most of a report's bytes.
  static const char* kHex = "0123456789abcdef";
  // Two digits for each byte, 0x4d becoming "4d". `out` must not grow while `hex` points into it,
  // so the closing brace waits until after the loop.
  const size_t at = out.size();
  out.resize(at + p.data.size() * 2);
  char* hex = out.data() + at;
  for (const char c : p.data) {
    const auto b = static_cast<unsigned char>(c);
    *hex++ = kHex[b >> 4];
    *hex++ = kHex[b & 15];
  }
  out += '}';
}

std::string PictureGroup(const PictureInfo& p, std::int32_t goalWidth, std::int32_t goalHeight) {
  std::string out;
  // Two digits per byte, and 100 for the control words and numbers around them, so the text is not
  // moved while it grows.
  out.reserve(p.data.size() * 2 + 100);
  AppendPictureGroup(out, p, goalWidth, goalHeight);
  return out;
}

}  // namespace rtf
