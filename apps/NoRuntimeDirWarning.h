// A command-line run prints only its own lines. Such runs have no desktop
// session and so often no XDG_RUNTIME_DIR; Qt's start-up looks there for a
// sandbox marker and warns on the run's output that the variable is
// missing. That warning alone is dropped while the object lives; every
// other message goes where it went.
#pragma once

#include <QtGlobal>
#include <QString>

class NoRuntimeDirWarning {
 public:
  NoRuntimeDirWarning() { previous_ = qInstallMessageHandler(&Handle); }
  ~NoRuntimeDirWarning() { qInstallMessageHandler(previous_); }
  NoRuntimeDirWarning(const NoRuntimeDirWarning&) = delete;
  NoRuntimeDirWarning& operator=(const NoRuntimeDirWarning&) = delete;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    previous_(type, context, text);
  }
  static inline QtMessageHandler previous_ = nullptr;
};
