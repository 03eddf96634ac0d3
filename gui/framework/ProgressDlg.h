// CProgressDlg: the progress window of a long operation that runs on the
// user-interface thread. While it is shown, its owner's window is disabled
// and no other window takes input; each progress call lets waiting events
// run, so windows keep painting and the cancel button works. "Abbrechen",
// Escape and the close box only raise the cancel flag, which the operation
// reads with CheckCancelButton; the window stays until the operation ends
// it.
//
// The position is kept by the object itself, within the range between the
// two bounds (whichever is smaller is the lower end): SetPos and OffsetPos
// stop at the range, StepIt past an end starts again from the lower bound.
// Without an application object there is no window, but positions are
// still kept and returned.
#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace Ui {
class IDD_PROGRESS;
}

class CProgressDlg {
 public:
  // `captionId`: the string of the window's caption (505 for 0, which the
  // string table does not hold: an empty caption).
  explicit CProgressDlg(int captionId = 0);
  virtual ~CProgressDlg();
  CProgressDlg(const CProgressDlg&) = delete;
  CProgressDlg& operator=(const CProgressDlg&) = delete;

  // Shows the window over `parent`'s window, which is disabled when it was
  // enabled. False without an application object.
  bool Create(QWidget* parent = nullptr);
  // Re-enables what Create disabled, then closes the window.
  bool DestroyWindow();
  // Re-enables what Create disabled; the window stays.
  void ReEnableParent();

  void SetRange(int lower, int upper);
  // Returns the previous step.
  int SetStep(int step);
  // Each lets waiting events run first, then moves the position and returns
  // the position held before.
  int SetPos(int pos);
  int OffsetPos(int delta);
  int StepIt();
  void SetStatus(const char* text);
  // Lets waiting events run; true when "Abbrechen" was pressed since the
  // last check.
  bool CheckCancelButton();

  int GetPos() const { return m_nPos; }
  // The percentage shown ("25%").
  std::string GetPercentText() const { return m_strPercent; }
  // The window while it exists.
  QDialog* GetWindow() const { return m_pWnd.data(); }
  // What the cancel button, Escape and the close box do.
  void OnCancel() { m_bCancel = true; }

  // Runs the events waiting in the thread's queue.
  static void PumpMessages();

 private:
  int Lower() const;
  int Upper() const;
  // Moves to a new position (already within the range) and shows it.
  int MoveTo(long long pos);
  void UpdatePercent(int pos);
  void UpdateBar();

  int m_nCaptionId;
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nStep = 10;
  int m_nPos = 0;
  bool m_bCancel = false;
  int m_nPercent = -1;          // the percentage shown, -1 before the first move
  std::string m_strPercent = " 0 %";
  static constexpr int kFrameMs = 16;
  long long m_nShownFill = -1;  // the bar's filled pixels when it was last told
  QElapsedTimer m_BarShown;     // since then
  QPointer<QDialog> m_pWnd;
  std::unique_ptr<Ui::IDD_PROGRESS> m_pUi;
  QPointer<QWidget> m_pOwnerWnd;  // the owner Create disabled, or null
};
