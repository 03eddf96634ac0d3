/*
 * Moves values between a dialog's controls and variables the caller passes by reference, in a
 * direction fixed when the exchange is constructed. The overloads taking an id look the control up
 * and hand it to the overload taking a pointer, which does nothing for a null pointer. Loading
 * blocks the control's signals while it is set, so handlers connected to them do not run. Saving a
 * number goes through ParseNumber; a refusal is passed to Fail, and the caller asks Failed after
 * its last exchange call.
 */
#include "gui/framework/DataExchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "gui/framework/DlgBase.h"
#include "foundation/Double.h"
#include "foundation/FileFunctions.h"
#include "gui/framework/FormGlue.h"
#include "platform/base/NumberText.h"

namespace {

template <class W>
W* Control(CDlgBase* dlg, int id) {
  // Null for a missing dialog, a missing control or a control of another widget class; the
  // exchange then leaves the member as it was.
  return dlg ? qobject_cast<W*>(dlg->GetDlgItem(id)) : nullptr;
}

// The buttons of the first button's group in id order; the button alone
// when it has no group.
std::vector<QAbstractButton*> GroupOf(QAbstractButton* first) {
  std::vector<QAbstractButton*> buttons;
  if (QButtonGroup* group = first->group()) {
    for (QAbstractButton* b : group->buttons()) buttons.push_back(b);
    // Buttons that share an id keep the order the group lists them in.
    std::stable_sort(buttons.begin(), buttons.end(), [](const QAbstractButton* a, const QAbstractButton* b) {
      return pile::dialogs::CtrlId(a) < pile::dialogs::CtrlId(b);
    });
  } else {
    buttons.push_back(first);
  }
  return buttons;
}

}  // namespace

bool ParseNumber(const std::string& text, double* value) {
  std::string s = TrimSpacesAndTabs(text);
  // A thousands separator is not understood: "1.234,5" becomes "1.234.5", the parse stops at the
  // second point and the text is refused.
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.empty()) return false;
  const char* begin = s.data();
  // from_chars takes a leading minus but no plus.
  if (*begin == '+') ++begin;
  double v = 0.0;
  const auto [end, ec] = std::from_chars(begin, s.data() + s.size(), v);
  // The end check refuses trailing text such as "12 m"; isfinite refuses "inf" and "nan", which
  // from_chars accepts. The target is written only after these checks, so a refused text leaves it
  // unchanged.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

std::string FormatNumber(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return std::string();
  std::string text(buffer, end);
  pile::DropSignOfZero(text);
  return text;
}

void CDataExchange::Fail(QWidget* control) {
  // Later failures do not replace the first, so the focus goes to the earliest failing control in
  // call order.
  if (!m_pFailed) m_pFailed = control;
}

void CDataExchange::Radio(int firstId, int& index) { Radio(Control<QAbstractButton>(m_pDlgWnd, firstId), index); }

void CDataExchange::Radio(QAbstractButton* first, int& index) {
  if (!first) return;
  const std::vector<QAbstractButton*> buttons = GroupOf(first);
  if (m_bSaveAndValidate) {
    index = -1;
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i]->isChecked()) index = static_cast<int>(i);
    return;
  }
  QButtonGroup* group = first->group();
  // A button without a group gives a null pointer here, which QSignalBlocker accepts.
  const QSignalBlocker blockGroup(group);
  // An exclusive group cannot uncheck its checked button.
  const bool exclusive = group && group->exclusive();
  if (group) group->setExclusive(false);
  const bool any = index >= 0 && index < static_cast<int>(buttons.size());
  for (size_t i = 0; i < buttons.size(); ++i) {
    const QSignalBlocker block(buttons[i]);
    buttons[i]->setChecked(static_cast<int>(i) == index);
    // Tab reaches the group on its checked button, or on its first when
    // none is checked, as the arrows leave it after a click.
    const bool stop = any ? static_cast<int>(i) == index : i == 0;
    // Only the Tab bit changes; whether the button takes focus by click stays as it was.
    const int policy = buttons[i]->focusPolicy();
    buttons[i]->setFocusPolicy(static_cast<Qt::FocusPolicy>(stop ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
  }
  // Restored only after the loop, when at most one button is checked.
  if (group) group->setExclusive(exclusive);
}

void CDataExchange::Combo(int id, int& index) { Combo(Control<QComboBox>(m_pDlgWnd, id), index); }

void CDataExchange::Combo(QComboBox* box, int& index) {
  if (!box) return;
  if (m_bSaveAndValidate) {
    index = box->currentIndex();
    return;
  }
  const QSignalBlocker block(box);
  // An index outside the list clears the selection instead of being passed on.
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void CDataExchange::Check(int id, int& value) { Check(Control<QAbstractButton>(m_pDlgWnd, id), value); }

void CDataExchange::Check(QAbstractButton* box, int& value) {
  if (!box) return;
  if (m_bSaveAndValidate) {
    value = box->isChecked() ? 1 : 0;
    return;
  }
  const QSignalBlocker block(box);
  box->setChecked(value != 0);
}

void CDataExchange::Check(QAbstractButton* box, bool& value) {
  // Going through an int reuses the other overload; on loading, or without a box, v comes back
  // unchanged and so does the member.
  int v = value ? 1 : 0;
  Check(box, v);
  value = v != 0;
}

void CDataExchange::Text(int id, double& value) { Text(Control<QLineEdit>(m_pDlgWnd, id), value); }

void CDataExchange::Text(QLineEdit* edit, double& value) {
  if (!edit) return;
  if (m_bSaveAndValidate) {
    // A greyed field's value is read by nothing: it keeps what it was given.
    if (!edit->isEnabledTo(edit->window())) return;
    if (!ParseNumber(edit->text().toStdString(), &value)) Fail(edit);
    return;
  }
  const QSignalBlocker block(edit);
  edit->setText(QString::fromStdString(FormatNumber(value)));
}

namespace {

// The text an edit shows for a value.
std::string ShownText(const CDouble& value) {
  if (value.IsUnreadable() || value.IsEmpty() || !value.IsValue()) return value.GetText();
  return FormatNumber(value.GetValue());
}

}  // namespace

void CDataExchange::Text(QLineEdit* edit, CDouble& value) {
  if (!edit) return;
  if (m_bSaveAndValidate) {
    if (!edit->isEnabledTo(edit->window())) return;
    const std::string text = edit->text().toStdString();
    // Comparing before parsing lets an untouched empty or unreadable value pass, though its text
    // may be no number.
    if (text == ShownText(value)) return;
    double number = 0.0;
    if (!ParseNumber(text, &number)) {
      Fail(edit);
      return;
    }
    value.SetValue(number);
    return;
  }
  const QSignalBlocker block(edit);
  edit->setText(QString::fromStdString(ShownText(value)));
}

void CDataExchange::Text(int id, int& value) { Text(Control<QLineEdit>(m_pDlgWnd, id), value); }

void CDataExchange::Text(QLineEdit* edit, int& value) {
  if (!edit) return;
  if (m_bSaveAndValidate) {
    double v = 0.0;
    // "3,0" is accepted as 3 and "3,5" refused. The range is tested before the cast because
    // converting a double outside int's range is undefined.
    if (!ParseNumber(edit->text().toStdString(), &v) || v != std::trunc(v) || v < -2147483648.0 ||
        v > 2147483647.0) {
      Fail(edit);
      return;
    }
    value = static_cast<int>(v);
    return;
  }
  const QSignalBlocker block(edit);
  edit->setText(QString::number(value));
}

void CDataExchange::Text(int id, std::string& value) { Text(Control<QLineEdit>(m_pDlgWnd, id), value); }

void CDataExchange::Text(QLineEdit* edit, std::string& value) {
  if (!edit) return;
  if (m_bSaveAndValidate) {
    value = edit->text().toStdString();
    return;
  }
  const QSignalBlocker block(edit);
  edit->setText(QString::fromStdString(value));
}

void CDataExchange::Spin(QSpinBox* spin, int& value) {
  if (!spin) return;
  if (m_bSaveAndValidate) {
    // What the edit shows, which may be no number yet ("", "-").
    double v = 0.0;
    // The text without prefix and suffix is parsed; a number outside the spin box's range fails
    // instead of being clamped.
    if (!ParseNumber(spin->cleanText().toStdString(), &v) || v != std::trunc(v) || v < spin->minimum() ||
        v > spin->maximum()) {
      Fail(spin);
      return;
    }
    value = static_cast<int>(v);
    return;
  }
  const QSignalBlocker block(spin);
  // setValue clamps to the spin box's range, so a member outside it appears as the nearest bound.
  spin->setValue(value);
}
