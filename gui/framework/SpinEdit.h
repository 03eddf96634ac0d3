// CSpinEdit: a number edit with up-down arrows whose value may be any int
// (a stored value outside the arrows' range loads and saves unchanged)
// while the arrows stay within their own range.
#pragma once
#include <QSpinBox>

class CSpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  explicit CSpinEdit(QWidget* parent = nullptr);
  void SetArrowRange(int lower, int upper);
  void stepBy(int steps) override;

 protected:
  StepEnabled stepEnabled() const override;

 private:
  int m_nArrowLower = 0;
  int m_nArrowUpper = 100;
};
