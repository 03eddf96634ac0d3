// What every system picture must show, checked on the scene it is drawn
// into: texts clear of each other and of the lines, every dimension,
// layer, water level, support force and load named at its figure, every
// load's arrows at its place. Shared by the diagram tests and the sweep
// over generated walls.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/plot/Scene2D.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

namespace systempicture {

using pile::plot::Box;
using pile::plot::Pt;
using pile::plot::Scene2D;
using pile::solver::WallInput;
using pile::solver::WallResult;

// A text of a picture and its box.
struct Label {
  std::string text;
  Box box;
  double height = 0.0;  // of its letters
  int id = 0;           // its element's
};

std::vector<Label> Labels(const pile::plot::Element2D& e);
std::vector<Label> Labels(const Scene2D& s);
// The smallest height of the texts: that of scales and dimensions.
double TextHeightOf(const std::vector<Label>& labels);
// No text over another.
void ExpectApart(const std::vector<Label>& labels);
// Whether the segment a–b runs through the inside of the box (its edge
// less a twentieth of a millimetre: a line may pass a text closely).
bool Crosses(Pt a, Pt b, const Box& box);
double Gap(double a1, double a2, double b1, double b2);
double PointBoxDistance(Pt p, const Box& b);
double SegmentDistance(Pt p, Pt a, Pt b);
bool SegmentsCross(Pt a, Pt b, Pt c, Pt d);

using Stroke = std::pair<Pt, Pt>;
// From a stroke to a text's box: 0 where it runs into it.
double StrokeBoxDistance(const Stroke& s, const Box& b);

// The strokes of the elements that `take` takes, with the edges of their
// fills where `fills`.
template <class Take>
std::vector<Stroke> StrokesOf(const Scene2D& scene, Take&& take, bool fills) {
  std::vector<Stroke> out;
  for (const auto& e : scene.Elements()) {
    if (!take(e)) continue;
    for (const pile::plot::Piece& p : e.pieces) {
      const bool fill = fills && p.type == pile::plot::Piece::Type::Fill;
      if (!(p.type == pile::plot::Piece::Type::Stroke && e.style.lineType != 4) && !fill) continue;
      for (size_t k = 0; k + 1 < p.points.size(); ++k) out.push_back({p.points[k], p.points[k + 1]});
      if ((p.closed || fill) && p.points.size() > 2) out.push_back({p.points.back(), p.points.front()});
    }
  }
  return out;
}

// A leader: its lines from the figure it starts on to the text it ends at.
std::vector<std::vector<Pt>> Leaders(const Scene2D& scene);
// Whether a leader runs from the strokes `from` to the box.
bool LeadsTo(const std::vector<Pt>& leader, const std::vector<Stroke>& from, const Box& box);

// No text over another, no line nor edge of a fill through a text, no
// leader across a line (but those it starts on) or a text.
void CheckTextsClear(const Scene2D& scene);
// The system picture's texts, dimensions and load tags where they belong.
void CheckSystemLabels(const Scene2D& scene, const std::string& what);
// The anchor's name and force at its head.
void CheckAnchorNamedAtItsHead(const Scene2D& scene, const WallInput& in, const WallResult& res);
// Every load drawn, listed in the legend or named as left to the table.
void CheckLoadsCounted(const Scene2D& scene, const WallInput& in, const std::string& what);
// Every layer named with its values where its band has room for them.
void CheckLayersNamed(const Scene2D& scene, const WallInput& in, const WallResult& res);

// What the sweep over generated walls asks of every picture besides:
// every load's arrows at its place and its number inside the picture,
// every layer and water level named (the water on its own side), the
// support force at its arrow, no two texts touching, and a check of a
// wall shorter than it needs naming its toe as the report does.
void CheckEveryLoadAtItsPlace(const Scene2D& scene, const WallInput& in, const WallResult& res, double height);
void CheckEveryLayerAndWaterLevelNamed(const Scene2D& scene, const WallInput& in, const WallResult& res);
void CheckSupportNamedAtItsArrow(const Scene2D& scene, const WallResult& res);
void CheckNoTextsTouch(const Scene2D& scene);
void CheckShortCheckNamesItsToe(const Scene2D& scene, const WallResult& res);

}  // namespace systempicture
