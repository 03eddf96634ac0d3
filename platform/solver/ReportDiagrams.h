// The diagrams of the report ("grafik_*" switches). The report writer only
// knows this interface: the drawing needs Qt and lives in a library that
// the report module alone links, so the solver module stays free of it.
#pragma once
#include <string>
#include <vector>

#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

namespace pile::solver {

// In the order the report shows them.
enum class Diagram {
  System,         // "grafik_system"
  EarthPressure,  // "grafik_druck_beanspr": the "Erddruck" record
  Forces,         // "grafik_schnittgroessen": shear force and moment side by side
  Moment,         // "grafik_momentenverlauf"
  Shear,          // "grafik_querkraftverlauf"
  Rotation,       // "grafik_verdrehung": rotation and elastic line (systems 2, 3 with "Iy" and "E")
  SlipJoint,      // "grafik_tgf_darstellung": the deep slip joint (variant G3)
};

// The German name of a diagram, as the report lists it.
std::string DiagramName(Diagram d);

// The diagrams the switches ask for that a computed result can show.
std::vector<Diagram> WantedDiagrams(const WallInput& in, const WallResult& res);

class DiagramPainter {
 public:
  virtual ~DiagramPainter() = default;
  // Why no picture can be drawn in this process; empty when they can.
  virtual std::string Unavailable() const = 0;
  // The pictures as PNG bytes, in the order asked for; empty where one
  // could not be drawn.
  virtual std::vector<std::string> Pngs(const std::vector<Diagram>& diagrams, const WallInput& in,
                                        const WallResult& res) const = 0;
};

}  // namespace pile::solver
