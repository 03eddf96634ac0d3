// The suite grid's typed cells: type records and cell classes, formats,
// fonts and colours, the typed accessors, reading into and writing from
// the caller's variables, read-only and enabled states, and what editing
// does to a typed cell.
#include "grid/TEVOGridCtrl.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QStatusTipEvent>
#include <QToolTip>
#include <algorithm>
#include <utility>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "grid/CellFormat.h"
#include "platform/choice/Choice.h"
#include "grid/GridCellButton.h"
#include "grid/GridCellCombo.h"
#include "grid/GridPaint.h"
#include "grid/MenuRunner.h"
#include "grid/TEVOGridCells.h"

using namespace pile::grid;

namespace {

using Type = CTEVOGridCtrl::preDefCellType;

// Maps a type to the class of its cell object. Text, integer, double and value cells share
// CGridCell and differ only by their record, and the two combo types share CGridCellCombo, so a
// change within such a group needs no new object. TypedInfo checks cells against the same mapping,
// so a type with a class of its own needs a case here.
const pile::GridCellClass* ClassOfType(int nType) {
  switch (nType) {
    case CTEVOGridCtrl::ctCheck: return CGridCellCheck::Class();
    case CTEVOGridCtrl::ctCombo:
    case CTEVOGridCtrl::ctComboList: return CGridCellCombo::Class();
    case CTEVOGridCtrl::ctButton: return CGridCellButton::Class();
    case CTEVOGridCtrl::ctRadio: return CTEVOGridCellRadio::Class();
    case CTEVOGridCtrl::ctRich: return CTEVOGridCellRich::Class();
    default: return CGridCell::Class();
  }
}

// The two types whose editable state lives in the cell object's disabled flag and not in
// cellReadOnly. IsCellEditable and SetCellReadOnly branch on this.
bool IsCheckLike(Type t) { return t == CTEVOGridCtrl::ctCheck || t == CTEVOGridCtrl::ctRadio; }

std::string WithPoints(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

// Clamps before narrowing: where long has 64 bits, 3000000000 becomes 2147483647 and does not wrap
// to a negative number.
int ToInt(long v) { return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX)); }

// What a number cell reads from its text: commas as points, by the edit
// format, divided by the factor.
double ReadNumber(const CTEVOGridCtrl::cellInfo& info, const std::string& text, bool bFactor) {
  double v = 0.0;
  if (!ScanByFormat(info.strEditFormat, WithPoints(text), &v)) return 0.0;
  // The reverse of the printing in SetDouble: with a factor of 100 the value 0.25 is shown as 25,
  // and 25 / 100 gives 0.25 again. The division relies on SetCellFormat having refused a factor of
  // 0.
  return bFactor ? v / info.dFactor : v;
}

int ReadInteger(const std::string& text) {
  long v = 0;
  // A text that ScanLong refuses counts as 0, so callers cannot tell it from a typed 0.
  return ScanLong(text, &v) ? ToInt(v) : 0;
}

// What the engineer sees when a typed text is refused.
constexpr const char* kNotANumber = "Bitte eine Zahl eingeben.";
constexpr const char* kNotAnInteger = "Bitte eine ganze Zahl eingeben.";

}  // namespace

// ------------------------------------------------------- construction ----

CTEVOGridCtrl::CTEVOGridCtrl(QWidget* parent) : CGridCtrl(0, 0, 0, 0, parent) {
  SetEditOnClick(true);
  m_cellInfo.reserve(1023);
  // Called by every grid; a runner already installed stays in place.
  InstallMenuRunner();
  WatchFocus();
}

// Deleting a null pointer does nothing, so a grid without a header grid needs no test.
CTEVOGridCtrl::~CTEVOGridCtrl() { delete m_headerGrid.data(); }

// ----------------------------------------------------- type records ----

CTEVOGridCtrl::cellInfo* CTEVOGridCtrl::FindInfo(int nRow, int nCol) const {
  // Null means that the cell has no type record and counts as plain text. Records hang on
  // unique_ptrs, so the pointer survives other records being added, but not DeleteInfo for this
  // cell, which SetCellType calls on a change to ctText.
  const auto it = m_cellInfo.find(pile::CellKey(nRow, nCol));
  return it == m_cellInfo.end() ? nullptr : it->second.get();
}

void CTEVOGridCtrl::DeleteInfo(int nRow, int nCol) { m_cellInfo.erase(pile::CellKey(nRow, nCol)); }

// The gate for the typed accessors: it gives the record only when its type is among those asked
// for and the cell object is of the matching class. An accessor used on a cell of another type
// thus gets null and falls back to its neutral result.
CTEVOGridCtrl::cellInfo* CTEVOGridCtrl::TypedInfo(int nRow, int nCol, std::initializer_list<preDefCellType> types) const {
  cellInfo* info = FindInfo(nRow, nCol);
  if (!info || std::find(types.begin(), types.end(), info->nType) == types.end()) return nullptr;
  // Rows moved by the base grid leave records behind: the cell object
  // must really be of the record's class.
  const CGridCellBase* pCell = GetCell(nRow, nCol);
  if (!pCell || pCell->GetRuntimeClass() != ClassOfType(info->nType)) return nullptr;
  return info;
}

const CTEVOGridCtrl::cellInfo* CTEVOGridCtrl::GetCellInfo(int nRow, int nCol) const { return FindInfo(nRow, nCol); }

int CTEVOGridCtrl::GetCellType(int nRow, int nCol) const {
  // Only the record is asked, not the cell object as in TypedInfo. A position without a record,
  // even one outside the grid, answers ctText.
  const cellInfo* info = FindInfo(nRow, nCol);
  return info ? info->nType : ctText;
}

// Returns the type the cell has afterwards, which callers compare with the one they asked for. The
// cell object is exchanged only when its class changes; then the record is made or retyped.
// Formats, options and values must be set after this call, because they need the record or the new
// object.
int CTEVOGridCtrl::SetCellType(int nRow, int nCol, int nType) {
  if (!IsValid(nRow, nCol) || GetVirtualMode()) return ctText;
  // This range test relies on ctText being the first type and ctRich the last. A heading is a kind
  // of row in CSimpleGrid and not a cell type, so it leaves the cell unchanged too.
  if (nType < ctText || nType > ctRich || nType == ctHeading) return GetCellType(nRow, nCol);
  const pile::GridCellClass* pClass = ClassOfType(nType);
  const CGridCellBase* pBefore = GetCell(nRow, nCol);
  const bool bNewObject = !pBefore || pBefore->GetRuntimeClass() != pClass;
  // A failed exchange returns before the record is touched, so record and object still match.
  if (bNewObject && !CGridCtrl::SetCellType(nRow, nCol, pClass)) return GetCellType(nRow, nCol);
  // Only a value has a warning to show.
  if (nType != ctValue && (GetItemState(nRow, nCol) & cellWarning))
    SetItemState(nRow, nCol, GetItemState(nRow, nCol) & ~static_cast<std::uint32_t>(cellWarning));
  // Plain text is the absence of a record. GetCellText depends on this, as it returns the text
  // only for cells without one.
  if (nType == ctText) {
    DeleteInfo(nRow, nCol);
    return ctText;
  }

  std::unique_ptr<cellInfo>& slot = m_cellInfo[pile::CellKey(nRow, nCol)];
  // An existing record is kept and retyped, so a repeated call with ctDouble or ctValue loses
  // neither the format a caller has set nor the stored value.
  if (!slot) {
    slot = std::make_unique<cellInfo>();
    slot->nRow = nRow;
    slot->nCol = nCol;
  }
  cellInfo& info = *slot;
  info.nType = static_cast<preDefCellType>(nType);
  switch (nType) {
    case ctInteger:
      // Unlike the decimal types below, an integer cell gets its default format back on each call,
      // so a format of its own must be set again afterwards.
      info.strEditFormat = info.strDisplayFormat = "%ld";
      break;
    case ctValue:
      if (!info.pValue) info.pValue = std::make_unique<CDouble>(0.0);
      [[fallthrough]];
    case ctDouble:
      if (info.strDisplayFormat.empty()) info.strDisplayFormat = "%lg";
      if (info.strEditFormat.empty()) info.strEditFormat = "%lf";
      break;
    case ctCheck:
    case ctRadio:
      // Only a fresh object gets this starting look; a repeated call must not undo colours or
      // states set since. The read-only flag does not lock the box, because IsCellEditable asks
      // the object's disabled flag for these types.
      if (bNewObject) {
        SetItemState(nRow, nCol, GetItemState(nRow, nCol) | cellReadOnly);
        SetItemBkColour(nRow, nCol, kReadOnlyBack);
      }
      break;
    case ctCombo:
    case ctComboList:
      // The cast holds because the object was put in place above through ClassOfType. The style is
      // set on every call, since a switch between the two combo types creates no new object.
      static_cast<CGridCellCombo*>(GetCell(nRow, nCol))->SetStyle(nType == ctCombo ? 2 : 3);
      break;
    case ctButton:
      if (bNewObject) {
        SetItemState(nRow, nCol, GetItemState(nRow, nCol) | cellReadOnly);
        SetItemFormat(nRow, nCol, kCentredFormat);
        SetItemBkColour(nRow, nCol, CLR_DEFAULT);
      }
      break;
    default:
      break;
  }
  return info.nType;
}

int CTEVOGridCtrl::SetCellTypeAndFormat(int nRow, int nCol, int nType, const std::string& displayFormat) {
  const int result = SetCellType(nRow, nCol, nType);
  // SetCellFormat takes integer, double and value cells only, so a format passed along with
  // another type has no effect.
  if (!displayFormat.empty()) SetCellFormat(nRow, nCol, "%lf", displayFormat, 1.0);
  const bool bLeft = nType == ctText || nType == ctCombo || nType == ctComboList || nType == ctRich;
  // Alignment 0 is left and 1 is centred: texts, combos and rich text start at the left, while
  // numbers, checks, radios and buttons are centred.
  SetCellAlignment(nRow, nCol, bLeft ? 0 : 1);
  return result;
}

bool CTEVOGridCtrl::SetCellFormat(int nRow, int nCol, const std::string& editFormat, const std::string& displayFormat,
                                  double factor) {
  // The cell needs its type first: without a record, or with a type that shows no number, the call
  // changes nothing and returns false.
  cellInfo* info = FindInfo(nRow, nCol);
  if (!info || (info->nType != ctInteger && info->nType != ctDouble && info->nType != ctValue)) return false;
  // A format reaches the number printer only when it holds exactly one
  // number conversion, and a factor of 0 would divide by zero on reading.
  if (FormatKind(editFormat) == NumberKind::None || FormatKind(displayFormat) == NumberKind::None) return false;
  if (!std::isfinite(factor) || factor == 0.0) return false;
  // All tests lie before the first assignment, so a refused call leaves the old formats and factor
  // complete. The factor multiplies for display and divides on reading.
  info->strEditFormat = editFormat;
  info->strDisplayFormat = displayFormat;
  info->dFactor = factor;
  return true;
}

// --------------------------------------------------- fonts and colours ----

void CTEVOGridCtrl::SetCellAlignment(int nRow, int nCol, int align) {
  // 0 is left, 1 centre and 2 right, used as an index into the table below; other numbers are
  // ignored.
  if (align < 0 || align > 2) return;
  static constexpr std::uint32_t kAlign[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  // The whole format word is replaced, not just the alignment bits, so flags set earlier are lost.
  SetItemFormat(nRow, nCol, kAlign[align] | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CTEVOGridCtrl::SetCellFont(int nRow, int nCol, const std::string& faceName, bool bItalic, bool bUnderline,
                                int height, int weight) {
  const LOGFONT* current = GetItemFont(nRow, nCol);
  if (!current || !IsValid(nRow, nCol)) return;
  // The change is made on a copy, because the font found may be the one shared with the grid.
  LOGFONT lf = *current;
  lf.lfFaceName = faceName;
  lf.lfItalic = bItalic ? 1 : 0;
  lf.lfUnderline = bUnderline ? 1 : 0;
  lf.lfWeight = weight;
  // A height of -1 means that the current height stays.
  if (height != -1) lf.lfHeight = height;
  SetItemFont(nRow, nCol, &lf);
}

void CTEVOGridCtrl::SetCellFontStyle(int nRow, int nCol, bool bUnderline, bool bItalic, bool bBold) {
  const LOGFONT* current = GetItemFont(nRow, nCol);
  if (!current || !IsValid(nRow, nCol)) return;
  LOGFONT lf = *current;
  lf.lfUnderline = bUnderline ? 1 : 0;
  lf.lfItalic = bItalic ? 1 : 0;
  // Weight is set both ways, so passing false takes bold away; face and height stay as they are.
  lf.lfWeight = bBold ? 700 : 400;
  SetItemFont(nRow, nCol, &lf);
}

void CTEVOGridCtrl::SetUnderline(int nRow, int nCol, bool bUnderline) {
  const LOGFONT* current = GetItemFont(nRow, nCol);
  // A cell already so keeps the font it shares with the grid.
  if (!current || (current->lfUnderline != 0) == bUnderline) return;
  LOGFONT lf = *current;
  lf.lfUnderline = bUnderline ? 1 : 0;
  SetItemFont(nRow, nCol, &lf);
}

void CTEVOGridCtrl::SetCellColors(int nRow, int nCol, COLORREF textColour, COLORREF backColour) {
  SetItemFgColour(nRow, nCol, textColour);
  SetItemBkColour(nRow, nCol, backColour);
  RedrawCell(nRow, nCol);
}

void CTEVOGridCtrl::SetCellTextColor(int nRow, int nCol, COLORREF textColour) {
  SetItemFgColour(nRow, nCol, textColour);
  RedrawCell(nRow, nCol);
}

void CTEVOGridCtrl::SetCenteredText(int nRow, int nCol, const std::string& text) {
  // The format is set before the text, because SetCellText is what asks for the redraw.
  SetItemFormat(nRow, nCol, kCentredFormat);
  SetCellText(nRow, nCol, text);
}

void CTEVOGridCtrl::SetSymbolText(int nRow, int nCol, const std::string& text, bool bSymbol) {
  SetCellFont(nRow, nCol, bSymbol ? "Symbol" : "Verdana", false, false, -1, 400);
  SetCenteredText(nRow, nCol, text);
}

// Differs from SetSymbolText in leaving the alignment alone and in returning the text the cell had
// before.
std::string CTEVOGridCtrl::SetSymbolCellText(int nRow, int nCol, const std::string& text, bool bSymbol) {
  SetCellFont(nRow, nCol, bSymbol ? "Symbol" : "Verdana", false, false, -1, 400);
  return SetCellText(nRow, nCol, text);
}

// ----------------------------------------------------- typed accessors ----

std::string CTEVOGridCtrl::GetCellText(int nRow, int nCol) {
  // Ending the edit first lets a text still in the editor pass through OnEndEditCell before the
  // cell is read. The other getters begin the same way, so reading a cell can close an editor and
  // call OnCellChanged.
  EndEditing();
  // A typed cell answers with an empty string here; its text is reached through the accessor of
  // its type.
  return FindInfo(nRow, nCol) ? std::string() : GetItemText(nRow, nCol);
}

std::string CTEVOGridCtrl::SetCellText(int nRow, int nCol, const std::string& text) {
  // Changes only the text, not the record. A ctValue cell keeps its stored CDouble, which
  // GetCDouble goes on returning, so a new value has to be set with SetCDouble.
  std::string previous = GetItemText(nRow, nCol);
  if (SetItemText(nRow, nCol, text.c_str())) RedrawCell(nRow, nCol);
  return previous;
}

int CTEVOGridCtrl::GetInt(int nRow, int nCol) {
  EndEditing();
  return TypedInfo(nRow, nCol, {ctInteger}) ? ReadInteger(GetItemText(nRow, nCol)) : 0;
}

int CTEVOGridCtrl::SetInt(int nRow, int nCol, int value) {
  const cellInfo* info = TypedInfo(nRow, nCol, {ctInteger});
  if (!info) return 0;
  // Read before the new text is written, as the text is the only place where an integer cell keeps
  // its number.
  const int previous = ReadInteger(GetItemText(nRow, nCol));
  SetCellText(nRow, nCol, PrintLong(info->strDisplayFormat, value));
  return previous;
}

double CTEVOGridCtrl::GetDouble(int nRow, int nCol) {
  EndEditing();
  const cellInfo* info = TypedInfo(nRow, nCol, {ctDouble});
  if (!info) return 0.0;
  const std::string text = GetItemText(nRow, nCol);
  const double read = ReadNumber(*info, text, true);
  // The number set, with every digit the display leaves out, while the
  // cell still shows it as its display shows the number read.
  if (info->bNumberSet && text == info->strNumberShown &&
      PrintDouble(info->strDisplayFormat, read * info->dFactor) == text)
    return info->dNumberSet;
  return read;
}

double CTEVOGridCtrl::SetDouble(int nRow, int nCol, double value) {
  cellInfo* info = TypedInfo(nRow, nCol, {ctDouble});
  if (!info) return 0.0;
  // GetDouble also ends an open edit, so this happens before the new number is written and not
  // over it.
  const double previous = GetDouble(nRow, nCol);
  const std::string shown = PrintDouble(info->strDisplayFormat, value * info->dFactor);
  SetCellText(nRow, nCol, shown);
  info->bNumberSet = true;
  info->dNumberSet = value;
  // The text is fetched back from the cell, so that GetDouble later compares with what the cell
  // really holds.
  info->strNumberShown = GetItemText(nRow, nCol);
  return previous;
}

CDouble CTEVOGridCtrl::GetCDouble(int nRow, int nCol) {
  EndEditing();
  const cellInfo* info = TypedInfo(nRow, nCol, {ctValue});
  if (!info) return CDouble(0.0);
  // A value cell takes no factor, hence the false. The text is read only when the record has no
  // CDouble; otherwise the stored value is returned, whatever its display rounds away.
  if (!info->pValue) return CDouble(ReadNumber(*info, GetItemText(nRow, nCol), false));
  return *info->pValue;
}

std::string CTEVOGridCtrl::ShownValue(const cellInfo& info) {
  // A cleared value shows as the empty cell it is, never as 0; a text
  // stored that the value could not take, as it was stored.
  if (!info.pValue || info.pValue->IsEmpty()) return {};
  if (info.pValue->IsUnreadable()) return info.pValue->GetText();
  return PrintDouble(info.strDisplayFormat, info.pValue->GetValue());
}

void CTEVOGridCtrl::ShowCDouble(int nRow, int nCol, cellInfo& info) {
  if (!info.pValue) return;
  MarkValue(nRow, nCol, info);
  SetCellText(nRow, nCol, ShownValue(info));
}

void CTEVOGridCtrl::MarkValue(int nRow, int nCol, cellInfo& info) {
  // Derives the warning from the value and brings underline, cellWarning state and status line
  // into line with it. It has to run after a change of the stored value, as SetCDouble and
  // TakeTypedText see to.
  info.strWarning = info.pValue ? info.pValue->GetWarning() : std::string();
  const bool bWarned = !info.strWarning.empty();
  // A formula is underlined; one that does not give its true value has
  // the wave instead, as the report marks it.
  SetUnderline(nRow, nCol, info.pValue && !info.pValue->IsValue() && !bWarned);
  const std::uint32_t state = GetItemState(nRow, nCol);
  const std::uint32_t marked = bWarned ? state | cellWarning : state & ~static_cast<std::uint32_t>(cellWarning);
  // The state is written only when the mark changes, so refilling a table with like values does
  // not touch it.
  if (marked != state) SetItemState(nRow, nCol, marked);
  const CCellID focus = GetFocusCell();
  // The focus cell's warning must be told here, as the focus does not move when only the value
  // changes.
  if (focus.row == nRow && focus.col == nCol) TellWarning(nRow, nCol);
}

const std::string& CTEVOGridCtrl::GetCellWarning(int nRow, int nCol) const {
  // The function returns a reference, so the empty answer needs a string that outlives the call.
  static const std::string none;
  const cellInfo* info = TypedInfo(nRow, nCol, {ctValue});
  return info ? info->strWarning : none;
}

void CTEVOGridCtrl::TellWarning(int nRow, int nCol) {
  // The window's status line shows the warning of the focus cell, and
  // forgets it when the focus leaves.
  const std::string& warning = GetCellWarning(nRow, nCol);
  // A warning goes before the cell's own tip. A negative row stands for no focus cell, for which
  // CellTip is not asked.
  const std::string told = warning.empty() && nRow >= 0 ? CellTip(nRow, nCol) : warning;
  // With nothing to say and nothing said before, no event is sent, which leaves other messages in
  // the status line alone. After a warning an empty tip is sent once to clear it.
  if (told.empty() && !m_bWarningTold) return;
  m_bWarningTold = !told.empty();
  QStatusTipEvent tip(QString::fromStdString(told));
  QCoreApplication::sendEvent(this, &tip);
}

bool CTEVOGridCtrl::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(e);
    const CCellID cell = GetCellFromPt(help->pos());
    std::string warning = IsValid(cell) ? GetCellWarning(cell.row, cell.col) : std::string();
    // The same order as in TellWarning: the warning first, the cell's tip only without one.
    if (warning.empty() && IsValid(cell)) warning = CellTip(cell.row, cell.col);
    if (warning.empty()) {
      QToolTip::hideText();
      e->ignore();
    } else {
      QRect rect;
      GetCellRect(cell.row, cell.col, &rect);
      // The rectangle makes Qt hide the tip as soon as the mouse leaves the cell.
      QToolTip::showText(help->globalPos(), QString::fromStdString(warning), viewport(), pile::grid::Px(rect));
    }
    return true;
  }
  return CGridCtrl::viewportEvent(e);
}

CDouble CTEVOGridCtrl::SetCDouble(int nRow, int nCol, const CDouble& value) {
  cellInfo* info = TypedInfo(nRow, nCol, {ctValue});
  if (!info) return CDouble(0.0);
  if (!info->pValue) info->pValue = std::make_unique<CDouble>(0.0);
  // Copied before the assignment below overwrites it, since the caller gets the old value back.
  CDouble previous = *info->pValue;
  *info->pValue = value;
  ShowCDouble(nRow, nCol, *info);
  return previous;
}

int CTEVOGridCtrl::GetCheck(int nRow, int nCol) {
  EndEditing();
  const auto* pCell = TypedCell<CGridCellCheck>(nRow, nCol, {ctCheck});
  return pCell && pCell->GetCheck() ? 1 : 0;
}

int CTEVOGridCtrl::SetCheck(int nRow, int nCol, int state) {
  auto* pCell = TypedCell<CGridCellCheck>(nRow, nCol, {ctCheck});
  // Any state other than 0 counts as checked.
  return pCell && pCell->SetCheck(state != 0) ? 1 : 0;
}

int CTEVOGridCtrl::GetRadio(int nRow, int nCol) {
  EndEditing();
  const auto* pCell = TypedCell<CTEVOGridCellRadio>(nRow, nCol, {ctRadio});
  return pCell && pCell->GetCheck() ? 1 : 0;
}

int CTEVOGridCtrl::SetRadio(int nRow, int nCol, int state) {
  auto* pCell = TypedCell<CTEVOGridCellRadio>(nRow, nCol, {ctRadio});
  return pCell && pCell->SetCheck(state != 0) ? 1 : 0;
}

namespace {
// The option equal to the cell's text; the last one when several are.
int ShownOption(const CGridCellCombo& cell) {
  std::vector<std::string> options;
  cell.GetOptions(options);
  for (int i = static_cast<int>(options.size()) - 1; i >= 0; --i)
    if (options[static_cast<std::size_t>(i)] == cell.GetText()) return i;
  return -1;
}
}  // namespace

int CTEVOGridCtrl::GetComboIndex(int nRow, int nCol) {
  EndEditing();
  const auto* pCell = TypedCell<CGridCellCombo>(nRow, nCol, {ctCombo, ctComboList});
  // The index is worked out from the cell's text, as no selection is stored. A text typed into a
  // ctCombo cell that matches no option gives -1, as does a cell of another type.
  return pCell ? ShownOption(*pCell) : -1;
}

int CTEVOGridCtrl::SetComboIndex(int nRow, int nCol, int index) {
  const auto* pCell = TypedCell<CGridCellCombo>(nRow, nCol, {ctCombo, ctComboList});
  if (!pCell) return -1;
  const int previous = ShownOption(*pCell);
  std::vector<std::string> options;
  pCell->GetOptions(options);
  // With three options, 0 to 2 choose one and -1 clears the cell; 3 or -2 leave it as it is.
  if (index >= 0 && index < static_cast<int>(options.size()))
    SetCellText(nRow, nCol, options[static_cast<std::size_t>(index)]);
  else if (index == -1)
    SetCellText(nRow, nCol, "");
  return previous;
}

std::string CTEVOGridCtrl::GetComboText(int nRow, int nCol) {
  EndEditing();
  return TypedInfo(nRow, nCol, {ctCombo, ctComboList}) ? GetItemText(nRow, nCol) : std::string();
}

std::string CTEVOGridCtrl::SetComboText(int nRow, int nCol, const std::string& text) {
  if (!TypedInfo(nRow, nCol, {ctCombo, ctComboList})) return std::string();
  return SetCellText(nRow, nCol, text);
}

int CTEVOGridCtrl::GetComboOptions(int nRow, int nCol, std::vector<std::string>& options) {
  // Cleared first, so a cell that is no combo yields an empty list and not the caller's old
  // contents.
  options.clear();
  const auto* pCell = TypedCell<CGridCellCombo>(nRow, nCol, {ctCombo, ctComboList});
  return pCell ? pCell->GetOptions(options) : 0;
}

void CTEVOGridCtrl::SetComboOptions(int nRow, int nCol, const std::vector<std::string>& options) {
  // Does nothing for a cell that is not yet a combo, so SetCellType has to come first.
  if (auto* pCell = TypedCell<CGridCellCombo>(nRow, nCol, {ctCombo, ctComboList})) pCell->SetOptions(options);
}

std::string CTEVOGridCtrl::GetButtonText(int nRow, int nCol) {
  EndEditing();
  return TypedInfo(nRow, nCol, {ctButton}) ? GetItemText(nRow, nCol) : std::string();
}

std::string CTEVOGridCtrl::SetButtonText(int nRow, int nCol, const std::string& text) {
  if (!TypedInfo(nRow, nCol, {ctButton})) return std::string();
  return SetCellText(nRow, nCol, text);
}

std::string CTEVOGridCtrl::GetRichText(int nRow, int nCol) {
  EndEditing();
  return TypedInfo(nRow, nCol, {ctRich}) ? GetItemText(nRow, nCol) : std::string();
}

std::string CTEVOGridCtrl::SetRichText(int nRow, int nCol, const std::string& text) {
  // The old text is fetched before the type change and is empty for a cell that was not rich text.
  // Unlike the other text setters, this one converts the cell.
  std::string previous = TypedInfo(nRow, nCol, {ctRich}) ? GetItemText(nRow, nCol) : std::string();
  // The type is refused for a position outside the grid and in virtual mode; no text is written
  // then.
  if (SetCellType(nRow, nCol, ctRich) != ctRich) return previous;
  SetCellText(nRow, nCol, text);
  return previous;
}

void CTEVOGridCtrl::SetRichTitle(int nRow, int nCol, const std::string& text) {
  if (SetCellType(nRow, nCol, ctRich) != ctRich) return;
  // The fixed flags are added to the state. The header colours are copied below as they are now,
  // so a later change of the default header cell does not reach this title.
  SetItemState(nRow, nCol, GetItemState(nRow, nCol) | cellFixed | cellFixedRow);
  SetItemBkColour(nRow, nCol, m_defFixedRowCell.GetBackClr());
  SetItemFgColour(nRow, nCol, m_defFixedRowCell.GetTextClr());
  SetItemFormat(nRow, nCol, kCentredFormat);
  SetCellText(nRow, nCol, text);
}

CDouble CTEVOGridCtrl::GetCDoubleOr(int nRow, int nCol, const CDouble& fallback) {
  // A read-only cell is not read at all, so an open edit is ended only when the cell may be
  // edited.
  return IsCellEditable(nRow, nCol) ? GetCDouble(nRow, nCol) : fallback;
}

bool CTEVOGridCtrl::IsCellEmpty(int nRow, int nCol) {
  EndEditing();
  // This is about the text shown: a greyed value cell counts as empty although its record still
  // holds a value. A position without a cell gives false.
  return GetCell(nRow, nCol) && GetItemText(nRow, nCol).empty();
}

// ----------------------------------------------------- read and write ----

namespace {
// A read: the variable keeps its value for a cell that may not be edited.
template <typename T, typename Get>
T ReadInto(T* pValue, bool bSkip, Get get) {
  // Without a variable the result is only returned, with a default-made value for a skipped cell.
  // The getter runs only when the cell is not skipped, so a skipped read does not end an edit
  // either.
  if (!pValue) return bSkip ? T{} : get();
  if (!bSkip) *pValue = get();
  return *pValue;
}
}  // namespace

std::string CTEVOGridCtrl::ReadCellText(int nRow, int nCol, std::string* pValue, bool bOnlyEditable) {
  // The Read functions share this pattern and differ in their getter. Editability says nothing
  // about type: reading a cell of another type stores the getter's neutral result, such as 0 or an
  // empty text, in the variable.
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetCellText(nRow, nCol); });
}

int CTEVOGridCtrl::ReadInt(int nRow, int nCol, int* pValue, bool bOnlyEditable) {
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetInt(nRow, nCol); });
}

double CTEVOGridCtrl::ReadDouble(int nRow, int nCol, double* pValue, bool bOnlyEditable) {
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetDouble(nRow, nCol); });
}

int CTEVOGridCtrl::ReadCheck(int nRow, int nCol, int* pValue, bool bOnlyEditable) {
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetCheck(nRow, nCol); });
}

bool CTEVOGridCtrl::ReadCheckBool(int nRow, int nCol, bool* pValue, bool bOnlyEditable) {
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetCheck(nRow, nCol) != 0; });
}

int CTEVOGridCtrl::ReadRadio(int nRow, int nCol, int* pValue, bool bOnlyEditable) {
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetRadio(nRow, nCol); });
}

bool CTEVOGridCtrl::ReadRadioBool(int nRow, int nCol, bool* pValue, bool bOnlyEditable) {
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetRadio(nRow, nCol) != 0; });
}

int CTEVOGridCtrl::ReadComboIndex(int nRow, int nCol, int* pValue, bool bOnlyEditable) {
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetComboIndex(nRow, nCol); });
}

std::string CTEVOGridCtrl::ReadComboText(int nRow, int nCol, std::string* pValue, bool bOnlyEditable) {
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetComboText(nRow, nCol); });
}

CDouble CTEVOGridCtrl::ReadCDouble(int nRow, int nCol, CDouble* pValue, bool bOnlyEditable) {
  return ReadInto(pValue, bOnlyEditable && !IsCellEditable(nRow, nCol), [&] { return GetCDouble(nRow, nCol); });
}

void CTEVOGridCtrl::WriteCellText(int nRow, int nCol, const std::string* pValue, bool bOnlyEditable) {
  // A cell that may not be edited is blanked even when no variable is given; a null variable
  // leaves an editable cell as it is. The writers for integers, doubles and combo texts follow the
  // same rule.
  if (bOnlyEditable && !IsCellEditable(nRow, nCol))
    SetCellText(nRow, nCol, "");
  else if (pValue)
    SetCellText(nRow, nCol, *pValue);
}

void CTEVOGridCtrl::WriteInt(int nRow, int nCol, const int* pValue, bool bOnlyEditable) {
  if (bOnlyEditable && !IsCellEditable(nRow, nCol))
    SetCellText(nRow, nCol, "");
  else if (pValue)
    SetInt(nRow, nCol, *pValue);
}

void CTEVOGridCtrl::WriteDouble(int nRow, int nCol, const double* pValue, bool bOnlyEditable) {
  if (bOnlyEditable && !IsCellEditable(nRow, nCol))
    SetCellText(nRow, nCol, "");
  else if (pValue)
    SetDouble(nRow, nCol, *pValue);
}

void CTEVOGridCtrl::WriteCDouble(int nRow, int nCol, const CDouble* pValue, bool bOnlyEditable) {
  WriteCDoubleGet(nRow, nCol, pValue, bOnlyEditable);
}

CDouble CTEVOGridCtrl::WriteCDoubleGet(int nRow, int nCol, const CDouble* pValue, bool bOnlyEditable) {
  if (bOnlyEditable && !IsCellEditable(nRow, nCol)) {
    // The greyed cell shows nothing but holds the value, so that enabling
    // it later shows and reads what it was given, not an empty text.
    CDouble previous = GetCDouble(nRow, nCol);
    cellInfo* info = TypedInfo(nRow, nCol, {ctValue});
    // Put into the record directly and not through SetCDouble, which would also show the value.
    if (info && pValue) info->pValue = std::make_unique<CDouble>(*pValue);
    SetCellText(nRow, nCol, "");
    return previous;
  }
  // Without a value the call only reads, so the caller gets the present value as the previous one.
  return pValue ? SetCDouble(nRow, nCol, *pValue) : GetCDouble(nRow, nCol);
}

void CTEVOGridCtrl::WriteComboText(int nRow, int nCol, const std::string* pValue, bool bOnlyEditable) {
  if (bOnlyEditable && !IsCellEditable(nRow, nCol))
    SetCellText(nRow, nCol, "");
  else if (pValue)
    SetComboText(nRow, nCol, *pValue);
}

void CTEVOGridCtrl::WriteCheck(int nRow, int nCol, const int* pValue, bool bOnlyEditable) {
  // Check and radio cells have a state and no text to blank, so one that may not be edited keeps
  // its state. WriteComboIndex also leaves such a cell alone, while WriteComboText blanks it.
  if (pValue && !(bOnlyEditable && !IsCellEditable(nRow, nCol))) SetCheck(nRow, nCol, *pValue);
}

void CTEVOGridCtrl::WriteCheckBool(int nRow, int nCol, const bool* pValue, bool bOnlyEditable) {
  if (pValue && !(bOnlyEditable && !IsCellEditable(nRow, nCol))) SetCheck(nRow, nCol, *pValue ? 1 : 0);
}

void CTEVOGridCtrl::WriteRadio(int nRow, int nCol, const int* pValue, bool bOnlyEditable) {
  if (pValue && !(bOnlyEditable && !IsCellEditable(nRow, nCol))) SetRadio(nRow, nCol, *pValue);
}

void CTEVOGridCtrl::WriteRadioBool(int nRow, int nCol, const bool* pValue, bool bOnlyEditable) {
  if (pValue && !(bOnlyEditable && !IsCellEditable(nRow, nCol))) SetRadio(nRow, nCol, *pValue ? 1 : 0);
}

void CTEVOGridCtrl::WriteComboIndex(int nRow, int nCol, const int* pValue, bool bOnlyEditable) {
  if (pValue && !(bOnlyEditable && !IsCellEditable(nRow, nCol))) SetComboIndex(nRow, nCol, *pValue);
}

bool CTEVOGridCtrl::IsIntChanged(int nRow, int nCol, int value, bool bOnlyEditable) {
  // The copy starts out equal to the value, so a read skipped for a read-only cell counts as
  // unchanged. With the value 5 and a cell showing 7, the answer is true for an editable cell and
  // false for a skipped one.
  int copy = value;
  // The reader must fit the type, as ReadInt would store 0 for a check, combo or radio cell.
  switch (GetCellType(nRow, nCol)) {
    case ctCheck: ReadCheck(nRow, nCol, &copy, bOnlyEditable); break;
    case ctCombo:
    case ctComboList: ReadComboIndex(nRow, nCol, &copy, bOnlyEditable); break;
    case ctRadio: ReadRadio(nRow, nCol, &copy, bOnlyEditable); break;
    default: ReadInt(nRow, nCol, &copy, bOnlyEditable); break;
  }
  return copy != value;
}

bool CTEVOGridCtrl::IsDoubleChanged(int nRow, int nCol, double value, bool bOnlyEditable) {
  return IsCDoubleChanged(nRow, nCol, CDouble(value), bOnlyEditable);
}

bool CTEVOGridCtrl::IsCDoubleChanged(int nRow, int nCol, const CDouble& value, bool bOnlyEditable) {
  CDouble copy = value;
  ReadCDouble(nRow, nCol, &copy, bOnlyEditable);
  return !(copy == value);
}

bool CTEVOGridCtrl::IsTextChanged(int nRow, int nCol, const std::string& text, bool bOnlyEditable) {
  std::string copy = text;
  // Meant for cells without a type record, because GetCellText gives an empty string for typed
  // ones.
  ReadCellText(nRow, nCol, &copy, bOnlyEditable);
  return copy != text;
}

// ----------------------------------------------------------- states ----

bool CTEVOGridCtrl::IsCellEditable(int nRow, int nCol) const {
  if (!IsValid(nRow, nCol)) return false;
  const cellInfo* info = FindInfo(nRow, nCol);
  // These cells carry cellReadOnly from their creation, so the flag says nothing about them and
  // the object's disabled flag decides. A record whose cell is no check cell falls through to the
  // flag.
  if (info && IsCheckLike(info->nType)) {
    if (const auto* pCheck = dynamic_cast<const CGridCellCheck*>(GetCell(nRow, nCol))) return !pCheck->GetDisabled();
  }
  // Buttons get cellReadOnly when created and again in SetCellReadOnly, so they count as not
  // editable even while enabled.
  return !(GetItemState(nRow, nCol) & cellReadOnly);
}

// A position outside the grid is neither editable nor read-only.
bool CTEVOGridCtrl::IsCellReadOnly(int nRow, int nCol) const { return IsValid(nRow, nCol) && !IsCellEditable(nRow, nCol); }

void CTEVOGridCtrl::SetCellReadOnly(int nRow, int nCol, bool bReadOnly) {
  if (!IsValid(nRow, nCol)) return;
  const cellInfo* info = FindInfo(nRow, nCol);
  const Type type = info ? info->nType : ctText;
  if (IsCheckLike(type)) {
    if (auto* pCheck = dynamic_cast<CGridCellCheck*>(GetCell(nRow, nCol))) {
      pCheck->SetDisabled(bReadOnly);
      return;
    }
  }
  if (type == ctButton && TypedInfo(nRow, nCol, {ctButton})) {
    // A button stays clickable; read-only only greys its caption.
    SetItemBkColour(nRow, nCol, CLR_DEFAULT);
    SetItemFgColour(nRow, nCol, bReadOnly ? kDisabledText : kEnabledText);
    SetItemState(nRow, nCol, GetItemState(nRow, nCol) | cellReadOnly);
  } else {
    SetItemBkColour(nRow, nCol, bReadOnly ? kReadOnlyBack : kEditableBack);
    // The state is replaced as a whole, so other bits go with it; a caller that needs some must
    // add them afterwards.
    SetItemState(nRow, nCol, bReadOnly ? std::uint32_t{cellReadOnly} : 0u);
  }
  RedrawCell(nRow, nCol);
}

void CTEVOGridCtrl::SetColReadOnly(int nCol, bool bReadOnly) {
  // Starts below the fixed rows, so the headers keep their look.
  for (int row = std::max(m_nFixedRows, 0); row < GetRowCount(); ++row) SetCellReadOnly(row, nCol, bReadOnly);
}

void CTEVOGridCtrl::EnableCell(int nRow, int nCol, bool bEnable) {
  if (!IsValid(nRow, nCol)) return;
  const int type = GetCellType(nRow, nCol);
  // These three keep their enabled state in their own way, which SetCellReadOnly knows. The text
  // and background handling below would not suit them.
  if (type == ctCheck || type == ctButton || type == ctRadio) {
    SetCellReadOnly(nRow, nCol, !bEnable);
    return;
  }
  const COLORREF back = bEnable ? kEditableBack : kReadOnlyBack;
  const COLORREF text = bEnable ? kEnabledText : kDisabledText;
  const std::uint32_t state = bEnable ? 0u : std::uint32_t{cellReadOnly};
  // Tables set their cells' states on every refill: one already so is left.
  if (GetItemBkColour(nRow, nCol) == back && GetItemFgColour(nRow, nCol) == text && GetItemState(nRow, nCol) == state)
    return;
  SetItemBkColour(nRow, nCol, back);
  SetItemFgColour(nRow, nCol, text);
  // Writing the whole state also drops cellWarning. For an enabled value cell ShowCDouble below
  // sets it again through MarkValue.
  SetItemState(nRow, nCol, state);
  // A value cell greyed shows nothing, enabled its value: the same,
  // whichever came first, its value or its state.
  if (cellInfo* info = TypedInfo(nRow, nCol, {ctValue}); info && info->pValue) {
    // Greying blanks only the text. The CDouble stays in the record, and enabling prints it again.
    if (bEnable)
      ShowCDouble(nRow, nCol, *info);
    else
      SetCellText(nRow, nCol, "");
  }
  RedrawCell(nRow, nCol);
}

void CTEVOGridCtrl::EnableCellBlank(int nRow, int nCol, bool bEnable, bool bBlank) {
  EnableCell(nRow, nCol, bEnable);
  // EnableCell blanks value cells by itself; this extends it to the other types, whose text is not
  // put back when the cell is enabled again.
  if (!bEnable && bBlank) SetCellText(nRow, nCol, "");
}

void CTEVOGridCtrl::EnableColumn(int nCol, bool bEnable) {
  // Cells without a type record are left alone, so plain texts in the column keep their state.
  // EnableRow does the same along a row.
  for (int row = std::max(m_nFixedRows, 0); row < GetRowCount(); ++row)
    if (FindInfo(row, nCol)) EnableCell(row, nCol, bEnable);
  Redraw(true);
}

void CTEVOGridCtrl::EnableRow(int nRow, bool bEnable) {
  for (int col = std::max(m_nFixedCols, 0); col < GetColumnCount(); ++col)
    if (FindInfo(nRow, col)) EnableCell(nRow, col, bEnable);
  Redraw(true);
}

void CTEVOGridCtrl::EnableGrid(bool bEnable) {
  // Only cells without a type record change here; the typed ones keep the state their owner gave
  // them.
  EnableWholeGrid(bEnable, [this](int row, int col) { return FindInfo(row, col) == nullptr; });
}

void CTEVOGridCtrl::EnableGridCols(int nTitleCols, bool bEnable) {
  EnableWholeGrid(bEnable,
                  [this, nTitleCols](int row, int col) { return FindInfo(row, col) != nullptr || col < nTitleCols; });
  // The loop over the whole grid has just made the title columns editable along with the rest, so
  // they are locked again.
  if (bEnable)
    for (int col = GetFixedColumnCount(); col < nTitleCols; ++col) SetColReadOnly(col, true);
}

void CTEVOGridCtrl::EnableWholeGrid(bool bEnable, const std::function<bool(int, int)>& bCellToo) {
  const COLORREF text = bEnable ? kEnabledText : kDisabledText;
  // The default cells set the colour of headers that have no text colour of their own.
  for (CGridDefaultCell* cell : {&m_defFixedColCell, &m_defFixedRowCell, &m_defCornerCell}) cell->SetTextClr(text);
  if (m_bHeaderStrip && m_headerGrid) {
    // Of the four combinations, false with false is the default cell of the body and is left out.
    for (bool bRow : {false, true})
      for (bool bCol : {false, true})
        if (bRow || bCol) m_headerGrid->GetDefaultCell(bRow, bCol)->SetTextClr(text);
  }
  // Fixed rows and columns are passed over; their colour came from the default cells above.
  for (int row = GetFixedRowCount(); row < GetRowCount(); ++row)
    for (int col = GetFixedColumnCount(); col < GetColumnCount(); ++col)
      if (bCellToo(row, col)) EnableCell(row, col, bEnable);
  setEnabled(bEnable);
  Redraw(true);
}

void CTEVOGridCtrl::Redraw(bool) {
  // The header strip is a grid of its own and must be refreshed beside this one. The parameter has
  // no effect.
  if (m_bHeaderStrip && m_headerGrid) m_headerGrid->Refresh();
  Refresh();
}

// ------------------------------------------------------------ editing ----

void CTEVOGridCtrl::OnEditCell(int nRow, int nCol, QPoint point, unsigned nChar) {
  // Tab out of the grid leaves no focus cell to edit.
  if (!IsValid(nRow, nCol)) return;
  const cellInfo* info = FindInfo(nRow, nCol);
  const Type type = info ? info->nType : ctText;
  // Kept before the text is exchanged for its editing form, so that it can be restored if no
  // editor opens or nothing is typed.
  const std::string shown = GetItemText(nRow, nCol);
  if (info && (type == ctDouble || (type == ctValue && info->pValue && info->pValue->IsValue()))) {
    // The editor starts with every significant digit and no trailing zeros.
    double v = 0.0;
    // A display of "2.500" becomes "2.5" in the editor. A text that cannot be read, such as a
    // blank cell's, is edited as it stands.
    if (ScanByFormat(info->strEditFormat, shown, &v)) {
      if (CGridCellBase* pCell = GetCell(nRow, nCol)) pCell->SetText(PrintDouble("%lg", v).c_str());
    }
  }
  // Tab only passes through these cells. Their text has not been altered up to here, so there is
  // nothing to restore.
  if ((type == ctCombo || type == ctComboList || type == ctRich) && nChar == VK_TAB) return;
  if (info && type == ctValue && info->pValue && !info->pValue->IsValue()) {
    // The formula is edited, not its value.
    if (CGridCellBase* pCell = GetCell(nRow, nCol)) pCell->SetText(info->pValue->GetText().c_str());
  }
  // Taken after the rewriting above, as this is the text the editor begins with. OnEndEditCell
  // compares against it to see whether anything was typed.
  const std::string started = GetItemText(nRow, nCol);
  CGridCtrl::OnEditCell(nRow, nCol, point, nChar);
  // No editor opened (a read-only cell, a refusing owner): the cell shows
  // what it showed before.
  if (!IsCellEditing(nRow, nCol)) {
    if (CGridCellBase* pCell = GetCell(nRow, nCol); pCell && shown != pCell->GetText()) pCell->SetText(shown.c_str());
  } else {
    // Holds both forms: the editor's text to detect an unchanged edit, and the display to put back
    // after one.
    m_EditStart = {nRow, nCol, started, shown};
  }
  OnEditStarted(nRow, nCol, type);
}

void CTEVOGridCtrl::RefuseInput(int nRow, int nCol, const std::string& message) {
  pile::choice::MessageBox(message, "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
  // Record and cell are looked up after the message box has returned, so no pointer is held while
  // it is open.
  cellInfo* info = FindInfo(nRow, nCol);
  CGridCellBase* pCell = GetCell(nRow, nCol);
  if (!info || !pCell) return;
  if (info->nType == ctValue && info->pValue) {
    MarkValue(nRow, nCol, *info);
    pCell->SetText(ShownValue(*info).c_str());
  } else if (info->nType == ctDouble) {
    // The editor started from the value's "%lg" form: back to its display.
    double v = 0.0;
    // No factor is applied: the cell's text is in display units before and after, and only its
    // format changes.
    if (ScanByFormat(info->strEditFormat, WithPoints(pCell->GetText()), &v))
      pCell->SetText(PrintDouble(info->strDisplayFormat, v).c_str());
  }
  RedrawCell(nRow, nCol);
}

bool CTEVOGridCtrl::TakeTypedText(int nRow, int nCol, const std::string& str, std::string& shown,
                                  std::string& message) {
  // Judges a text by the cell's type and, when it is accepted, updates the record. The text for
  // the cell comes back in shown, the reason for a refusal in message. The cell's text is left to
  // the caller, which lets OnEndEditCell and ValidateEdit share this.
  cellInfo* info = FindInfo(nRow, nCol);
  const Type type = info ? info->nType : ctText;
  shown = str;
  if (type == ctDouble) {
    shown = WithPoints(str);
    double v = 0.0;
    if (IsWholeNumber(shown) && ScanDouble(shown, &v)) {
      // The number typed is the cell's, as its text shows it.
      info->bNumberSet = false;
      // The typed number is in display units, so no factor is applied: with a factor of 100 a
      // typed 25 stays 25 in the cell and GetDouble returns 0.25.
      shown = PrintDouble(info->strDisplayFormat, v);
    } else if (shown.find_first_not_of(" \t") != std::string::npos) {
      message = kNotANumber;
      return false;
    }
  } else if (type == ctInteger) {
    // Blank text is accepted for integer and double cells; only other text that is no number is
    // refused.
    if (str.find_first_not_of(" \t") != std::string::npos && !IsWholeInteger(str)) {
      message = kNotAnInteger;
      return false;
    }
  } else if (type == ctValue && info->pValue) {
    // Blank text empties the value. Any other text is tried on a copy, so a refused one leaves the
    // stored value untouched and an accepted one replaces it.
    if (str.find_first_not_of(" \t") == std::string::npos) {
      // Cleared: no value, which what needs one names as missing.
      info->pValue->SetEmpty();
      MarkValue(nRow, nCol, *info);
      shown.clear();
    } else if (CDouble typed = *info->pValue; !typed.SetText(str.c_str(), &message)) {
      // Neither a number nor a valid formula: the engineer's value stays.
      return false;
    } else {
      *info->pValue = typed;
      MarkValue(nRow, nCol, *info);
      // For a formula the cell shows its result, while the formula itself stays in the stored
      // value and is what the next edit starts from.
      shown = PrintDouble(info->strDisplayFormat, typed.GetValue());
    }
  } else if (type == ctValue) {
    shown = WithPoints(str);
    double v = 0.0;
    if (ScanByFormat(info->strEditFormat, shown, &v)) shown = PrintDouble(info->strDisplayFormat, v);
  }
  return true;
}

void CTEVOGridCtrl::OnEndEditCell(int nRow, int nCol, const std::string& str) {
  // Keeps an end of edit that arrives while one is being handled, for example during the message
  // box, from being processed twice. ValidateEdit reads the same flag.
  if (m_bInEndEdit) return;
  m_bInEndEdit = true;
  const cellInfo* info = FindInfo(nRow, nCol);
  const Type type = info ? info->nType : ctText;
  // Taken and reset in one step, so the remembered start counts for one edit only.
  const EditStart start = std::exchange(m_EditStart, EditStart{});
  std::string text, message;
  // Example: 1.23456 shown as "1.23" opens the editor with "1.23". Leaving it without typing must
  // not turn the value into 1.23, so the text is not evaluated and OnCellChanged is not called.
  if (start.row == nRow && start.col == nCol && str == start.started) {
    // Nothing typed: the value stays whole, whatever the display leaves
    // out of it, and the cell shows what it showed.
    if (CGridCellBase* pCell = GetCell(nRow, nCol)) pCell->SetText(start.shown.c_str());
    CGridCtrl::OnEndEditCell(nRow, nCol, GetItemText(nRow, nCol));
  } else if (!TakeTypedText(nRow, nCol, str, text, message)) {
    // The old display is restored first, so that the text passed to the base grid below is the one
    // the cell already has.
    RefuseInput(nRow, nCol, message);
    // The base grid closes the edit without a change.
    CGridCtrl::OnEndEditCell(nRow, nCol, GetItemText(nRow, nCol));
  } else {
    // The text was formatted by TakeTypedText. While the flag is set, ValidateEdit lets it through
    // without evaluating it a second time.
    CGridCtrl::OnEndEditCell(nRow, nCol, text);
    // Called after the base grid has finished the edit, so an override reads the new contents.
    OnCellChanged(nRow, nCol, type);
  }
  m_bInEndEdit = false;
}

bool CTEVOGridCtrl::ValidateEdit(int nRow, int nCol, const char* str) {
  if (!CGridCtrl::ValidateEdit(nRow, nCol, str)) return false;
  // What an editor ends was taken before it reached the cell.
  if (m_bInEndEdit) return true;
  // Text that reaches a cell without its editor (pasted, cut, dropped) is
  // taken as if typed, or refused as typed text is.
  const cellInfo* info = FindInfo(nRow, nCol);
  const Type type = info ? info->nType : ctText;
  std::string shown, message;
  if (!TakeTypedText(nRow, nCol, str ? str : "", shown, message)) {
    // Only the message is needed here: no editor has changed the cell's text, so unlike in
    // RefuseInput nothing has to be put back.
    pile::choice::MessageBox(message, "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
    return false;
  }
  // Puts the formatted text into the cell, matching the record that TakeTypedText has just
  // updated.
  SetItemText(nRow, nCol, shown.c_str());
  // A pasted text is announced like a typed one, so an owner needs only this one hook for both.
  OnCellChanged(nRow, nCol, type);
  return true;
}

// ------------------------------------------------------- empty hooks ----

void CTEVOGridCtrl::OnCheckChanged(int, int) {}
// The hooks around here do nothing by themselves, so a derived grid that replaces one has no base
// behaviour to keep.
void CTEVOGridCtrl::OnComboSelChange(int, int, int) {}
void CTEVOGridCtrl::OnButtonClicked(int, int) {}
void CTEVOGridCtrl::OnAfterKeyDown(int, int, unsigned) {}
// An empty string and not null, so a caller can use the result as text directly.
const char* CTEVOGridCtrl::GetTitleTipText(int, int) { return ""; }
void CTEVOGridCtrl::OnCellChanged(int, int, int) {}
void CTEVOGridCtrl::OnCellClicked(int, int) {}
void CTEVOGridCtrl::SetRowFormat(int) {}
void CTEVOGridCtrl::OnMenuCommand(int, int, unsigned) {}

// Unlike the hooks above this one does work: a derived grid that replaces it must call it to have
// the edited cell become the focus cell. OnEditCell calls it even when no editor has opened.
void CTEVOGridCtrl::OnEditStarted(int nRow, int nCol, int) {
  SetFocusCell(nRow, nCol);
  m_bFocusCellActive = true;
}
