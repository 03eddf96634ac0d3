// The data exchange between a dialog's controls and its members, one call
// per control in the dialog's order. Loading fills the controls without
// any change signal; saving reads them. A number edit whose text is no
// finite number keeps its member unchanged and the exchange goes on with
// the other controls; at the end the user is told once and the first such
// control gets the focus with its text selected.
#pragma once
#include <string>

class CDlgBase;
class CDouble;
class QAbstractButton;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QWidget;

class CDataExchange {
 public:
  CDataExchange(CDlgBase* dlg, bool bSave) : m_pDlgWnd(dlg), m_bSaveAndValidate(bSave) {}

  // A radio group, by its first button, <-> the index of its checked
  // button in id order; -1 (or any index outside the group) checks none,
  // and none checked saves -1.
  void Radio(int firstId, int& index);
  void Radio(QAbstractButton* first, int& index);
  // A drop-down list <-> the index of its current item; -1 for none.
  void Combo(int id, int& index);
  void Combo(QComboBox* box, int& index);
  // A check box <-> 0/1.
  void Check(int id, int& value);
  void Check(QAbstractButton* box, int& value);
  void Check(QAbstractButton* box, bool& value);
  // An edit <-> a number (written shortest, read with a decimal comma
  // allowed), an integer (no fraction) or a text.
  void Text(int id, double& value);
  void Text(QLineEdit* edit, double& value);
  void Text(int id, int& value);
  void Text(QLineEdit* edit, int& value);
  void Text(int id, std::string& value);
  void Text(QLineEdit* edit, std::string& value);
  // An edit <-> a value: shown as its number in full (the shortest text
  // that reads back to it), a text the value could not take as stored,
  // an empty value empty. An edit that still shows that text leaves the
  // value as it was (its stored digits and text); another number sets it,
  // anything else is told.
  void Text(QLineEdit* edit, CDouble& value);
  // An edit with its up-down buddy <-> an integer; its text must be one.
  void Spin(QSpinBox* spin, int& value);

  bool Failed() const { return m_pFailed != nullptr; }
  QWidget* FailedControl() const { return m_pFailed; }

  CDlgBase* m_pDlgWnd;
  const bool m_bSaveAndValidate;

 private:
  void Fail(QWidget* control);
  QWidget* m_pFailed = nullptr;
};

// The number in a text: blanks around it allowed, a decimal comma read as
// a point; false unless the whole text is one finite number.
bool ParseNumber(const std::string& text, double* value);
// The number as the shortest text that reads back to it ("0" for -0).
std::string FormatNumber(double value);
