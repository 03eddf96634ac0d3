// Showing and handing on finished reports: the rich-text view of the
// preview (through the window layer), the viewer, PDF and DOCX helper
// programs, printing; and the globals of the value import and the report
// editor.
//
// Helper programs lie below the program folder ("JoinPdf.exe" is prog/JoinPdf)
// and get argument vectors, never a command line; a program that cannot be
// started is reported by the process layer with its name. A file that
// cannot be read gives the messages of the old module:
// "Fehler beim Öffnen der Datei <path>", or for printing
// "Datei '<path>' nicht gefunden!".
#pragma once
#include <string>
#include <vector>

class CRichText;  // the report view of the window layer (gui/reports/)

// By "formatOutput" (0 the viewer of the setting "Lister", 1 PDF, 2 DOCX,
// else nothing) and "bPDF_Open"; a path holding "gesamtdokument" in any
// case always goes to the viewer. Programs are not waited for. `report`:
// the report's own file, where `path` is a file that holds it until its
// position is saved (empty: `path` is the report); our viewer is told, so
// that it shows the report under its name and follows it there, and
// messages name it. Such a report is made into a PDF or DOCX under its own
// name in a private folder (kept until the program ends) and opened from
// there: nothing is written beside a position not yet saved. A PDF to be
// kept without opening is therefore not made: a message says so.
void OpenOutputDocument(const std::string& path, const std::string& report = {});

// The file printed: made into a PDF in a folder of its own (JoinPdf), that
// handed to "lp"; the folder goes when lp ends. `report` as with
// OpenOutputDocument: the name messages give.
void PrintFile(const std::string& path, const std::string& report = {});

// JoinDocx on the file, not waited for.
void OpenWithDocxJoiner(const std::string& path);

// JoinPdf on the file, waited for; with `bOpen` the PDF (the path without
// its last four characters + ".pdf") opened with the desktop's opener.
// Failures are logged and shown.
void OutputAsPdf(const std::string& path, bool bOpen);

// The rich-text view: loads an RTF file / shows a plain text. The view
// belongs to the window layer, which registers the implementation; until
// then these do nothing.
void LoadRichTextFile(void* view, const std::string& fileName);
void SetRichTextViewText(void* view, const std::string& text);

namespace pile {

// What the window layer implements for the report views.
class RichTextWindows {
 public:
  virtual ~RichTextWindows() = default;
  virtual void LoadRichTextFile(void* view, const std::string& fileName) = 0;
  virtual void SetText(void* view, const std::string& text) = 0;
};

// Registers the implementation (not owned; nullptr for none); returns the
// previous one.
RichTextWindows* SetRichTextWindows(RichTextWindows* windows);

}  // namespace pile

// The last source position and value path of the value-import dialogs.
extern std::string g_LastImportPos;
extern std::string g_LastImportValuePath;
// The names of the Greek letters of the Symbol font (filled by
// CeTXTRichEditRtf::InitCharTables).
extern std::vector<std::string> g_SymbolNames;
