// CeTXTDlgImportDoc: the file dialog of the report import ("Importieren"),
// with a read-only preview of the chosen position's report below the file
// list. The engineer may mark a part of the preview; without a mark the
// whole report is taken, after its input parameters were asked for.
//
// The text to insert is handed to the editor directly (never through the
// system clipboard), and only what this run read: a file without a report
// gives nothing to insert.
#pragma once
#include <QFileDialog>
#include <functional>
#include <string>

class COleRichEditCtrl;
class CeTXTSubData;
class CeTXTSubDlg;

class CeTXTDlgImportDoc : public QFileDialog {
  Q_OBJECT

 public:
  // Lets the engineer enter the input parameters of the imported report
  // (the editor's ApplyInputParameters with flag 1).
  using InputParameters = std::function<void(CeTXTSubData& report)>;

  explicit CeTXTDlgImportDoc(QWidget* parent = nullptr);
  ~CeTXTDlgImportDoc() override;

  void OnInitDialog();
  void OnFileNameChange(const QString& path);
  // The confirmed file: the text to insert is read; true to close.
  bool OnFileNameOK();
  void accept() override;

  // The report element of a position document: "input" -> "eTXT", or
  // "input" itself for the old report module (progname "eTXT", version
  // below 2.099); 0 when there is none.
  static unsigned FindReport(unsigned doc);

  std::string m_strPath;
  COleRichEditCtrl* m_pPreview = nullptr;  // owned by the dialog's widgets
  CeTXTSubDlg* m_pEditor = nullptr;        // not owned
  InputParameters m_InputParameters;
  // The file chosen: the dialog's selection, else the one shown last.
  std::string ChosenFile() const;
  // What OK leaves for the editor: RTF, empty when nothing is to be inserted.
  std::string m_strImported;

 private:
  std::string m_strCurrent;  // the file the preview shows
};

// Command "Einfügen \Dokument\...": folder 0 the project folder (the folder
// of the position's document), 1 the user templates, 2 the libraries below
// the common data folder's "Vorlagen". The chosen report, or its marked
// part, goes in at the caret. True when something was inserted.
bool InsertDocument(COleRichEditCtrl& ctrl, int folder, const std::string& projectFolder,
                    const CeTXTDlgImportDoc::InputParameters& inputParameters = {}, QWidget* parent = nullptr);
// Command "Als Baustein speichern": the selection as the report of a new
// position made from the report module's preset document. The editor
// stores its text into the report data before. True when saved.
bool SaveBuildingBlock(COleRichEditCtrl& ctrl, QWidget* parent = nullptr);
// The folder of each insert command.
std::string ImportFolder(int folder, const std::string& projectFolder);
