// Showing and handing on finished reports; the globals of the value import
// and the report editor.
#include "reports/ReportOutput.h"
#include "platform/base/Installed.h"

#include <fmt/printf.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/base/AtomicFile.h"
#include "platform/choice/Choice.h"
#include "platform/base/Env.h"
#include "foundation/ExecProg.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"
#include "foundation/Settings.h"

std::string g_LastImportPos;
std::string g_LastImportValuePath;

namespace fs = std::filesystem;

namespace pile {

RichTextWindows* SetRichTextWindows(RichTextWindows* windows) { return Installed<RichTextWindows>::Set(windows); }

}  // namespace pile

namespace {

bool Readable(const std::string& path) {
  const int fd = pile::OpenRegularFileForReading(pile::FromStoredPath(path));
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void Message(const std::string& text, unsigned icon = pile::choice::MB_ICONINFORMATION) {
  pile::choice::Log(text);
  pile::choice::MessageBox(text, "", pile::choice::MB_OK | icon);
}

void CannotOpen(const std::string& path) { Message("Fehler beim Öffnen der Datei " + path); }

// A helper program of ours: its path below the program folder.
std::string Helper(const char* name) { return (pile::env::ProgramDir() / name).string(); }

std::string Native(const std::string& path) { return pile::PathText(pile::FromStoredPath(path)); }

// The path without its last four characters + ".pdf" (a short path leaves
// nothing before ".pdf").
std::string PdfOf(const std::string& path) { return (path.size() >= 4 ? path.substr(0, path.size() - 4) : "") + ".pdf"; }

// JoinPdf on an RTF file, waited for; false (logged and shown) when no PDF
// came of it.
bool MakePdf(const std::string& rtfPath) {
  const std::vector<std::string> argv = {Helper("JoinPdf.exe"), Native(rtfPath)};
  const bool found = !pile::process::FindProgram(argv[0]).empty();
  const int rc = pile::ExecAndWait(argv);  // a program that cannot start is reported there
  if (!found) {
    pile::choice::Log("JoinPdf nicht gefunden");
    return false;
  }
  std::error_code ec;
  if (rc != 0 || !fs::is_regular_file(pile::FromStoredPath(PdfOf(rtfPath)), ec)) {
    Message(fmt::sprintf("Die PDF-Datei zu '%s' wurde nicht erzeugt (JoinPdf: %d).", rtfPath, rc),
            pile::choice::MB_ICONWARNING);
    return false;
  }
  return true;
}

}  // namespace

void OpenOutputDocument(const std::string& path, const std::string& report) {
  if (!Readable(path)) {
    CannotOpen(path);
    return;
  }
  int format = 0, openPdf = 0;
  g_RegSettings().GetInt("", "formatOutput", &format, 0);
  g_RegSettings().GetInt("", "bPDF_Open", &openPdf, 0);
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // A joined complete document is always shown in the viewer.
  if (lower.find("gesamtdokument") != std::string::npos) format = openPdf = 0;
  switch (format) {
    case 0: {
      const std::string& viewer = g_RegSettings().GetViewerProgram();
      std::vector<std::string> argv{viewer, Native(path)};
      // Another program of the setting "Lister" knows no such option.
      if (!report.empty() && report != path && pile::FromStoredPath(viewer).stem() == "joindoc")
        argv.insert(argv.end(), {"--bericht", Native(report)});
      pile::ExecNoWait(argv);
      break;
    }
    case 1: OutputAsPdf(path, openPdf != 0); break;
    case 2: OpenWithDocxJoiner(path); break;
    default: break;
  }
}

void OpenWithDocxJoiner(const std::string& path) {
  if (!Readable(path)) {
    CannotOpen(path);
    return;
  }
  pile::ExecNoWait({Helper("JoinDocx.exe"), Native(path)});
}

void OutputAsPdf(const std::string& path, bool bOpen) {
  if (!Readable(path)) {
    CannotOpen(path);
    return;
  }
  try {
    if (!MakePdf(path) || !bOpen) return;
    const std::string pdf = PdfOf(path);
    if (const int error = pile::process::OpenWithShell(pile::FromStoredPath(pdf)); error != 0)
      Message(Native(pdf) + ":\n" + pile::process::ErrorText(error), pile::choice::MB_ICONWARNING);
  } catch (const std::exception& e) {
    Message(fmt::sprintf("PDF-Ausgabe von '%s' fehlgeschlagen: %s", path, e.what()), pile::choice::MB_ICONWARNING);
  }
}

namespace {

// Said for a machine without a print system and for one whose print
// system has no printer to print on: to the user both mean the same.
void NoPrinter(const std::string& why) {
  const std::string text =
      "Die Ausgabe kann nicht gedruckt werden: es ist kein Drucker eingerichtet oder kein Drucksystem vorhanden "
      "(Druckbefehl „lp“). Bitte richten Sie einen Standarddrucker ein und drucken Sie dann erneut." +
      (why.empty() ? std::string() : "\n\nMeldung des Systems: " + why);
  pile::choice::Log(text);
  pile::choice::MessageBox(text, "Drucken", pile::choice::MB_OK | pile::choice::MB_ICONWARNING);
}

}  // namespace

void PrintFile(const std::string& path) {
  if (!Readable(path)) {
    Message(fmt::sprintf("Datei '%s' nicht gefunden!", path));
    return;
  }
  if (int error = 0; pile::process::FindProgram("lp", &error).empty()) {
    NoPrinter(pile::process::ErrorText(error));
    return;
  }
  // A private folder: no file of the user's is made or overwritten.
  std::error_code ec;
  std::string folder = (fs::temp_directory_path(ec) / "pile-print-XXXXXX").string();
  if (ec || !::mkdtemp(folder.data())) {
    Message("Druck von " + path + ": kein temporärer Ordner", pile::choice::MB_ICONWARNING);
    return;
  }
  const fs::path copy = fs::path(folder) / "Ausgabe.rtf";
  std::string bytes;
  const bool made = pile::ReadFileBytes(pile::FromStoredPath(path), bytes) &&
                    pile::WriteFileAtomic(copy, bytes, pile::Durability::NoSync) && MakePdf(copy.string());
  const pile::process::Started lp = made ? pile::process::Start({"lp", (fs::path(folder) / "Ausgabe.pdf").string()})
                                         : pile::process::Started{};
  if (made && !lp) NoPrinter(pile::process::ErrorText(lp.error));
  if (!lp) {
    fs::remove_all(folder, ec);
    return;
  }
  // lp hands the file to the print system at once; it fails when that has
  // no printer to print on (it says why on its error output).
  if (const std::optional<int> code = pile::process::WaitFor(lp.pid, 10000)) {
    fs::remove_all(folder, ec);
    if (*code != 0) NoPrinter("");
    return;
  }
  // The folder goes when lp has taken the file.
  std::thread([pid = lp.pid, folder] {
    pile::process::Wait(pid);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }).detach();
}

void LoadRichTextFile(void* view, const std::string& fileName) {
  if (auto* w = pile::Installed<pile::RichTextWindows>::Get()) w->LoadRichTextFile(view, fileName);
}

void SetRichTextViewText(void* view, const std::string& text) {
  if (auto* w = pile::Installed<pile::RichTextWindows>::Get()) w->SetText(view, text);
}
