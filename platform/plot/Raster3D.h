// The 3D renderer: an orthographic view of a 3D scene from its camera,
// rasterised with a depth buffer into 32-bit pixels, in plain C++ on one
// thread, so a window, a picture file and a test see the same pixels.
// Texts are not rasterised here: their pixel positions come back for the
// caller to write on top.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plot/Scene3D.h"

namespace pile::plot {

struct ScreenLabel {
  double x = 0.0, y = 0.0;  // pixel of the text's anchor (its middle)
  double pixelHeight = 0.0;
  std::uint32_t colour = 0;  // 0x00BBGGRR
  std::string text;
};

struct Raster3D {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row from the top
  std::vector<ScreenLabel> labels;
};

// Projection of the scene's bounds for a camera and an image size.
struct Projection3D {
  double cx = 0, cy = 0, cz = 0;  // centre of the bounds
  double radius = 1.0;
  double scale = 1.0;  // pixels per world unit
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double halfW = 0, halfH = 0;
  double panX = 0, panY = 0;
  double offX = 0, offY = 0;  // middle of the rotated bounds
  // Pixel x, y and depth (larger is nearer).
  void Project(double x, double y, double z, double& sx, double& sy, double& depth) const;
};

Projection3D MakeProjection(const Scene3D& scene, const Camera& camera, int width, int height);
// The same for bounds already known (null: the scene is empty).
Projection3D MakeProjection(const std::array<float, 6>* bounds, const Camera& camera, int width, int height);

// Sizes below 1 become 1.
Raster3D Render3D(const Scene3D& scene, int width, int height);
// The same into the caller's pixels (width × height, rows without padding).
void Render3DInto(const Scene3D& scene, int width, int height, std::uint32_t* pixels,
                  std::vector<ScreenLabel>* labels);

}  // namespace pile::plot
