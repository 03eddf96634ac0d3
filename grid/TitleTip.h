// CTitleTip: the small pop-up that shows the whole text of a cell whose
// text is clipped, while the pointer rests over the cell. The tip lets all
// input through to the grid below it, so a click on it reaches the cell.
#pragma once
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "grid/GridDefs.h"

class CTitleTip {
 public:
  CTitleTip() = default;
  virtual ~CTitleTip();
  CTitleTip(const CTitleTip&) = delete;
  CTitleTip& operator=(const CTitleTip&) = delete;

  virtual bool Create(QWidget* pParentWnd);
  // rectTitle and lpHoverRect in the parent's client coordinates (Windows
  // numbers). Shows the tip only when the text is wider than rectTitle.
  void Show(QRect rectTitle, const char* lpszTitleText, int xoffset = 0, const QRect* lpHoverRect = nullptr,
            const LOGFONT* lpLogFont = nullptr, COLORREF crTextClr = CLR_DEFAULT, COLORREF crBackClr = CLR_DEFAULT);
  void Hide();
  bool DestroyWindow();

  bool IsCreated() const { return m_bCreated; }
  bool IsVisible() const;
  // The hover rectangle in the parent's client coordinates: the tip hides
  // once the pointer leaves it.
  QRect GetHoverRect() const { return m_rcHover; }
  QWidget* GetWindow() const { return m_pWnd.data(); }
  QString GetShownText() const;

 private:
  QWidget* m_pParentWnd = nullptr;
  QRect m_rcHover;
  bool m_bCreated = false;
  QPointer<QWidget> m_pWnd;
};
