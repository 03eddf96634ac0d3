// The in-place text editor: first-key rules, ending keys, widening while
// typing, and the single end-of-edit notification.
#include "grid/InPlaceEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <vector>

#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"
#include "grid/InPlaceList.h"

using namespace pile::grid;

namespace {
// While one editor ends, a nested end (from a focus change that the end
// notification causes) does nothing.
bool g_bEndingEdit = false;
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

bool EndsOnReturn(const QWidget* editor, const QEvent* e) {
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
  for (const QPointer<CInPlaceEdit>& edit : edits)
    if (edit && !edit->IsEnded()) edit->EndEdit();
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
  if (EndsOnReturn(this, e)) EndEdit();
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
