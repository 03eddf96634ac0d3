// The report editor's document commands: calculating the report, the
// context and insert menus, the take-over of values from other positions,
// the take-over protocol, the formula overview and the input values, and
// the autoText document.
#include <QComboBox>
#include <QTextEdit>
#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>

#include "platform/base/AtomicFile.h"
#include "host/BaseData.h"
#include "platform/choice/Choice.h"
#include "platform/macros/MacroRun.h"
#include "gui/reports/DlgImportVal.h"
#include "foundation/FileFunctions.h"
#include "gui/reports/FormulaDlg.h"
#include "foundation/Folders.h"
#include "grid/MenuCreator.h"
#include "gui/framework/ProgressDlg.h"
#include "platform/rtfkit/RtfEscape.h"
#include "foundation/Routines.h"
#include "foundation/Settings.h"
#include "platform/translate/TXL.h"
#include "reports/ValueImport.h"
#include "reports/eTXTSubData.h"
#include "gui/reports/eTXTSubDlg.h"
#include "gui/reports/etxt_ids.h"

namespace {

using pile::choice::MessageBox;

// Trims each part of spaces and tabs. The result has at least one part: an empty command gives one
// empty part, and a bar at the end adds an empty last part, so callers can tell a well-formed
// command by the count alone.
std::vector<std::string> SplitBars(const std::string& command) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The loop has no condition because the piece after the last bar must still be stored; the break
  // below ends it once no bar is left.
  for (std::size_t bar = command.find('|');; bar = command.find('|', start)) {
    parts.push_back(TrimSpacesAndTabs(command.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

// Context-menu ids.
enum : unsigned {
  kCopy = 100,
  kPaste = 101,
  kCut = 102,
  kSaveBlock = 103,
  kDelete = 104,
  kDeleteAll = 105,
  kHide = 106,
  kFormula = 107,
  kSumRange = 108,
  // Base of a run: 200 to 209 stand for styles 0 to 9. The heights follow directly and take 210 to
  // 222 for the 13 entries of kHeights, so neither run may grow into the next ids.
  kStyle = 200,
  kHeight = 210,
  // Four alignments take 300 to 303 and the five effects 304 to 308, with no gap before
  // kTableWidths.
  kAlign = 300,
  kEffect = 304,
  kTableWidths = 309,
  kSymbol = 310,
  kTable = 311,
  kDatabase = 313,
  kDocument = 330,
  kProtocol = 340,
  kPageBreak = 341,
  kSingleValue = 400,
  // Open-ended: one id per variable of the position, counted up from here. It must stay the
  // highest value, since ShowContextMenu takes ids from here on as variables before it looks at
  // the rest.
  kVariable = 410,
};

}  // namespace

// ---- Calculation --------------------------------------------------------------------------

void CeTXTSubDlg::CalculateDocument() {
  // In both of these states the control does not hold the report's own text, and the store further
  // down would overwrite the report with it.
  if (!m_pCtrl || !m_pReport || m_bRefused || m_bShownOnly) return;
  // SetRtf replaces the whole content, so the selection is remembered here and put back
  // afterwards.
  long start = 0, end = 0;
  m_pCtrl->GetSelection(start, end);
  CProgressDlg progress;
  progress.Create(this);
  if (progress.GetWindow())
    progress.GetWindow()->setWindowTitle(QString::fromStdString(Tr("Berechne aktuelles Dokument")));
  // Four steps, matching the four StepIt calls: start, text read, calculated, text written back.
  progress.SetRange(0, 4);
  progress.SetStep(1);
  progress.StepIt();
  // The text shown is evaluated apart from the report's: the report takes
  // it below only where it changed.
  CRtfBuffer buffer;
  m_pCtrl->GetRtf(buffer, false);
  progress.StepIt();
  // 10: the buffer is no report; the text stays as it is.
  const int result = m_pReport->Calculate(&buffer, m_pCtrl->m_FormulaColor, m_pReport, -1);
  progress.StepIt();
  if (result != 10) m_pCtrl->SetRtf(buffer, false);
  progress.StepIt();
  progress.DestroyWindow();
  m_pCtrl->setFocus();
  m_pCtrl->SetSelection(start, end);
  ApplyZoom();
  // Stores only now, so that the report receives the calculated text and not the one the user had
  // typed.
  TransferData(true);
  // Comes after calculating and storing: a value taken over here is too late for the results just
  // written and counts from the next calculation on.
  TakeOverCommandValues(m_pCtrl->m_Commands);
  m_pCtrl->viewport()->update();
}

void CeTXTSubDlg::TakeOverCommandValues(const std::vector<std::string>& commands) {
  if (!m_pData) return;
  CVarDef& varDef = m_pData->GetReportVarDef();
  std::string failures;
  for (const std::string& command : commands) {
    const std::vector<std::string> parts = SplitBars(command);
    // Other commands are passed over without a message. "LT|path|name" gives three parts; a path
    // or name that itself contains a bar would give four and be skipped too.
    if (parts.size() != 3 || !pile::reports::EqualNoCase(parts[0], "LT")) continue;
    CImportData::ImpVal value;
    value.varPath = parts[1];
    value.varName = parts[2];
    // Only a value found is taken over; one that is already there keeps
    // its last value when its source cannot be read now.
    if (CImportData::UpdateValue(value, m_pData->GetReportDocument()) != 0) {
      // One failed command does not stop the others; its message is added on a new line to the
      // text shown after the loop.
      failures += (failures.empty() ? "" : "\n") + value.message;
      continue;
    }
    pile::reports::AddImportedValue(varDef, value);
  }
  if (!failures.empty()) MessageBox(failures, "", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
}

void CeTXTSubDlg::CalculateWithInput() {
  if (!m_pReport) return;
  // ApplyInputParameters works on the report's own buffer, so the edits in the control must get
  // there first; otherwise the reload below would lose them.
  TransferData(true);
  if (m_pData && m_pData->GetReportDocument()) m_pData->WriteData(m_pData->GetReportDocument());
  ApplyInputParameters(1, m_pReport);
  // The new input values are so far only in the report's buffer. Without this reload
  // CalculateDocument would read the old text from the control and store it over them. Both steps
  // also run when the dialog was cancelled.
  TransferData(false);
  CalculateDocument();
}

// ---- Inserting ------------------------------------------------------------------------

void CeTXTSubDlg::InsertPageBreak() {
  // The break is ordinary marker text that takes the place of any selection; its wording is
  // whatever Tr returns.
  if (m_pCtrl) m_pCtrl->ReplaceSelection(Tr("[Seitenumbruch]"));
}

void CeTXTSubDlg::TakeOverValues() {
  if (!m_pData) return;
  CDlgImportVal dlg(this);
  dlg.SetData(m_pData);
  if (dlg.DoModal() != pile::choice::IDOK) return;
  // The variables are published before calculating, so that the formulas already see the values
  // just taken over.
  m_pData->UpdateVariables();
  CalculateDocument();
}

void CeTXTSubDlg::InsertSingleValue() {
  if (!m_pData || !m_pCtrl) return;
  CDlgSimpleImportVal dlg(this);
  dlg.SetData(m_pData);
  if (dlg.DoModal() != pile::choice::IDOK) return;
  // Only the variable's name goes into the text, in place of the selection; its value goes to the
  // position's data in the next step. Nothing is calculated here.
  m_pCtrl->ReplaceSelection(dlg.m_Chosen.varName);
  dlg.TakeOverValue(m_pData);
}

void CeTXTSubDlg::InsertTakeOverProtocol() {
  if (!m_pData || !m_pCtrl) return;
  std::vector<CImportData::ImpVal> values;
  m_pData->GetReportVarDef().GetImportedValues(values);
  // Without imported values there would be a table with no rows, so the user gets a message and
  // the text stays as it is.
  if (values.empty()) {
    MessageBox(Tr("Es sind keine Lastübernahmen in der aktuellen Position vorhanden!"), "",
               pile::choice::MB_OK | pile::choice::MB_ICONINFORMATION);
    return;
  }
  // Both settings default to 0: the table is visible and carries no commands.
  int hide = 0, withCommand = 0;
  g_RegSettings().GetInt("eTXT", "ltHide", &hide, 0);
  g_RegSettings().GetInt("eTXT", "ltCmd", &withCommand, 0);
  // The table is enclosed in comment marks; the closing one is inserted after it under the same
  // condition, and the two must stay paired.
  if (hide) m_pCtrl->ReplaceSelection("/*");
  std::vector<std::string> texts;
  for (const CImportData::ImpVal& v : values) {
    // Texts of the values are plain text in the table's RTF: escaped, so
    // umlauts, "²" and the backslashes of the command survive.
    std::string first = rtf::EscapeText(ReplaceAll(v.varPath, "\\", " - "));
    // The command goes into the first cell behind the path. In a visible table it is set as hidden
    // text with \v and \v0; inside the comment marks that is not needed. For path A\B and name G
    // the cell reads "A - B", while the command keeps the path as A\B.
    if (withCommand) {
      const std::string command = rtf::EscapeText(fmt::sprintf("$C_LT(\"%s\",\"%s\")", v.varPath, v.varName));
      first += hide ? command : "\\v " + command + "\\v0 ";
    }
    texts.push_back(first);
    // Colour 2 is switched on in this cell and back to 0 only in the unit cell, so the order of
    // the four texts from here on matters.
    texts.push_back(fmt::sprintf("\\cf%ld %s", 2L, rtf::EscapeText(v.varName)));
    texts.push_back("==");
    texts.push_back("\\qr #.##");
    texts.push_back(fmt::sprintf("\\qr [%s]\\cf0 ", rtf::EscapeText(v.unit)));
  }
  // One width for each of the five texts pushed per value. The widths, the column count in the
  // call and the pushes above must agree: three values give 15 texts, row by row.
  static constexpr int kWidths[] = {4422, 2268, 397, 1134, 850};
  m_pCtrl->InsertTable(static_cast<int>(values.size()), 5, kWidths, texts);
  if (hide) m_pCtrl->ReplaceSelection("*/");
}

// ---- Menus -----------------------------------------------------------------------------

void CeTXTSubDlg::ShowContextMenu(int x, int y) {
  if (!m_pCtrl || m_bShownOnly) return;
  // Brings the format members up to date with the selection first, since the check marks below are
  // taken from them.
  UpdateToolbarState();
  CMenuCreator menu;
  // The text is translated as a whole, with its backslashes, which separate the menu levels.
  const auto entry = [&](const std::string& text, unsigned id, bool checked = false) {
    menu.AddEntry(Tr(text.c_str()), id, false, checked);
  };
  entry("Kopieren", kCopy);
  entry("Einfügen", kPaste);
  entry("Aussschneiden", kCut);
  entry("Als Baustein speichern", kSaveBlock);
  entry("Löschen", kDelete);
  entry("Alles Löschen", kDeleteAll);
  menu.AddEntry("-", 0, true, false);
  entry("Formel", kFormula, m_bFormula != 0);
  entry("Setze Bereich für SUMME", kSumRange);
  entry("Formatvorlage\\Standard", kStyle, m_nStyle == 0);
  for (int i = 1; i <= 9; ++i)
    entry("Formatvorlage\\Überschrift " + std::to_string(i), kStyle + static_cast<unsigned>(i), m_nStyle == i);
  // Takes the number in front of the first space: "10 pt" gives 10. Text that is no number gives
  // 0, which matches no entry, so no height is checked.
  const int shownHeight = m_pHeightBox->currentText().split(' ').front().toInt();
  for (std::size_t i = 0; i < kHeights.size(); ++i)
    menu.AddEntry(Tr("Texthöhe") + "\\" + std::to_string(kHeights[i]), kHeight + static_cast<unsigned>(i), false,
                  shownHeight == kHeights[i]);
  const char* alignments[] = {"Links", "Zentrisch", "Rechts", "Block"};
  for (int i = 0; i < 4; ++i)
    entry(std::string("Ausrichtung\\") + alignments[i], kAlign + static_cast<unsigned>(i), m_nAlignment == i);
  const char* effects[] = {"Fett", "Kursiv", "Unterstrichen", "Hochgestellt", "Tiefgestellt"};
  // The order must match effects above and kIds in the effect branch below, with superscript
  // before subscript in all three. The values also serve after the menu closes, to tell which way
  // to switch.
  const int flags[] = {m_bBold, m_bItalic, m_bUnderline, m_bSuperscript, m_bSubscript};
  for (int i = 0; i < 5; ++i)
    entry(std::string("Formatierung\\") + effects[i], kEffect + static_cast<unsigned>(i), flags[i] != 0);
  entry("Tabellenbreiten ändern", kTableWidths);
  entry("In Ausgabe verbergen", kHide);
  menu.AddEntry("--", 0, true, false);
  entry("Einfügen \\Sonderzeichen", kSymbol);
  entry("Einfügen \\Tabelle", kTable);
  entry("Einfügen \\Datenbank", kDatabase);
  entry("Einfügen \\Dokument\\Aktuelles Projekt", kDocument);
  entry("Einfügen \\Dokument\\Anwendervorlage", kDocument + 1);
  entry("Einfügen \\Dokument\\Bibliothek", kDocument + 2);
  entry("Einfügen \\Übernahmeprotokoll", kProtocol);
  entry("Einfügen \\Seitenumbruch", kPageBreak);
  menu.AddEntry("---", 0, true, false);
  entry("Wertübernahme\\Einzelwert direkt übernehmen", kSingleValue);
  std::vector<std::string> texts, names;
  // texts and names run in parallel: the index of a menu text is also the index of the name
  // inserted for it.
  if (m_pData) m_pData->m_Parser.GetVariableMenu(texts, names);
  const std::string valueMenu = Tr("Wertübernahme");
  if (!texts.empty()) menu.AddEntry(valueMenu + "\\----", 0, true, false);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // Works on a copy, as only the menu text changes. "Last/G", a tab and "kN/m²" become "Last\G",
    // the tab and "kN/m²". If there is no tab, find returns npos and the first slash counts
    // wherever it stands.
    std::string text = texts[i];
    // The first "/" of the group part opens one more level; one in the
    // unit after the tab ("kN/m²") stays.
    if (const std::size_t slash = text.find('/'); slash != std::string::npos && slash < text.find('\t'))
      text[slash] = '\\';
    menu.AddEntry(valueMenu + "\\" + text, kVariable + static_cast<unsigned>(i), false, false);
  }

  // Ids that belong to a run are turned into an index by subtracting the base: 212 is height index
  // 2, which is 8 points. Single ids go to the switch, and a result that matches nothing ends in
  // its default without any action.
  const unsigned id = menu.TrackPopup(x, y, this);
  if (id >= kVariable && id - kVariable < names.size()) {
    m_pCtrl->ReplaceSelection(names[id - kVariable]);
  } else if (id >= kStyle && id <= kStyle + 9) {
    ApplyStyle(static_cast<int>(id - kStyle));
  } else if (id >= kHeight && id < kHeight + kHeights.size()) {
    // The same index serves the box and ApplyHeight, so the entries of the box have to stand in
    // the order of kHeights.
    m_pHeightBox->setCurrentIndex(static_cast<int>(id - kHeight));
    ApplyHeight(static_cast<int>(id - kHeight));
  } else if (id >= kAlign && id <= kAlign + 3) {
    // Same order as alignments above.
    static const int kIds[] = {ID_ETXT_LEFT, ID_ETXT_CENTER, ID_ETXT_RIGHT, ID_ETXT_JUSTIFY};
    OnCommand(kIds[id - kAlign]);
  } else if (id >= kEffect && id <= kEffect + 4) {
    static const int kIds[] = {ID_ETXT_BOLD, ID_ETXT_ITALIC, ID_ETXT_UNDERLINE, ID_ETXT_SUPERSCRIPT, ID_ETXT_SUBSCRIPT};
    const int command = kIds[id - kEffect];
    // The button is set to the opposite of its state when the menu opened, as a click on it would
    // do, before the command runs: with bold on, the check is removed first.
    SetCheck(command, flags[id - kEffect] == 0);
    OnCommand(command);
  } else if (id >= kDocument && id <= kDocument + 2) {
    InsertDocument(static_cast<int>(id - kDocument));
  } else {
    switch (id) {
      case kCopy: m_pCtrl->copy(); break;
      case kPaste: m_pCtrl->paste(); break;
      case kCut: m_pCtrl->cut(); break;
      case kSaveBlock: SaveBuildingBlock(); break;
      case kDelete: m_pCtrl->ReplaceSelection(""); break;
      case kDeleteAll:
        // Any answer but Yes leaves the text alone. After Yes the control is not left empty but
        // gets the default template.
        if (MessageBox(Tr("Soll der gesamte Text wirklich gelöscht werden?"), "",
                       pile::choice::MB_YESNO | pile::choice::MB_ICONQUESTION) == pile::choice::IDYES)
          m_pCtrl->LoadDefaultTemplate();
        break;
      case kHide: m_pCtrl->HideSelection(); break;
      case kSumRange: m_pCtrl->MarkSumRange(); break;
      case kFormula: OnCommand(ID_ETXT_FORMULA_KEY); break;
      case kTableWidths: EditTable(); break;
      case kSymbol: ShowSymbolDialog(); break;
      case kTable: InsertNewTable(); break;
      case kDatabase: InsertDatabaseValues(); break;
      case kProtocol: InsertTakeOverProtocol(); break;
      case kPageBreak: InsertPageBreak(); break;
      case kSingleValue: InsertSingleValue(); break;
      default: break;
    }
  }
  update();
}

// Uses small ids of its own, apart from the document entries, which share kDocument so that the
// folder index can be computed. The control is not tested here because each command called tests
// it itself.
void CeTXTSubDlg::ShowInsertMenu(int x, int y) {
  CMenuCreator menu;
  menu.AddEntry(Tr("Sonderzeichen"), 1, false, false);
  menu.AddEntry(Tr("Datenbank"), 3, false, false);
  menu.AddEntry(Tr("Dokument\\Aktuelles Projekt"), kDocument, false, false);
  menu.AddEntry(Tr("Dokument\\Anwendervorlage"), kDocument + 1, false, false);
  menu.AddEntry(Tr("Dokument\\Bibliothek"), kDocument + 2, false, false);
  menu.AddEntry(Tr("Übernahmeprotokoll"), 5, false, false);
  menu.AddEntry(Tr("Seitenumbruch"), 6, false, false);
  switch (const unsigned id = menu.TrackPopup(x, y, this)) {
    case 1: ShowSymbolDialog(); break;
    case 3: InsertDatabaseValues(); break;
    case 5: InsertTakeOverProtocol(); break;
    case 6: InsertPageBreak(); break;
    default:
      // 0 is the current project, 1 the user templates and 2 the library, as in the context menu.
      if (id >= kDocument && id <= kDocument + 2) InsertDocument(static_cast<int>(id - kDocument));
      break;
  }
}

// ---- Formula overview and input values ----------------------------------------------------

void CeTXTSubDlg::ShowFormulaOverview() {
  if (!m_pCtrl || !m_pReport || !m_pData) return;
  const pile::macros::CommandBudget macroTime;
  CTEVOParser& parser = m_pData->m_Parser;
  // The parser belongs to the position and is borrowed for this evaluation: it is emptied and
  // filled with the report's variables, so that leftovers of earlier calculations do not show up
  // in the overview.
  parser.RemoveAllVariables();
  m_pReport->DefineVariables(1);
  // The evaluation runs on a copy of the control's text that is dropped at the end; neither the
  // control nor the report's text is changed by it.
  CRtfBuffer buffer;
  m_pCtrl->GetRtf(buffer, false);
  std::vector<CeTXTRichEditRtf::CFormula> formulas;
  CeTXTRichEditCtrl::EvaluateRtf(buffer, m_pCtrl->m_FormulaColor, formulas, m_pReport->GetMacroSession(), &parser,
                                 nullptr, nullptr);
  CeTXTDlgFormula dlg(this);
  // The dialog gets pointers, not copies. formulas is declared before the dialog and so outlives
  // it.
  dlg.m_pFormulas = &formulas;
  dlg.m_pExports = &m_pReport->m_ExportValues;
  dlg.m_pInputs = &m_pReport->m_InputValues;
  dlg.DoModal();
  // The overview left only the taken-over values in the position's
  // parser: every variable of the position is published again.
  m_pData->UpdateVariables();
  m_pCtrl->setFocus();
}

// The dialog works directly on the report's input values. After OK each value becomes the
// expression of the formulas with its name, these are evaluated, and the result goes into the
// report's RTF buffer. The control is not touched, so a caller whose report is on screen must load
// it again.
void CeTXTSubDlg::ApplyInputParameters(int always, CeTXTSubData* report) {
  if (!report || report->m_InputValues.empty()) return;
  // With 0 the dialog comes only for a document whose "info" element has bIsTemplate set; a
  // missing document or element counts as not set.
  if (!always) {
    const TD_HANDLE doc = m_pData ? m_pData->GetReportDocument() : 0;
    const TD_HANDLE info = doc ? TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "info") : 0;
    if (!info || TREEDOC_GetInt(info, "bIsTemplate") == 0) return;
  }
  CeTXTDlgInputVal dlg(this);
  dlg.m_pInputs = &report->m_InputValues;
  if (dlg.DoModal() != pile::choice::IDOK) return;
  // The formulas are looked up with the control's formula colour, or with the default one when
  // there is no control.
  const COLORREF colour = m_pCtrl ? m_pCtrl->m_FormulaColor : CeTXTRichEditRtf::kFormulaColor;
  std::vector<CeTXTRichEditRtf::CFormula> formulas;
  CeTXTRichEditRtf::ParseFormulas(report->GetRtfBuffer(), formulas, colour);
  for (auto& f : formulas) f.Classify();
  // A table of its own that sees the position's variables: the value of
  // the last calculation, still in the position's parser, is replaced
  // without the report marking the line as overwritten. A report read for
  // import belongs to no position and sees nothing else.
  CTEVOParser own;
  if (report->GetOwner()) own.SetParent(&report->GetOwner()->GetReportParser());
  CTEVOParser* parser = &own;
  // The window's own report supplies the macro session even when another report, such as one being
  // imported, is passed in; that report's session is used only if the window has none.
  const MACRO_SESSION session = m_pReport ? m_pReport->GetMacroSession() : report->GetMacroSession();
  for (const CeTXTSubData::CVariableDef& input : report->m_InputValues)
    for (std::size_t i = 0; i < formulas.size(); ++i) {
      CeTXTRichEditRtf::CFormula& f = formulas[i];
      // There is no break after a match, so every formula of that name gets the value. Formulas of
      // another kind and those without a result position are left as they are.
      if (f.m_nKind != 2 || f.m_nResultPos == -1 || f.m_strName != input.varName) continue;
      // The value is rounded to the decimals of the formula, and the calculation goes on with the
      // rounded number: 1.236 with two decimals becomes "1.24".
      f.m_strExpression = fmt::sprintf("%.*lf", f.m_nDecimals, input.val);
      f.m_strResult = f.m_strExpression;
      CeTXTRichEditRtf::EvaluateFormula(formulas, static_cast<int>(i), session, parser, nullptr);
    }
  // Until here only the list has changed; this writes all the new expressions and results into the
  // report's buffer at once.
  CeTXTRichEditRtf::WriteBackFormulas(report->GetRtfBuffer(), formulas);
}

// ---- autoText ----------------------------------------------------------------------------

namespace {

// Opens the document on first use and keeps the handle in the caller's variable. A failed open
// leaves it 0, so the next call tries again.
TD_HANDLE OpenAutoText(TD_HANDLE& handle) {
  if (!handle) {
    const std::filesystem::path file = std::filesystem::path(GetProgramRootDir()) / "Vorlagen" / "autoText.dat";
    handle = TREEDOC_OpenDoc(file.c_str());
  }
  return handle;
}

}  // namespace

// Appends to paths without clearing it. The return value is 0 in every case, so a caller learns
// from paths alone whether there are entries.
int CeTXTSubDlg::GetAutoTextMenu(std::vector<std::string>& paths) {
  const TD_HANDLE doc = OpenAutoText(m_hAutoText);
  if (!doc) return 0;
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  for (TD_HANDLE cat = TREEDOC_FindFirstChild(root, "cat"); cat; cat = TREEDOC_FindNextChild(cat, "cat"))
    for (TD_HANDLE item = TREEDOC_FindFirstChild(cat, "item"); item; item = TREEDOC_FindNextChild(item, "item"))
      paths.push_back(fmt::sprintf("Einfügen \\AutoText\\%s\\%s", TREEDOC_GetString(cat, "sCat"),
                                   TREEDOC_GetString(item, "title")));
  return 0;
}

std::string CeTXTSubDlg::GetAutoText(const std::string& path) {
  // Only the last two parts of the path count, as GetAutoTextMenu builds them: "Einfügen
  // \AutoText\Beton\Fuge" gives category "Beton" and title "Fuge". A title that contains a
  // backslash is therefore not found. The test for 0 also keeps last - 1 below from wrapping
  // around.
  const std::size_t last = path.rfind('\\');
  if (last == std::string::npos || last == 0) return {};
  const std::size_t before = path.rfind('\\', last - 1);
  const std::string category = path.substr(before == std::string::npos ? 0 : before + 1,
                                           last - (before == std::string::npos ? 0 : before + 1));
  const std::string title = path.substr(last + 1);
  const TD_HANDLE doc = OpenAutoText(m_hAutoText);
  if (!doc) return {};
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // Several categories may bear the same name; the search goes on through them until one has the
  // title, and the first match wins.
  for (TD_HANDLE cat = TREEDOC_FindFirstChildWithAttr(root, "sCat", category.c_str()); cat;
       cat = TREEDOC_FindNextChildWithAttr(cat, "sCat", category.c_str()))
    if (TD_HANDLE item = TREEDOC_FindFirstChildWithAttr(cat, "title", title.c_str()))
      return TREEDOC_GetString(item, "text");
  return {};
}

namespace pile::reports {

bool WriteTextFile(const std::string& path, const std::string& text) {
  return pile::WriteFileAtomic(path, text);
}

}  // namespace pile::reports
