/*
 * Creates a plot canvas inside a frame's border, sized to the frame's contents rectangle at that
 * moment.
 */
#include "gui/pile/PileCanvas.h"

#include <QWidget>

#include "graphics/PlotCanvas.h"

namespace pile::dialogs {

void CreateCanvasIn(CPlotCanvas2D& canvas, QWidget* frame, int id) {
  const QRect inside = frame->contentsRect();
  canvas.Create("CPlotCanvas2D", "", 0, inside.x(), inside.y(), inside.width(), inside.height(), frame, id);
}

}  // namespace pile::dialogs
