// What the toolkit's further drawings share: the checks that keep a
// non-finite number or an absurd count away from the controls, and the
// float forms the 3D control takes. Internal to graphics/.
#pragma once
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include "foundation/CoordRecords.h"
#include "graphics/SketchPainter.h"

namespace pile::toolkit {

inline bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

inline bool Finite(const XY& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
inline bool Finite(const XYZ& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

template <typename T>
bool FiniteAll(const T& points) {
  for (const auto& p : points)
    if (!Finite(p)) return false;
  return true;
}

// A count a drawing may take: finite and at most kMaxDrawingCount (the
// comparison is made in doubles, so INT_MAX + 1 cannot overflow).
inline bool CountOk(double n) { return std::isfinite(n) && n <= kMaxDrawingCount; }

// Floats as the 3D control takes them; false when one is not finite.
inline std::array<float, 3> F3(const XYZ& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}
inline bool FiniteF(const std::array<float, 3>& f) {
  return std::isfinite(f[0]) && std::isfinite(f[1]) && std::isfinite(f[2]);
}

inline std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace pile::toolkit
