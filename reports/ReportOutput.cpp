// Showing and handing on finished reports; the globals of the value import
// and the report editor.
#include "reports/ReportOutput.h"
#include "platform/base/Installed.h"

#include <fmt/printf.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/base/AtomicFile.h"
#include "platform/base/TempFolder.h"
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

// JoinPdf on an RTF file, waited for; false (logged and shown, naming
// `named`, the report as the engineer knows it) when no PDF came of it.
bool MakePdf(const std::string& rtfPath, const std::string& named) {
  const std::vector<std::string> argv = {Helper("JoinPdf.exe"), Native(rtfPath)};
  const bool found = !pile::process::FindProgram(argv[0]).empty();
  const int rc = pile::ExecAndWait(argv);  // a program that cannot start is reported there
  if (!found) {
    pile::choice::Log("JoinPdf nicht gefunden");
    return false;
  }
  std::error_code ec;
  if (rc != 0 || !fs::is_regular_file(pile::FromStoredPath(PdfOf(rtfPath)), ec)) {
    Message(fmt::sprintf("Die PDF-Datei zu '%s' wurde nicht erzeugt (JoinPdf: %d).", named, rc),
            pile::choice::MB_ICONWARNING);
    return false;
  }
  return true;
}

// The PDF of an RTF file, opened with `bOpen`; messages name `named`.
void OutputAsPdfNamed(const std::string& rtfPath, bool bOpen, const std::string& named) {
  try {
    if (!MakePdf(rtfPath, named) || !bOpen) return;
    const std::string pdf = PdfOf(rtfPath);
    if (const int error = pile::process::OpenWithShell(pile::FromStoredPath(pdf)); error != 0) {
      const std::string what =
          named == rtfPath ? Native(pdf) : fmt::sprintf("Die PDF-Datei zu '%s' kann nicht geöffnet werden", named);
      Message(what + ":\n" + pile::process::ErrorText(error), pile::choice::MB_ICONWARNING);
    }
  } catch (const std::exception& e) {
    Message(fmt::sprintf("PDF-Ausgabe von '%s' fehlgeschlagen: %s", named, e.what()), pile::choice::MB_ICONWARNING);
  }
}

// A copy of a report that waits for its position's save, under the
// report's own name in a private folder: what the helper programs make of
// it is named after the report and lies nowhere near the position. The
// folders stay until the program ends, since the PDF or DOCX made there is
// read by programs that are not waited for.
std::optional<fs::path> CopyUnderOwnName(const std::string& waiting, const std::string& report) {
  static std::vector<std::unique_ptr<pile::TempFolder>> kept;
  auto folder = std::make_unique<pile::TempFolder>();
  const fs::path copy = folder->File(pile::FromStoredPath(report).filename().string());
  std::string bytes;
  if (!pile::ReadFileBytes(pile::FromStoredPath(waiting), bytes)) {
    CannotOpen(report);
    return std::nullopt;
  }
  errno = 0;
  if (!folder->Valid() || !pile::WriteFileAtomic(copy, bytes, pile::Durability::NoSync)) {
    const int error = folder->Valid() ? errno : folder->ErrorCode();
    Message(fmt::sprintf("Das Ergebnisdokument zu '%s' kann im temporären Ordner %s nicht angelegt werden: %s", report,
                         folder->Base().string(),
                         error == 0 ? std::string("nicht geschrieben") : pile::process::ErrorText(error)),
            pile::choice::MB_ICONWARNING);
    return std::nullopt;
  }
  kept.push_back(std::move(folder));
  return copy;
}

}  // namespace

void OpenOutputDocument(const std::string& path, const std::string& report) {
  // A report that waits for its position's save is named as itself.
  const bool waits = !report.empty() && report != path;
  const std::string& named = waits ? report : path;
  if (!Readable(path)) {
    CannotOpen(named);
    return;
  }
  int format = 0, openPdf = 0;
  g_RegSettings().GetInt("", "formatOutput", &format, 0);
  g_RegSettings().GetInt("", "bPDF_Open", &openPdf, 0);
  std::string lower = named;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // A joined complete document is always shown in the viewer.
  if (lower.find("gesamtdokument") != std::string::npos) format = openPdf = 0;
  switch (format) {
    case 0: {
      const std::string& viewer = g_RegSettings().GetViewerProgram();
      std::vector<std::string> argv{viewer, Native(path)};
      // Another program of the setting "Lister" knows no such option.
      if (waits && pile::FromStoredPath(viewer).stem() == "joindoc")
        argv.insert(argv.end(), {"--bericht", Native(report)});
      pile::ExecNoWait(argv);
      break;
    }
    case 1:
      if (!waits) {
        OutputAsPdf(path, openPdf != 0);
      } else if (openPdf == 0) {
        // A PDF kept beside a position not yet saved would belong to no
        // saved report (and may not match the one the save puts there).
        Message(fmt::sprintf(
            "Der Bericht '%s' wird erst mit der Position gespeichert (OK oder Speichern). Eine PDF-Datei daraus "
            "wird daher jetzt nicht neben die Position geschrieben: bitte erzeugen Sie das Ergebnisdokument nach "
            "dem Speichern erneut.",
            report));
      } else if (const std::optional<fs::path> copy = CopyUnderOwnName(path, report)) {
        OutputAsPdfNamed(pile::PathText(*copy), true, report);
      }
      break;
    case 2:
      if (!waits) {
        OpenWithDocxJoiner(path);
      } else if (const std::optional<fs::path> copy = CopyUnderOwnName(path, report)) {
        OpenWithDocxJoiner(pile::PathText(*copy));  // which opens the DOCX made beside the copy
      }
      break;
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
  OutputAsPdfNamed(path, bOpen, path);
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

void PrintFile(const std::string& path, const std::string& report) {
  const std::string& named = report.empty() ? path : report;
  if (!Readable(path)) {
    Message(fmt::sprintf("Datei '%s' nicht gefunden!", named));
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
    Message("Druck von " + named + ": kein temporärer Ordner", pile::choice::MB_ICONWARNING);
    return;
  }
  const fs::path copy = fs::path(folder) / "Ausgabe.rtf";
  std::string bytes;
  const bool made = pile::ReadFileBytes(pile::FromStoredPath(path), bytes) &&
                    pile::WriteFileAtomic(copy, bytes, pile::Durability::NoSync) && MakePdf(copy.string(), named);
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
