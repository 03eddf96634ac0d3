// The in-place text editor: first-key rules, ending keys, widening while
// typing, and the single end-of-edit notification.
#include "grid/InPlaceEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <vector>

#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"
#include "grid/InPlaceList.h"

using namespace pile::grid;

namespace {
// While one editor ends, a nested end (from a focus change that the end
// notification causes) does nothing.
bool g_bEndingEdit = false;

// An edit that EndOpenEdits ended, kept until it is clear whether a box
// comes over the window before the event loop comes round: then the grid
// opens it again once the box gives the keyboard back to it; else (a save
// without a question), or when the engineer went on elsewhere, it ended
// for good.
class EditAcrossBox : public QObject {
 public:
  EditAcrossBox(CGridCtrl* pGrid, const CInPlaceEdit& edit)
      : QObject(pGrid),
        m_pGrid(pGrid),
        m_nRow(edit.GetRow()),
        m_nCol(edit.GetColumn()),
        m_text(edit.text()),
        m_nSelStart(edit.selectionStart()),
        m_nSelLength(edit.selectionLength()),
        m_nCaret(edit.cursorPosition()),
        m_sInitText(edit.GetInitText()) {}

  // From the edit's end on (which gives the grid the keyboard first).
  void Watch() {
    if (!m_pGrid) return;
    m_pGrid->installEventFilter(this);
    QTimer::singleShot(0, this, [this] {
      const QWidget* modal = QApplication::activeModalWidget();
      if (!modal || !m_pGrid || modal == m_pGrid->window()) Drop();
    });
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != m_pGrid || m_bDone) return false;
    switch (e->type()) {
      case QEvent::FocusIn:
        // The window back from the box, its keyboard with the grid: the
        // edit goes on once the grid has taken it.
        if (static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason) {
          m_bDone = true;
          QTimer::singleShot(0, this, [this] {
            Resume();
            deleteLater();
          });
        } else {
          Drop();
        }
        break;
      case QEvent::MouseButtonPress:
      case QEvent::KeyPress:
      case QEvent::Hide: Drop(); break;
      default: break;
    }
    return false;
  }

 private:
  void Drop() {
    m_bDone = true;
    deleteLater();
  }

  void Resume() {
    if (!m_pGrid || !m_pGrid->isVisible() || !m_pGrid->hasFocus() || m_pGrid->GetFocusCell() != CCellID(m_nRow, m_nCol))
      return;
    m_pGrid->OnEditCell(m_nRow, m_nCol, QPoint(-1, -1), VK_LBUTTON);
    CGridCellBase* pCell = m_pGrid->GetCell(m_nRow, m_nCol);
    if (auto* pEdit = pCell ? qobject_cast<CInPlaceEdit*>(pCell->GetEditWnd()) : nullptr)
      pEdit->Resume(m_text, m_nSelStart, m_nSelLength, m_nCaret, m_sInitText);
  }

  QPointer<CGridCtrl> m_pGrid;
  int m_nRow, m_nCol;
  QString m_text;
  int m_nSelStart, m_nSelLength, m_nCaret;
  std::string m_sInitText;
  bool m_bDone = false;
};
}  // namespace

namespace pile::grid {

FirstKey FirstKeyRule(unsigned nFirstChar, bool bTyped, bool bSpaceSelects) {
  if (bTyped && nFirstChar > VK_SPACE) return FirstKey::Type;
  if (nFirstChar == VK_LBUTTON || nFirstChar == VK_RETURN) return FirstKey::CaretAtEnd;
  if (nFirstChar == VK_BACK) return FirstKey::Backspace;
  // Tab opens an editor when the edit before it ended with Tab: typed into
  // the new one it would end that one too, and so on without end.
  if (IsNavigationKey(nFirstChar) || nFirstChar == VK_TAB || (bSpaceSelects && nFirstChar == VK_SPACE))
    return FirstKey::SelectAll;
  return FirstKey::Type;
}

void ReportEndOfEdit(CGridCtrl* pGrid, QWidget* pEditor, unsigned nID, int nRow, int nCol, const QString& text,
                     unsigned nEndKey) {
  GridDispInfo dispinfo;
  dispinfo.hwndFrom = pEditor;
  dispinfo.idFrom = nID;
  dispinfo.code = LVN_ENDLABELEDIT;
  dispinfo.item.mask = GridItem::maskText | GridItem::maskParam;
  dispinfo.item.row = nRow;
  dispinfo.item.col = nCol;
  dispinfo.item.strText = text.toStdString();
  dispinfo.item.lParam = static_cast<LPARAM>(nEndKey);
  if (pGrid) pGrid->OnEndInPlaceEdit(&dispinfo);
}

bool TakeShortcutOverride(QEvent* e) {
  if (e->type() != QEvent::ShortcutOverride) return false;
  // Ctrl with a letter stays the window's (Ctrl+S saves, the edit ended
  // first) unless the editor claims it itself (Ctrl+C, Ctrl+V in a line);
  // so does F1, the help of the window.
  const auto* k = static_cast<const QKeyEvent*>(e);
  if ((k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) return false;
  if (k->key() == Qt::Key_F1) return false;
  e->accept();
  return true;
}

bool HoldsKeyboard(const QWidget* editor) {
  const QWidget* focus = editor->window()->focusWidget();
  return editor->hasFocus() || (focus && (focus == editor || editor->isAncestorOf(focus)));
}

bool KeepsEditThrough(const QWidget* editor, const QFocusEvent* e) {
  if (e->reason() != Qt::ActiveWindowFocusReason || !editor->isVisible()) return false;
  const QWidget* active = QApplication::activeWindow();
  const QWidget* modal = QApplication::activeModalWidget();
  return !active || (modal && modal != editor->window());
}

bool WindowActivatedWithoutKeyboard(const QWidget* editor, const QEvent* e) {
  return e->type() == QEvent::WindowActivate && !HoldsKeyboard(editor);
}

void EndOpenEdits(QWidget* within) {
  if (!within) return;
  // What an end sets off may delete editors: each is asked whether it
  // still lives.
  std::vector<QPointer<CInPlaceEdit>> edits;
  for (CInPlaceEdit* edit : within->findChildren<CInPlaceEdit*>()) edits.emplace_back(edit);
  std::vector<QPointer<CInPlaceList>> lists;
  for (CInPlaceList* list : within->findChildren<CInPlaceList*>()) lists.emplace_back(list);
  for (const QPointer<CInPlaceEdit>& edit : edits) {
    if (!edit || edit->IsEnded()) continue;
    // Only the edit being typed into goes on after a box.
    CGridCtrl* pGrid = edit->GetGrid();
    EditAcrossBox* across = pGrid && HoldsKeyboard(edit) ? new EditAcrossBox(pGrid, *edit) : nullptr;
    edit->EndEdit();
    if (across) across->Watch();
  }
  for (const QPointer<CInPlaceList>& list : lists)
    if (list && !list->IsEnded()) list->EndEdit();
}

}  // namespace pile::grid

CInPlaceEdit::CInPlaceEdit(CGridCtrl* pParent, const QRect& rect, std::uint32_t dwStyle, unsigned nID, int nRow,
                           int nColumn, const std::string& sInitText, unsigned nFirstChar)
    : QLineEdit(pParent->viewport()),
      m_nRow(nRow),
      m_nCol(nColumn),
      m_pGrid(pParent),
      m_sInitText(sInitText),
      m_Rect(rect),
      m_nID(nID) {
  setObjectName(QStringLiteral("CInPlaceEdit"));
  setContextMenuPolicy(Qt::NoContextMenu);
  setAlignment(dwStyle == ES_RIGHT ? Qt::AlignRight : dwStyle == ES_CENTER ? Qt::AlignHCenter : Qt::AlignLeft);
  setGeometry(Px(rect));
  if (const QFont* f = pParent->OnGetFont()) setFont(*f);
  setText(QString::fromStdString(sInitText));
  show();
  setFocus(Qt::OtherFocusReason);

  // A typed character is typed, also one whose code is that of a
  // navigation key ('(' is VK_DOWN's): only keys select or move.
  switch (FirstKeyRule(nFirstChar, pParent->IsTypingChar(), true)) {
    case FirstKey::CaretAtEnd:
      deselect();
      end(false);
      break;
    case FirstKey::Backspace:
      deselect();
      end(false);
      OnChar(VK_BACK);
      break;
    case FirstKey::SelectAll:
      selectAll();
      break;
    case FirstKey::Type:
      selectAll();
      OnChar(nFirstChar);
      break;
  }
}

CInPlaceEdit::~CInPlaceEdit() = default;

void CInPlaceEdit::Resume(const QString& text, int nSelStart, int nSelLength, int nCaret, const std::string& sInitText) {
  m_sInitText = sInitText;
  setText(text);
  Widen();
  // A selection keeps the end the caret was at.
  if (nSelLength > 0 && nCaret == nSelStart)
    setSelection(nSelStart + nSelLength, -nSelLength);
  else if (nSelLength > 0)
    setSelection(nSelStart, nSelLength);
  else
    setCursorPosition(nCaret);
}

void CInPlaceEdit::FocusGrid() {
  if (m_pGrid) m_pGrid->setFocus(Qt::OtherFocusReason);
}

void CInPlaceEdit::OnChar(unsigned nChar) {
  if (m_bEnded) return;
  if (nChar == VK_TAB || nChar == VK_RETURN) {
    m_nLastChar = nChar;
    FocusGrid();
    EndEdit();  // when the focus change did not end it already
    return;
  }
  if (nChar == VK_ESCAPE) {
    setText(QString::fromStdString(m_sInitText));
    m_nLastChar = nChar;
    FocusGrid();
    EndEdit();
    return;
  }
  if (nChar == VK_BACK) {
    backspace();
  } else if (nChar >= 0x20 && nChar != 0x7F) {
    const char32_t c = nChar;
    insert(QString::fromUcs4(&c, 1));
  } else {
    return;
  }
  Widen();
}

bool CInPlaceEdit::OnKeyDown(unsigned nChar, bool bCtrl) {
  if (m_bEnded) return true;
  bool bEnd = nChar == VK_UP || nChar == VK_DOWN;
  if (bCtrl && (nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_LEFT || nChar == VK_RIGHT)) bEnd = true;
  if (!bEnd) return false;
  m_nLastChar = nChar;
  FocusGrid();
  EndEdit();
  return true;
}

void CInPlaceEdit::OnKillFocus() { EndEdit(); }

void CInPlaceEdit::OnRButtonUp(unsigned nFlags, QPoint point) {
  if (m_pGrid) m_pGrid->OnRButtonUp(nFlags, mapTo(m_pGrid->viewport(), point));
}

void CInPlaceEdit::Widen() {
  if (!m_pGrid) return;
  const int width = QFontMetrics(font()).horizontalAdvance(text() + QStringLiteral("  "));
  if (width <= WinWidth(m_Rect)) return;
  const int clientRight = m_pGrid->GetClientRect().right();
  const int right = std::min(m_Rect.left() + width, clientRight);
  if (right <= m_Rect.right()) return;  // never narrower
  m_Rect.setRight(right);
  setGeometry(Px(m_Rect));
}

void CInPlaceEdit::EndEdit() {
  if (g_bEndingEdit || m_bEnded) return;
  g_bEndingEdit = true;
  m_bEnded = true;

  ReportEndOfEdit(m_pGrid, this, m_nID, m_nRow, m_nCol, text(), m_nLastChar);

  // The window closes; the object goes with the next turn of the event loop.
  if (HoldsKeyboard(this)) FocusGrid();
  hide();
  deleteLater();
  g_bEndingEdit = false;
}

bool CInPlaceEdit::event(QEvent* e) {
  if (WindowActivatedWithoutKeyboard(this, e)) EndEdit();
  return TakeShortcutOverride(e) || QLineEdit::event(e);
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* e) {
  const unsigned vk = KeyCodeOf(e);
  if (OnKeyDown(vk, e->modifiers() & Qt::ControlModifier)) {
    e->accept();
    return;
  }
  if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) {
    OnChar(vk);
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
  e->accept();
  if (!e->text().isEmpty()) Widen();
}

void CInPlaceEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (e->reason() != Qt::PopupFocusReason && !KeepsEditThrough(this, e)) OnKillFocus();
}

void CInPlaceEdit::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    OnRButtonUp(0, e->position().toPoint());
    return;
  }
  QLineEdit::mouseReleaseEvent(e);
}

bool CInPlaceEdit::focusNextPrevChild(bool) { return false; }
