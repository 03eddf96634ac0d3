// The report control: placeholders, marks and the formula colour.
#include "gui/reports/eTXTRichEditCtrl.h"

#include <QTextCursor>
#include <QTextDocument>
#include <string>

#include "platform/choice/Choice.h"
#include "platform/translate/TXL.h"

namespace {

std::string Tr(const char* text) { return pile::Translate("fermo_i_eTXT", "RichEditCtrl", text); }

}  // namespace

CeTXTRichEditCtrl::CeTXTRichEditCtrl(QWidget* parent) : COleRichEditCtrl(parent) { InitCharTables(); }

void CeTXTRichEditCtrl::ExpandPlaceholders() {
  // Each placeholder found is replaced, so every loop ends; the bound keeps
  // a replacement that fails from looping for ever.
  const long bound = static_cast<long>(document()->characterCount()) + 1;
  for (long n = 0; n < bound && FindText("$SYMBOL_D$", false, false, true, true); ++n) {
    SetFontName("Symbol", false);
    ReplaceSelection(std::string(1, static_cast<char>(198)));  // the diameter sign of the Symbol font
  }
  for (long n = 0; n < bound && FindText("$FC2$", false, false, true, true); ++n) {
    long first = 0, end = 0;
    GetSelection(first, end);
    ReplaceSelection("");
    if (!FindText("$FC0$", false, false, true, true)) break;
    long second = 0;
    GetSelection(second, end);
    ReplaceSelection("");
    SetSelection(first, second);
    SetTextColor(m_FormulaColor, false);
    SetSelection(second, second);
  }
  for (long n = 0; n < bound && FindText("$R$", false, false, true, true); ++n) {
    ReplaceSelection("");
    SetAlignment(2);
  }
  CollectCommands(GetText());
}

void CeTXTRichEditCtrl::WrapSelection(const char* before, const char* after, const char* message) {
  long start = 0, end = 0;
  if (!GetSelection(start, end)) {
    pile::choice::MessageBox(Tr(message), "KV-eTXT", pile::choice::MB_OK);
    return;
  }
  const long added = static_cast<long>(std::char_traits<char>::length(before) + std::char_traits<char>::length(after));
  SetSelection(end, end);
  ReplaceSelection(after);
  SetSelection(start, start);
  ReplaceSelection(before);
  SetSelection(start, end + added);
}

void CeTXTRichEditCtrl::HideSelection() {
  WrapSelection("/*", "*/", "Bitte markieren Sie zunächst den zu verbergenden Text");
}

void CeTXTRichEditCtrl::MarkSumRange() {
  WrapSelection("/*S+*/", "/*S-*/", "Bitte markieren Sie zunächst den Bereich, der aufsummiert werden soll");
}

void CeTXTRichEditCtrl::SetFormulaColor(bool on) { SetTextColor(on ? m_FormulaColor : 0, false); }

bool CeTXTRichEditCtrl::SelectFormulaValue() {
  long start = 0, end = 0;
  GetSelection(start, end);
  // Positions of the text shown: offsets into the report's RTF would
  // select other characters than the value.
  const QTextCursor found = document()->find(QStringLiteral("="), static_cast<int>(end));
  if (found.isNull()) return false;
  QTextCursor line = found;
  line.movePosition(QTextCursor::EndOfBlock);
  SetSelection(found.selectionStart(), line.position());
  return true;
}
