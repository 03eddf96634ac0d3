// The in-place drop-down list of combo cells and its edit part.
#include "grid/InPlaceList.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include "grid/GridCtrl.h"
#include "grid/GridPaint.h"
#include "grid/InPlaceEdit.h"

using namespace pile::grid;

namespace {
// The keys that end the edit when Ctrl is held.
bool EndsWithCtrl(unsigned vk) { return IsNavigationKey(vk) && vk != VK_HOME && vk != VK_END; }
}  // namespace

// ------------------------------------------------------------ edit part ----

CComboEdit::CComboEdit(CInPlaceList* pOwner) : QLineEdit(pOwner), m_pOwner(pOwner) {
  setObjectName(QStringLiteral("CComboEdit"));
  setContextMenuPolicy(Qt::NoContextMenu);
}

bool CComboEdit::event(QEvent* e) { return TakeShortcutOverride(e) || QLineEdit::event(e); }

void CComboEdit::keyPressEvent(QKeyEvent* e) {
  const unsigned vk = KeyCodeOf(e);
  const bool bCtrl = e->modifiers() & Qt::ControlModifier;
  if (bCtrl && EndsWithCtrl(vk)) {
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
  // A click into the open list's window takes the focus there: the edit
  // goes on.
  if (e->reason() != Qt::PopupFocusReason && !KeepsEditThrough(this, e) && !m_pOwner->hasFocus() &&
      !m_pOwner->view()->isVisible())
    m_pOwner->EndEdit();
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
  // Installed after the list window's own filter, so it sees the keys first.
  view()->installEventFilter(this);
  connect(this, &QComboBox::activated, this, &CInPlaceList::OnActivated);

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
  if (bCtrl && EndsWithCtrl(nChar)) {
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
  m_bClosingUp = true;
  m_pGrid->SetItemText(m_nRow, m_nCol, itemText(index).toStdString().c_str());
  m_pGrid->OnComboSelChange(m_nRow, m_nCol, index);
  m_bClosingUp = false;
}

void CInPlaceList::Choose(int row, unsigned nEndKey) {
  if (m_bEnded) return;
  if (view()->isVisible()) QComboBox::hidePopup();
  if (row >= 0) {
    setCurrentIndex(row);
    OnCloseUp();
  }
  if (nEndKey)
    EndWithKey(nEndKey);
  else if (m_bEndPending)
    EndEdit();
}

void CInPlaceList::OnActivated(int index) {
  if (!m_bJustClosed) return;
  m_bJustClosed = false;
  Choose(index, 0);
}

void CInPlaceList::OnRButtonUp(unsigned nFlags, QPoint point) {
  if (m_pGrid) m_pGrid->OnRButtonUp(nFlags, mapTo(m_pGrid->viewport(), point));
}

void CInPlaceList::showPopup() {
  m_bArrowed = false;
  OnDropDown();
  QComboBox::showPopup();
}

void CInPlaceList::hidePopup() {
  const bool bWasOpen = view()->isVisible();
  QComboBox::hidePopup();
  if (!bWasOpen) return;
  // Qt closes the list window before it takes a clicked item, which then
  // follows at once. A close that no item follows is a click outside: it
  // chooses nothing and ends the edit, as a click elsewhere does.
  m_bJustClosed = true;
  QTimer::singleShot(0, this, [this] {
    if (!m_bJustClosed) return;
    m_bJustClosed = false;
    EndEdit();
  });
}

void CInPlaceList::EndEdit() {
  if (m_bEnded) return;
  if (m_bClosingUp) {
    m_bEndPending = true;
    return;
  }
  m_bEnded = true;
  const unsigned nEndKey = m_nLastChar;
  m_nLastChar = 0;
  ReportEndOfEdit(m_pGrid, this, m_nID, m_nRow, m_nCol, currentText(), nEndKey);

  // The close is posted: the list lives until the event loop comes round.
  if (view()->isVisible()) QComboBox::hidePopup();
  if (HoldsKeyboard(this)) FocusGrid();
  hide();
  deleteLater();
}

bool CInPlaceList::event(QEvent* e) {
  if (WindowActivatedWithoutKeyboard(this, e)) EndEdit();
  return TakeShortcutOverride(e) || QComboBox::event(e);
}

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
  if (e->reason() != Qt::PopupFocusReason && !KeepsEditThrough(this, e) && !view()->isVisible()) OnKillFocus();
}

void CInPlaceList::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    OnRButtonUp(0, e->position().toPoint());
    return;
  }
  QComboBox::mouseReleaseEvent(e);
}

bool CInPlaceList::eventFilter(QObject* watched, QEvent* e) {
  if (watched == view() && (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) &&
      OnPopupKey(static_cast<QKeyEvent*>(e)))
    return true;
  return QComboBox::eventFilter(watched, e);
}

bool CInPlaceList::OnPopupKey(QKeyEvent* k) {
  const unsigned vk = KeyCodeOf(k);
  const bool bCtrl = k->modifiers() & Qt::ControlModifier;
  const bool bEnds = vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || (bCtrl && EndsWithCtrl(vk));
  // What the edit part takes while the list is open: what is typed, and
  // the keys that move in a line.
  const bool bTyped = m_edit && !bCtrl && !bEnds &&
                      (vk == VK_BACK || vk == VK_DELETE || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME ||
                       vk == VK_END || (!k->text().isEmpty() && k->text().at(0).isPrint()));
  // F4 and Alt+arrows close the list window and leave the edit open.
  const bool bToggles = (vk == VK_F4 && !bCtrl) || ((k->modifiers() & Qt::AltModifier) && (vk == VK_DOWN || vk == VK_UP));
  if (k->type() == QEvent::ShortcutOverride) {
    if (bCtrl && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z) {
      // The window's keys (Ctrl+S): the list closes, nothing chosen, so
      // that the window, not the list, acts on the key.
      QComboBox::hidePopup();
      return false;
    }
    // Asked before the key comes: the key is the list's, so that neither
    // the list window nor the dialog acts on it first.
    if (!bEnds && !bTyped && !bToggles) return false;
    k->accept();
    return true;
  }
  if (bToggles) {
    QComboBox::hidePopup();
    return true;
  }
  if (bTyped) {
    // A typed text is the choice now, not the item highlighted before.
    view()->setCurrentIndex(QModelIndex());
    QCoreApplication::sendEvent(m_edit, k);
    return true;
  }
  if ((vk == VK_DOWN || vk == VK_UP) && !bCtrl) {
    // The list opens with the item under the pointer highlighted; a cell
    // that has no item yet begins its first Down at the first item.
    const bool bFirst = vk == VK_DOWN && !m_bArrowed && currentIndex() < 0;
    m_bArrowed = true;
    if (bFirst) {
      for (int row = 0; row < count(); ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (!(index.flags() & Qt::ItemIsEnabled)) continue;
        view()->setCurrentIndex(index);
        return true;
      }
    }
    return false;
  }
  if (!bEnds) return false;
  if (vk == VK_ESCAPE) {
    QComboBox::hidePopup();
    OnChar(VK_ESCAPE);
    return true;
  }
  // The highlighted item is chosen as the list closes, then the edit ends
  // with the key (Tab as Return).
  const QModelIndex index = view()->currentIndex();
  const bool bItem = index.isValid() && (index.flags() & Qt::ItemIsEnabled);
  Choose(bItem ? index.row() : -1, vk == VK_TAB ? VK_RETURN : vk);
  return true;
}
