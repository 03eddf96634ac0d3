// The report's diagrams as drawings: millimetres on the page, y up, a page
// of fixed width. Plain C++ on the scene of our canvas layer; turning a
// drawing into a picture is DiagramPictures' part.
#pragma once
#include "platform/solver/ReportDiagrams.h"
#include "platform/plot/Scene2D.h"

namespace pile::solver {

constexpr double kDiagramWidthMm = 160.0;

// What a figure of the drawing is, in its elements' ids: a load's figure
// and the tag that names it carry the load's number (loads drawn at one
// point share the first one's), a leader from a figure to its text
// kLeaderId; everything else 0.
constexpr int kLeaderId = -1;

// Draws the diagram into the empty scene, texts measured by the scene's
// measure, none overlapping another and all inside the page
// (0, 0)–(kDiagramWidthMm, height). Returns the page height in mm; 0 when
// the result has nothing to draw for it.
double DrawDiagram(Diagram d, const WallInput& in, const WallResult& res, plot::Scene2D& scene);

}  // namespace pile::solver
