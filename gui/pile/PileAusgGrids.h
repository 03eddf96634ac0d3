// The grids of the output option dialogs: switch grids (a label and a check
// box per row, each bound to a switch of the position) for the report's
// text and graphics parts and for those of the deep slip joint, and the
// grid of the compaction earth pressure.
#pragma once
#include <vector>

#include "gui/framework/TEVOGridCtrlPile.h"

class CPileAusgDlg;
class CPileData;

// A grid of switches: row 0 hidden, the label column read-only, the check
// boxes in column 1, the caption in the header strip.
class CPileSwitchGrid : public CTEVOGridCtrlPile {
 public:
  struct Row {
    const char* label;
    int& (*field)(CPileData& data);
  };

  // `section`: the translation section of the texts; `caption`: the header
  // strip's title; `rows`: rows 1, 2, ...; `hidden`: further rows never
  // shown.
  CPileSwitchGrid(QWidget* parent, const char* section, const char* caption, std::vector<Row> rows,
                  std::vector<int> hidden);

  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void TransferData(bool bSave) override;

 private:
  const char* m_szSection;
  const char* m_szCaption;
  std::vector<Row> m_Rows;
  std::vector<int> m_Hidden;
};

// The text parts of the report. A tick makes the switches user-defined
// ("vorgabe" 0) and shows that in its dialog.
class CPileAusgGrid01 : public CPileSwitchGrid {
 public:
  explicit CPileAusgGrid01(QWidget* parent = nullptr);
  void OnCheckChanged(int nRow, int nCol) override;

  CPileAusgDlg* m_pOwner = nullptr;  // not owned

 protected:
  CPileAusgGrid01(QWidget* parent, const char* caption, std::vector<Row> rows, std::vector<int> hidden);
};

// The graphics of the report and the two sketches.
class CPileAusgGrid02 : public CPileAusgGrid01 {
 public:
  explicit CPileAusgGrid02(QWidget* parent = nullptr);
};

// The text parts of the deep slip joint.
class CPileAusgTgfGrid01 : public CPileSwitchGrid {
 public:
  explicit CPileAusgTgfGrid01(QWidget* parent = nullptr);

 protected:
  CPileAusgTgfGrid01(QWidget* parent, const char* caption, std::vector<Row> rows);
};

// The graphics of the deep slip joint.
class CPileAusgTgfGrid02 : public CPileAusgTgfGrid01 {
 public:
  explicit CPileAusgTgfGrid02(QWidget* parent = nullptr);
};

// The compaction earth pressure: the switch, the width of the space to be
// backfilled, the button that computes evh from it, and evh.
class CPileAusgVerdGrid : public CTEVOGridCtrlPile {
 public:
  enum { kRowSwitch = 1, kRowWidth = 2, kRowButton = 3, kRowEvh = 4 };

  explicit CPileAusgVerdGrid(QWidget* parent = nullptr);
  void InitGrid() override;
  void SetRowFormat(int nRow) override;
  void TransferData(bool bSave) override;
  void OnButtonClicked(int nRow, int nCol) override;
};
