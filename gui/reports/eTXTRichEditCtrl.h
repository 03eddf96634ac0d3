// CeTXTRichEditCtrl: the report control of the report editor. The text
// control of COleRichEditCtrl with the formula engine of CeTXTRichEditRtf
// (header tables, formula recognition and evaluation, commands), and the
// editor's operations that act on the shown text: the insertion
// placeholders, hiding a selection, marking a sum range, the formula
// colour.
#pragma once
#include "gui/reports/OleRichEditCtrl.h"
#include "reports/eTXTRichEditRtf.h"

class CeTXTRichEditCtrl : public COleRichEditCtrl, public CeTXTRichEditRtf {
 public:
  explicit CeTXTRichEditCtrl(QWidget* parent = nullptr);

  // After every SetRtf: "$SYMBOL_D$" becomes the diameter sign of the
  // Symbol font, the text between "$FC2$" and "$FC0$" the formula colour, a
  // paragraph with "$R$" right-aligned (the markers go); then the commands
  // of the text are collected.
  void ExpandPlaceholders() override;
  // Puts the selection between "/*" and "*/" and selects it with them.
  void HideSelection();
  // Puts the selection between "/*S+*/" and "/*S-*/", selected with them.
  void MarkSumRange();
  // The selection in the formula colour, or in black.
  void SetFormulaColor(bool on);
  // Selects from the next "=" at or after the selection's end to the end of
  // its paragraph; false (the selection stays) when none follows.
  bool SelectFormulaValue();

 private:
  // Wraps the selection; an empty one gets the message instead.
  void WrapSelection(const char* before, const char* after, const char* message);
};
