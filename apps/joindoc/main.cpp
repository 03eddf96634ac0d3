// joindoc x.rtf [--bericht y.rtf]: the report viewer, a window showing the
// finished report, closed by Escape. Exit 0 the window was closed, 1 the
// report not read (missing, unreadable, no whole RTF) or no display to
// show it on, 2 wrong call.
#include <QApplication>
#include <QFileSystemWatcher>
#include <QShortcut>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "apps/CommandLine.h"
#include "apps/QtNoise.h"
#include "gui/framework/WindowPlace.h"
#include "platform/base/PathEdge.h"
#include "platform/richedit/RichTextBox.h"
#include "platform/rtfkit/RtfInput.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage = R"(Aufruf: joindoc BERICHT.rtf [--bericht ZIEL.rtf]
  zeigt den fertigen Bericht in einem Fenster, nur zum Lesen (braucht eine
  Anzeige); Escape schließt es. Wird der Bericht ersetzt, zeigt das
  Fenster den neuen; ist er fort, schließt es sich.

  --bericht ZIEL.rtf  BERICHT.rtf wartet auf das Speichern seiner Position,
              das ihn nach ZIEL.rtf legt: das Fenster trägt den Namen
              ZIEL.rtf und zeigt, sobald BERICHT.rtf fort ist, was dort
              liegt
  --help      dieser Text
  --version   die Version des Programms

Exit-Status: 0 das Fenster wurde geschlossen, 1 der Bericht nicht gelesen
(nicht vorhanden, nicht lesbar, keine RTF-Datei) oder keine Anzeige,
2 falscher Aufruf.
)";

// Which file a path names now: a rename moves the same file to another
// name, a save puts another file under the same name.
using FileId = std::pair<dev_t, ino_t>;
std::optional<FileId> IdOf(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// The window shows the report its title names: the file it read while
// that is there (a report waiting for its position's save), then what lies
// under the report's name: the same file once the save put it there, a
// report put there anew shown anew. With nothing there the window closes.
class Follower : public QObject {
 public:
  Follower(richedit::RichTextBox& view, fs::path shown, fs::path report)
      : m_View(view), m_Shown(std::move(shown)), m_Report(std::move(report)), m_Read(IdOf(m_Shown)) {
    QStringList folders;
    for (const fs::path& file : {m_Shown, m_Report})
      folders << QString::fromStdString((file.has_parent_path() ? file.parent_path() : fs::path(".")).string());
    folders.removeDuplicates();
    m_Watch.addPaths(folders);
    connect(&m_Watch, &QFileSystemWatcher::directoryChanged, this, [this] { Follow(); });
  }

 private:
  void Follow() {
    if (IdOf(m_Shown) == m_Read) return;
    m_Shown = m_Report;
    const std::optional<FileId> placed = IdOf(m_Report);
    if (placed && placed == m_Read) return;
    if (placed && m_View.LoadFile(m_Report)) {
      m_Read = placed;
      return;
    }
    m_View.close();
  }

  richedit::RichTextBox& m_View;
  fs::path m_Shown, m_Report;
  std::optional<FileId> m_Read;  // the file last read
  QFileSystemWatcher m_Watch;
};

}  // namespace

int main(int argc, char** argv) {
  // The call is read before Qt starts: help, the version and a wrong call
  // need no display.
  const pile::cli::Call call = pile::cli::Read(argc, argv, {{"--bericht", "Bericht"}});
  if (const auto settled = pile::cli::Settle(call, "joindoc", kUsage, {"Berichtsdatei"})) return *settled;
  // The report is checked first, as the converters check theirs: a file
  // that is missing or no report is named whether or not a window could
  // be shown.
  const std::string path = call.operands.front();
  std::string bytes;
  if (const std::string problem = rtf::ReadReport(path, bytes); !problem.empty()) {
    std::fprintf(stderr, "joindoc: %s\n", problem.c_str());
    return 1;
  }
  if (const std::string missing = pile::cli::DisplayMissing(); !missing.empty()) {
    std::fprintf(stderr, "joindoc: braucht eine Anzeige: %s\n", missing.c_str());
    return 1;
  }
  // The desktop knows the window by the program's name, whatever name the
  // setting "Lister" started it under ("joindoc.exe").
  static char name[] = "joindoc";
  argv[0] = name;
  QCoreApplication::setApplicationName(QString::fromLatin1(name));
  const QtNoise quiet(name);
  QApplication app(argc, argv);
  QApplication::setWindowIcon(pile::dialogs::ProgramIcon());
  richedit::RichTextBox view;
  // Named after the report, also while it waits in a file of another name;
  // followed from the file read on.
  const std::string* target = call.Option("--bericht");
  const fs::path report = pile::FromStoredPath(target ? *target : path);
  Follower follower(view, pile::FromStoredPath(path), report);
  if (!view.LoadFile(pile::FromStoredPath(path))) {
    // Read a moment ago: another program took it away or changed it.
    std::string why = pile::ReadableFileProblem(pile::FromStoredPath(path));
    std::fprintf(stderr, "joindoc: '%s': %s\n", path.c_str(), why.empty() ? "nicht lesbar" : why.c_str());
    return 1;
  }
  view.setWindowTitle(QString::fromStdString(report.filename().string()) + QStringLiteral(" – Ergebnisdokument"));
  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), &view);
  QObject::connect(close, &QShortcut::activated, &view, &QWidget::close);
  // A page's width, as tall as the screen takes it.
  pile::dialogs::FitOnScreen(&view, QSize(860, 1000));
  view.show();
  return app.exec();
}
