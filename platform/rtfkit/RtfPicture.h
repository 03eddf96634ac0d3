// Picture files for RTF without Qt: the format by signature, the size from
// the file's own header, and the \pict group that embeds them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtfkit/RtfDocument.h"

namespace rtf {

struct PictureInfo {
  Object::Format format = Object::Unknown;
  std::int32_t width = 0, height = 0;  // pixels; for EMF its frame in 0.01 mm
  std::string_view data;  // what goes into the group (BMP without its file header)
};

// PNG, JPEG, BMP (stored as a device-independent bitmap) or EMF; nothing
// for other bytes or a header that does not hold together.
std::optional<PictureInfo> SniffPicture(std::string_view bytes);

// The group "{\pict\pngblip\picwN\pichN\picwgoalN\pichgoalN <hex>}" of a
// picture shown at the given size (twips; 0 or less: its natural size,
// 96 pixels per inch).
std::string PictureGroup(const PictureInfo& picture, std::int32_t goalWidth, std::int32_t goalHeight);
// The same group appended to `out`.
void AppendPictureGroup(std::string& out, const PictureInfo& picture, std::int32_t goalWidth, std::int32_t goalHeight);

}  // namespace rtf
