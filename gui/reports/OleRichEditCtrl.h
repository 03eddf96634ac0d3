// COleRichEditCtrl: the text control of the report editor over the rich
// edit control of platform/richedit. Moves its content or selection in and
// out as RTF through a CRtfBuffer, loads the report's empty template, and
// offers the format, search, replace and zoom operations of the editor
// window. CeTXTRichEditCtrl derives from it and adds the formula engine.
//
// Embedded objects are their RTF groups, kept byte for byte in the
// document's store; the names of their storages ("REOLEStorage1", …) count
// with the store's object counter, which starts at 1 and never goes back.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <span>
#include <vector>

#include "reports/OleRichEditRtf.h"
#include "platform/richedit/RichEditCtrl.h"
#include "reports/RtfBuffer.h"

// The table-row model (ParseTableRows, BuildTableRtf, CRtfTableRow) comes
// from COleRichEditRtf, free of the window.
class COleRichEditCtrl : public richedit::RichEditCtrl, public COleRichEditRtf {
 public:
  explicit COleRichEditCtrl(QWidget* parent = nullptr);

  // ---- content transfer
  // The whole content or the selection as RTF: one block, never empty.
  void GetRtf(CRtfBuffer& buffer, bool selectionOnly);
  // A buffer of exactly one block replaces the content or the selection;
  // any other loads the default template. Then the placeholders expand.
  // `read` is that block already read, where the caller has it; `loaded`
  // receives the content (GetRtf's text) before the placeholders expand.
  void SetRtf(CRtfBuffer& buffer, bool selectionOnly, const rtf::Document* read = nullptr,
              std::string* loaded = nullptr);
  // A new empty report: "Freie Textvorlage.rtf" below the common data
  // folder's "Vorlagen"; when it cannot be read, a message and a log line,
  // and the empty document.
  void LoadDefaultTemplate();
  // An RTF file among the program's resources (":/rtf/<id>.<type>") as the
  // whole content; false when there is none.
  bool StreamInResource(unsigned id, const char* type);

  // ---- selection and text
  bool GetSelection(long& start, long& end) const;  // true when start != end
  void SetSelection(long start, long end);
  // Text beginning with "{\rtf1" is taken as RTF.
  void ReplaceSelection(const std::string& text);
  void Redo() { redo(); }
  // A new table (BuildTableRtf) in place of the selection, the caret after it.
  void InsertTable(int rows, int cols, std::span<const int> widths, const std::vector<std::string>& texts);
  // The table rows of the selection written anew, each in the one form
  // ToRtf writes. A selection without rows, or with a nested table, stays.
  void NormaliseTables();
  // The cell boundaries of the selection that stand at oldCellx[i] move to
  // newCellx[i]; the selection stays.
  void ReplaceCellWidths(const std::vector<int>& oldCellx, const std::vector<int>& newCellx);

  // ---- formats; each setter gives the control the focus
  void SetCharEffects(std::uint32_t mask, std::uint32_t effects, bool bDefault);
  void SetFontName(const char* face, bool bDefault);
  void SetFontSize(long twips, bool bDefault);
  void SetTextColor(std::uint32_t colour, bool bDefault);
  void SetBackColor(std::uint32_t colour, bool bDefault);
  void SetAlignment(std::uint16_t alignment);
  void SetIndents(long start, long offset);
  void SetNumbering(std::uint16_t numbering, std::uint16_t style, std::uint16_t tab);
  void SetLineSpacingRule(std::uint8_t rule);
  void SetTabStops(short count, const std::array<long, 32>& tabs);
  void SetZoom(int percent);
  richedit::CharFormat2 GetCharFormat(bool bDefault) const;
  richedit::ParaFormat2 GetParaFormat() const;
  int GetZoom() const;
  // 1 the normal style on the paragraphs of the selection (bold off), 2 to
  // 10 the headings 1 to 9 (bold on); the selection stays.
  void SetParagraphStyle(int level);

  // ---- search and replace. `direction` true searches forward. Not found
  // and not silent: "Suchtext nicht gefunden!".
  bool FindText(const char* text, bool matchCase = false, bool wholeWord = false, bool direction = true,
                bool silent = false);
  void FindReplace(const char* text, const char* replacement, bool matchCase, bool wholeWord, bool direction,
                   bool confirm, bool all);

  // Expands the placeholders of text just streamed in; nothing here.
  virtual void ExpandPlaceholders() {}

  // ---- the objects' storages
  int GetStorageCount() const;
  static std::string StorageName(int number);

 protected:
  // Tab inserts a tab and keeps the focus; Ctrl+F, Ctrl+K, Ctrl+U toggle
  // bold, italic and underline on the selection.
  bool PreTranslateKey(QKeyEvent* event) override;

 private:
  void ApplyCharFormat(const richedit::CharFormat2& cf, bool bDefault, unsigned selection);
  void ToggleCharEffect(std::uint32_t mask, std::uint32_t effect);
};
