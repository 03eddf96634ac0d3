// What the two list grids of the pages (soil layers, loads) do alike with
// their records: refilling and storing them row by row, the commands of
// the row menu, and the record a value typed into the empty last row
// appends. Grid row r shows record r - 1 with its number in the fixed
// column 0; the last row, one past the records, is the empty one.
#pragma once
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "host/PileData.h"
#include "gui/framework/TEVOGridCtrlPile.h"

namespace pile::dialogs {

// The ids of the grid layer's row menu.
enum RowCommand : unsigned {
  kDeleteRow = 1,
  kCopyRow = 2,
  kInsertRow = 3,
  kDuplicateRow = 4,
  kInsertEmptyRow = 5,
};

template <class Record>
class RowCommands {
 public:
  // Runs a command on the records at grid row `row`; `empty` is the record
  // an empty row inserts. True when the records changed.
  bool Run(unsigned id, int row, std::vector<Record>& records, const Record& empty) {
    const int n = static_cast<int>(records.size());
    const bool onRecord = row >= 1 && row <= n;
    // Before the record of the row; at the end for the empty row.
    const auto before = records.begin() + std::clamp(row - 1, 0, n);
    switch (id) {
      case kDeleteRow:
        if (!onRecord) return false;
        records.erase(records.begin() + (row - 1));
        return true;
      case kCopyRow:
        // A copy of the record as it is now: rows deleted or moved later
        // cannot take it away.
        if (onRecord) m_Copied = records[static_cast<size_t>(row - 1)];
        return false;
      case kInsertRow:
        if (!m_Copied) return false;
        records.insert(before, *m_Copied);
        return true;
      case kDuplicateRow: Run(kCopyRow, row, records, empty); return Run(kInsertRow, row, records, empty);
      case kInsertEmptyRow: records.insert(before, empty); return true;
      default: return false;
    }
  }

  std::optional<Record> m_Copied;
};

// After a value typed into column `col` of the empty row `row` appended a
// record: the record repeats the one above (the first one `first`) in every
// column but `col`, whose member `keepColumn(from, to, col)` copies.
template <class Record, class KeepColumn>
void FillFromAbove(std::vector<Record>& records, int row, int col, const Record& first, KeepColumn keepColumn) {
  if (row < 1 || static_cast<int>(records.size()) < row) return;
  Record filled = row >= 2 ? records[static_cast<size_t>(row - 2)] : first;
  Record& typed = records[static_cast<size_t>(row - 1)];
  keepColumn(typed, filled, col);
  typed = filled;
}

}  // namespace pile::dialogs

template <class Record>
class CPileListGrid : public CTEVOGridCtrlPile {
 public:
  explicit CPileListGrid(QWidget* parent) : CTEVOGridCtrlPile(parent) {}

  // FALSE: one row per record and the empty row; TRUE: the records anew
  // from the rows, the sketch drawn again when a value it shows changed.
  //
  // A table nobody sees is filled when it shows: until then its rows are
  // the records it was given, and a save gives those back. A save of rows
  // that show the records as they are, unedited, reads nothing either.
  // A fill writes only the rows whose record changed, was edited or shows
  // a formula (whose value the variables may have changed); the empty row
  // is always new.
  void TransferData(bool bSave) override {
    if (IsFilling()) return;
    std::vector<Record>& records = Records();
    if (!bSave && !isVisible()) {
      m_Given = records;
      m_bStale = true;
      m_bEdited = false;
      return;
    }
    if (bSave && (m_bStale || InStep())) {
      const std::vector<Record>& shown = m_bStale ? m_Given : m_Rows;
      if (!SameRecords(records, shown)) {
        records = shown;
        m_pData->UpdatePreview(0);
      }
      AfterSave();
      m_nFirstWritten = GetRowCount();
      if (!m_bStale) AfterTransfer(true);
      return;
    }
    SetFilling(true);
    if (bSave) {
      std::vector<Record> rows = std::move(records);
      records.clear();
      rows.resize(static_cast<size_t>(std::max(GetRowCount() - 1, 0)), EmptyRecord());
      bool changed = false;
      for (int row = 1; row <= GetRowCount() - 2; ++row) {
        Record record = rows[static_cast<size_t>(row - 1)];
        changed = ReadRecord(row, record) || changed;
        record.Bind(&m_pData->m_Parser);
        records.push_back(std::move(record));
      }
      if (changed) m_pData->UpdatePreview(0);
      AfterSave();
      // Rows read show what they showed; the edited ones count as written
      // for what follows from them (sums, enabled cells).
      m_nFirstWritten = FirstDirtyRow();
    } else {
      Fill(records);
      // The rows show the records now: what follows sets their cells'
      // states as any later transfer does.
      m_bStale = false;
    }
    AfterTransfer(bSave);
    // The columns fit their new texts.
    AdjustColumnWidths();
    m_Rows = records;
    m_bEdited = false;
    SetFilling(false);
  }

  // A cell changed by the engineer (or by the program for him).
  void OnCellChanged(int nRow, int nCol, int nType) override {
    MarkRowEdited(nRow);
    CTEVOGridCtrlPile::OnCellChanged(nRow, nCol, nType);
  }
  void OnCheckChanged(int nRow, int nCol) override {
    MarkRowEdited(nRow);
    CTEVOGridCtrlPile::OnCheckChanged(nRow, nCol);
  }
  void OnComboSelChange(int nRow, int nCol, int nIndex) override {
    MarkRowEdited(nRow);
    CTEVOGridCtrlPile::OnComboSelChange(nRow, nCol, nIndex);
  }

  void FillNewRow(int nRow, int nCol) override {
    pile::dialogs::FillFromAbove(Records(), nRow, nCol, EmptyRecord(),
                                 [this](const Record& from, Record& to, int col) { KeepColumn(from, to, col); });
    m_pData->UpdatePreview(0);
  }

  void OnMenuCommand(int nRow, int /*nCol*/, unsigned nID) override {
    if (m_RowCommands.Run(nID, nRow, Records(), EmptyRecord())) {
      TransferData(false);
      if (nID == pile::dialogs::kDeleteRow) SetFocusCell(nRow, 0);
    }
    m_pData->UpdatePreview(0);
  }

  // The rows wait for the table to show.
  bool IsStale() const { return m_bStale; }

  pile::dialogs::RowCommands<Record> m_RowCommands;

 protected:
  void showEvent(QShowEvent* e) override {
    CTEVOGridCtrlPile::showEvent(e);
    if (m_bStale) TransferData(false);
  }

  virtual std::vector<Record>& Records() = 0;
  // A new record, its values bound to the position's parser.
  virtual Record EmptyRecord() const = 0;
  virtual void WriteRecord(int nRow, const Record& record) = 0;
  // Reads a row into its record; true when a value the sketch shows
  // changed.
  virtual bool ReadRecord(int nRow, Record& record) = 0;
  // Copies the member that column `col` shows.
  virtual void KeepColumn(const Record& from, Record& to, int col) const = 0;
  // What a save leads to beyond the records.
  virtual void AfterSave() {}
  // What the rows show after a transfer in either direction (sums, shown
  // columns, enabled cells).
  virtual void AfterTransfer(bool bSave) = 0;
  // Whether two records hold the same values (formulas by their text).
  virtual bool SameRecord(const Record& a, const Record& b) const = 0;
  // Whether a record holds a formula.
  virtual bool HasFormula(const Record& record) const = 0;
  // A cell written by the program outside a transfer: the next save reads
  // the rows again, the next fill writes every row.
  void MarkEdited() {
    m_bEdited = true;
    m_bAllDirty = true;
  }
  // The first grid row the last transfer wrote (or, saving, that was
  // edited): the rows above show what they showed before it.
  int FirstWrittenRow() const { return m_nFirstWritten; }

 private:
  bool SameRecords(const std::vector<Record>& a, const std::vector<Record>& b) const {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [this](const Record& x, const Record& y) { return SameRecord(x, y); });
  }
  // The rows show the records as the last transfer left them, unedited.
  bool InStep() { return !m_bEdited && GetRowCount() - 2 == static_cast<int>(m_Rows.size()); }

  void MarkRowEdited(int nRow) {
    m_bEdited = true;
    if (nRow < 1) {
      m_bAllDirty = true;
      return;
    }
    if (static_cast<int>(m_Dirty.size()) <= nRow) m_Dirty.resize(static_cast<size_t>(nRow) + 1, 0);
    m_Dirty[static_cast<size_t>(nRow)] = 1;
  }
  bool IsRowDirty(int nRow) const {
    return m_bAllDirty || (nRow < static_cast<int>(m_Dirty.size()) && m_Dirty[static_cast<size_t>(nRow)]);
  }
  int FirstDirtyRow() const {
    for (int row = 1; row < GetRowCount(); ++row)
      if (IsRowDirty(row)) return row;
    return GetRowCount();
  }

  // One row per record and a new empty row, writing the rows whose record
  // the rows do not show already.
  void Fill(const std::vector<Record>& records) {
    const int n = static_cast<int>(records.size());
    const int rowsBefore = GetRowCount();
    // The old empty row and the rows past the records go; the rows kept
    // hold records.
    SetRows(std::max(1, std::min(rowsBefore - 1, n + 1)));
    const int kept = GetRowCount() - 1;
    m_nFirstWritten = GetRowCount();
    for (int i = 0; i < kept; ++i) {
      const int row = i + 1;
      const Record& record = records[static_cast<size_t>(i)];
      const bool same = !IsRowDirty(row) && static_cast<size_t>(i) < m_Rows.size() &&
                        SameRecord(record, m_Rows[static_cast<size_t>(i)]) && !HasFormula(record);
      if (same) continue;
      ResetRow(row);
      WriteRow(row, record);
    }
    SetRows(n + 1);
    for (int i = kept; i < n; ++i) WriteRow(i + 1, records[static_cast<size_t>(i)]);
    SetRows(n + 2);
    m_Dirty.clear();
    m_bAllDirty = false;
  }
  void WriteRow(int nRow, Record record) {
    m_nFirstWritten = std::min(m_nFirstWritten, nRow);
    record.Bind(&m_pData->m_Parser);
    SetCenteredText(nRow, 0, std::to_string(nRow));
    WriteRecord(nRow, record);
  }

  std::vector<Record> m_Rows;   // the records the rows show
  std::vector<Record> m_Given;  // the records given while the table waits
  bool m_bStale = false;        // the rows wait for the table to show
  bool m_bEdited = true;        // a cell changed since the last transfer
  std::vector<char> m_Dirty;    // per grid row: edited since it was written
  bool m_bAllDirty = true;      // every row counts as edited
  int m_nFirstWritten = 0;      // see FirstWrittenRow
};
