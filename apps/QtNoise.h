// A program prints only what its user should read. Qt says two things on
// standard error that concern nobody here: at start-up without a desktop
// session (no XDG_RUNTIME_DIR) that the variable is missing, and on the
// off-screen platform that it cannot hand windows' size hints to a window
// system it does not have. Those two warnings alone are dropped while the
// object lives; every other message goes where it went.
#pragma once

#include <QtGlobal>
#include <QString>

class QtNoise {
 public:
  QtNoise() { previous_ = qInstallMessageHandler(&Handle); }
  ~QtNoise() { qInstallMessageHandler(previous_); }
  QtNoise(const QtNoise&) = delete;
  QtNoise& operator=(const QtNoise&) = delete;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
                                 text == QLatin1String("This plugin does not support propagateSizeHints()")))
      return;
    if (previous_) previous_(type, context, text);
  }
  static inline QtMessageHandler previous_ = nullptr;
};
