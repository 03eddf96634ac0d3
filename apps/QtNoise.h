// A program prints only what its user should read. Qt says two things on
// standard error that concern nobody here: at start-up without a desktop
// session (no XDG_RUNTIME_DIR) that the variable is missing, and on the
// off-screen platform that it cannot hand windows' size hints to a window
// system it does not have. Those two warnings alone are dropped while the
// object lives; every other message goes where it went.
//
// A display that is named but cannot be reached makes Qt abort with an
// English text about reinstalling the application. With `program` given,
// the object says instead, in one German line, that the program needs a
// display that can be reached, and ends it with status 1.
#pragma once

#include <QtGlobal>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <string>

class QtNoise {
 public:
  explicit QtNoise(const char* program = nullptr) {
    program_ = program;
    previous_ = qInstallMessageHandler(&Handle);
  }
  ~QtNoise() {
    qInstallMessageHandler(previous_);
    program_ = nullptr;
  }
  QtNoise(const QtNoise&) = delete;
  QtNoise& operator=(const QtNoise&) = delete;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")) ||
                                 text == QLatin1String("This plugin does not support propagateSizeHints()")))
      return;
    if (program_ && NoDisplay(type, text)) return;
    if (previous_) previous_(type, context, text);
  }

  // Qt's messages of a platform that does not start: its notes are dropped,
  // its abort becomes the program's German line and status 1.
  static bool NoDisplay(QtMsgType type, const QString& text) {
    if (type == QtFatalMsg && text.contains(QLatin1String("no Qt platform plugin could be initialized"))) {
      std::string named;
      for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* v = std::getenv(name); v && *v)
          named += std::string(named.empty() ? "" : ", ") + name + "=" + v;
      std::fprintf(stderr, "%s: braucht eine Anzeige: keine erreichbar (%s)\n", program_, named.c_str());
      std::fflush(stderr);
      std::_Exit(1);
    }
    return text.startsWith(QLatin1String("could not connect to display")) ||
           text.startsWith(QLatin1String("Could not load the Qt platform plugin"));
  }

  static inline QtMessageHandler previous_ = nullptr;
  static inline const char* program_ = nullptr;
};
