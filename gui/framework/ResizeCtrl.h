// CResizeCtrl keeps child windows of a dialog in place when the dialog
// changes size: each registered child has four anchors (percent of the
// parent's width or height) and four pixel offsets, one pair per edge.
// Free functions give a child's rectangle relative to its parent, and the
// places of a form's controls once some of them grew taller.
#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <vector>

class CResizeCtrl {
 public:
  CResizeCtrl() = default;
  virtual ~CResizeCtrl() = default;

  // Appends one entry; a child may be registered more than once.
  void AddControl(QWidget* child, int leftPct, int topPct, int rightPct, int bottomPct, int leftOff, int topOff,
                  int rightOff, int bottomOff);
  // Appends one entry with offsets that keep the child where it is now in
  // a parent of `parentSize` (a form's own size).
  void AnchorControl(QWidget* child, QSize parentSize, int leftPct, int topPct, int rightPct, int bottomPct);
  // Places every registered child for a parent rectangle. The right and
  // bottom edges are not shifted by the rectangle's origin: callers pass a
  // client rectangle, whose origin is (0, 0). A width or height of 0 or less
  // moves nothing; a child that is gone is skipped.
  void Resize(const QRect& parentRect);
  // Overwrites anchors and offsets of every entry of the child; returns how
  // many there are.
  int SetControlAnchors(QWidget* child, int leftPct, int topPct, int rightPct, int bottomPct, int leftOff,
                        int topOff, int rightOff, int bottomOff);
  // Copies them out of the last entry of the child; false when none.
  bool GetControlAnchors(QWidget* child, int* leftPct, int* topPct, int* rightPct, int* bottomPct, int* leftOff,
                         int* topOff, int* rightOff, int* bottomOff) const;
  int GetCount() const { return static_cast<int>(m_Children.size()); }
  // The child of entry i; null when it is gone.
  QWidget* GetControl(int i) const { return m_Children[static_cast<size_t>(i)]; }

 private:
  struct Anchors {
    int leftOff, topOff, rightOff, bottomOff;
    int leftPct, topPct, rightPct, bottomPct;
  };
  std::vector<QPointer<QWidget>> m_Children;
  std::vector<Anchors> m_Anchors;
};

// The child's rectangle in its parent's coordinates. False, and `out`
// unchanged, when
// either widget is null or gone, or the child is not inside the parent.
bool GetChildRect(const QWidget* parent, const QWidget* child, QRect* out);
bool GetChildPos(const QWidget* parent, const QWidget* child, int* x, int* y);
int GetChildWidth(const QWidget* parent, const QWidget* child);
int GetChildHeight(const QWidget* parent, const QWidget* child);

// The rectangles of a form's controls (`form`, as the form places them)
// once control i grew taller by growth[i] pixels: a control moves down by
// the most that a control above it, overlapping it across, moved and grew,
// so that controls stacked in a column keep their gaps and none covers
// another.
std::vector<QRect> GrowDown(const std::vector<QRect>& form, const std::vector<int>& growth);
