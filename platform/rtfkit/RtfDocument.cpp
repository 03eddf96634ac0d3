// Helpers of the document model.
#include "platform/rtfkit/RtfCharsets.h"
#include "platform/rtfkit/RtfDocument.h"

#include <algorithm>
#include <cstdint>

namespace rtf {
namespace {

constexpr std::int64_t kMaxShown = 20 * 1440 * 10;  // 200 inches: larger sizes are damage

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A shown extent in twips from the goal size (or the picture's own size in
// its unit) with scale and cropping.
std::int32_t Shown(std::int32_t goal, std::int32_t pic, bool metafile, std::int32_t scale, std::int32_t cropA,
                   std::int32_t cropB) {
  std::int64_t base = goal;
  if (base <= 0) base = metafile ? std::int64_t{pic} * 1440 / 2540 : std::int64_t{pic} * 15;
  base -= std::int64_t{cropA} + cropB;
  const std::int64_t v = base * (scale > 0 ? scale : 100) / 100;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 1, kMaxShown));
}

}  // namespace

std::vector<std::int32_t> LayoutRights(const Row& row) {
  constexpr std::int32_t kWidest = 200000;  // twips; wider rows are damage
  std::vector<std::int32_t> out;
  for (const Cell& cell : row.cells) {
    const std::int32_t right = std::clamp(cell.right, 1, kWidest);
    out.push_back(out.empty() ? right : std::max(right, out.back() + 1));
  }
  return out;
}

std::int32_t Object::ShownWidth() const {
  return Shown(goalw, picw, format == Emf || format == Wmf, scalex, cropl, cropr);
}

std::int32_t Object::ShownHeight() const {
  return Shown(goalh, pich, format == Emf || format == Wmf, scaley, cropt, cropb);
}

std::string PictureBytes(const Object& object) {
  if (object.dataOffset >= object.rtf.size()) return {};
  const std::string_view data =
      std::string_view(object.rtf).substr(object.dataOffset, object.dataLength);
  if (object.binary) return std::string(data);
  std::string out;
  out.reserve(data.size() / 2);
  int high = -1;
  for (const char c : data) {
    if (c == ' ' || c == '\t') continue;
    const int v = HexValue(c);
    if (v < 0) break;
    if (high < 0) {
      high = v;
    } else {
      out += static_cast<char>(high * 16 + v);
      high = -1;
    }
  }
  return out;
}

int Document::FontIndex(std::string_view name, bool symbol) {
  for (std::size_t i = 0; i < fonts.size(); ++i)
    if (fonts[i].symbol == symbol && EqualNoCase(fonts[i].name, name)) return static_cast<int>(i);
  fonts.push_back(Font{std::string(name), symbol});
  return static_cast<int>(fonts.size() - 1);
}

bool Document::IsSymbolFont(int font) const {
  if (font < 0) font = defaultFont;
  return font >= 0 && font < static_cast<int>(fonts.size()) && fonts[static_cast<std::size_t>(font)].symbol;
}

}  // namespace rtf
