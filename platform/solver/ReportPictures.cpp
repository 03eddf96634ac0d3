// Pictures of the report: PNG files embedded as RTF picture groups.
#include "platform/solver/ReportPictures.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/base/AtomicFile.h"
#include "platform/base/Env.h"
#include "platform/rtfkit/RtfPicture.h"

namespace pile::solver {
namespace {

constexpr long kMaxWidthTwips = 9071;  // 16 cm
constexpr long kTwipsPerPixel = 15;    // at 96 dpi

void Log(const std::string& line) {
  std::error_code ec;
  const std::filesystem::path dir = pile::env::UserDir();
  std::filesystem::create_directories(dir, ec);
  std::ofstream out(dir / "pile.log", std::ios::app);
  out << line << '\n';
}

// A name in the report's folder: no folder part, no drive. Points inside
// it are part of the name ("wand..v12D.png"): without a slash, ".." leads
// nowhere else.
bool IsBareName(const std::string& name) {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos || (name.size() >= 2 && name[1] == ':'))
    return false;
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".png") == 0;
}

}  // namespace

bool AppendPngPictureRtf(std::string& out, std::string_view png) {
  const std::optional<rtf::PictureInfo> picture = rtf::SniffPicture(png);
  if (!picture || picture->format != rtf::Object::Png) return false;
  std::int64_t goalW = std::int64_t{picture->width} * kTwipsPerPixel, goalH = std::int64_t{picture->height} * kTwipsPerPixel;
  if (goalW > kMaxWidthTwips) {
    goalH = goalH * kMaxWidthTwips / goalW;
    goalW = kMaxWidthTwips;
  }
  rtf::AppendPictureGroup(out, *picture, static_cast<std::int32_t>(goalW), static_cast<std::int32_t>(goalH));
  return true;
}

std::string PngPictureRtf(const std::string& png) {
  std::string out;
  AppendPngPictureRtf(out, png);
  return out;
}

std::string SketchPicturesRtf(TD_HANDLE doc, const std::string& reportPath) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE input = root ? TREEDOC_FindFirstChild(root, "input") : 0;
  const TD_HANDLE steu = input ? TREEDOC_FindFirstChild(input, "steu") : 0;
  if (!steu || reportPath.empty()) return {};
  std::string out;
  for (const char* key : {"skizze2d_datei", "skizze3d_datei"}) {
    const std::string name = TREEDOC_GetString(steu, key);
    if (name.empty()) continue;
    if (!IsBareName(name)) {
      Log("Skizze nicht in den Bericht übernommen (kein Bildname neben der Position): " + name);
      continue;
    }
    const std::filesystem::path file = std::filesystem::path(reportPath).parent_path() / name;
    // A picture the calculation drew waits to be put in place with the
    // position: the report shows that one.
    const std::string waiting = TREEDOC_GetWaitingFile(doc, file.c_str());
    std::string bytes;
    const std::string picture =
        pile::ReadFileBytes(waiting.empty() ? file : std::filesystem::path(waiting), bytes) ? PngPictureRtf(bytes)
                                                                                            : std::string();
    if (picture.empty()) {
      Log("Skizze nicht in den Bericht übernommen (fehlt oder ist kein PNG-Bild): " + file.string());
      continue;
    }
    out += "{\\pard\\plain\\qc\\sb120\\sa120 ";
    out += picture;
    out += "\\par}\n";
  }
  return out;
}

}  // namespace pile::solver
