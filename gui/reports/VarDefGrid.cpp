/*
 * Lets the user edit a position's variable definitions as grid rows and keeps definitions, grid
 * and drawings in step. A cell edit ends in RecalcValues, which stores the rows through
 * TransferData(true), calculates, puts the fresh values back and updates the position. Menu
 * commands go the other way: the definitions change first, and TransferData(false) must refill the
 * grid before RecalcValues, which would otherwise store the old rows over the change. A filling
 * flag keeps the change handlers quiet during a refill. Picture and sketch bytes go straight into
 * their entry, as no cell holds them.
 */
#include "gui/reports/VarDefGrid.h"

#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "host/BaseData.h"
#include "platform/choice/Choice.h"
#include "gui/reports/DlgImportVal.h"
#include "foundation/Folders.h"
#include "platform/process/Process.h"
#include "gui/framework/QtFileChoice.h"
#include "foundation/Routines.h"
#include "platform/translate/TXL.h"
#include "foundation/TranslatedFormat.h"
#include "reports/VarDef.h"

namespace {

namespace fs = std::filesystem;

std::string Tr(const char* text) { return pile::Translate("fermo_i_common", "VarDefGrid", text); }

constexpr int kCols = 6;
constexpr std::array<int, kCols> kWidths{14, 37, 10, 10, 6, 8};
// The index is the kind's number: RowKind returns the combo's index, and TransferData hands it to
// SetEntryType unchanged. The order must therefore agree with the kinds of CVarDef and with the
// rows of kTitles.
constexpr std::array<const char*, 8> kKindNames{"Variable", "Überschrift",   "Berechnung",     "Freier Text",
                                                "Abbildung", "Skizze", "Wert Übernahme", "Summe Tabelle"};
const std::vector<std::string>& Units() {
  static const std::vector<std::string> units{"m",     "cm",    "mm",     "m²",  "m³", "kN",
                                              "kN/cm²", "kN/m", "kN/m²", "kN/m³", "kNm", "°"};
  return units;
}
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

}  // namespace

namespace pile::reports {

// The size is checked before the file is opened, so that an oversized one is not loaded first.
// `bytes` changes only on success and `why` only on failure; `why` may be null.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* why) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) {
    if (why) *why = FormatTranslated("fermo_i_common", "VarDefGrid", "Die Datei '%s' kann nicht gelesen werden.", path);
    return false;
  }
  // The limit is 64 * 1,048,576 = 67,108,864 bytes; a file of exactly that size still passes.
  if (size > kMaxFileBytes) {
    if (why)
      *why = FormatTranslated("fermo_i_common", "VarDefGrid", "Die Datei '%s' ist größer als 64 MB.", path);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  if (!in || !(all << in.rdbuf())) {
    // Inserting a stream buffer that yields no characters sets the fail bit of the target, so an
    // empty file ends up here although it was opened properly. It counts as read, with empty
    // content.
    if (size == 0 && in) {
      bytes.clear();
      return true;
    }
    if (why) *why = FormatTranslated("fermo_i_common", "VarDefGrid", "Die Datei '%s' kann nicht gelesen werden.", path);
    return false;
  }
  bytes = all.str();
  return true;
}

}  // namespace pile::reports

void CVarDefGrid::InitGrid() {
  Setup(1, kCols, 1, 0);
  for (int col = 0; col < kCols; ++col) SetColWidthFactor(col, kWidths[static_cast<std::size_t>(col)]);
  // The title row and the one empty row for a new entry.
  SetRows(2);
  SetTitles(0);
  AdjustColumnWidths();
}

void CVarDefGrid::SetTitles(int kind) {
  static const std::array<std::array<const char*, kCols>, 8> kTitles{{
      {"Typ", "Beschreibung (Rechte Maustaste für Formatierungen)", "Variable", "Wert/Formel", "Einheit", "Export"},
      {"Typ", "Überschrift (Rechte Maustaste für Formatierungen)", "-", "-", "-", "-"},
      {"Typ", "Beschreibung (Rechte Maustaste für Formatierungen)", "-", "Formel", "-", "-"},
      {"Typ", "Text (Rechte Maustaste für Formatierungen)", "-", "-", "-", "-"},
      {"Typ", "Dateiname", "-", "Breite", "Höhe", "-"},
      {"Typ", "-", "-", "Breite", "Höhe", "-"},
      {"Typ", "Beschreibung (Rechte Maustaste für Formatierungen)", "Variable", "Wert", "Einheit", "Auswahl"},
      {"Typ", "Beschreibung (Rechte Maustaste für Formatierungen)", "Variable", "Wert", "Einheit", "Auswahl"},
  }};
  // The kind picks the row of the table; anything outside 0 to 7 gets the titles of a variable.
  if (kind < 0 || kind > 7) kind = 0;
  for (int col = 0; col < kCols; ++col) {
    const char* title = kTitles[static_cast<std::size_t>(kind)][static_cast<std::size_t>(col)];
    // A lone dash marks a column the kind does not use and is shown without a translation lookup.
    SetCenteredText(0, col, std::string(title) == "-" ? std::string("-") : Tr(title));
  }
}

// Yields -1 both for a row whose column 0 has not been made a combo yet and for a combo with no
// valid choice. TransferData and OnCellChanged recognise the empty last row by this.
int CVarDefGrid::RowKind(int nRow) {
  if (GetCellType(nRow, 0) != ctComboList) return -1;
  const int index = GetComboIndex(nRow, 0);
  return index >= 0 && index <= 7 ? index : -1;
}

const CVarDefGrid::Texts& CVarDefGrid::Text() {
  if (m_Texts) return *m_Texts;
  Texts& t = m_Texts.emplace();
  for (const char* k : kKindNames) t.kinds.push_back(Tr(k));
  t.chooseFile = Tr("Datei wählen");
  t.draw = Tr("Erstellen");
  t.choose = Tr("Auswahl");
  t.deleteRow = Tr("Zeile löschen");
  t.copyRow = Tr("Zeile kopieren");
  t.rowUp = Tr("Zeile nach oben schieben");
  t.rowToTop = Tr("Zeile an den Anfang schieben");
  t.rowDown = Tr("Zeile nach unten schieben");
  t.rowToEnd = Tr("Zeile ans Ende schieben");
  static constexpr std::array<const char*, 6> kFormats{"Format\\Fett",    "Format\\Kursiv",       "Format\\Unterstrichen",
                                                       "Format\\Zentriert", "Format\\Rechtsbündig", "Format\\Blocksatz"};
  // The position in the list is the number of the format bit: entry 3, centred, belongs to the
  // value 1 << 3 = 8. BuildMenu and OnMenuCommand count the same way.
  for (std::size_t bit = 0; bit < kFormats.size(); ++bit) t.formats[bit] = Tr(kFormats[bit]);
  t.heightStandard = Tr("Schriftgrad\\Standard");
  // A prefix: BuildMenu appends the size, as it appends the number of decimals to `decimals`
  // below.
  t.height = Tr("Schriftgrad\\");
  t.noDecimals = Tr("Nachkommastellen\\Keine");
  t.decimals = Tr("Nachkommastellen\\");
  return t;
}

// While the grid is filled, the menu waits for the last row.
void CVarDefGrid::SetRowFormat(int nRow) {
  FormatRow(nRow, RowKind(nRow));
  if (!IsFilling()) BuildMenu();
}

// Gives the cells the types, locks and captions of a kind, but not the entry's values. A negative
// kind falls to the default branch, so the empty last row can be typed into like a variable.
void CVarDefGrid::FormatRow(int nRow, int kind) {
  if (nRow < 1) return;
  const Texts& texts = Text();
  // Set up only once, so that formatting a row again leaves the kind already chosen in column 0
  // alone.
  if (GetCellType(nRow, 0) != ctComboList) {
    SetCellType(nRow, 0, ctComboList);
    SetComboOptions(nRow, 0, texts.kinds);
  }
  // Undoes what the previous kind locked: a heading turned into a variable would otherwise keep
  // columns 2 to 4 disabled and column 5 read-only.
  for (int col = 1; col < kCols; ++col) {
    EnableCell(nRow, col, true);
    SetCellReadOnly(nRow, col, false);
  }
  auto text = [&](int col, int weight = 400) {
    SetCellType(nRow, col, ctText);
    SetCellFont(nRow, col, "Arial", false, false, 0, weight);
  };
  // Blanks the cell as well as disabling it, so no text of an earlier kind stays visible.
  auto off = [&](int col) {
    SetCellType(nRow, col, ctText);
    SetCellText(nRow, col, "");
    EnableCell(nRow, col, false);
  };
  auto readOnly = [&](int col) {
    SetCellType(nRow, col, ctText);
    SetCellReadOnly(nRow, col, true);
  };
  auto unit = [&](int col) {
    SetCellType(nRow, col, ctCombo);
    SetComboOptions(nRow, col, Units());
  };
  auto measure = [&](int col) {
    SetCellType(nRow, col, ctDouble);
    SetCellFormat(nRow, col, "%lf", "%.1lf cm", 1.0);
  };
  auto button = [&](int col, const std::string& caption) {
    SetCellType(nRow, col, ctButton);
    SetButtonText(nRow, col, caption);
  };
  switch (kind) {
    case CVarDef::kHeader:
      text(1, 700), off(2), off(3), off(4), readOnly(5);
      break;
    case CVarDef::kFormula:
      text(1), off(2), SetCellType(nRow, 3, ctValue), unit(4), readOnly(5);
      break;
    case CVarDef::kText:
      text(1), off(2), off(3), off(4), readOnly(5);
      break;
    case CVarDef::kPicture:
      readOnly(1), button(2, texts.chooseFile), measure(3), measure(4), readOnly(5);
      break;
    case CVarDef::kSkizze:
      readOnly(1), button(2, texts.draw), measure(3), measure(4), readOnly(5);
      break;
    case CVarDef::kImpVal:
      // The value comes from the import dialog, so the button in column 5 is the one cell that can
      // be used; TransferData does not take the others back.
      readOnly(1), readOnly(2), SetCellType(nRow, 3, ctDouble), SetCellReadOnly(nRow, 3, true), readOnly(4),
          button(5, texts.choose);
      break;
    case CVarDef::kTableSum:
      text(1), text(2), SetCellType(nRow, 3, ctDouble), SetCellReadOnly(nRow, 3, true), unit(4),
          SetCellType(nRow, 5, ctCheck);
      break;
    default:  // a variable, or a row without an entry
      text(1), text(2), SetCellType(nRow, 3, ctValue), unit(4), SetCellType(nRow, 5, ctCheck);
      break;
  }
}

// Saving writes the rows into the definitions, loading rebuilds the rows from them; both
// calculate. Without data nothing happens, and the result is 1 in every case.
int CVarDefGrid::TransferData(bool bSave) {
  if (!m_pData) return 1;
  CVarDef& varDef = m_pData->GetReportVarDef();
  if (bSave) {
    const int rows = GetRowCount();
    // The title row is not counted, and the last row counts only once it has a kind. Five rows
    // with an empty last one give 3 entries; with a kind chosen in the last one they give 4.
    const int count = RowKind(rows - 1) >= 0 ? rows - 1 : rows - 2;
    const auto unit = [this](int row) {
      // FormatRow makes column 4 a combo only for kinds whose unit can be chosen; the other rows
      // hold plain text there.
      return GetCellType(row, 4) == ctCombo ? GetComboText(row, 4) : GetCellText(row, 4);
    };
    varDef.SetEntryCount(count);
    for (int i = 0; i < count; ++i) {
      const int row = i + 1;
      // The type goes in before the entry is fetched, because the casts below choose the fields by
      // the class of the object GetEntry returns.
      varDef.SetEntryType(i, RowKind(row));
      CVarDef::CVarDefEntry* e = varDef.GetEntry(i);
      auto value = [&](CDouble& target) {
        // The entry keeps its own parser: it is remembered before the assignment and set again
        // afterwards, whatever the grid's value brings along.
        CTEVOParser* parser = target.GetParser();
        target = GetCDouble(row, 3);
        target.SetParser(parser);
      };
      // Imported values have no branch in this chain: their cells are read-only, so there is
      // nothing to take back.
      if (auto* v = dynamic_cast<CVarDef::CVarDefVariable*>(e)) {
        v->desc = GetCellText(row, 1), v->varName = GetCellText(row, 2), value(v->val);
        v->unit = unit(row), v->bExported = GetCheck(row, 5);
      } else if (auto* h = dynamic_cast<CVarDef::CVarDefHeader*>(e)) {
        h->title = GetCellText(row, 1);
      } else if (auto* t = dynamic_cast<CVarDef::CVarDefText*>(e)) {
        t->text = GetCellText(row, 1);
      } else if (auto* f = dynamic_cast<CVarDef::CVarDefFormula*>(e)) {
        f->desc = GetCellText(row, 1), value(f->val), f->unit = unit(row);
      } else if (auto* p = dynamic_cast<CVarDef::CVarDefPicture*>(e)) {
        // Sketches share the class with pictures but have no file name; the type tells them apart.
        if (p->type == CVarDef::kPicture) p->fileName = GetCellText(row, 1);
        p->dWidth = GetDouble(row, 3), p->dHeight = GetDouble(row, 4);
      } else if (auto* s = dynamic_cast<CVarDef::CVarDefTableSum*>(e)) {
        s->desc = GetCellText(row, 1), s->varName = GetCellText(row, 2), s->val = GetDouble(row, 3);
        s->unit = unit(row), s->bExported = GetCheck(row, 5);
      }
    }
    // Runs after the loop, so that no result is worked out while some entries still hold their old
    // contents.
    varDef.Calculate();
    Redraw();
    return 1;
  }

  const int count = varDef.GetCount();
  const auto setUnit = [this](int row, const std::string& unit) {
    GetCellType(row, 4) == ctCombo ? (void)SetComboText(row, 4, unit) : (void)SetCellText(row, 4, unit);
  };
  // While this is set, OnCellChanged and OnComboSelChange return at once, so a half-filled grid is
  // not stored over the entries. SetRowFormat also leaves the menu alone until the end.
  SetFilling(true);
  // Cuts the grid down to the title row first, so that the rows are built anew. The second call
  // makes room for titles, entries and the empty row: 3 entries need 5 rows.
  SetRows(1);
  SetRows(count + 2);
  varDef.Calculate();
  for (int i = 0; i < count; ++i) {
    const int row = i + 1;
    CVarDef::CVarDefEntry* e = varDef.GetEntry(i);
    if (!e) continue;
    SetComboIndex(row, 0, e->type);
    // Must precede the contents: it blanks unused cells, and setUnit looks at the type of column
    // 4.
    FormatRow(row, e->type);
    if (auto* v = dynamic_cast<CVarDef::CVarDefVariable*>(e)) {
      SetCellText(row, 1, v->desc), SetCellText(row, 2, v->varName), SetCDouble(row, 3, v->val);
      setUnit(row, v->unit), SetCheck(row, 5, v->bExported);
    } else if (auto* h = dynamic_cast<CVarDef::CVarDefHeader*>(e)) {
      SetCellText(row, 1, h->title);
    } else if (auto* t = dynamic_cast<CVarDef::CVarDefText*>(e)) {
      SetCellText(row, 1, t->text);
    } else if (auto* f = dynamic_cast<CVarDef::CVarDefFormula*>(e)) {
      SetCellText(row, 1, f->desc), SetCDouble(row, 3, f->val), setUnit(row, f->unit);
    } else if (auto* p = dynamic_cast<CVarDef::CVarDefPicture*>(e)) {
      if (p->type == CVarDef::kPicture) SetCellText(row, 1, p->fileName);
      SetDouble(row, 3, p->dWidth), SetDouble(row, 4, p->dHeight);
    } else if (auto* iv = dynamic_cast<CVarDef::CVarDefImpVal*>(e)) {
      // For display only: a path "A\B" appears as "A - B". Saving does not read this cell, so the
      // stored path keeps its backslashes.
      SetCellText(row, 1, ReplaceAll(iv->impVal.varPath, "\\", " - ")), SetCellText(row, 2, iv->impVal.varName);
      SetDouble(row, 3, iv->impVal.value), SetCellText(row, 4, iv->impVal.unit);
    } else if (auto* s = dynamic_cast<CVarDef::CVarDefTableSum*>(e)) {
      SetCellText(row, 1, s->desc), SetCellText(row, 2, s->varName), SetDouble(row, 3, s->val);
      setUnit(row, s->unit), SetCheck(row, 5, s->bExported);
    }
  }
  SetFilling(false);
  BuildMenu();
  Redraw();
  return 1;
}

// Storing also calculates, so the loop afterwards only has to show the results in column 3. Rows
// without a calculated value are passed over.
void CVarDefGrid::RecalcValues() {
  if (!m_pData) return;
  TransferData(true);
  CVarDef& varDef = m_pData->GetReportVarDef();
  for (int i = 0; i < varDef.GetCount(); ++i) {
    CVarDef::CVarDefEntry* e = varDef.GetEntry(i);
    if (auto* v = dynamic_cast<CVarDef::CVarDefVariable*>(e))
      SetCDouble(i + 1, 3, v->val);
    else if (auto* f = dynamic_cast<CVarDef::CVarDefFormula*>(e))
      SetCDouble(i + 1, 3, f->val);
    else if (auto* s = dynamic_cast<CVarDef::CVarDefTableSum*>(e))
      SetDouble(i + 1, 3, s->val);
  }
  // The variables are brought up to date before the drawings and the preview are renewed.
  m_pData->UpdateVariables();
  m_pData->DrawSystem2D(0);
  m_pData->DrawSystem3D(0);
  m_pData->UpdatePreview(0);
}

void CVarDefGrid::OnCellChanged(int nRow, int nCol, int) {
  if (!m_pData || IsFilling() || nRow < 1) return;
  if (nRow == GetRowCount() - 1) {
    // The empty row is formatted as a variable's: what is typed there makes
    // it one, as choosing the kind does, so that nothing typed is lost.
    if (nCol != 0 && RowKind(nRow) < 0 && !GetItemText(nRow, nCol).empty())
      SetComboIndex(nRow, 0, CVarDef::kVariable);
    if (RowKind(nRow) >= 0) {
      // A fresh empty row is added before storing, so the grid keeps its spare row and the count
      // stays right: 5 rows with a kind in the last become 6, of which 4 are entries.
      AddRow();
      RecalcValues();
    }
    return;
  }
  const CVarDef::CVarDefEntry* e = m_pData->GetReportVarDef().GetEntry(nRow - 1);
  // Cells of an imported value are not typed by the user, so a change there needs no
  // recalculation. The row's kind is compared too: if it has just been changed to another one, the
  // new kind must still be stored.
  if (e && e->type == CVarDef::kImpVal && RowKind(nRow) == CVarDef::kImpVal) return;
  RecalcValues();
}

void CVarDefGrid::OnComboSelChange(int nRow, int nCol, int) {
  if (nCol != 0 || IsFilling()) return;
  // The order matters: storing gives the entry its new type, and only then can the refill lay out
  // the row for it. The refill rebuilds the rows, so the cursor is put back on the cell
  // afterwards.
  RecalcValues();
  TransferData(false);
  GotoCell(nRow, 0);
}

void CVarDefGrid::OnSelectCell(int nRow, int nCol) {
  CTEVOGridCtrl::OnSelectCell(nRow, nCol);
  // On the title row and the empty last row the titles stay as they were.
  if (!m_pData || nRow < 1 || nRow >= GetRowCount() - 1) return;
  if (const CVarDef::CVarDefEntry* e = m_pData->GetReportVarDef().GetEntry(nRow - 1)) SetTitles(e->type);
}

namespace {

bool HasDecimals(const CVarDef::CVarDefEntry& e) {
  return e.type == CVarDef::kVariable || e.type == CVarDef::kFormula || e.type == CVarDef::kImpVal ||
         e.type == CVarDef::kTableSum;
}

// Whether two entries' rows show the same menu.
bool SameMenu(const CVarDef::CVarDefEntry& a, const CVarDef::CVarDefEntry* b) {
  // Null means there is no such entry and ends the run. Decimals are compared only where the menu
  // offers them, so two headings with different `digits` still share their items.
  return b && a.format == b->format && a.textHeight == b->textHeight && HasDecimals(a) == HasDecimals(*b) &&
         (!HasDecimals(a) || a.digits == b->digits);
}

}  // namespace

void CVarDefGrid::BuildMenu() {
  ClearMenuItems();
  // The number of entry rows, without the title row and the empty last row.
  const int n = GetRowCount() - 2;
  if (n < 1) return;
  const Texts& t = Text();
  const auto id = [](int i) { return static_cast<unsigned>(i); };
  AddMenuItem(CCellRange(1, 0, n, 6), t.deleteRow, kDeleteRow);
  AddMenuItem(CCellRange(1, 0, n, 6), t.copyRow, kCopyRow);
  // The first row cannot go up and the last cannot go down, so the ranges differ: with 3 entries,
  // "up" covers rows 2 to 3 and "down" rows 1 to 2. A single row gets neither.
  if (n >= 2) {
    // Separators carry the id -1, which OnMenuCommand drops because it is negative as an int.
    AddMenuItem(CCellRange(2, 1, n, 6), "SeparatorUp", id(-1));
    AddMenuItem(CCellRange(2, 1, n, 6), t.rowUp, kRowUp);
    AddMenuItem(CCellRange(2, 1, n, 6), t.rowToTop, kRowToTop);
    AddMenuItem(CCellRange(1, 0, n - 1, 6), "SeparatorDown", id(-1));
    AddMenuItem(CCellRange(1, 0, n - 1, 6), t.rowDown, kRowDown);
    AddMenuItem(CCellRange(1, 0, n - 1, 6), t.rowToEnd, kRowToEnd);
  }
  if (!m_pData) return;
  const CVarDef& varDef = m_pData->GetReportVarDef();
  // Joins neighbouring rows with the same menu into one range. `last` is a row number, so
  // GetEntry(last) is the entry of the row after it. If rows 1 to 3 are alike and row 4 differs,
  // the ranges are 1 to 3 and then one starting at 4.
  for (int first = 1; first <= n;) {
    const CVarDef::CVarDefEntry* e = varDef.GetEntry(first - 1);
    int last = first;
    if (e)
      while (last < n && SameMenu(*e, varDef.GetEntry(last))) ++last;
    const int row = first;
    // Moved on before the check for a missing entry, which would otherwise repeat the same row
    // forever.
    first = last + 1;
    if (!e) continue;
    const CCellRange text(row, 1, last, 1);
    AddMenuItem(text, "SeparatorFormat", id(-1));
    for (int bit = 0; bit < 6; ++bit)
      AddMenuItem(text, t.formats[static_cast<std::size_t>(bit)], kFormatFirst + id(bit), (e->format & (1 << bit)) != 0);
    AddMenuItem(text, t.heightStandard, kHeightStandard, e->textHeight == 0);
    // The id is 13 plus the size, so 8 to 22 give 21 to 35, which stays below the decimals' ids
    // from 50.
    for (int height : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22})
      AddMenuItem(text, t.height + std::to_string(height), kHeightStandard + id(height), e->textHeight == height);
    if (!HasDecimals(*e)) continue;
    const CCellRange value(row, 3, last, 3);
    AddMenuItem(value, "SeparatorDigits", id(-1));
    for (int digits = 0; digits <= 6; ++digits)
      AddMenuItem(value, digits == 0 ? t.noDecimals : t.decimals + std::to_string(digits), kDigitsFirst + id(digits),
                  e->digits == digits);
  }
}

void CVarDefGrid::OnMenuCommand(int nRow, int, unsigned nID) {
  if (!m_pData) return;
  CVarDef& varDef = m_pData->GetReportVarDef();
  const int n = varDef.GetCount();
  // Lets through only rows that have an entry, and rejects the separators' negative ids.
  if (nRow < 1 || nRow > n || nID == 0 || static_cast<int>(nID) < 0) return;
  const int i = nRow - 1;
  CVarDef::CVarDefEntry* e = varDef.GetEntry(i);
  switch (nID) {
    case kDeleteRow: varDef.RemoveEntry(i); break;
    case kCopyRow:
      if (e)
        if (auto copy = CVarDef::CreateEntry(e->type)) {
          // The copy goes directly below its original, and the list takes over ownership. If no
          // entry of that type can be created, nothing is inserted.
          copy->CopyFrom(*e);
          varDef.InsertEntry(i + 1, std::move(copy));
        }
      break;
    case kRowUp: varDef.MoveEntry(i, i - 1); break;
    case kRowToTop: varDef.MoveEntry(i, 0); break;
    case kRowDown: varDef.MoveEntry(i, i + 1); break;
    case kRowToEnd: varDef.MoveEntry(i, n - 1); break;
    default:
      if (!e) break;
      // The id carries the value: 9 toggles the bit 1 << 2 = 4, 13 sets height 0 for the standard,
      // 21 sets height 8, and 52 sets two decimals. Choosing a format again switches it off.
      if (nID >= kFormatFirst && nID < kFormatFirst + 6)
        e->format ^= 1 << (nID - kFormatFirst);
      else if (nID >= kHeightStandard && nID < kDigitsFirst)
        e->textHeight = static_cast<int>(nID - kHeightStandard);
      else if (nID >= kDigitsFirst)
        e->digits = static_cast<int>(nID - kDigitsFirst);
      break;
  }
  // The refill must come first: RecalcValues starts by storing the grid, and the old rows would
  // undo the command.
  TransferData(false);
  RecalcValues();
}

std::string CVarDefGrid::PictureFolder() { return (fs::path(GetProgramRootDir()) / "Abbildungen").string(); }

void CVarDefGrid::OnButtonClicked(int nRow, int nCol) {
  if (!m_pData || nRow < 1) return;
  const CVarDef::CVarDefEntry* e = m_pData->GetReportVarDef().GetEntry(nRow - 1);
  if (!e) return;
  if (nCol == 2 && e->type == CVarDef::kPicture) {
    ChoosePicture(nRow);
  } else if (nCol == 2 && e->type == CVarDef::kSkizze) {
    MakeSketch(nRow);
  } else if (nCol == 5 && e->type == CVarDef::kImpVal) {
    CDlgImportVal dlg(this);
    dlg.SetData(m_pData);
    if (dlg.DoModal() != pile::choice::IDOK) return;
    // The first fill keeps RecalcValues from storing outdated rows. The second shows what was
    // calculated, including imported values, which RecalcValues does not write into their cells.
    TransferData(false);
    RecalcValues();
    TransferData(false);
  }
}

void CVarDefGrid::ChoosePicture(int nRow) {
  // Worked out once; every chooser starts there again.
  static const std::string folder = PictureFolder();
  pile::choice::FileQuestion question;
  question.filter = Tr("emf Dateien (*.emf)|*.emf|Bitmap Dateien (*.bmp)|*.bmp|Alle Dateien (*.*)|*.*||");
  question.defaultSuffix = "*.emf";
  question.startFolder = folder;
  const std::optional<std::string> file = pile::dialogs::AskFile(question);
  if (!file) return;
  std::string bytes, why;
  // Read before anything is changed, so a file that cannot be taken leaves the previous picture in
  // place.
  if (!pile::reports::ReadWholeFile(*file, bytes, &why)) {
    pile::choice::MessageBox(why, "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
    return;
  }
  auto* picture = dynamic_cast<CVarDef::CVarDefPicture*>(m_pData->GetReportVarDef().GetEntry(nRow - 1));
  if (!picture) return;
  // The cell receives the name without its folder, and the storing in RecalcValues copies it into
  // the entry. The content has no cell and is handed to the entry directly.
  SetCellText(nRow, 1, fs::path(*file).filename().string());
  picture->fileBuffer = std::move(bytes);
  RecalcValues();
}

void CVarDefGrid::MakeSketch(int nRow) {
  // The sketch program draws into a folder of its own, never into the
  // project's folder, which it would litter or where it could overwrite a
  // file of the same name.
  std::string pattern = (fs::path(GetTempDir()) / "drawpadXXXXXX").string();
  // Creates the folder and replaces the six X in the string itself, so `pattern` is the finished
  // path from here on.
  if (!mkdtemp(pattern.data())) {
    pile::choice::MessageBox(pile::process::ErrorText(errno), "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
    return;
  }
  const fs::path folder = pattern;
  const std::string program = (fs::path(GetProgramDir()) / "drawpad").string();
  const pile::process::RunResult run = pile::process::RunAndWait({program}, folder);
  std::string bytes, why;
  const fs::path metafile = folder / "xxxx.emf";
  std::error_code ec;
  // A drawing counts as made when the program started and the metafile exists.
  const bool drawn = run.started && fs::exists(metafile, ec);
  const bool read = drawn && pile::reports::ReadWholeFile(metafile.string(), bytes, &why);
  // The content is already in memory and any reason in `why`, so the folder can go before the
  // first message; every return below leaves nothing behind.
  fs::remove_all(folder, ec);
  if (!run.started) {
    pile::choice::MessageBox(program + ":\n" + pile::process::ErrorText(run.error), "",
                             pile::choice::MB_OK | pile::choice::MB_ICONINFORMATION);
    return;
  }
  // No metafile: the engineer drew nothing; one that cannot be taken is said.
  if (!drawn) return;
  if (!read) {
    pile::choice::MessageBox(why, "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
    return;
  }
  auto* sketch = dynamic_cast<CVarDef::CVarDefPicture*>(m_pData->GetReportVarDef().GetEntry(nRow - 1));
  if (!sketch) return;
  sketch->fileBuffer = std::move(bytes);
  RecalcValues();
}
