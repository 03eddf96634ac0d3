/*
 * Gives a spin box the full int range while its arrows step inside a narrower one.
 */
#include "gui/framework/SpinEdit.h"

#include <algorithm>
#include <climits>

CSpinEdit::CSpinEdit(QWidget* parent) : QSpinBox(parent) { setRange(INT_MIN, INT_MAX); }

void CSpinEdit::SetArrowRange(int lower, int upper) {
  m_nArrowLower = std::min(lower, upper);
  m_nArrowUpper = std::max(lower, upper);
}

void CSpinEdit::stepBy(int steps) {
  // The sum is made in 64 bits, as value() may be near INT_MAX. With arrows 0 to 100, one step
  // down from 500 gives 499, clamped to 100.
  const long long v = static_cast<long long>(value()) + steps;
  setValue(static_cast<int>(std::clamp<long long>(v, m_nArrowLower, m_nArrowUpper)));
  selectAll();
}

QAbstractSpinBox::StepEnabled CSpinEdit::stepEnabled() const {
  StepEnabled e = StepNone;
  if (value() < m_nArrowUpper) e |= StepUpEnabled;
  if (value() > m_nArrowLower) e |= StepDownEnabled;
  return e;
}
