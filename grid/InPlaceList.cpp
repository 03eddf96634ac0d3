// The in-place drop-down list of combo cells and its edit part.
#include "grid/InPlaceList.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"
#include "grid/InPlaceEdit.h"

using namespace pile::grid;

// ------------------------------------------------------------ edit part ----

CComboEdit::CComboEdit(CInPlaceList* pOwner) : QLineEdit(pOwner), m_pOwner(pOwner) {
  setObjectName(QStringLiteral("CComboEdit"));
  setContextMenuPolicy(Qt::NoContextMenu);
}

bool CComboEdit::event(QEvent* e) { return TakeShortcutOverride(e) || QLineEdit::event(e); }

void CComboEdit::keyPressEvent(QKeyEvent* e) {
  const unsigned vk = KeyCodeOf(e);
  const bool bCtrl = e->modifiers() & Qt::ControlModifier;
  if (bCtrl && (vk == VK_PRIOR || vk == VK_NEXT || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN)) {
    m_pOwner->OnKeyDown(vk, true);
    e->accept();
    return;
  }
  if (vk == VK_ESCAPE || vk == VK_TAB || vk == VK_RETURN) {
    m_pOwner->OnChar(vk);
    e->accept();
    return;
  }
  QLineEdit::keyPressEvent(e);
}

void CComboEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  if (e->reason() != Qt::PopupFocusReason && !m_pOwner->hasFocus()) m_pOwner->EndEdit();
}

// ----------------------------------------------------------------- list ----

CInPlaceList::CInPlaceList(CGridCtrl* pParent, const QRect& rect, std::uint32_t dwStyle, unsigned nID, int nRow,
                           int nColumn, const std::vector<std::string>& items, const std::string& sInitText,
                           unsigned nFirstChar)
    : QComboBox(pParent->viewport()),
      m_sInitText(sInitText),
      m_nRow(nRow),
      m_nCol(nColumn),
      m_pGrid(pParent),
      m_nID(nID),
      m_dwStyle(dwStyle) {
  setObjectName(QStringLiteral("CInPlaceList"));
  setContextMenuPolicy(Qt::NoContextMenu);
  m_nNumLines = std::min(15, std::max(4, static_cast<int>(items.size())));
  setMaxVisibleItems(m_nNumLines);
  const bool bEditable = dwStyle != CBS_DROPDOWNLIST;
  if (bEditable) {
    setEditable(true);
    m_edit = new CComboEdit(this);
    setLineEdit(m_edit);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
  }
  for (const std::string& item : items) addItem(QString::fromStdString(item));
  if (const QFont* f = pParent->OnGetFont()) setFont(*f);
  setGeometry(Px(rect));
  view()->setMinimumWidth(GetCorrectDropWidth());
  view()->installEventFilter(this);

  // An empty text begins every item: it chooses none, so that opening and
  // leaving the list changes nothing.
  const QString init = QString::fromStdString(sInitText);
  const int found = init.isEmpty() ? -1 : findText(init, Qt::MatchStartsWith);
  if (found >= 0) {
    setCurrentIndex(found);
  } else {
    setCurrentIndex(-1);
    if (bEditable) setEditText(init);
  }
  show();
  showPopup();

  setFocus(Qt::OtherFocusReason);
  if (!bEditable) return;
  switch (FirstKeyRule(nFirstChar, pParent->IsTypingChar(), false)) {
    case FirstKey::CaretAtEnd:
      m_edit->deselect();
      m_edit->end(false);
      break;
    case FirstKey::Backspace:
      m_edit->deselect();
      m_edit->end(false);
      OnChar(VK_BACK);
      break;
    case FirstKey::SelectAll:
      m_edit->selectAll();
      break;
    case FirstKey::Type:
      m_edit->selectAll();
      OnChar(nFirstChar);
      break;
  }
}

CInPlaceList::~CInPlaceList() = default;

int CInPlaceList::GetCorrectDropWidth() {
  const QFontMetrics fm(font());
  int width = 0;
  for (int i = 0; i < count(); ++i) width = std::max(width, fm.horizontalAdvance(itemText(i)));
  width += GetSystemMetrics(SM_CXVSCROLL) + fm.horizontalAdvance(QLatin1Char('0'));
  return std::min(width, 200);
}

void CInPlaceList::FocusGrid() {
  if (m_pGrid) m_pGrid->setFocus(Qt::OtherFocusReason);
}

void CInPlaceList::EndWithKey(unsigned nKey) {
  m_nLastChar = nKey;
  FocusGrid();
  EndEdit();  // when the focus change did not end it already
}

void CInPlaceList::OnChar(unsigned nChar) {
  if (m_bEnded) return;
  if (nChar == VK_ESCAPE) {
    const QString init = QString::fromStdString(m_sInitText);
    if (m_edit)
      setEditText(init);
    else
      setCurrentIndex(findText(init, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    EndWithKey(VK_ESCAPE);
    return;
  }
  if (nChar == VK_TAB || nChar == VK_RETURN) {
    EndWithKey(VK_RETURN);  // Tab ends as Return does
    return;
  }
  if (!m_edit) return;
  if (nChar == VK_BACK) {
    m_edit->backspace();
  } else if (nChar >= 0x20 && nChar != 0x7F) {
    const char32_t c = nChar;
    m_edit->insert(QString::fromUcs4(&c, 1));
  }
}

bool CInPlaceList::OnKeyDown(unsigned nChar, bool bCtrl) {
  if (m_bEnded) return true;
  if (bCtrl && (nChar == VK_PRIOR || nChar == VK_NEXT || nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_UP ||
                nChar == VK_DOWN)) {
    EndWithKey(nChar);
    return true;
  }
  return false;
}

void CInPlaceList::OnKillFocus() { EndEdit(); }

void CInPlaceList::OnDropDown() { view()->setMinimumWidth(GetCorrectDropWidth()); }

void CInPlaceList::OnCloseUp() {
  if (m_bEnded || !m_pGrid || !m_pGrid->IsWindow()) return;
  const int index = currentIndex();
  if (index < 0) return;
  m_pGrid->SetItemText(m_nRow, m_nCol, itemText(index).toStdString().c_str());
  m_pGrid->OnComboSelChange(m_nRow, m_nCol, index);
}

void CInPlaceList::OnRButtonUp(unsigned nFlags, QPoint point) {
  if (m_pGrid) m_pGrid->OnRButtonUp(nFlags, mapTo(m_pGrid->viewport(), point));
}

void CInPlaceList::showPopup() {
  OnDropDown();
  QComboBox::showPopup();
}

void CInPlaceList::hidePopup() {
  const bool bWasOpen = view()->isVisible();
  QComboBox::hidePopup();
  if (bWasOpen) OnCloseUp();
}

void CInPlaceList::EndEdit() {
  if (m_bEnded) return;
  m_bEnded = true;
  const unsigned nEndKey = m_nLastChar;
  m_nLastChar = 0;
  ReportEndOfEdit(m_pGrid, this, m_nID, m_nRow, m_nCol, currentText(), nEndKey);

  // The close is posted: the list lives until the event loop comes round.
  if (view()->isVisible()) QComboBox::hidePopup();
  if (hasFocus()) FocusGrid();
  hide();
  deleteLater();
}

bool CInPlaceList::event(QEvent* e) { return TakeShortcutOverride(e) || QComboBox::event(e); }

void CInPlaceList::keyPressEvent(QKeyEvent* e) {
  const unsigned vk = KeyCodeOf(e);
  if (OnKeyDown(vk, e->modifiers() & Qt::ControlModifier)) {
    e->accept();
    return;
  }
  if (vk == VK_ESCAPE || vk == VK_TAB || vk == VK_RETURN) {
    OnChar(vk);
    e->accept();
    return;
  }
  QComboBox::keyPressEvent(e);
  e->accept();
}

void CInPlaceList::focusOutEvent(QFocusEvent* e) {
  QComboBox::focusOutEvent(e);
  if (e->reason() != Qt::PopupFocusReason && !view()->isVisible()) OnKillFocus();
}

void CInPlaceList::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    OnRButtonUp(0, e->position().toPoint());
    return;
  }
  QComboBox::mouseReleaseEvent(e);
}

bool CInPlaceList::eventFilter(QObject* watched, QEvent* e) {
  if (watched == view() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const unsigned vk = KeyCodeOf(k);
    const bool bCtrl = k->modifiers() & Qt::ControlModifier;
    if (vk == VK_TAB || vk == VK_RETURN) {
      // The highlighted item is chosen as the list closes, then the edit ends.
      const QModelIndex index = view()->currentIndex();
      if (index.isValid()) setCurrentIndex(index.row());
      hidePopup();
      OnChar(vk);
      return true;
    }
    if (vk == VK_ESCAPE) {
      hidePopup();
      OnChar(VK_ESCAPE);
      return true;
    }
    if (bCtrl && OnKeyDown(vk, true)) return true;
  }
  return QComboBox::eventFilter(watched, e);
}
