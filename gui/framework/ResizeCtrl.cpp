/*
 * Keeps widgets placed by percentage anchors plus pixel offsets, and works out how a form's
 * controls move when some of them grow taller. AddControl and AnchorControl fill two parallel
 * vectors in which index i is one registration, and Resize turns each entry back into a geometry.
 * Both directions use the same rounding helper, so an anchored child returns to its exact place at
 * the original size. The free functions below keep no state: they measure a child inside an
 * ancestor or compute new rectangles without touching widgets.
 */
#include "gui/framework/ResizeCtrl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Truncation toward zero in single precision, as the percentages were
// always computed; equal to trunc(p * extent / 100) for non-negative values.
int Share(int pct, int extent) {
  // For example, 50 percent of 301 gives -150.5, which truncates to -150 and is returned as 150.
  return -static_cast<int>(std::trunc((static_cast<float>(pct) / -100.0f) * static_cast<float>(extent)));
}

}  // namespace

void CResizeCtrl::AddControl(QWidget* child, int leftPct, int topPct, int rightPct, int bottomPct, int leftOff,
                             int topOff, int rightOff, int bottomOff) {
  // Both vectors must grow together, because the other methods use one index for the child and its
  // anchors.
  m_Children.emplace_back(child);
  // The struct holds the offsets before the percentages, the reverse of the parameter order.
  m_Anchors.push_back({leftOff, topOff, rightOff, bottomOff, leftPct, topPct, rightPct, bottomPct});
}

void CResizeCtrl::AnchorControl(QWidget* child, QSize parentSize, int leftPct, int topPct, int rightPct,
                                int bottomPct) {
  const QRect r = child->geometry();
  const int w = parentSize.width(), h = parentSize.height();
  // Each offset is the edge's present position minus its percentage share. With a parent 200 wide
  // and a child at left 10, width 80, anchored 0 and 100 percent, the offsets are 10 and 90 - 200
  // = -110. At a width of 300 the right edge becomes 190 and the child 180 wide. Left plus width
  // is used since QRect::right() is one pixel less.
  AddControl(child, leftPct, topPct, rightPct, bottomPct, r.left() - Share(leftPct, w), r.top() - Share(topPct, h),
             r.left() + r.width() - Share(rightPct, w), r.top() + r.height() - Share(bottomPct, h));
}

void CResizeCtrl::Resize(const QRect& parentRect) {
  const int width = parentRect.width();
  const int height = parentRect.height();
  if (width <= 0 || height <= 0) return;
  for (size_t i = 0; i < m_Children.size(); ++i) {
    QWidget* child = m_Children[i];
    // The QPointer turns null when its widget is destroyed; the entry stays so that the indices
    // still match.
    if (!child) continue;
    const Anchors& a = m_Anchors[i];
    const int x = parentRect.left() + a.leftOff + Share(a.leftPct, width);
    const int y = parentRect.top() + a.topOff + Share(a.topPct, height);
    const int right = a.rightOff + Share(a.rightPct, width);
    const int bottom = a.bottomOff + Share(a.bottomPct, height);
    child->setGeometry(x, y, right - x, bottom - y);
  }
}

int CResizeCtrl::SetControlAnchors(QWidget* child, int leftPct, int topPct, int rightPct, int bottomPct,
                                   int leftOff, int topOff, int rightOff, int bottomOff) {
  int n = 0;
  for (size_t i = 0; i < m_Children.size(); ++i) {
    // The loop goes on after a match, because a child may own several entries.
    if (m_Children[i] != child) continue;
    m_Anchors[i] = {leftOff, topOff, rightOff, bottomOff, leftPct, topPct, rightPct, bottomPct};
    ++n;
  }
  return n;
}

bool CResizeCtrl::GetControlAnchors(QWidget* child, int* leftPct, int* topPct, int* rightPct, int* bottomPct,
                                    int* leftOff, int* topOff, int* rightOff, int* bottomOff) const {
  bool found = false;
  for (size_t i = 0; i < m_Children.size(); ++i) {
    if (m_Children[i] != child) continue;
    const Anchors& a = m_Anchors[i];
    *leftPct = a.leftPct, *topPct = a.topPct, *rightPct = a.rightPct, *bottomPct = a.bottomPct;
    *leftOff = a.leftOff, *topOff = a.topOff, *rightOff = a.rightOff, *bottomOff = a.bottomOff;
    found = true;
  }
  return found;
}

bool GetChildRect(const QWidget* parent, const QWidget* child, QRect* out) {
  // isAncestorOf is false for the widget itself and across windows, so mapTo below gets a real
  // ancestor.
  if (!parent || !child || !parent->isAncestorOf(child)) return false;
  const QPoint topLeft = child->mapTo(parent, QPoint(0, 0));
  *out = QRect(topLeft, child->size());
  return true;
}

bool GetChildPos(const QWidget* parent, const QWidget* child, int* x, int* y) {
  QRect r;
  if (!GetChildRect(parent, child, &r)) return false;
  *x = r.left();
  *y = r.top();
  return true;
}

int GetChildWidth(const QWidget* parent, const QWidget* child) {
  QRect r;
  return GetChildRect(parent, child, &r) ? child->width() : 0;
}

int GetChildHeight(const QWidget* parent, const QWidget* child) {
  QRect r;
  return GetChildRect(parent, child, &r) ? child->height() : 0;
}

std::vector<QRect> GrowDown(const std::vector<QRect>& form, const std::vector<int>& growth) {
  const size_t n = form.size();
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  // Handling controls from top to bottom means that the shift of each control above is final
  // before it is used. Rectangles at least one pixel high and wholly above another have the
  // smaller top.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return form[a].top() < form[b].top(); });
  std::vector<int> shift(n, 0);
  for (size_t k = 0; k < n; ++k) {
    const size_t i = order[k];
    for (size_t j = 0; j < k; ++j) {
      const size_t a = order[j];
      const bool across = form[a].left() <= form[i].right() && form[i].left() <= form[a].right();
      // QRect edges are inclusive, hence <= across. If A grows by 15, B below it moves by 15; if B
      // grows by 10, C below both takes the larger of 15 and 15 + 10, so 25.
      if (across && form[a].bottom() < form[i].top())
        shift[i] = std::max(shift[i], shift[a] + (a < growth.size() ? growth[a] : 0));
    }
  }
  // Growth moves only the bottom edge, after the shift; controls beyond the end of `growth` count
  // as not grown.
  std::vector<QRect> placed(n);
  for (size_t i = 0; i < n; ++i)
    placed[i] = form[i].translated(0, shift[i]).adjusted(0, 0, 0, i < growth.size() ? growth[i] : 0);
  return placed;
}
