/*
 * Edits the tables of a report as RTF text: table rows are parsed into m_Rows, changed there by a
 * modal dialog and written back into the same text after OK. Cell borders are absolute positions
 * in twips, counted from a left edge at 0, while the input fields and the sketch use centimetres.
 * The sketch reports clicks, drags and menu choices as numbers built from the column count, so
 * they fit only the table as last drawn. Whatever changes the rows ends in DrawTable, which
 * redraws the sketch and sets the count fields to what the rows really hold. Templates carry
 * counts and widths but no cell texts.
 */
#include "gui/reports/eTXTGridDlg.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numeric>
#include <system_error>

#include "platform/choice/Choice.h"
#include "gui/framework/Help.h"
#include "gui/framework/DataExchange.h"
#include "platform/choice/FileChoice.h"
#include "foundation/Folders.h"
#include "gui/framework/FormGlue.h"
#include "gui/reports/OleRichEditCtrl.h"
#include "platform/base/PathEdge.h"
#include "gui/framework/QtFileChoice.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/translate/TXL.h"
#include "gui/reports/editor_dialog_ids.h"

namespace {

using pile::choice::MB_ICONERROR;
using pile::choice::MB_ICONINFORMATION;
using pile::choice::MB_ICONQUESTION;
using pile::choice::MB_OK;

const char* const kSection = "GridDlg";
constexpr int kGrey = 0xC0C0C0;       // RGB(192, 192, 192)
constexpr int kHighlight = 0x404040;  // RGB(64, 64, 64)
constexpr int kNoFill = 3;

std::string Tr(const char* text) { return pile::Translate("fermo_i_eTXT", kSection, text); }

void Tell(const std::string& text, unsigned icon = MB_ICONINFORMATION) {
  pile::choice::MessageBox(text, "", MB_OK | icon);
}

// RTF measures in twips, 1440 to the inch, and an inch is 2.54 cm; so 7200 twips are 12.7 cm.
double Cm(int twips) { return twips / 1440.0 * 2.54; }
// Adding 0.5 before the cast rounds to the nearest twip, for lengths from 0 up: 16 cm gives
// 9070.87 and so 9071.
int Twips(double cm) { return static_cast<int>(cm / 2.54 * 1440 + 0.5); }

std::string TemplateFolder() { return GetCommonDataDir() + "/Vorlagen/Tabellenvorlagen"; }

pile::choice::FileQuestion TemplateQuestion(bool save) {
  pile::choice::FileQuestion q;
  q.save = save;
  q.defaultSuffix = "*.ttp";
  q.filter = Tr("KV-eTXT Tabellenvorlagen|*.ttp||");
  q.startFolder = TemplateFolder();
  return q;
}

}  // namespace

// Builds the controls and ties each button to its method; the rows are put into m_Rows by the
// caller before DoModal.
CeTXTGridDlg::CeTXTGridDlg(QWidget* parent) : CDlgBase(IDD_ETXT_GRID, parent) {
  ui.setupUi(this);
  ui.IDC_GRID_MODE->addItems({QStringLiteral("Alle gleichmäßig"), QStringLiteral("Erste Spalte ändern"),
                              QStringLiteral("Letzte Spalte ändern")});
  // Typed values stay within what a table can hold; 0 leaves a count as it is.
  auto* width = new QDoubleValidator(0.0, kMaxWidthCm, 2, this);
  // Standard notation keeps exponent input such as 1e1 out of the field.
  width->setNotation(QDoubleValidator::StandardNotation);
  ui.IDC_GRID_NEW_WIDTH->setValidator(width);
  ui.IDC_GRID_ROWS->setValidator(new QIntValidator(0, kMaxRows, this));
  ui.IDC_GRID_COLS->setValidator(new QIntValidator(0, kMaxColumns, this));
  // The sketch control in the frame's place.
  QWidget* frame = ui.IDC_GRID_SKETCH;
  const QRect r = frame->geometry();
  m_Sketch.Create("CPlotCanvas2D", "", 0, r.x(), r.y(), r.width(), r.height(), this, IDC_GRID_SKETCH);
  frame->hide();
  // Without an owner the sketch could not pass its clicks, drags and menu choices to the overrides
  // in this class.
  m_Sketch.SetOwner(this);
  OnCommandId(IDC_GRID_APPLY_WIDTH, [this] { ApplyTotalWidth(); });
  OnCommandId(IDC_GRID_APPLY_COUNTS, [this] { ApplyRowsColumns(); });
  OnCommandId(IDC_GRID_SAVE_TEMPLATE, [this] { SaveTemplate(); });
  OnCommandId(IDC_GRID_LOAD_TEMPLATE, [this] { LoadTemplate(); });
  OnCommandId(IDC_GRID_HELP, [this] { pile::dialogs::ShowHelp(this, "kv-etxt.chm", "/Tabellen.htm"); });
}

bool CeTXTGridDlg::OnInitDialog() {
  TXL_HWNDTranslate(pile::kAppKey, "fermo_i_eTXT", kSection, this);
  CDlgBase::OnInitDialog();
  // Element ids depend on the column count, so a selection never outlives the table it was made
  // in.
  m_nSelected = 0;
  m_Sketch.EnableSelection(1);
  DrawTable();
  m_Sketch.SetAutoScale(1);
  return true;
}

// Moves all fields at once in either direction. Code that writes to the controls must therefore
// read them first, or typed values not yet in the members are lost. The label with the current
// width is output only.
void CeTXTGridDlg::DoDataExchange(CDataExchange& dx) {
  if (!dx.m_bSaveAndValidate) ui.IDC_GRID_CURRENT->setText(QString::fromStdString(m_strCurrent));
  dx.Text(ui.IDC_GRID_NEW_WIDTH, m_dNewWidth);
  dx.Combo(ui.IDC_GRID_MODE, m_nMode);
  dx.Text(ui.IDC_GRID_COLS, m_nColumns);
  dx.Text(ui.IDC_GRID_ROWS, m_nRowCount);
}

// Typed counts and widths reach only the members here; m_Rows changes through the two apply
// buttons, the sketch and templates. A failed exchange keeps the dialog open.
void CeTXTGridDlg::OnOK() {
  if (!UpdateData(true)) return;
  EndDialog(pile::choice::IDOK);
}

int CeTXTGridDlg::Columns() const { return m_Rows.empty() ? 0 : static_cast<int>(m_Rows.front().cellx.size()); }

// Picks the rows that have at least as many borders and cells as the first row has borders;
// positions are not compared. Callers may then index up to that count in each row. The pointers
// lead into m_Rows and hold only until rows are added to it.
std::vector<CeTXTGridDlg::Row*> CeTXTGridDlg::FullRows() {
  std::vector<Row*> rows;
  if (m_Rows.empty()) return rows;
  const std::size_t n = m_Rows.front().cellx.size();
  for (Row& r : m_Rows)
    if (r.cellx.size() >= n && r.cells.size() >= n) rows.push_back(&r);
  return rows;
}

// ---- Drawing ----------------------------------------------------------------------------

void CeTXTGridDlg::DrawTable() {
  m_Sketch.Clear();
  if (m_Rows.empty() || m_Rows.front().cellx.empty()) {
    m_Sketch.Refresh();
    return;
  }
  // Fetches the typed width and mode before UpdateData(false) below writes all fields back.
  UpdateData(true);
  const Row& first = m_Rows.front();
  // Counts the rows before the first deleted one. ApplyRowsColumns marks only a run at the end, so
  // this is the number of rows that remain.
  int a = 0;
  while (a < static_cast<int>(m_Rows.size()) && !m_Rows[static_cast<std::size_t>(a)].bDeleted) ++a;
  const int n = static_cast<int>(first.cellx.size());
  std::vector<double> x(static_cast<std::size_t>(n) + 1, 0.0);
  for (int j = 1; j <= n; ++j) x[static_cast<std::size_t>(j)] = Cm(first.cellx[static_cast<std::size_t>(j - 1)]);
  const double xn = x.back();
  // Handles, arrows and dimension lines scale with the table width: at 16 cm h is 2, so the arrows
  // lie at y = -0.8 and the column dimensions at y = -2.
  const double h = xn / 8;
  const double top = 0.5 * a;

  m_Sketch.SetDrawStyle(kGrey, 0, kNoFill, 0);
  m_Sketch.SetElementId(2 * n + 4, 0);
  for (int d = 1; d < a; ++d) m_Sketch.DrawLine(x[0], 0.5 * d, xn, 0.5 * d);
  for (int j = 1; j < n; ++j) m_Sketch.DrawLine(x[static_cast<std::size_t>(j)], 0, x[static_cast<std::size_t>(j)], top);

  m_Sketch.SetDrawStyle(0, 0, kNoFill, 0);
  m_Sketch.SetElementId(2 * n, 0);
  m_Sketch.DrawLine(0, 0, 0, top);
  m_Sketch.SetElementId(2 * n + 1, 0);
  m_Sketch.DrawLine(xn, 0, xn, top);
  m_Sketch.SetElementId(2 * n + 2, 0);
  m_Sketch.DrawLine(0, top, xn, top);
  m_Sketch.SetElementId(2 * n + 3, 0);
  m_Sketch.DrawLine(0, 0, xn, 0);

  // The handle above the table and the column's rectangle share one id, so either of them selects
  // the column.
  for (int j = 1; j <= n; ++j) {
    const double left = x[static_cast<std::size_t>(j - 1)], right = x[static_cast<std::size_t>(j)];
    const double mid = (left + right) / 2;
    m_Sketch.SetElementId(j, 2);
    m_Sketch.DrawLine(mid, top, mid, top + 0.3 * h);
    m_Sketch.DrawPoint(mid, top + 0.4 * h, 0.1 * h);
    m_Sketch.DrawRectangle(left, 0, right, top);
  }
  // Each inner border gets a stem below the table with a double arrow; the last border gets none,
  // as it is changed through the total width.
  for (int k = 1; k < n; ++k) {
    const double xk = x[static_cast<std::size_t>(k)];
    const double y = -0.4 * h, reach = 0.1 * h, head = 0.05 * h;
    m_Sketch.SetElementId(n + k, 3);
    m_Sketch.DrawLine(xk, 0, xk, -0.5 * h);
    m_Sketch.DrawLine(xk - reach, y, xk + reach, y);
    for (const double sign : {-1.0, 1.0}) {
      const double tip = xk + sign * reach;
      m_Sketch.DrawLine(tip, y, tip - sign * head, y + head / 2);
      m_Sketch.DrawLine(tip, y, tip - sign * head, y - head / 2);
    }
  }
  m_Sketch.SetElementId(0, 0);
  for (int j = 1; j <= n; ++j) {
    const double left = x[static_cast<std::size_t>(j - 1)], right = x[static_cast<std::size_t>(j)];
    m_Sketch.DrawDimension(left, -h, right, -h, 0, 0, 0.2 * h, 0.2 * h, fmt::format("{:.2f}", right - left), 0, 0, 0);
  }
  m_Sketch.DrawDimension(x[0], -h - 0.5, xn, -h - 0.5, 0, 0, 0.2 * h, 0.2 * h, fmt::format("{:.2f} cm", xn), 0, 0, 0);

  m_strCurrent = fmt::sprintf(Tr("Aktuell: %.1lf cm ändern auf:"), xn);
  // The count fields return to the real state, so a typed count that was not applied or was
  // refused disappears here.
  m_nRowCount = a;
  m_nColumns = n;
  UpdateData(false);
  m_Sketch.Refresh();
}

// Must follow DrawTable, which clears the sketch and draws the elements anew in their plain style.
void CeTXTGridDlg::Highlight() {
  if (m_nSelected > 0) m_Sketch.SetElementStyle(m_nSelected, kHighlight, 1, kNoFill);
}

void CeTXTGridDlg::OnElementSelected(int id, double, double, bool, bool) {
  m_nSelected = id;
  DrawTable();
  Highlight();
  const int n = Columns();
  if (id >= 1 && id <= n) {
    // A command is the kind times 1000 plus the column, counted from 1: 2003 inserts to the left
    // of column 3. OnMenuCommand takes it apart again.
    m_Sketch.AddMenuItem(Tr("Spalte löschen"), 1000 + id, 1, 0);
    m_Sketch.AddMenuItem(Tr("Spalte einfügen LINKS"), 2000 + id, 1, 0);
    m_Sketch.AddMenuItem(Tr("Spalte einfügen RECHTS"), 3000 + id, 1, 0);
  }
}

void CeTXTGridDlg::OnElementDragged(double dx, double) {
  const int n = Columns();
  // Only inner borders move. This also guarantees that b[k + 1] below exists, since k is at most n
  // - 2.
  if (m_nSelected <= n || m_nSelected >= 2 * n) return;
  // With 3 columns, id 5 gives k = 1, the border between the second and the third column.
  const std::size_t k = static_cast<std::size_t>(m_nSelected - n - 1);
  const int d = static_cast<int>(dx / 2.54 * 1440 + 0.5);
  const std::vector<int>& b = m_Rows.front().cellx;
  const int moved = b[k] + d;
  // A border may meet its neighbour, leaving a column of width 0, but not pass it. The limits are
  // taken from the first row, and the same shift then goes to all full rows.
  if (moved < (k == 0 ? 0 : b[k - 1]) || moved > b[k + 1]) return;
  for (Row* r : FullRows()) r->cellx[k] += d;
  DrawTable();
  Highlight();
}

void CeTXTGridDlg::OnMenuCommand(int command) {
  const int s = command % 1000;
  const int kind = command / 1000;
  const int n = Columns();
  // Rejects a column or kind that does not fit the present table, before s is used as an index.
  if (s < 1 || s > n || kind < 1 || kind > 3) return;
  // The only column stays: a row without borders is no row.
  if (kind == 1 && n == 1) return;
  const std::size_t i = static_cast<std::size_t>(s - 1);
  for (Row* r : FullRows()) {
    std::vector<int>& b = r->cellx;
    // The first column starts at 0, so its border is also its width.
    const int w = i == 0 ? b[0] : b[i] - b[i - 1];
    if (kind == 1) {
      // Taking out a border gives the room to the next column: 1000, 2000, 3000 without column 2
      // becomes 1000, 3000. Deleting the last column narrows the table instead.
      b.erase(b.begin() + static_cast<std::ptrdiff_t>(i));
      r->cells.erase(r->cells.begin() + static_cast<std::ptrdiff_t>(i));
      --r->nCells;
    } else if (kind == 2) {
      // Splits the column in half and leaves the total width alone: 1000, 2000, 3000 becomes 1000,
      // 1500, 2000, 3000. The new cell takes the left half, the old text the right one.
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(i), b[i] - w / 2);
      r->cells.insert(r->cells.begin() + static_cast<std::ptrdiff_t>(i), " ");
      ++r->nCells;
    } else {
      // Gives the same borders as inserting on the left, but by doubling the border and pulling
      // the first copy back, so the old text keeps the left half.
      b.insert(b.begin() + static_cast<std::ptrdiff_t>(i) + 1, b[i]);
      b[i] -= w / 2;
      r->cells.insert(r->cells.begin() + static_cast<std::ptrdiff_t>(i) + 1, "");
      ++r->nCells;
    }
  }
  DrawTable();
}

// ---- Widths and counts ------------------------------------------------------------------

void CeTXTGridDlg::ApplyTotalWidth() {
  UpdateData(true);
  if (m_Rows.empty() || m_Rows.front().cellx.empty()) return;
  if (m_dNewWidth <= 0.1 || m_dNewWidth > kMaxWidthCm) {
    DrawTable();
    return;
  }
  const int W = Twips(m_dNewWidth);
  const int B = m_Rows.front().cellx.back();
  const int d = W - B;
  if (m_nMode == 0) {
    // B is the divisor of the scale factor.
    if (B <= 0) return;
    // Borders are scaled, not widths, so cut-off fractions do not add up along a row. From 3600 to
    // 7200 twips the factor is 2, and a border at 1200 goes to 2400.
    for (Row& r : m_Rows)
      for (int& b : r.cellx) b = static_cast<int>(b * (static_cast<double>(W) / B));
  } else if (m_nMode == 1 || m_nMode == 2) {
    // Every row is checked before any changes.
    for (const Row& r : m_Rows) {
      if (r.cellx.empty()) continue;
      if (m_nMode == 1 && r.cellx.front() + d < kMinColumnTwips) {
        Tell(Tr("Die erste Spalte ist zu schmal für die gewünschte Änderung"));
        return;
      }
      // A one-cell row's border before the last is its left edge.
      const int before = r.cellx.size() > 1 ? r.cellx[r.cellx.size() - 2] : 0;
      if (m_nMode == 2 && r.cellx.back() + d < before + kMinColumnTwips) {
        Tell(Tr("Die letzte Spalte ist zu schmal für die gewünschte Änderung"));
        return;
      }
    }
    for (Row& r : m_Rows) {
      if (r.cellx.empty()) continue;
      // Shifting all borders by d changes only the first column, because the left edge stays at 0;
      // the other columns keep their widths.
      if (m_nMode == 1)
        for (int& b : r.cellx) b += d;
      else
        r.cellx.back() += d;
    }
  }
  DrawTable();
}

// Applies the typed counts, each on its own: a count of 0 or beyond its limit leaves that side
// unchanged. Both parts work from the first row's shape.
void CeTXTGridDlg::ApplyRowsColumns() {
  UpdateData(true);
  if (m_Rows.empty()) return;
  const int R = m_nRowCount, C = m_nColumns;
  if (R > 0 && R <= kMaxRows) {
    while (static_cast<int>(m_Rows.size()) < R) {
      Row copy = m_Rows.back();
      for (std::string& cell : copy.cells) cell = " ";
      // The copy has no place of its own in the text that was read, so it must not keep the range
      // of the row it was copied from.
      copy.start = copy.end = -1;
      copy.bDeleted = 0;
      m_Rows.push_back(std::move(copy));
    }
    // Surplus rows are only marked, so their texts survive: going from 5 rows to 3 and then to 4
    // brings the fourth row back as it was. Columns taken away lose their cells at once.
    for (std::size_t i = 0; i < m_Rows.size(); ++i) m_Rows[i].bDeleted = static_cast<int>(i) < R ? 0 : 1;
  }
  const int c = static_cast<int>(m_Rows.front().cellx.size());
  if (C > 0 && C <= kMaxColumns && C != c && c > 0) {
    // The list is built once, before the loop changes the first row, against which FullRows
    // measures.
    for (Row* r : FullRows()) {
      r->nCells = C;
      if (C < c) {
        r->cellx.resize(static_cast<std::size_t>(C));
        r->cells.resize(static_cast<std::size_t>(C));
        continue;
      }
      const int last = r->cellx[static_cast<std::size_t>(c - 1)];
      // Rows longer than the first one are cut to its count, so that the new columns start at the
      // same index everywhere.
      r->cellx.resize(static_cast<std::size_t>(c));
      r->cells.resize(static_cast<std::size_t>(c));
      for (int j = c; j < C; ++j) {
        // New columns are 1 cm wide. The offset is rounded as a whole, so errors do not add up:
        // after a last border at 9000 come 9567 and 10134.
        r->cellx.push_back(last + static_cast<int>((j - c + 1) * 1440 / 2.54 + 0.5));
        r->cells.push_back(" ");
      }
    }
  }
  DrawTable();
}

// ---- Templates --------------------------------------------------------------------------

CeTXTSubData::CTableProp CeTXTGridDlg::TableProp() const {
  CeTXTSubData::CTableProp prop;
  prop.nCol = m_nColumns;
  prop.nRow = m_nRowCount;
  prop.colWidth.clear();
  prop.defaultText.clear();
  if (!m_Rows.empty()) {
    const std::vector<int>& b = m_Rows.front().cellx;
    // Turns borders back into widths: 1000, 2500, 4000 gives 1000, 1500, 1500.
    for (std::size_t i = 0; i < b.size(); ++i) prop.colWidth.push_back(i == 0 ? b[0] : b[i] - b[i - 1]);
    const std::size_t last = static_cast<std::size_t>(std::clamp(prop.nCol, 1, static_cast<int>(b.size()))) - 1;
    prop.nWidth = b.empty() ? 0 : b[last];
  }
  return prop;
}

// Guards values that come from a file or from the report. The widths must match the column count,
// and as none is negative, the borders summed from them never run backwards. A width of 0 is
// accepted.
bool CeTXTGridDlg::IsValid(const CeTXTSubData::CTableProp& p) {
  if (p.nCol < 1 || p.nCol > kMaxColumns || p.nRow < 1 || p.nRow > kMaxRows) return false;
  if (static_cast<int>(p.colWidth.size()) != p.nCol) return false;
  // The wide type keeps the sum from overflowing before it is compared. The limit in turn keeps
  // the int sum in LoadTemplateFile within 31680.
  long long total = 0;
  for (const int w : p.colWidth) {
    if (w < 0) return false;
    total += w;
  }
  return total <= kMaxWidthTwips;
}

void CeTXTGridDlg::SaveTemplate() {
  UpdateData(true);
  const std::optional<std::string> path = pile::dialogs::AskFile(TemplateQuestion(true));
  if (!path) return;
  std::error_code ec;
  // With the error code a failing check does not throw; it counts as a file that does not exist,
  // and any trouble then shows when saving.
  if (std::filesystem::exists(pile::FromStoredPath(*path), ec) &&
      pile::choice::MessageBox(Tr("Die angegebene Datei existiert bereits. Überschreiben?"), "",
                               pile::choice::MB_YESNO | MB_ICONQUESTION) != pile::choice::IDYES)
    return;
  SaveTemplateFile(*path);
}

bool CeTXTGridDlg::SaveTemplateFile(const std::string& path) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE table = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "table");
  TableProp().WriteData(table);
  // The store saves atomically: a failed save keeps the old file.
  const bool saved = TREEDOC_SaveDocAs(doc, path.c_str()) == 1;
  // The document is closed before the message, whether or not saving worked.
  TREEDOC_CloseDoc(doc);
  if (!saved) Tell(fmt::format("Die Tabellenvorlage '{}' kann nicht gespeichert werden.", path), MB_ICONERROR);
  return saved;
}

void CeTXTGridDlg::LoadTemplate() {
  if (const std::optional<std::string> path = pile::dialogs::AskFile(TemplateQuestion(false))) LoadTemplateFile(*path);
}

bool CeTXTGridDlg::LoadTemplateFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(pile::FromStoredPath(path), ec)) {
    Tell(fmt::format("Datei '{}' nicht gefunden!", path), MB_ICONERROR);
    return false;
  }
  const TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  const TD_HANDLE table = doc ? TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "table") : 0;
  if (!table) {
    if (doc) TREEDOC_CloseDoc(doc);
    return false;
  }
  CeTXTSubData::CTableProp prop;
  prop.ReadData(table);
  // The values are already in prop, so the document can go before they are checked; nothing in the
  // dialog has changed up to here.
  TREEDOC_CloseDoc(doc);
  if (!IsValid(prop)) {
    Tell(Tr("Die Tabellenvorlage ist ungültig."), MB_ICONERROR);
    return false;
  }
  m_nRowCount = prop.nRow;
  m_nColumns = prop.nCol;
  // Reshapes all rows, not just the full ones, so afterwards they share the same borders. Widths
  // 1000, 1500, 1500 become borders 1000, 2500, 4000; cells beyond the template's columns are
  // dropped with their texts.
  for (Row& r : m_Rows) {
    r.cellx.resize(prop.colWidth.size());
    r.cells.resize(prop.colWidth.size());
    r.nCells = prop.nCol;
    int sum = 0;
    for (std::size_t j = 0; j < prop.colWidth.size(); ++j) {
      sum += prop.colWidth[j];
      r.cellx[j] = sum;
      if (r.cells[j].empty()) r.cells[j] = " ";
    }
  }
  // Needed before DrawTable, which begins by reading the fields and would bring the old counts
  // back.
  UpdateData(false);
  DrawTable();
  // The row count of the template waits for "Jetzt ändern".
  m_nRowCount = prop.nRow;
  UpdateData(false);
  return true;
}

// ---- The editor's commands --------------------------------------------------------------

namespace {

// Runs the dialog and, after OK, writes the rows into rtf and hands the result to the control. rtf
// must be the text from which dlg.m_Rows was parsed, as the rows carry their start and end from
// that parse.
bool RunEditor(COleRichEditCtrl& ctrl, CeTXTGridDlg& dlg, std::string rtf, bool newTable) {
  if (dlg.DoModal() != pile::choice::IDOK) return false;
  // A new table's text is searched for the first paragraph end that closes a group, an existing
  // one for its last closing brace; if neither is found, the end of the text is used.
  std::size_t at = newTable ? rtf.find("\\par}") : rtf.rfind('}');
  if (at == std::string::npos) at = rtf.size();
  COleRichEditRtf::WriteTableRows(rtf, dlg.m_Rows, at);
  CRtfBuffer buffer;
  buffer.AddBlock(rtf.data(), static_cast<int>(rtf.size()));
  ctrl.SetRtf(buffer, true);
  ctrl.setFocus();
  return true;
}

}  // namespace

bool InsertNewTable(COleRichEditCtrl& ctrl, CeTXTSubData& report, QWidget* parent) {
  // Defaults a table cannot have fall back to the program's.
  const CeTXTSubData::CTableProp prop = CeTXTGridDlg::IsValid(report.TableProp) ? report.TableProp
                                                                               : CeTXTSubData::CTableProp{};
  std::string rtf;
  // The new table is first built as RTF and then parsed like an existing one, so the dialog and
  // RunEditor treat both alike.
  COleRichEditRtf::BuildTableRtf(prop.nRow, prop.nCol, prop.colWidth, {}, rtf);
  CeTXTGridDlg dlg(parent);
  COleRichEditRtf::ParseTableRows(rtf, dlg.m_Rows);
  dlg.m_nColumns = prop.nCol;
  dlg.m_nRowCount = prop.nRow;
  if (!RunEditor(ctrl, dlg, rtf, true)) return false;
  CeTXTSubData::CTableProp stored = dlg.TableProp();
  // TableProp() returns an empty default text, so the report's own is carried over. The report is
  // touched only after OK.
  stored.defaultText = report.TableProp.defaultText;
  report.TableProp = stored;
  return true;
}

bool EditTable(COleRichEditCtrl& ctrl, QWidget* parent) {
  CRtfBuffer buffer;
  ctrl.GetRtf(buffer, true);
  const std::string rtf(buffer.Text(0));
  CeTXTGridDlg dlg(parent);
  const int count = COleRichEditRtf::ParseTableRows(rtf, dlg.m_Rows);
  // ParseTableRows answers below 0 for nested tables and 0 when the selection holds no table row;
  // neither case opens the dialog.
  if (count < 0) {
    Tell(Tr("Verschachtelte Tabellen bitte in MS-WORD bearbeiten."));
    return false;
  }
  if (count == 0) {
    Tell(Tr("Bitte zunächst die zu ändernde Tabelle markieren."));
    return false;
  }
  return RunEditor(ctrl, dlg, rtf, false);
}

// Goes through the command so that F1 and the help button share the handler set in the
// constructor.
bool CeTXTGridDlg::OnHelpInfo() { return OnCommand(IDC_GRID_HELP); }
