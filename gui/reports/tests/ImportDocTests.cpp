// The report import from other positions and the building blocks, driven
// on their own over a report control with fixture positions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <string>

#include "platform/choice/Choice.h"
#include "platform/choice/FileChoice.h"
#include "foundation/Folders.h"
#include "gui/framework/ModalScript.h"
#include "gui/reports/OleRichEditCtrl.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"
#include "gui/reports/eTXTDlgImportDoc.h"
#include "reports/eTXTSubData.h"

namespace fs = std::filesystem;
using pile::test::Choices;

namespace {

// Copies the shipped template into the common data folder. The Fixture needs it there before
// LoadDefaultTemplate, which otherwise raises a message box that these tests do not expect.
void InstallTemplate() {
  const fs::path source = pile::test::SourceDir() / ".." / ".." / "resources" / "Vorlagen" / "Freie Textvorlage.rtf";
  pile::test::WriteFile(fs::path(GetCommonDataDir()) / "Vorlagen" / "Freie Textvorlage.rtf",
                        pile::test::ReadFile(source));
}

std::string Report(const std::string& paragraphs) {
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 " + paragraphs + "}";
}

const std::string kThree = Report("Erster Absatz\\par Zweiter Absatz\\par Dritter Absatz\\par ");

// A position document with its report; `old` writes the old report
// module's form (the report on "input").
fs::path Position(const fs::path& path, const std::string& rtf, bool old = false, bool withReport = true) {
  fs::create_directories(path.parent_path());
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  const TD_HANDLE input = TREEDOC_AddChildElement(root, "input");
  // The old form differs in two ways: the root carries progname and version, and rtfData and
  // importValues sit on "input" itself instead of on a child "eTXT".
  if (old) {
    TREEDOC_SetString(root, "progname", "eTXT");
    TREEDOC_SetDouble(root, "version", 2.0);
  }
  if (withReport) {
    const TD_HANDLE report = old ? input : TREEDOC_AddChildElement(input, "eTXT");
    TREEDOC_SetBinData(report, "rtfData", static_cast<int>(rtf.size()), rtf.data(), 0);
    TREEDOC_AddChildElement(report, "importValues");
  }
  // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void and this
  // one returns the path.
  EXPECT_EQ(TREEDOC_SaveDocAs(doc, path.string().c_str()), 1);
  TREEDOC_CloseDoc(doc);
  return path;
}

struct Fixture {
  // Declared before the control, which takes it as parent. Members go in reverse order, so the
  // control is gone before the host could delete it as a child.
  QWidget host;
  COleRichEditCtrl ctrl{&host};
  Fixture() {
    InstallTemplate();
    ctrl.LoadDefaultTemplate();
  }
};

CeTXTDlgImportDoc* Dlg(QWidget* w) { return static_cast<CeTXTDlgImportDoc*>(w); }

// Chooses the file as a user does, lets the preview follow.
void Choose(QWidget* w, const fs::path& file) {
  // Typed into the name box, as the list fills on its own.
  auto* name = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(file.filename().string()));
  // The name box gets the bare file name; the handler gets the full path, from which the preview
  // is loaded.
  Dlg(w)->OnFileNameChange(QString::fromStdString(file.string()));
  QApplication::processEvents();
}

TEST(ImportDocumentTest, AMarkInThePreviewImportsOnlyThatPart) {
  Fixture f;
  const fs::path project = pile::test::TempBase() / "projekt";
  const fs::path pos = Position(project / "Pos 1.kvx", kThree);
  bool asked = false;
  ModalScript script;
  // The step is registered before InsertDocument is called, since the dialog opens inside that
  // call and the step fills and closes it there.
  script.Expect("CeTXTDlgImportDoc", [&](QWidget* w) {
    EXPECT_EQ(Dlg(w)->directory().absolutePath().toStdString(), project.string());
    Choose(w, pos);
    EXPECT_NE(Dlg(w)->m_pPreview->GetText().find("Zweiter Absatz"), std::string::npos);
    // Positions count characters, with one for a paragraph break: 13 for "Erster Absatz", 1 for
    // the break and 14 for "Zweiter Absatz" make 28, so the third paragraph stays out.
    Dlg(w)->m_pPreview->SetSelection(0, 28);  // the first two paragraphs
    const std::string png = std::string(PILE_BINARY_DIR) + "/import_doc_preview.png";
    EXPECT_TRUE(w->grab().save(QString::fromStdString(png)));
    Dlg(w)->accept();
  });
  ASSERT_TRUE(InsertDocument(f.ctrl, 0, project.string(), [&](CeTXTSubData&) { asked = true; }, &f.host));
  // The parameter callback belongs to the import of a whole report; with a marked part it is not
  // called.
  EXPECT_FALSE(asked);
  const std::string text = f.ctrl.GetText();
  EXPECT_NE(text.find("Erster Absatz"), std::string::npos);
  EXPECT_NE(text.find("Zweiter Absatz"), std::string::npos);
  EXPECT_EQ(text.find("Dritter"), std::string::npos);
}

TEST(ImportDocumentTest, WithoutAMarkTheWholeReportComesWithItsInputParameters) {
  Fixture f;
  const fs::path project = pile::test::TempBase() / "projekt";
  // Covers two things at once: the extension in capitals and the old form, where the report is
  // read from "input".
  const fs::path pos = Position(project / "alt.KVX", kThree, true);
  int asked = 0;
  ModalScript script;
  script.Expect("CeTXTDlgImportDoc", [&](QWidget* w) {
    Choose(w, pos);
    EXPECT_NE(Dlg(w)->m_pPreview->GetText().find("Dritter Absatz"), std::string::npos);
    Dlg(w)->accept();
  });
  const auto parameters = [&](CeTXTSubData& report) {
    ++asked;
    // The imported report reads no owner, so its taken-over values stay out.
    EXPECT_EQ(report.GetOwner(), nullptr);
    // Replaces the report's text inside the callback. That this text later stands in the control
    // shows that the callback runs before the insertion and that its changes are used.
    report.GetRtfBuffer().SetText(Report("Eingesetzt a = 3.00 [m]\\par "), false);
  };
  ASSERT_TRUE(InsertDocument(f.ctrl, 0, project.string(), parameters, &f.host));
  EXPECT_EQ(asked, 1);
  EXPECT_NE(f.ctrl.GetText().find("Eingesetzt a = 3.00 [m]"), std::string::npos);
}

TEST(ImportDocumentTest, AFileOfAnotherKindShowsAnEmptyPreview) {
  Fixture f;
  CeTXTDlgImportDoc dlg;
  // The dialog is not run modally here, so its initialisation is called by hand before the preview
  // is used.
  dlg.OnInitDialog();
  const fs::path pos = Position(pile::test::TempBase() / "Pos.kvx", kThree);
  dlg.OnFileNameChange(QString::fromStdString(pos.string()));
  EXPECT_NE(dlg.m_pPreview->GetText().find("Erster"), std::string::npos);
  // The file holds the very word searched for, so a preview that simply showed its content, or
  // kept the former one, would fail the check.
  const fs::path other = pile::test::WriteFile(pile::test::TempBase() / "Pos.txt", "Erster");
  dlg.OnFileNameChange(QString::fromStdString(other.string()));
  EXPECT_EQ(dlg.m_pPreview->GetText().find("Erster"), std::string::npos);
  EXPECT_TRUE(dlg.m_pPreview->isReadOnly());
}

TEST(ImportDocumentTest, AFileWithoutReportInsertsNothingNotEvenTheClipboard) {
  Fixture f;
  // A known clipboard text makes both errors visible: its insertion into the report and its loss.
  QApplication::clipboard()->setText(QStringLiteral("Inhalt der Zwischenablage"));
  const fs::path project = pile::test::TempBase() / "projekt";
  const fs::path pos = Position(project / "leer.kvx", kThree, false, false);
  const std::string before = f.ctrl.GetText();
  ModalScript script;
  script.Expect("CeTXTDlgImportDoc", [&](QWidget* w) {
    Choose(w, pos);
    Dlg(w)->accept();
  });
  Choices().Expect("leer.kvx' enthält keinen Bericht.", pile::choice::IDOK);
  EXPECT_FALSE(InsertDocument(f.ctrl, 0, project.string(), {}, &f.host));
  EXPECT_EQ(f.ctrl.GetText(), before);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Inhalt der Zwischenablage"));
}

// Answers the file question with a preset path and keeps the question for later checks. An empty
// path would still count as an answer, since the optional holds a value.
struct PickFile : pile::choice::FileHandler {
  std::string path;
  pile::choice::FileQuestion asked;
  std::optional<std::string> AskFile(const pile::choice::FileQuestion& q) override {
    asked = q;
    return path;
  }
};

// SaveBuildingBlock needs this preset document and reports it as missing otherwise; its report has
// no text of its own.
void InstallPreset() {
  Position(fs::path(GetCommonDataDir()) / "Vorlagen" / "KV-eTXT Vorbelegung.kvx", Report(""));
}

TEST(BuildingBlockTest, SavedIntoTheLibraryItImportsLikeAnyPosition) {
  Fixture f;
  InstallPreset();
  CRtfBuffer b;
  b.SetText(Report("Baustein Zeile eins\\par Rest\\par "), false);
  f.ctrl.SetRtf(b, false);
  PickFile pick;
  const fs::path library = fs::path(GetCommonDataDir()) / "Vorlagen" / "KV-eTXT Bibliotheken";
  fs::create_directories(library);
  pick.path = (library / "Baustein").string();
  // The handler is a local object held by pointer, so the previous one has to be put back before
  // pick goes out of scope.
  pile::choice::FileHandler* previous = pile::choice::SetFileHandler(&pick);
  f.ctrl.SetSelection(0, 0);
  // An empty selection is refused: the user is told to mark a range and the result is false.
  Choices().Expect("Bitte zunächst den gewünschten Bereich markieren!", pile::choice::IDOK);
  EXPECT_FALSE(SaveBuildingBlock(f.ctrl));
  // Covers "Baustein Zeile eins" exactly: 8 + 1 + 5 + 1 + 4 = 19 characters, so "Rest" must not
  // reach the library.
  f.ctrl.SetSelection(0, 19);
  ASSERT_TRUE(SaveBuildingBlock(f.ctrl));
  pile::choice::SetFileHandler(previous);
  EXPECT_EQ(pick.asked.filter, "KV-FERMO Positionen|*.kvx||");
  const fs::path saved = library / "Baustein.kvx";
  ASSERT_TRUE(fs::exists(saved));

  Fixture g;
  ModalScript script;
  script.Expect("CeTXTDlgImportDoc", [&](QWidget* w) {
    EXPECT_EQ(Dlg(w)->directory().absolutePath().toStdString(), library.string());
    Choose(w, saved);
    Dlg(w)->accept();
  });
  ASSERT_TRUE(InsertDocument(g.ctrl, 2, "", {}, &g.host));
  EXPECT_NE(g.ctrl.GetText().find("Baustein Zeile eins"), std::string::npos);
  EXPECT_EQ(g.ctrl.GetText().find("Rest"), std::string::npos);
}

TEST(BuildingBlockTest, AMissingPresetOrAFailedSaveIsShown) {
  Fixture f;
  CRtfBuffer b;
  b.SetText(Report("Text\\par "), false);
  f.ctrl.SetRtf(b, false);
  f.ctrl.SetSelection(0, 4);
  PickFile pick;
  pick.path = (pile::test::TempBase() / "b.kvx").string();
  pile::choice::FileHandler* previous = pile::choice::SetFileHandler(&pick);
  Choices().Expect("KV-eTXT Vorbelegung.kvx' nicht gefunden!", pile::choice::IDOK);
  EXPECT_FALSE(SaveBuildingBlock(f.ctrl));
  EXPECT_FALSE(fs::exists(pick.path));
  InstallPreset();
  // A plain file stands where a folder would be needed, so a save below it has to fail.
  const fs::path blocker = pile::test::WriteFile(pile::test::TempBase() / "datei", "x");
  pick.path = (blocker / "b.kvx").string();
  Choices().Expect("kann nicht gespeichert werden", pile::choice::IDOK);
  EXPECT_FALSE(SaveBuildingBlock(f.ctrl));
  pile::choice::SetFileHandler(previous);
}

TEST(ImportDocumentTest, FoldersOfTheThreeCommands) {
  EXPECT_EQ(ImportFolder(0, "/projekte/a"), "/projekte/a");
  EXPECT_EQ(ImportFolder(1, ""), GetCommonDataDir() + "/Vorlagen/Anwendervorlagen");
  EXPECT_EQ(ImportFolder(2, ""), GetCommonDataDir() + "/Vorlagen/KV-eTXT Bibliotheken");
  QWidget host;
  COleRichEditCtrl ctrl(&host);
  // Command 3 is unknown, so the call returns false without opening a dialog; no script step is
  // set up for one.
  EXPECT_FALSE(InsertDocument(ctrl, 3, ""));
}

}  // namespace
