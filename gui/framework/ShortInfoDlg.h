// CShortInfoDlg: a modal information box that closes itself (as with OK)
// after its display time; a time of 0 or less keeps it until OK. The
// choice service's self-closing information ("CShortInfoDlg") is shown with
// it. Its timer goes through the dialogs' timer source.
#pragma once
#include <QObject>
#include <functional>
#include <string>

#include "gui/framework/DlgBase.h"
#include "ui_short_info_508.h"

namespace pile::dialogs {

// Where dialog timers come from: a Qt timer in the program; tests install a
// source that records the requests and fires them on demand.
class TimerSource {
 public:
  virtual ~TimerSource() = default;
  // A repeating timer `id` of `ms` milliseconds that calls fire(id) until it
  // is killed or `owner` goes.
  virtual void SetTimer(QObject* owner, int id, int ms, std::function<void(int)> fire) = 0;
  virtual void KillTimer(QObject* owner, int id) = 0;
};

// Installs the source (not owned; null for Qt's timers); returns the
// previous one.
TimerSource* SetTimerSource(TimerSource* source);
TimerSource& CurrentTimerSource();

}  // namespace pile::dialogs

class CShortInfoDlg : public CDlgBase {
  Q_OBJECT

 public:
  static constexpr int kTimerId = 4660;

  explicit CShortInfoDlg(QWidget* parent = nullptr);
  ~CShortInfoDlg() override;
  const char* RuntimeClassName() const override { return "CShortInfoDlg"; }
  void SetData(CBaseData*) override {}
  // A run without a user answers as the box would after its time.
  int NonInteractiveAnswer() const override;

  void SetText(const std::string& text, int milliseconds);
  bool OnInitDialog() override;
  void OnTimer(int id);
  void done(int code) override;

  Ui::IDD_SHORT_INFO ui;
  std::string m_strText;
  int m_nTimeMs = 1000;
  int m_nTimerId = kTimerId;

 private:
  bool m_bTimer = false;
};
