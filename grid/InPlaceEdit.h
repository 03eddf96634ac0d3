// CInPlaceEdit: the one-line editor a text cell opens over itself. It
// reports the end of editing to the grid once, with the edited text and
// the key that ended it, and then closes and deletes itself.
#pragma once
#include <QLineEdit>
#include <QPointer>
#include <QRect>
#include <string>

#include "grid/GridDefs.h"

namespace pile::grid {

// What the first key of an edit does to the editor's text: the caret goes
// after the text, or the text is selected; a key may then be typed.
enum class FirstKey { CaretAtEnd, Backspace, SelectAll, Type };
// bTyped: the key is a typed character (it is typed whatever key code it
// shares); bSpaceSelects: Space selects rather than types.
FirstKey FirstKeyRule(unsigned nFirstChar, bool bTyped, bool bSpaceSelects);

// Tells the grid that an editor's edit ended, with its text and the key
// that ended it (the end-of-edit record, code LVN_ENDLABELEDIT).
void ReportEndOfEdit(CGridCtrl* pGrid, QWidget* pEditor, unsigned nID, int nRow, int nCol, const QString& text,
                     unsigned nEndKey);

// Takes every key for an editor while it is open (Alt+letter must not
// reach the dialog's mnemonics) but Ctrl+letter, which the editor's own
// handling claims or leaves to the window, and F1, the window's help.
// True when the event was taken.
bool TakeShortcutOverride(QEvent* e);

// Whether an ending editor holds its window's keyboard: it has it, or had
// it when a box opened over the window took it (the window gives it back
// to the control it last had). Then the grid takes it over, so that the
// keyboard comes back to the cell, not to whatever control comes first.
bool HoldsKeyboard(const QWidget* editor);

// Whether the keyboard an editor loses stays the edit's: a box opened over
// its window took it (help, a warning, a question) or another program did.
// The edit goes on when the window has the keyboard again, with its text,
// selection and caret; another window of this program (the preview) works
// on the values taken, so an edit it takes the keyboard from ends.
bool KeepsEditThrough(const QWidget* editor, const QFocusEvent* e);

// Whether `e` is the editor's window getting the keyboard back (a box
// over it closed) while the editor no longer holds it: meanwhile the
// window gave it to another control, and an edit kept through the box ends.
bool WindowActivatedWithoutKeyboard(const QWidget* editor, const QEvent* e);

// Ends every cell edit open inside `within`, its text taken as a click
// elsewhere takes it: what collects the cells' values next (a save) finds
// the value typed, not the one before. Where what collected them then
// opens a box over the window (a question whether to save, a warning) and
// the box gives the window back, the edit goes on with its text,
// selection and caret, as through the help.
void EndOpenEdits(QWidget* within);

}  // namespace pile::grid

class CInPlaceEdit : public QLineEdit {
  Q_OBJECT

 public:
  // Alignment styles of the editor.
  static constexpr std::uint32_t ES_LEFT = 0;
  static constexpr std::uint32_t ES_CENTER = 1;
  static constexpr std::uint32_t ES_RIGHT = 2;

  // Opens at once over rect (the cell, in the grid's client coordinates)
  // and takes the focus; nFirstChar decides what happens to the text.
  CInPlaceEdit(CGridCtrl* pParent, const QRect& rect, std::uint32_t dwStyle, unsigned nID, int nRow, int nColumn,
               const std::string& sInitText, unsigned nFirstChar);
  ~CInPlaceEdit() override;

  void EndEdit();
  // WM_CHAR: Tab, Return and Escape end editing; other characters are typed.
  void OnChar(unsigned nChar);
  // WM_KEYDOWN: true when the key ended editing.
  bool OnKeyDown(unsigned nChar, bool bCtrl);
  void OnKillFocus();
  void OnRButtonUp(unsigned nFlags, QPoint point);

  int GetRow() const { return m_nRow; }
  int GetColumn() const { return m_nCol; }
  unsigned GetEndKey() const { return m_nLastChar; }
  QRect GetEditRect() const { return m_Rect; }
  bool IsEnded() const { return m_bEnded; }
  CGridCtrl* GetGrid() const { return m_pGrid; }
  const std::string& GetInitText() const { return m_sInitText; }
  // Goes on with an edit that ended before a box: its text, selection and
  // caret as they were, Escape back to the text the edit started from.
  void Resume(const QString& text, int nSelStart, int nSelLength, int nCaret, const std::string& sInitText);

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void Widen();
  void FocusGrid();

  int m_nRow;
  int m_nCol;
  QPointer<CGridCtrl> m_pGrid;
  std::string m_sInitText;
  unsigned m_nLastChar = 0;
  QRect m_Rect;
  unsigned m_nID;
  bool m_bEnded = false;
};
