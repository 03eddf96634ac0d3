// The report editor's text control.
#include "gui/reports/OleRichEditCtrl.h"

#include <QFile>
#include <fmt/printf.h>
#include <QKeyEvent>

#include <filesystem>

#include "platform/base/AtomicFile.h"
#include "platform/choice/Choice.h"
#include "foundation/Folders.h"
#include "platform/base/PathEdge.h"
#include "platform/richedit/RichTextStore.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/translate/TXL.h"

namespace {

constexpr const char* kDomain = "fermo_i_eTXT";
constexpr const char* kSection = "OleRichEditCtrl";
constexpr const char* kCaption = "KV-eTXT";
// In twips, 1440 to the inch: 9086 is about 6.31 inches or 160 mm.
constexpr int kLineWidthTwips = 9086;

std::string Tr(const char* text) { return pile::Translate(kDomain, kSection, text); }

}  // namespace

COleRichEditCtrl::COleRichEditCtrl(QWidget* parent) : richedit::RichEditCtrl(parent) {}

// ---- content -------------------------------------------------------------------

void COleRichEditCtrl::GetRtf(CRtfBuffer& buffer, bool selectionOnly) {
  // Old blocks go first, so the buffer ends up with the new text alone, in the one-block form that
  // SetRtf loads.
  buffer.RemoveAll();
  const std::string rtf = StreamOut(selectionOnly);
  buffer.AddBlock(rtf.data(), static_cast<int>(rtf.size()));
}

// Loads a one-block buffer over the whole text or over the selection. A caller that has already
// parsed the RTF passes it as `read`; the block's text is then not parsed again. `loaded` receives
// the RTF the control itself gives back for the new content.
void COleRichEditCtrl::SetRtf(CRtfBuffer& buffer, bool selectionOnly, const rtf::Document* read,
                              std::string* loaded) {
  // No block, or more than one, brings the default template instead. That method calls back here
  // with a single block, so the nesting ends after one step.
  if (buffer.GetBlockCount() != 1) {
    LoadDefaultTemplate();
    if (loaded) *loaded = StreamOut(selectionOnly);
    return;
  }
  buffer.ResetReadOffset(0);
  if (read)
    StreamIn(*read, selectionOnly);
  else
    StreamIn(buffer.Text(0), selectionOnly);
  // Streamed out before the placeholders are expanded, so the caller gets the text with them still
  // in place.
  if (loaded) *loaded = StreamOut(selectionOnly);
  ExpandPlaceholders();
}

// Fills the control from the template file and then sets the default character format. An
// unreadable file is logged and reported, and an empty document takes its place, so the steps
// after it run in both cases.
void COleRichEditCtrl::LoadDefaultTemplate() {
  SetTargetLineWidth(kLineWidthTwips);
  SetFormatRect(20, 5);
  const std::filesystem::path file =
      std::filesystem::path(GetCommonDataDir()) / "Vorlagen" / "Freie Textvorlage.rtf";
  std::string text;
  if (!pile::ReadFileBytes(file, text)) {
    const std::string shown = pile::PathText(file);
    pile::choice::Log("Vorlage '" + shown + "' nicht lesbar; ein leeres Dokument dient");
    pile::choice::MessageBox(fmt::sprintf(Tr("Die Vorlage '%s' konnte nicht gelesen werden."), shown), kCaption,
                             pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
    text = rtf::Write(rtf::Document());
  }
  CRtfBuffer buffer;
  buffer.AddBlock(text.data(), static_cast<int>(text.size()));
  SetSelection(0, -1);
  SetRtf(buffer, false);
  SetSelection(0, 0);
  // With 0 as the new state, the effects named in the mask are switched off in the default format.
  SetCharEffects(0x60007, 0, true);
  SetFontName("Arial", true);
  // At 20 twips to the point, 200 is a 10 pt font.
  SetFontSize(200, true);
  SetParagraphStyle(1);
}

// Replaces the whole content with an embedded file: id 12 and type "rtf" read ":/rtf/12.rtf". If
// it cannot be opened, the result is false and the text stays as it was. Unlike SetRtf, this
// method does not call ExpandPlaceholders.
bool COleRichEditCtrl::StreamInResource(unsigned id, const char* type) {
  QFile file(QStringLiteral(":/rtf/%1.%2").arg(id).arg(QString::fromUtf8(type)));
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  StreamIn(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), false);
  return true;
}

// ---- selection and text --------------------------------------------------------

bool COleRichEditCtrl::GetSelection(long& start, long& end) const {
  // The bounds are filled in either case; false only says that the selection is a bare caret.
  ExGetSel(start, end);
  return start != end;
}

void COleRichEditCtrl::SetSelection(long start, long end) { ExSetSel(start, end); }

void COleRichEditCtrl::ReplaceSelection(const std::string& text) { SetTextEx(text); }

void COleRichEditCtrl::InsertTable(int rows, int cols, std::span<const int> widths,
                                   const std::vector<std::string>& texts) {
  std::string rtf;
  BuildTableRtf(rows, cols, widths, texts, rtf);
  // An empty result is not inserted, because SetTextEx would otherwise replace the selected text
  // with nothing.
  if (!rtf.empty()) SetTextEx(rtf);
}

namespace {

// Wraps RTF text as the single block SetRtf expects; with any other count it would load the
// default template over the report.
CRtfBuffer OneBlock(const std::string& rtf) {
  CRtfBuffer buffer;
  buffer.AddBlock(rtf.data(), static_cast<int>(rtf.size()));
  return buffer;
}

}  // namespace

// Sends the selection through RTF text: out, edited, and back in only if the edit counted at least
// one change. Otherwise the document is not touched.
void COleRichEditCtrl::NormaliseTables() {
  CRtfBuffer buffer;
  GetRtf(buffer, true);
  std::string rtf(buffer.Text(0));
  if (NormaliseTableText(rtf) <= 0) return;
  CRtfBuffer normalised = OneBlock(rtf);
  SetRtf(normalised, true);
}

void COleRichEditCtrl::ReplaceCellWidths(const std::vector<int>& oldCellx, const std::vector<int>& newCellx) {
  // Remembered before the reload, because streaming in replaces the selected text; the same
  // positions are selected again at the end.
  long start = 0, end = 0;
  GetSelection(start, end);
  CRtfBuffer buffer;
  GetRtf(buffer, true);
  std::string rtf(buffer.Text(0));
  if (ReplaceCellWidthsInText(rtf, oldCellx, newCellx) == 0) return;
  CRtfBuffer replaced = OneBlock(rtf);
  SetRtf(replaced, true);
  SetSelection(start, end);
}

// ---- formats -------------------------------------------------------------------

// The default format (bDefault) or the selection's with `selection`
// flags; the control takes the focus.
void COleRichEditCtrl::ApplyCharFormat(const richedit::CharFormat2& cf, bool bDefault, unsigned selection) {
  SetCharFormat(cf, bDefault ? richedit::SCF_DEFAULT : selection);
  setFocus();
}

// Mask and effects work as a pair. A bit in the mask switches its effect on if the effect bit is
// set and off if it is clear, while effects outside the mask keep their state. The setters below
// use the mask in the same way to change one property and leave the rest alone.
void COleRichEditCtrl::SetCharEffects(std::uint32_t mask, std::uint32_t effects, bool bDefault) {
  richedit::CharFormat2 cf;
  cf.dwMask = mask;
  cf.dwEffects = effects;
  ApplyCharFormat(cf, bDefault, richedit::SCF_SELECTION);
}

void COleRichEditCtrl::SetFontName(const char* face, bool bDefault) {
  richedit::CharFormat2 cf;
  cf.dwMask = richedit::CFM_FACE;
  cf.szFaceName = face ? face : "";
  ApplyCharFormat(cf, bDefault, richedit::SCF_SELECTION);
}

void COleRichEditCtrl::SetFontSize(long twips, bool bDefault) {
  richedit::CharFormat2 cf;
  cf.dwMask = richedit::CFM_SIZE;
  cf.yHeight = static_cast<std::int32_t>(twips);
  // The extra flag matters only for a selection; ApplyCharFormat ignores these flags when bDefault
  // is set.
  ApplyCharFormat(cf, bDefault, richedit::SCF_SELECTION | richedit::SCF_USEUIRULES);
}

void COleRichEditCtrl::SetTextColor(std::uint32_t colour, bool bDefault) {
  richedit::CharFormat2 cf;
  cf.dwMask = richedit::CFM_COLOR;
  cf.crTextColor = colour;
  ApplyCharFormat(cf, bDefault, richedit::SCF_SELECTION);
}

void COleRichEditCtrl::SetBackColor(std::uint32_t colour, bool bDefault) {
  richedit::CharFormat2 cf;
  cf.dwMask = richedit::CFM_BACKCOLOR;
  cf.crBackColor = colour;
  ApplyCharFormat(cf, bDefault, richedit::SCF_SELECTION);
}

void COleRichEditCtrl::SetAlignment(std::uint16_t alignment) {
  richedit::ParaFormat2 pf;
  pf.dwMask = richedit::PFM_ALIGNMENT;
  pf.wAlignment = alignment;
  SetParaFormat(pf);
  setFocus();
}

// Both values are in twips. The offset moves the second and later lines relative to the first:
// start 0 with offset 360 gives a hanging indent of a quarter inch.
void COleRichEditCtrl::SetIndents(long start, long offset) {
  richedit::ParaFormat2 pf;
  pf.dwMask = richedit::PFM_STARTINDENT | richedit::PFM_OFFSET;
  pf.dxStartIndent = static_cast<std::int32_t>(start);
  pf.dxOffset = static_cast<std::int32_t>(offset);
  SetParaFormat(pf);
  setFocus();
}

void COleRichEditCtrl::SetNumbering(std::uint16_t numbering, std::uint16_t style, std::uint16_t tab) {
  richedit::ParaFormat2 pf;
  pf.dwMask = richedit::PFM_NUMBERING | richedit::PFM_NUMBERINGSTYLE | richedit::PFM_NUMBERINGTAB |
              richedit::PFM_NUMBERINGSTART;
  pf.wNumbering = numbering;
  pf.wNumberingStyle = style;
  pf.wNumberingTab = tab;
  pf.wNumberingStart = 1;
  SetParaFormat(pf);
  setFocus();
}

void COleRichEditCtrl::SetLineSpacingRule(std::uint8_t rule) {
  richedit::ParaFormat2 pf;
  pf.dwMask = richedit::PFM_LINESPACING;
  pf.bLineSpacingRule = rule;
  // Rules 0, 1 and 2 give 20, 30 and 40, which is one, one and a half and two lines in twentieths
  // of a line.
  pf.dyLineSpacing = rule * 10 + 20;
  SetParaFormat(pf);
  setFocus();
}

void COleRichEditCtrl::SetTabStops(short count, const std::array<long, 32>& tabs) {
  richedit::ParaFormat2 pf;
  pf.dwMask = richedit::PFM_TABSTOPS;
  // All 32 entries are copied below, but this count decides how many of them apply.
  pf.cTabCount = count;
  for (std::size_t i = 0; i < tabs.size(); ++i) pf.rgxTabs[i] = static_cast<std::int32_t>(tabs[i]);
  SetParaFormat(pf);
  setFocus();
}

void COleRichEditCtrl::SetZoom(int percent) { richedit::RichEditCtrl::SetZoom(percent, 100); }

richedit::CharFormat2 COleRichEditCtrl::GetCharFormat(bool bDefault) const {
  richedit::CharFormat2 cf;
  richedit::RichEditCtrl::GetCharFormat(cf, bDefault);
  return cf;
}

richedit::ParaFormat2 COleRichEditCtrl::GetParaFormat() const {
  richedit::ParaFormat2 pf;
  richedit::RichEditCtrl::GetParaFormat(pf);
  return pf;
}

int COleRichEditCtrl::GetZoom() const {
  int numerator = 0, denominator = 0;
  richedit::RichEditCtrl::GetZoom(numerator, denominator);
  // A zero denominator means that no ratio is set, which counts as 100 percent and avoids the
  // division. Otherwise adding 0.5 rounds to the nearest percent: 2/3 gives 67.
  if (denominator == 0) return 100;
  return static_cast<int>(static_cast<double>(numerator) / denominator * 100 + 0.5);
}

// Styles whole paragraphs even if only part of one is selected. The level is passed on negated:
// level 1 sets style -1 without bold, level 2 sets style -2 with bold.
void COleRichEditCtrl::SetParagraphStyle(int level) {
  long start = 0, end = 0;
  ExGetSel(start, end);
  long s = start, e = end;
  ExpandToParagraphs(s, e);
  SetRangeStyle(s, e, -level);
  // Bold is applied to the selection, so the widened range must be selected first; the user's own
  // selection comes back afterwards.
  ExSetSel(s, e);
  richedit::CharFormat2 cf;
  cf.dwMask = richedit::CFM_BOLD;
  cf.dwEffects = level > 1 ? richedit::CFE_BOLD : 0;
  SetCharFormat(cf, richedit::SCF_SELECTION);
  setFocus();
  ExSetSel(start, end);
  setFocus();
}

// ---- search and replace --------------------------------------------------------

bool COleRichEditCtrl::FindText(const char* text, bool matchCase, bool wholeWord, bool direction, bool silent) {
  // A match ends up selected, which FindReplace relies on when it replaces the selection. `silent`
  // suppresses only the message, not the result.
  const bool found = richedit::RichEditCtrl::FindText(text ? text : "", matchCase, wholeWord, direction);
  if (!found && !silent)
    pile::choice::MessageBox(Tr("Suchtext nicht gefunden!"), kCaption, pile::choice::MB_OK | pile::choice::MB_ICONINFORMATION);
  setFocus();
  return found;
}

// Searches and replaces once, or until nothing more is found with `all`. With `confirm` each match
// is put to the user: No leaves it and lets an `all` run go on, Cancel ends the run. A null
// replacement deletes the match.
void COleRichEditCtrl::FindReplace(const char* text, const char* replacement, bool matchCase, bool wholeWord,
                                   bool direction, bool confirm, bool all) {
  const std::string with = replacement ? replacement : "";
  for (;;) {
    if (!richedit::RichEditCtrl::FindText(text ? text : "", matchCase, wholeWord, direction)) {
      // An unconfirmed run over all matches ends without a message, since running out of matches
      // is its normal end.
      if (!all || confirm)
        pile::choice::MessageBox(Tr("Suchtext nicht gefunden!"), kCaption,
                                 pile::choice::MB_OK | pile::choice::MB_ICONINFORMATION);
      break;
    }
    // Without `confirm` the answer stays at Yes, so the match is replaced unasked.
    int answer = pile::choice::IDYES;
    if (confirm)
      answer = pile::choice::MessageBox(Tr("Diesen Text ersetzen?"), kCaption,
                                        pile::choice::MB_YESNOCANCEL | pile::choice::MB_ICONQUESTION);
    if (answer == pile::choice::IDCANCEL) break;
    if (answer == pile::choice::IDYES) {
      long start = 0, end = 0;
      ExGetSel(start, end);
      ReplaceSelection(with);
      // A backward search goes on before the replacement, never into it.
      if (!direction) ExSetSel(start, start);
    }
    if (!all) break;
  }
  setFocus();
}

// ---- objects ---------------------------------------------------------------------

int COleRichEditCtrl::GetStorageCount() const {
  const richedit::RichTextStore* store = richedit::RichTextStore::Find(*document());
  // A document without a store counts as having no objects.
  return store ? store->ObjectCounter() : 0;
}

// Number 3 gives "REOLEStorage3".
std::string COleRichEditCtrl::StorageName(int number) { return "REOLEStorage" + std::to_string(number); }

// ---- keys ------------------------------------------------------------------------

void COleRichEditCtrl::ToggleCharEffect(std::uint32_t mask, std::uint32_t effect) {
  // The selection's present state decides the direction: if the effect is on it is cleared,
  // otherwise set. The mask keeps other effects out of it.
  const richedit::CharFormat2 now = GetCharFormat(false);
  richedit::CharFormat2 cf;
  cf.dwMask = mask;
  cf.dwEffects = now.dwEffects & effect ? 0 : effect;
  SetCharFormat(cf, richedit::SCF_SELECTION);
  setFocus();
}

bool COleRichEditCtrl::PreTranslateKey(QKeyEvent* event) {
  // The keypad flag is dropped so that it cannot spoil the exact comparisons below. A plain Tab
  // goes into the text instead of moving the focus; Shift+Tab is left to the caller.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
    SetTextEx("\t");
    return true;
  }
  // Only Ctrl on its own counts, so Ctrl+Shift and Ctrl+Alt combinations return false as not
  // handled. Note that Ctrl+F switches bold here and does not open a search.
  if (mods != Qt::ControlModifier) return false;
  switch (event->key()) {
    case Qt::Key_F: ToggleCharEffect(richedit::CFM_BOLD, richedit::CFE_BOLD); return true;
    case Qt::Key_K: ToggleCharEffect(richedit::CFM_ITALIC, richedit::CFE_ITALIC); return true;
    case Qt::Key_U: ToggleCharEffect(richedit::CFM_UNDERLINE, richedit::CFE_UNDERLINE); return true;
    default: return false;
  }
}
