// The grid window's text exchange: the clipboard, drag and drop of the
// selected texts, and separated text files.
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStringDecoder>
#include <unistd.h>

#include "platform/base/AtomicFile.h"
#include "platform/choice/Choice.h"
#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"

using namespace pile::grid;

namespace {

// Text made only of blanks gives an empty string. Pasted lines are split at LF alone, so this also
// removes the CR of a CRLF: " 12\r" becomes "12".
std::string Trimmed(std::string_view s) {
  const char* blanks = " \t\r\n\v\f";
  const auto first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(blanks);
  return std::string(s.substr(first, last - first + 1));
}

// The text of a clipboard or drop: up to its first NUL.
std::string TextOf(const QMimeData* pData) {
  std::string text = pData->text().toStdString();
  const auto nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

}  // namespace

// ---------------------------------------------------------- clipboard ----

std::unique_ptr<QMimeData> CGridCtrl::CopyTextFromGrid() {
  // Builds the text for both the clipboard and a drag: tabs between columns, LF between rows,
  // hidden rows and columns left out. Without a valid selection the result is null, which callers
  // take as nothing to copy.
  const CCellRange selection = GetSelectedRange();
  if (!IsValid(selection)) return nullptr;
  // A virtual grid is told the range before its cells are read; the range of -1 after the loop
  // ends that hint.
  if (m_bVirtual) SendCacheHint(selection);
  std::string text;
  for (int row = selection.minRow; row <= selection.maxRow; ++row) {
    if (GetRowHeight(row) == 0) continue;
    for (int col = selection.minCol; col <= selection.maxCol; ++col) {
      if (GetColumnWidth(col) == 0) continue;
      const CGridCellBase* pCell = GetCell(row, col);
      // A cell inside the range that is not selected adds no text but still gets its tab, so the
      // columns stay in line. With only A, B and D selected in a two by two block, the text is
      // "A\tB\n\tD".
      if (pCell && (pCell->GetState() & cellSelected)) text += pCell->GetText();
      if (col != selection.maxCol) text += '\t';
    }
    if (row != selection.maxRow) text += '\n';
  }
  if (m_bVirtual) SendCacheHint(CCellRange(-1, -1, -1, -1));
  auto data = std::make_unique<QMimeData>();
  data->setText(QString::fromStdString(text));
  return data;
}

// Writes the text downwards and to the right from cell. Only this first cell is tested here for
// being editable, and fields that fall outside the table are dropped. False means that nothing was
// written.
bool CGridCtrl::PasteTextToGrid(CCellID cell, const QMimeData* pData, bool bSelectPastedCells) {
  if (!IsValid(cell) || !IsCellEditable(cell) || !pData || !pData->hasText()) return false;
  const std::string text = TextOf(pData);
  // The lower right corner starts at -1 and grows with each cell really written, so the range
  // never takes in fields that were dropped.
  CCellRange pasted(cell.row, cell.col, -1, -1);
  // The views below point into text, which must stay unchanged while the loop runs.
  std::string_view rest(text);
  int nLine = 0;
  for (;;) {
    const auto lineEnd = rest.find('\n');
    std::string_view line = rest.substr(0, lineEnd);
    // Hidden rows take no line: it goes to the next shown row.
    int row = cell.row + nLine;
    // nLine counts table rows, hidden ones included. Pasting at row 2 with row 3 hidden, the
    // second line starts with nLine 1, is moved on to 2 and lands in row 4; the third then goes to
    // row 5.
    while (row < GetRowCount() && GetRowHeight(row) == 0) {
      ++nLine;
      ++row;
    }
    int nField = 0;
    // An empty line writes nothing but still uses up a row, and the empty field after a final tab
    // is not written either. An empty field before a tab does clear its cell.
    while (!line.empty()) {
      // Fields end at tabs only: a decimal comma stays inside its number.
      const auto fieldEnd = line.find('\t');
      const std::string_view field = line.substr(0, fieldEnd);
      int col = cell.col + nField;
      while (col < GetColumnCount() && GetColumnWidth(col) == 0) {
        ++nField;
        ++col;
      }
      if (IsValid(row, col)) {
        ReplaceCellText(row, col, Trimmed(field).c_str());
        SetItemState(row, col, GetItemState(row, col) & ~static_cast<std::uint32_t>(cellSelected));
        pasted.maxRow = std::max(pasted.maxRow, row);
        pasted.maxCol = std::max(pasted.maxCol, col);
      }
      line = fieldEnd == std::string_view::npos ? std::string_view() : line.substr(fieldEnd + 1);
      ++nField;
    }
    ++nLine;
    // The loop has to end before the next step: npos + 1 wraps to 0, and the last line would be
    // read again without end.
    if (lineEnd == std::string_view::npos) break;
    rest = rest.substr(lineEnd + 1);
  }
  if (bSelectPastedCells) {
    SetSelectedRange(pasted, true);
  } else {
    ResetSelectedRange();
    Refresh();
  }
  return true;
}

void CGridCtrl::OnEditCopy() {
  // The clipboard takes ownership of the data, hence the release. With no selection its present
  // contents are left alone.
  if (std::unique_ptr<QMimeData> data = CopyTextFromGrid()) QGuiApplication::clipboard()->setMimeData(data.release());
}

void CGridCtrl::OnEditCut() {
  if (!m_bEditable) return;
  // Copying comes first, as it reads the texts that the cut then removes.
  OnEditCopy();
  CutSelectedText();
}

void CGridCtrl::OnEditPaste() {
  if (!m_bEditable) return;
  const CCellRange selection = GetSelectedRange();
  CCellID cell;
  // The target is the top left of the selection, or else the focus cell, or else the first visible
  // cell; if none of these is valid, nothing happens.
  if (selection.minRow >= 0 && selection.minCol >= 0 && selection.maxRow >= 0 && selection.maxCol >= 0 &&
      selection.minRow <= selection.maxRow && selection.minCol <= selection.maxCol) {
    cell = selection.GetTopLeft();
  } else {
    cell = m_focusCell;
    if (!IsValid(cell)) cell = GetFirstVisibleCell();
    if (!IsValid(cell)) return;
  }
  // An open editor takes the text itself.
  if (CGridCellBase* pCell = GetCell(cell.row, cell.col); pCell && pCell->IsEditing()) {
    // An editor of another kind makes the cast give null, and the text then goes into the cells.
    if (auto* pEdit = qobject_cast<QLineEdit*>(pCell->GetEditWnd())) {
      pEdit->paste();
      return;
    }
  }
  PasteTextToGrid(cell, QGuiApplication::clipboard()->mimeData(), true);
}

bool CGridCtrl::OnUpdateEditCopy() const { return GetSelectedCount() > 0; }
bool CGridCtrl::OnUpdateEditCut() const { return m_bEditable && GetSelectedCount() > 0; }

bool CGridCtrl::OnUpdateEditPaste() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return IsValid(m_focusCell) && IsCellEditable(m_focusCell) && data && data->hasText();
}

// ------------------------------------------------------ drag and drop ----

namespace {
// Shared by all grids of the program and not owned here. While it is null, drags run through
// QDrag.
pile::GridDragRunner* g_dragRunner = nullptr;
}

// Hands back the runner set before, so that a caller can restore it later. The new one must stay
// alive for as long as it is set.
pile::GridDragRunner* CGridCtrl::SetDragRunner(pile::GridDragRunner* pRunner) {
  pile::GridDragRunner* old = g_dragRunner;
  g_dragRunner = pRunner;
  return old;
}

// Carries a drag from start to end within this one call: the text is taken first, the drag runs
// until the drop, and a move then cuts the source cells.
void CGridCtrl::OnBeginDrag() {
  if (!m_bDragDrop) return;
  std::unique_ptr<QMimeData> data = CopyTextFromGrid();
  if (!data) return;
  const CCellID topLeft = GetSelectedRange().GetTopLeft();
  SendMessageToParent(topLeft.row, topLeft.col, LVN_BEGINDRAG);
  m_nMouseMode = MOUSE_DRAGGING;
  m_bLButtonDown = false;
  DROPEFFECT effect = DROPEFFECT_NONE;
  if (g_dragRunner) {
    // The runner is given the data itself and answers with an effect, just as the QDrag branch
    // does, so the steps after it are common to both.
    effect = g_dragRunner->Run(this, std::move(data), DROPEFFECT_COPY | DROPEFFECT_MOVE);
  } else {
    auto* drag = new QDrag(this);
    // QDrag becomes the owner of the data.
    drag->setMimeData(data.release());
    QPoint hotSpot;
    if (std::unique_ptr<QPixmap> image = CreateDragImage(&hotSpot)) {
      drag->setPixmap(*image);
      drag->setHotSpot(hotSpot);
    }
    // This call returns only when the drag is over. Move is the action proposed when the user
    // holds no key; a drag dropped nowhere ends as DROPEFFECT_NONE.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    effect = action == Qt::MoveAction ? DROPEFFECT_MOVE : action == Qt::CopyAction ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  if (effect & DROPEFFECT_MOVE) CutSelectedText();
  // The drag took the release with it: the state ends here.
  if (m_nMouseMode == MOUSE_DRAGGING) m_nMouseMode = MOUSE_NOTHING;
}

// Paints the focus cell alone, however many cells are dragged. Null means there is no such cell or
// it has no area, and the drag then runs without a picture.
std::unique_ptr<QPixmap> CGridCtrl::CreateDragImage(QPoint* pHotSpot) {
  QRect rect;
  CGridCellBase* pCell = GetCell(m_focusCell.row, m_focusCell.col);
  if (!pCell || !GetCellRect(m_focusCell, &rect)) return nullptr;
  const QSize size(WinWidth(rect), WinHeight(rect));
  if (size.width() <= 0 || size.height() <= 0) return nullptr;
  // The hot spot is the lower right corner, so the picture lies above and to the left of the
  // pointer and leaves the target cell in view.
  if (pHotSpot) *pHotSpot = QPoint(size.width(), size.height());
  auto image = std::make_unique<QPixmap>(size);
  image->fill(ToQColor(m_defCell.GetBackClr()));
  QPainter painter(image.get());
  pCell->Draw(&painter, m_focusCell.row, m_focusCell.col, WinRect(0, 0, size.width(), size.height()), true);
  return image;
}

// Marks the cell under the pointer and remembers it in m_dragOverCell, which OnDragOver,
// OnDragLeave and OnDrop work from. The Control key asks for a copy; otherwise the drag is a move.
DROPEFFECT CGridCtrl::OnDragEnter(const QMimeData* pData, std::uint32_t dwKeyState, QPoint point) {
  if (!m_bDragDrop || !pData || !pData->hasText()) return DROPEFFECT_NONE;
  m_dragOverCell = GetCellFromPt(point, false);
  if (!IsValid(m_dragOverCell) || !IsCellEditable(m_dragOverCell)) return DROPEFFECT_NONE;
  SetItemState(m_dragOverCell.row, m_dragOverCell.col,
               GetItemState(m_dragOverCell.row, m_dragOverCell.col) | cellDropHighlighted);
  RedrawCell(m_dragOverCell);
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

DROPEFFECT CGridCtrl::OnDragOver(const QMimeData* pData, std::uint32_t dwKeyState, QPoint point) {
  if (!m_bDragDrop || !m_bEditable || !pData || !pData->hasText()) return DROPEFFECT_NONE;
  const CCellID cell = GetCellFromPt(point, false);
  if (!IsValid(cell)) {
    OnDragLeave();
    m_dragOverCell = CCellID(-1, -1);
    return DROPEFFECT_NONE;
  }
  if (!IsCellEditable(cell)) return DROPEFFECT_NONE;
  // State and drawing change only when the pointer reaches another cell, not on each mouse move.
  if (cell != m_dragOverCell) {
    // Must run before m_dragOverCell is set anew, because it takes the highlight off the cell
    // stored there.
    OnDragLeave();
    m_dragOverCell = cell;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | cellDropHighlighted);
    RedrawCell(cell);
  }
  return (dwKeyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

// Removes the highlight but keeps m_dragOverCell, which OnDrop still needs as its target after
// calling this.
void CGridCtrl::OnDragLeave() {
  if (!IsValid(m_dragOverCell)) return;
  SetItemState(m_dragOverCell.row, m_dragOverCell.col,
               GetItemState(m_dragOverCell.row, m_dragOverCell.col) & ~static_cast<std::uint32_t>(cellDropHighlighted));
  RedrawCell(m_dragOverCell);
}

// The target is the cell last marked during the drag; the drop point itself is not used. The
// pasted cells are not selected.
bool CGridCtrl::OnDrop(const QMimeData* pData, DROPEFFECT, QPoint) {
  m_nMouseMode = MOUSE_NOTHING;
  if (!m_bDragDrop || !IsCellEditable(m_dragOverCell)) return false;
  OnDragLeave();
  return PasteTextToGrid(m_dragOverCell, pData, false);
}

// --------------------------------------------------------- text files ----

namespace {

// Files larger than this are not read into a table.
constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;

// The text of a file: UTF-8 as this program writes it, or the Windows
// code page older files were written in.
void DecodeFile(std::string& bytes) {
  // Plain ASCII is valid UTF-8 too, so such files stay as they are. Only bytes that fail this
  // check go through the code page.
  if (QUtf8StringView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8()) return;
  QStringDecoder decoder("windows-1252");
  bytes = QString(decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))).toStdString();
}

void ReportFileError(const std::string& text) {
  pile::choice::MessageBox(text, "", pile::choice::MB_OK | pile::choice::MB_ICONERROR);
}

// The message of a file that cannot be opened at all.
std::string OpenError(const std::filesystem::path& path, bool bForWriting) {
  std::error_code ec;
  // A file to be written need not exist yet, so its folder is what must be there. A bare name has
  // no folder part and goes straight to the access message.
  const std::filesystem::path must = bForWriting ? path.parent_path() : path;
  if (!must.empty() && !std::filesystem::exists(must, ec)) return path.string() + " was not found.";
  return "Access to " + path.string() + " was denied.";
}

}  // namespace

// Row 0 is written like the others, which makes the headings the first line, where Load looks for
// them.
bool CGridCtrl::Save(const char* filename, char chSeparator) {
  if (!filename || !*filename) {
    ReportFileError("An unexpected error occurred while accessing the file.");
    return false;
  }
  const std::filesystem::path path(filename);
  std::error_code ec;
  // A bare file name has an empty parent, so the current folder is tested in its place. A path
  // that is itself a folder is refused too.
  if (!std::filesystem::is_directory(path.parent_path().empty() ? "." : path.parent_path(), ec) ||
      std::filesystem::is_directory(path, ec)) {
    ReportFileError(OpenError(path, true));
    return false;
  }
  // The whole table is gathered in memory first, so the file is written by a single call.
  std::string bytes;
  for (int row = 0; row < GetRowCount(); ++row) {
    for (int col = 0; col < GetColumnCount(); ++col) {
      bytes += GetItemText(row, col);
      // The separator stands between fields only, and the last column ends the line: two columns
      // with a comma give "a,b\r\n".
      if (col < GetColumnCount() - 1)
        bytes += chSeparator;
      else
        bytes += "\r\n";
    }
  }
  std::string error;
  if (!pile::WriteFileAtomic(filename, bytes, pile::Durability::Fsync, &error)) {
    ReportFileError("Unable to save grid list");
    return false;
  }
  return true;
}

// Replaces the table with a file's contents. The file is read and split completely before
// DeleteAllItems, so failures up to that point leave the old table as it was. A virtual grid is
// refused.
bool CGridCtrl::Load(const char* filename, char chSeparator) {
  if (m_bVirtual) return false;
  if (!filename || !*filename) {
    ReportFileError("An unexpected error occurred while accessing the file.");
    return false;
  }
  const std::filesystem::path path(filename);
  // Opened only to find out whether it can be read and is a regular file, which gives a fitting
  // message; the contents are read by path further down.
  const int fd = pile::OpenRegularFileForReading(path);
  if (fd < 0) {
    ReportFileError(OpenError(path, false));
    return false;
  }
  ::close(fd);
  std::string bytes;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // The size is compared before reading, so a file beyond the limit is never brought into memory.
  if (ec || size > kMaxFileBytes || !pile::ReadFileBytes(path, bytes)) {
    ReportFileError("Unable to load grid data");
    return false;
  }
  DecodeFile(bytes);

  // The lines with their fields, whole lines however long; a line ends at
  // LF, with or without a CR before it, and at its first NUL.
  std::vector<std::vector<std::string>> lines;
  std::size_t widest = 0;
  std::string_view rest(bytes);
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // The rest becomes empty after the last line, so a final LF does not add an empty row.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (const auto nul = line.find('\0'); nul != std::string_view::npos) line = line.substr(0, nul);
    std::vector<std::string> fields;
    // Each line yields at least one field, even a blank one, and the use of fields[0] below
    // depends on that. With a comma, "a,,b" gives "a", "" and "b", and "a," gives "a" and "".
    for (;;) {
      const auto sep = line.find(chSeparator);
      fields.emplace_back(line.substr(0, sep));
      if (sep == std::string_view::npos) break;
      line = line.substr(sep + 1);
    }
    widest = std::max(widest, fields.size());
    lines.push_back(std::move(fields));
  }
  // A table that cannot be built is refused before the old one goes.
  if (widest > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      lines.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      !HasRoomFor(static_cast<double>(lines.size()) * static_cast<double>(widest))) {
    // The number of cells is multiplied as double, since the product of two large counts could
    // overflow an integer.
    ReportFileError("Unable to load grid data");
    return false;
  }

  DeleteAllItems();
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::vector<std::string>& fields = lines[n];
    if (n == 0) {
      // The first line supplies the headings, one column for each field, and has to come first so
      // that the rows find their columns.
      for (const std::string& heading : fields) InsertColumn(heading.c_str(), DT_CENTER | DT_VCENTER | DT_SINGLELINE, -1);
      continue;
    }
    // A line longer than the headings gets columns of its own: no field
    // is dropped.
    while (static_cast<std::size_t>(GetColumnCount()) < fields.size())
      InsertColumn("", DT_CENTER | DT_VCENTER | DT_SINGLELINE, -1);
    const int row = InsertRow(fields[0].c_str());
    // The old table is already gone here, so after this failure the rows added so far remain.
    if (row < 0) {
      ReportFileError("Unable to load grid data");
      return false;
    }
    // Starts at 1 because InsertRow has already placed field 0.
    for (std::size_t field = 1; field < fields.size(); ++field)
      SetItemText(row, static_cast<int>(field), fields[field].c_str());
  }
  // Comes last, when all texts that decide the widths are in place.
  FitColumnsToContents(m_nAutoSizeStyle);
  return true;
}
