// What the graphics tests share: positions read from the bundled files,
// window-less canvases wired to a position, and the picture folder.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "host/PileData.h"
#include "graphics/PlotCanvas.h"

namespace pile::test {

// A position read from a file; its document stays open as long as it lives.
class LoadedPosition {
 public:
  explicit LoadedPosition(const std::filesystem::path& file);
  ~LoadedPosition();
  LoadedPosition(const LoadedPosition&) = delete;
  LoadedPosition& operator=(const LoadedPosition&) = delete;

  CPileData data;
  CPlotCanvas2D canvas2D;
  CPlotCanvas3D canvas3D;
  CPlotCanvas2D resultCanvas;
};

// The example and the presets: (picture name, file).
std::vector<std::pair<std::string, std::filesystem::path>> BundledPositions();
std::filesystem::path SourceRoot();

// Writes the picture into the build's picture folder and prints its path;
// returns the path.
std::filesystem::path PicturePath(const std::string& name);

}  // namespace pile::test
