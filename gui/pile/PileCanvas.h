// The sketch controls of the option dialogs: a form keeps a frame where a
// control of the graphics layer goes, and the dialog makes the control in
// it.
#pragma once

class CPlotCanvas2D;
class QWidget;

namespace pile::dialogs {

// Makes the canvas's widget fill the frame (the control of that id).
void CreateCanvasIn(CPlotCanvas2D& canvas, QWidget* frame, int id);

}  // namespace pile::dialogs
