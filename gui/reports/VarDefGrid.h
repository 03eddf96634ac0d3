// CVarDefGrid: the position's variable definitions row by row (tab 0 of
// the main dialog while the report editor is off). Row r shows entry r - 1;
// the last row is always empty for a new entry. Column 0 chooses the kind,
// the others follow it. The grid keeps no copy: every recalculation writes
// into the variable definitions.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "grid/TEVOGridCtrl.h"

class CBaseData;

class CVarDefGrid : public CTEVOGridCtrl {
 public:
  // Context-menu commands.
  enum : unsigned {
    kDeleteRow = 1,
    kCopyRow = 2,
    kRowUp = 3,
    kRowDown = 4,
    kRowToTop = 5,
    kRowToEnd = 6,
    kFormatFirst = 7,  // 7..12: the format bits 1..32
    kHeightStandard = 13,
    kDigitsFirst = 50,  // 50..56: no decimals, 1..6
  };

  explicit CVarDefGrid(QWidget* parent = nullptr) : CTEVOGridCtrl(parent) {}

  void OnComboSelChange(int nRow, int nCol, int nIndex) override;
  void OnButtonClicked(int nRow, int nCol) override;
  void OnSelectCell(int nRow, int nCol) override;
  void InitGrid() override;
  void OnCellChanged(int nRow, int nCol, int nType) override;
  void SetRowFormat(int nRow) override;
  void OnMenuCommand(int nRow, int nCol, unsigned nID) override;
  // FALSE fills the grid from the list, TRUE writes the rows into it.
  virtual int TransferData(bool bSave);
  // Stores the grid, shows the fresh values and tells the position.
  virtual void RecalcValues();

  // Column titles of a kind.
  void SetTitles(int kind);
  // The kind chosen in column 0; -1 for none.
  int RowKind(int nRow);
  // The folder the picture chooser starts in: "Abbildungen" below the root.
  static std::string PictureFolder();

  CBaseData* m_pData = nullptr;  // not owned

 private:
  // The texts of the rows' cells and of the menu, translated once for the
  // grid, not for every row.
  struct Texts {
    std::vector<std::string> kinds;
    std::string chooseFile, draw, choose;
    std::string deleteRow, copyRow, rowUp, rowToTop, rowDown, rowToEnd;
    std::array<std::string, 6> formats;
    std::string heightStandard, height, noDecimals, decimals;
  };
  const Texts& Text();

  void FormatRow(int nRow, int kind);
  // The context menu of all rows, built once the rows are filled; rows
  // alike in format, height and decimals share their items.
  void BuildMenu();
  void ChoosePicture(int nRow);
  void MakeSketch(int nRow);

  std::optional<Texts> m_Texts;
};

namespace pile::reports {
// Reads a file of at most 64 MiB whole; false (with the German reason)
// when it cannot be read or is larger.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* why);
}  // namespace pile::reports
