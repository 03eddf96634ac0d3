// The report's diagrams as drawings: millimetres on the page, y up, a page
// of fixed width. Plain C++ on the scene of our canvas layer; turning a
// drawing into a picture is DiagramPictures' part.
#pragma once
#include "platform/solver/ReportDiagrams.h"
#include "platform/plot/Scene2D.h"

namespace pile::solver {

constexpr double kDiagramWidthMm = 160.0;

// Draws the diagram into the empty scene, texts measured by the scene's
// measure, none overlapping another and all inside the page
// (0, 0)–(kDiagramWidthMm, height). Returns the page height in mm; 0 when
// the result has nothing to draw for it.
double DrawDiagram(Diagram d, const WallInput& in, const WallResult& res, plot::Scene2D& scene);

}  // namespace pile::solver
