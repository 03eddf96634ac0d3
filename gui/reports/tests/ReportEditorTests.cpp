// The report editor window: transfer of the text, the bars and boxes that
// follow the caret's format, the keys, the context and insert menus, the
// calculation with its load take-over, the take-over protocol, the
// formula overview and the input values.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/choice/Choice.h"
#include "foundation/Folders.h"
#include "gui/reports/DlgVarDef.h"
#include "gui/reports/eTXTDlgSymbol.h"
#include "gui/reports/FormulaDlg.h"
#include "gui/framework/ModalScript.h"
#include "gui/reports/tests/ReportTestPosition.h"
#include "foundation/Settings.h"
#include "testsupport/TestSupport.h"
#include "gui/reports/VarDefGrid.h"
#include "reports/ValueImport.h"
#include "reports/eTXTSubData.h"
#include "gui/reports/eTXTSubDlg.h"
#include "gui/reports/etxt_ids.h"
#include "gui/framework/framework_ids.h"

namespace {

namespace fs = std::filesystem;
using namespace pile::test;

const std::string kHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}\\pard\\f0\\fs20 ";

// An editor on a position of a project, shown at 1000 x 700.
struct Editor {
  // Builds the editor in a fixed order: report text first, then the dialog with its data, the
  // windows, and last TransferData(false), which loads and calculates the report.
  explicit Editor(const std::string& body = {}) : pos(TempBase() / "Projekt" / "Haus.kvx") {
    RegisterTestModule();
    if (!body.empty()) SetReport(body);
    dlg = new CeTXTSubDlg;
    dlg->SetData(&pos);
    dlg->Create(IDD_ETXT_SUBDLG, &host);
    host.resize(1000, 700);
    dlg->setGeometry(0, 0, 1000, 700);
    host.show();
    dlg->show();
    dlg->TransferData(false);
  }
  // Changes the report in the position alone; the control shows it after the next
  // TransferData(false). The added brace closes the group that kHead opens.
  void SetReport(const std::string& body) {
    const std::string text = kHead + body + "}";
    // AddBlock appends, so the old block has to go first or the report would hold both.
    pos.m_eTxtData.GetRtfBuffer().RemoveAll();
    pos.m_eTxtData.GetRtfBuffer().AddBlock(text.data(), static_cast<int>(text.size()));
  }
  std::string Text() { return dlg->Control()->GetText(); }
  // Reads the whole document, not the selection. GetRtf leaves exactly one block, so block 0 is
  // the complete text, copied out before the local buffer goes.
  std::string Rtf() {
    CRtfBuffer b;
    dlg->Control()->GetRtf(b, false);
    return std::string(b.Text(0));
  }
  CeTXTRichEditCtrl* Ctrl() { return dlg->Control(); }

  // Declared before the host and so destroyed after it: the dialog, a child of the host, signs off
  // from the report in its destructor and needs the position alive.
  ReportPosition pos;
  QWidget host;
  CeTXTSubDlg* dlg = nullptr;
};

CImportData::ImpVal Value(const std::string& path, const std::string& name, double v, const std::string& unit) {
  CImportData::ImpVal value;
  value.varPath = path;
  value.varName = name;
  value.value = v;
  value.unit = unit;
  return value;
}

TEST(ReportEditorTest, EmptyFlagFollowsTheText) {
  Editor e;
  e.dlg->TransferData(true);
  EXPECT_EQ(e.pos.m_eTxtData.IsEmpty(), 1);
  e.Ctrl()->SetSelection(0, 0);
  e.Ctrl()->ReplaceSelection("x");
  e.dlg->TransferData(true);
  EXPECT_EQ(e.pos.m_eTxtData.IsEmpty(), 0);
}

// The editor writes the text in bytes of its own: the report, part of the
// position's input, takes them only where the text differs from the one
// loaded or last stored, so a visit leaves the position as it was.
TEST(ReportEditorTest, TheReportTakesTheTextOnlyWhereItChanged) {
  // Calculated already: loaded, calculated again and stored, it stays.
  const std::string body = "Bemessung\\par \\cf2 b = 2*2 = 4.00 [m]\\cf1\\par ";
  Editor e(body);
  const auto stored = [&e] { return std::string(e.pos.m_eTxtData.GetRtfBuffer().RtfText()); };
  // Makes the later comparison meaningful: the control writes the same text in other bytes, so an
  // unconditional store would be noticed.
  ASSERT_NE(e.Rtf(), kHead + body + "}");
  e.dlg->TransferData(true);
  e.dlg->CalculateDocument();
  e.dlg->TransferData(false);
  e.dlg->TransferData(true);
  EXPECT_EQ(stored(), kHead + body + "}");
  // A letter typed, and taken back, is stored each time.
  for (const char* typed : {"x", ""}) {
    // First pass: an empty range at 0, where "x" is inserted. Second pass: the range 0 to 1 holds
    // that "x", and the empty replacement removes it.
    e.Ctrl()->SetSelection(0, *typed ? 0 : 1);
    e.Ctrl()->ReplaceSelection(typed);
    e.dlg->TransferData(true);
    EXPECT_EQ(stored(), e.Rtf());
    EXPECT_EQ(e.Text().find("xBemessung") != std::string::npos, *typed != 0) << e.Text();
  }
  // A value its formula no longer gives: the load stores the text
  // calculated. Calculated again as a run does, and shown again, it stays
  // as stored, though the position's variables hold those of its end (the
  // second "a").
  e.SetReport("\\cf2 a = 1.00 [m]\\par b = a*2 = 0.00 [m]\\par a = 3.00 [m]\\cf1\\par ");
  e.dlg->TransferData(false);
  EXPECT_EQ(stored(), e.Rtf());
  CeTXTSubData& report = e.pos.m_eTxtData;
  ASSERT_EQ(report.Calculate(&report.GetRtfBuffer(), CeTXTRichEditRtf::kFormulaColor, &report, -1), 0);
  const std::string calculated = stored();
  // The formula takes the "a" above it: 1.00 * 2 = 2.00. With the last "a" of 3.00, left in the
  // position's variables, the result would be 6.00.
  EXPECT_NE(calculated.find("b = a*2 = 2.00 [m]"), std::string::npos) << calculated;
  e.dlg->TransferData(false);
  e.dlg->TransferData(true);
  EXPECT_EQ(stored(), calculated);
}

TEST(ReportEditorTest, CalculateDocumentFillsTheResults) {
  // The result in the text is 0.00. No call to CalculateDocument is needed, since the load in the
  // constructor calculates: 2.50 * 2 = 5.00.
  Editor e("$FC2$a = 2.50 [m]$FC0$\\par $FC2$b = a*2 = 0.00 [m]$FC0$\\par ");
  EXPECT_NE(e.Text().find("b = a*2 = 5.00 [m]"), std::string::npos) << e.Text();
  // The report's results are variables of the position.
  ASSERT_NE(e.pos.m_Parser.FindVariable("b"), nullptr);
  EXPECT_DOUBLE_EQ(e.pos.m_Parser.FindVariable("b")->value, 5.0);
}

TEST(ReportEditorTest, TheCalculationShowsItsStepsOverADisabledEditor) {
  Editor e("$FC2$a = 2.50 [m]$FC0$\\par $FC2$b = a*2 = 0.00 [m]$FC0$\\par ");
  e.SetReport("$FC2$a = 3.00 [m]$FC0$\\par $FC2$b = a*2 = 0.00 [m]$FC0$\\par ");
  e.dlg->TransferData(false);
  // Looks at the windows whenever the calculation lets events run.
  std::vector<int> steps;
  // Starts true and is and-ed with what is seen, so one enabled editor during the calculation
  // turns it false for good. The check of the steps ensures that something was seen at all.
  bool editorDisabled = true;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->windowTitle() != QStringLiteral("Berechne aktuelles Dokument")) continue;
      // The share in per cent follows every step (the bar at most once a frame).
      if (auto* bar = w->findChild<QProgressBar*>()) {
        // Four steps, so one step is 25 per cent; the list compared at the end must hold 0, 25, 50
        // and 75 once each.
        EXPECT_EQ(bar->maximum(), 4);
      }
      if (auto* percent = w->findChild<QLabel*>(QStringLiteral("IDC_PROGRESS_PERCENT")))
        steps.push_back(percent->text().chopped(1).toInt());
      editorDisabled = editorDisabled && !e.dlg->window()->isEnabled();
    }
  });
  // An interval of 0 fires whenever events are processed. CalculateDocument returns when it is
  // done, so the looks in between come from the events it lets run itself.
  watch.start(0);
  e.dlg->CalculateDocument();
  watch.stop();
  // Seen before each step is taken; the last is taken as the window goes.
  EXPECT_EQ(steps, (std::vector<int>{0, 25, 50, 75}));
  EXPECT_TRUE(editorDisabled);
  // Afterwards the window is gone, the editor takes input and shows the results.
  EXPECT_TRUE(e.dlg->window()->isEnabled());
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible() && w->windowTitle() == QStringLiteral("Berechne aktuelles Dokument"));
  EXPECT_NE(e.Text().find("b = a*2 = 6.00 [m]"), std::string::npos) << e.Text();
}

TEST(ReportEditorTest, ToolbarFollowsTheSelection) {
  Editor e("plain {\\b fett} {\\fs40 gross}\\par \\qc Mitte\\par ");
  // Positions count from 0: "plain" is 0 to 5, "fett" 6 to 10, "gross" 11 to 16, and "Mitte"
  // begins at 17 after the break. The cases share one editor and build on each other: over mixed
  // bold the button keeps the state of the case before.
  struct Case {
    long start, end;
    bool bold;
    const char* height;
    int alignment;
  } cases[] = {
      {6, 10, true, "10", 0},   // "fett"
      {0, 5, false, "10", 0},   // "plain"
      {3, 8, false, "10", 0},   // mixed bold: the button keeps its state (off)
      {6, 10, true, "10", 0},
      {3, 8, true, "10", 0},    // mixed again: stays on
      {8, 14, true, "", 0},     // mixed heights: the box is empty
      {17, 19, false, "10", 1}, // centred paragraph
  };
  for (const Case& c : cases) {
    e.Ctrl()->SetSelection(c.start, c.end);
    e.dlg->UpdateToolbarState();
    EXPECT_EQ(e.dlg->Action(ID_ETXT_BOLD)->isChecked(), c.bold) << c.start << "-" << c.end;
    // RTF gives heights in half points: \fs20 is shown as 10, while 8 to 14 ("tt gro") also holds
    // \fs40 and has no single height to show.
    EXPECT_EQ(e.dlg->HeightBox()->currentText().toStdString(), c.height) << c.start << "-" << c.end;
    EXPECT_EQ(e.dlg->m_nAlignment, c.alignment) << c.start << "-" << c.end;
    EXPECT_EQ(e.dlg->Action(ID_ETXT_CENTER)->isChecked(), c.alignment == 1);
  }
}

TEST(ReportEditorTest, ZoomSettingReadAndStored) {
  // The setting is an index into the zoom box. 12 and 0 are valid and kept; 25 and -1 lie outside
  // and fall back to 9, "100 %".
  const struct {
    int stored;
    int shown;
  } cases[] = {{12, 12}, {25, 9}, {-1, 9}, {0, 0}};
  for (const auto& c : cases) {
    // Written before the editor is built, which reads the setting while it is being set up.
    g_RegSettings().SetInt("eTXT", "iZoom", c.stored);
    Editor e;
    EXPECT_EQ(e.dlg->ZoomBox()->currentIndex(), c.shown) << c.stored;
    e.dlg->ZoomBox()->setCurrentIndex(3);
    e.dlg->TransferData(true);
    // -5 occurs nowhere else in the test, so a missing setting cannot pass as a stored one.
    int stored = -5;
    g_RegSettings().GetInt("eTXT", "iZoom", &stored, -5);
    EXPECT_EQ(stored, 3);
  }
}

TEST(ReportEditorTest, AltDigitsSetTheParagraphStyle) {
  Editor e("Titel\\par ");
  e.Ctrl()->setFocus();
  e.Ctrl()->SetSelection(1, 1);
  QTest::keyClick(e.Ctrl(), Qt::Key_2, Qt::AltModifier);
  e.dlg->UpdateToolbarState();
  EXPECT_EQ(e.dlg->m_nStyle, 2);
  EXPECT_EQ(e.dlg->StyleBox()->currentIndex(), 2);
  QTest::keyClick(e.Ctrl(), Qt::Key_0, Qt::AltModifier);
  e.dlg->UpdateToolbarState();
  EXPECT_EQ(e.dlg->m_nStyle, 0);
}

TEST(ReportEditorTest, OutdentStopsAtZero) {
  Editor e("\\li300 eingerueckt\\par ");
  e.Ctrl()->SetSelection(2, 2);
  e.dlg->UpdateToolbarState();
  EXPECT_EQ(e.dlg->m_nStartIndent, 300);
  // A single outdent takes the 300 twips to 0; a larger step than what is left must not give a
  // negative indent.
  e.dlg->OnCommand(ID_ETXT_OUTDENT);
  e.dlg->UpdateToolbarState();
  EXPECT_EQ(e.dlg->m_nStartIndent, 0);
}

TEST(ReportEditorTest, ConvertedReportKeepsTheClipboard) {
  QApplication::clipboard()->setText(QStringLiteral("Meine Zwischenablage"));
  ReportPosition probe(TempBase() / "Projekt" / "Haus.kvx");
  Editor e;
  e.SetReport("Umgewandelt\\par ");
  // Marks the report as converted before the load. The load clears the mark and must leave the
  // clipboard text set above untouched.
  e.pos.m_eTxtData.SetConverted(1);
  e.dlg->TransferData(false);
  EXPECT_EQ(e.pos.m_eTxtData.IsConverted(), 0);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Meine Zwischenablage");
  EXPECT_NE(e.Text().find("Umgewandelt"), std::string::npos);
}

TEST(ReportEditorTest, RegistersWithTheReportAndLeavesIt) {
  ReportPosition pos(TempBase() / "Projekt" / "Haus.kvx");
  {
    CeTXTSubDlg dlg;
    // SetData alone registers the window with the report, without Create; the inner scope ends the
    // dialog so that its destructor signs off. The report must outlive the dialog for this.
    dlg.SetData(&pos);
    EXPECT_EQ(pos.m_eTxtData.GetEditorWindow(), &dlg);
    EXPECT_EQ(pos.m_eTxtData.GetConvertRequest(), 1);
  }
  EXPECT_EQ(pos.m_eTxtData.GetEditorWindow(), nullptr);
  EXPECT_EQ(pos.m_eTxtData.GetConvertRequest(), 0);
}

TEST(ReportEditorTest, ContextMenuWithAndWithoutVariables) {
  Editor e("Text\\par ");
  {
    // The recorder notes the menu as lines of path and command, with "[x]" for a check mark. Its
    // scope ends before the next menu is recorded.
    MenuRecorder menu;
    e.dlg->ShowContextMenu(10, 10);
    EXPECT_TRUE(menu.Has("Wertübernahme\\Einzelwert direkt übernehmen=400"));
    EXPECT_FALSE(menu.Has("Wertübernahme---"));
    EXPECT_TRUE(menu.Has("Formatvorlage\\Standard=200 [x]"));
    EXPECT_TRUE(menu.Has("Texthöhe\\10=214 [x]"));
    EXPECT_TRUE(menu.Has("Einfügen \\Dokument\\Bibliothek=332"));
    EXPECT_TRUE(menu.Has("Einfügen=101"));
  }
  e.pos.m_Parser.SetVariable("Lasten\\qk", "Nutzlast", "kN/m²", 2.5);
  {
    MenuRecorder menu;
    e.dlg->ShowContextMenu(10, 10);
    EXPECT_TRUE(menu.Has("Wertübernahme---"));
    // A unit with "/" stays in its entry.
    EXPECT_TRUE(std::any_of(menu.lines.begin(), menu.lines.end(), [](const std::string& line) {
      return line.find("kN/m²)=410") != std::string::npos;
    }));
    std::string variable;
    // Cuts the command off at the last "=" and so gets the entry's path, which the recorder can
    // pick.
    for (const std::string& line : menu.lines)
      if (line.find("=410") != std::string::npos) variable = line.substr(0, line.rfind('='));
    ASSERT_FALSE(variable.empty());
    menu.pick = variable;
    e.Ctrl()->SetSelection(0, 0);
    e.dlg->ShowContextMenu(10, 10);
    // The variable's full name is "Lasten\qk"; the menu writes its last part at the caret.
    EXPECT_EQ(e.Text().substr(0, 2), "qk");
  }
  // A right press on a bar opens the same menu.
  MenuRecorder menu;
  QTest::mousePress(e.dlg->SecondBar(), Qt::RightButton, {}, QPoint(300, 5));
  EXPECT_EQ(menu.calls, 1);
  EXPECT_TRUE(menu.Has("Wertübernahme\\Einzelwert direkt übernehmen=400"));
  // The check marks follow the caret's format.
  e.Ctrl()->SetSelection(0, 4);
  e.dlg->OnCommand(ID_ETXT_BOLD);  // the button is not checked: bold off
  // Bold was switched off just before, so the menu's entry must switch it on again; m_bBold then
  // shows 1.
  MenuRecorder bold("Formatierung\\Fett");
  e.dlg->ShowContextMenu(10, 10);
  e.dlg->UpdateToolbarState();
  EXPECT_EQ(e.dlg->m_bBold, 1);
}

TEST(ReportEditorTest, TakeOverProtocolSettings) {
  struct Case {
    int hide, command;
    bool open, hiddenCommand, plainCommand;
  } cases[] = {{0, 0, false, false, false}, {1, 0, true, false, false}, {0, 1, false, true, false},
               {1, 1, true, false, true}};
  for (const Case& c : cases) {
    g_RegSettings().SetInt("eTXT", "ltHide", c.hide);
    g_RegSettings().SetInt("eTXT", "ltCmd", c.command);
    Editor e("\\par ");
    pile::reports::AddImportedValue(e.pos.GetReportVarDef(), Value("Wand\\Lager\\Müller", "Wand_A", 3.0, "kN/m²"));
    e.Ctrl()->SetSelection(0, 0);
    e.dlg->InsertTakeOverProtocol();
    const std::string text = e.Text();
    const std::string rtf = e.Rtf();
    EXPECT_NE(text.find("Wand - Lager - Müller"), std::string::npos) << text;
    EXPECT_NE(text.find("[kN/m²]"), std::string::npos) << text;
    EXPECT_EQ(text.find("/*") != std::string::npos, c.open) << c.hide << c.command;
    EXPECT_EQ(text.find("*/") != std::string::npos, c.open);
    const bool hasCommand = text.find("$C_LT(\"Wand\\Lager\\Müller\",\"Wand_A\")") != std::string::npos;
    EXPECT_EQ(hasCommand, c.hiddenCommand || c.plainCommand) << text;
    // In the RTF the command's backslashes are doubled.
    if (hasCommand) {
      EXPECT_NE(rtf.find("Wand\\\\Lager\\\\M"), std::string::npos) << rtf;
    }
  }
}

TEST(ReportEditorTest, TakeOverProtocolWithoutValuesOnlyTellsSo) {
  g_RegSettings().SetInt("eTXT", "ltHide", 1);
  Editor e("Text\\par ");
  const std::string before = e.Text();
  // With ltHide at 1, an empty protocol would show up as a bare pair of marks; the text must stay
  // as it was.
  Choices().Expect("keine Lastübernahmen", pile::choice::IDOK);
  e.dlg->InsertTakeOverProtocol();
  EXPECT_EQ(e.Text(), before);
}

TEST(ReportEditorTest, LoadTakeOverCommands) {
  RegisterTestModule();
  // Gives Wand.kvx one value, "Moment" of 12.5 kNm, which the commands address as "Wand\Moment":
  // the position first, then the value.
  WritePosition(TempBase() / "Projekt" / "Wand.kvx", {{"", "Moment", "Mmax", "kNm", 12.5}});
  Editor e;
  CVarDef& varDef = e.pos.GetReportVarDef();
  // A value that was taken over before keeps its value when the source
  // no longer has it.
  pile::reports::AddImportedValue(varDef, Value("Wand\\Weg", "alt", 7.0, "m"));
  Choices().Expect("nicht gefunden", pile::choice::IDOK);
  // The form is LT|position\value|name, in capitals or not, with blanks allowed around the parts.
  // The first command gives M1; those with two parts, four parts or another word are skipped;
  // "Weg" and "Fehlt" cannot be found and share one message.
  e.dlg->TakeOverCommandValues({"lt|Wand\\Moment|M1", "LT|Wand\\Moment", "LT|Wand\\Moment|M2|x",
                                "XX|Wand\\Moment|M3", " LT | Wand\\Weg | alt ", "LT|Fehlt\\Moment|M4"});
  std::vector<CImportData::ImpVal> values;
  varDef.GetImportedValues(values);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0].varName, "alt");
  EXPECT_DOUBLE_EQ(values[0].value, 7.0);
  EXPECT_EQ(values[1].varName, "M1");
  EXPECT_DOUBLE_EQ(values[1].value, 12.5);
  const auto& asked = Choices().Asked();
  ASSERT_EQ(asked.size(), 1u);  // both failures in one box
  EXPECT_NE(asked[0].text.find("Fehlt.kvx"), std::string::npos);
  EXPECT_NE(asked[0].text.find("Weg"), std::string::npos);
}

TEST(ReportEditorTest, PageBreakAndInsertMenu) {
  Editor e("\\par ");
  e.Ctrl()->setFocus();
  e.Ctrl()->SetSelection(0, 0);
  QTest::keyClick(e.Ctrl(), Qt::Key_Return, Qt::ControlModifier);
  // "[Seitenumbruch]" has 13 letters and two brackets, hence 15 characters; the second one, put in
  // front of it from the menu, makes 30.
  EXPECT_EQ(e.Text().substr(0, 15), "[Seitenumbruch]");
  MenuRecorder menu("Seitenumbruch");
  e.Ctrl()->SetSelection(0, 0);
  e.dlg->ShowInsertMenu(0, 0);
  EXPECT_TRUE(menu.Has("Dokument\\Anwendervorlage=331"));
  EXPECT_EQ(e.Text().substr(0, 30), "[Seitenumbruch][Seitenumbruch]");
}

TEST(ReportEditorTest, HelpKeyOpensTheEditorHelp) {
  Editor e;
  pile::test::RecordingOpener opener;
  WriteFile(fs::path(GetProgramDir()) / "kv-etxt.chm", "x");
  e.Ctrl()->setFocus();
  QTest::keyClick(e.Ctrl(), Qt::Key_F1);
  const auto opened = opener.Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("kv-etxt.chm"), std::string::npos);
}

TEST(ReportEditorTest, AutoTextAndTextFiles) {
  const fs::path file = ProgramRoot() / "Vorlagen" / "autoText.dat";
  fs::create_directories(file.parent_path());
  // The file is a tree: a "cat" element with its name in sCat, and below it an "item" with title
  // and text. It is written and closed before the editor reads it.
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE cat = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "cat");
  TREEDOC_SetString(cat, "sCat", "Gruß");
  const TD_HANDLE item = TREEDOC_AddChildElement(cat, "item");
  TREEDOC_SetString(item, "title", "Ende");
  TREEDOC_SetString(item, "text", "Mit freundlichen Grüßen");
  TREEDOC_SaveDocAs(doc, file.c_str());
  TREEDOC_CloseDoc(doc);
  Editor e;
  std::vector<std::string> paths;
  EXPECT_EQ(e.dlg->GetAutoTextMenu(paths), 0);
  // The entry's path is put together from the menu's prefix, the category and the title, and
  // serves as the key for GetAutoText. An unknown title gives an empty text.
  EXPECT_EQ(paths, (std::vector<std::string>{"Einfügen \\AutoText\\Gruß\\Ende"}));
  EXPECT_EQ(e.dlg->GetAutoText(paths[0]), "Mit freundlichen Grüßen");
  EXPECT_EQ(e.dlg->GetAutoText("x\\Gruß\\Anfang"), "");

  const fs::path text = TempBase() / "t.txt";
  EXPECT_TRUE(pile::reports::WriteTextFile(text.string(), "eins"));
  EXPECT_TRUE(pile::reports::WriteTextFile(text.string(), "zwei"));
  EXPECT_EQ(ReadFile(text), "zwei");
  EXPECT_FALSE(pile::reports::WriteTextFile((TempBase() / "fehlt" / "t.txt").string(), "x"));
}

}  // namespace

#include <QMenu>
#include <QPainter>

#include "grid/MenuRunner.h"

namespace {

// Shows the menu and its "Wertübernahme" level side by side in a picture.
class PictureRunner : public CMenuCreator::Runner {
 public:
  // Installs itself as the runner while the object lives and remembers the former one, which the
  // destructor puts back. Two of them must therefore end in reverse order.
  explicit PictureRunner(std::string png) : m_png(std::move(png)), m_previous(CMenuCreator::SetRunner(this)) {}
  ~PictureRunner() override { CMenuCreator::SetRunner(m_previous); }
  unsigned Run(const CMenuCreator::Entries& topLevel, int, int, void*) override {
    QMenu menu;
    pile::grid::FillMenu(menu, topLevel);
    // popup returns at once where exec would wait for a choice, so the menus can be opened and
    // grabbed one after the other.
    menu.popup(QPoint(0, 0));
    QMenu* values = nullptr;
    for (QAction* a : menu.actions())
      if (a->menu() && a->text().startsWith(QString::fromUtf8("Wertübernahme"))) values = a->menu();
    // Ends without a picture; saved stays false and the test's last check fails.
    if (!values) return 0;
    values->popup(QPoint(menu.width(), 0));
    QMenu* group = nullptr;
    // No break here: the last group with a sub-menu is the one shown.
    for (QAction* a : values->actions())
      if (a->menu()) group = a->menu();
    if (group) group->popup(QPoint(menu.width() + values->width(), 0));
    const QPixmap a = menu.grab(), b = values->grab(), c = group ? group->grab() : QPixmap();
    // As wide as the pictures together and as high as the tallest; without a group, c is a null
    // pixmap and adds 0.
    QImage image(a.width() + b.width() + c.width(), std::max({a.height(), b.height(), c.height()}),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, a);
    painter.drawPixmap(a.width(), 0, b);
    if (group) painter.drawPixmap(a.width() + b.width(), 0, c);
    painter.end();
    saved = image.save(QString::fromStdString(m_png));
    if (group) group->hide();
    values->hide();
    menu.hide();
    return 0;
  }
  bool saved = false;

 private:
  std::string m_png;
  CMenuCreator::Runner* m_previous;
};

TEST(ReportEditorTest, Pictures) {
  // The third formula uses an undefined x, so the picture also holds a line with an error.
  Editor e(
      "Nachweis der Wand\\par "
      "$FC2$a = 2.50 [m]$FC0$\\par "
      "$FC2$b = a*2 = 0.00 [m]$FC0$\\par "
      "$FC2$c = x*2 = 0.00 [m]$FC0$\\par "
      "Winkel {\\f1 a}, {\\f1 b} und {\\f1 g} der Gleitfuge\\par \\par ");
  e.Ctrl()->SetSelection(1, 1);
  e.dlg->OnCommand(ID_ETXT_STYLE0 + 1);
  const std::string text = e.Text();
  // The length is taken from a QString, because positions count characters while the UTF-8 text
  // counts bytes. -1 sets the end of the range to the end of the text.
  e.Ctrl()->SetSelection(static_cast<long>(QString::fromStdString(text).size()) - 1, -1);
  static constexpr int kWidths[] = {2835, 1500, 1500};
  e.Ctrl()->InsertTable(2, 3, kWidths, {"Lastfall", "H [kN]", "V [kN]", "LF 1", "12.50", "30.00"});
  e.dlg->CalculateDocument();
  // The caret in the first formula line: the bars show its format.
  e.Ctrl()->SetSelection(20, 21);
  e.dlg->UpdateToolbarState();
  // The heading, "Nachweis der Wand", has 17 characters and a break, so the formula line starts at
  // 18 and the selection from 20 to 21 lies inside it.
  EXPECT_TRUE(e.dlg->Action(ID_ETXT_FORMULA)->isChecked());
  QApplication::processEvents();
  EXPECT_TRUE(e.dlg->grab().save(QString::fromStdString(PicturePath("report_editor.png"))));

  e.pos.m_Parser.SetVariable("Lasten\\qk", "Nutzlast", "kN/m²", 2.5);
  e.pos.m_Parser.SetVariable("Geometrie\\h", "Wandhöhe", "m", 6.0);
  PictureRunner runner(PicturePath("report_editor_menu.png"));
  e.dlg->ShowContextMenu(0, 0);
  EXPECT_TRUE(runner.saved);
}

}  // namespace

#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Keys for the popup menu that is about to open.
void KeysToNextPopup(std::vector<int> keys) {
  // The menu's own event loop fires the timer while the caller waits in it, so this must be called
  // before the menu is opened. The keys are captured by copy, as the function has returned by
  // then.
  QTimer::singleShot(50, [keys] {
    // Each key to the popup open at that moment (a sub-menu opens on Right).
    for (int key : keys)
      if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, static_cast<Qt::Key>(key));
    // A menu left open would block the test.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
}

TEST(ReportEditorTest, KeyboardOnlyEditing) {
  ReportPosition pos(TempBase() / "Projekt" / "Haus.kvx");
  QMainWindow window;
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  auto* dlg = new CeTXTSubDlg;
  dlg->SetData(&pos);
  dlg->Create(IDD_ETXT_SUBDLG, central);
  layout->addWidget(dlg);
  // Its mnemonic is Alt+S, the key the editor uses for the symbol palette; the counter shows
  // whether the button got it.
  auto* save = new QPushButton(QStringLiteral("&Speichern"));
  int saved = 0;
  QObject::connect(save, &QPushButton::clicked, [&saved] { ++saved; });
  layout->addWidget(save);
  window.setCentralWidget(central);
  window.resize(1000, 700);
  window.show();
  QApplication::setActiveWindow(&window);
  dlg->TransferData(false);
  CeTXTRichEditCtrl* c = dlg->Control();
  c->setFocus();
  QTest::keyClick(c, Qt::Key_1, Qt::AltModifier);
  QTest::keyClicks(c, "Nachweis");
  QTest::keyClick(c, Qt::Key_Return);
  QTest::keyClick(c, Qt::Key_0, Qt::AltModifier);
  QTest::keyClicks(c, "a = 2.50 [m]");
  QTest::keyClick(c, Qt::Key_Return);
  QTest::keyClicks(c, "b = a*2 = 0.00 [m]");
  QTest::keyClick(c, Qt::Key_Return);
  // The caret stands on the empty line below "b". Two steps up reach "a", one step down from there
  // reaches "b"; Home and Shift+End mark the line and F9 makes it a formula.
  for (int line = 0; line < 2; ++line) {
    if (line == 0) {
      QTest::keyClick(c, Qt::Key_Up);
      QTest::keyClick(c, Qt::Key_Up);
    } else {
      QTest::keyClick(c, Qt::Key_Down);
    }
    QTest::keyClick(c, Qt::Key_Home);
    QTest::keyClick(c, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(c, Qt::Key_F9);
  }
  QTest::keyClick(c, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(c, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClick(c, Qt::Key_F5);
  const std::string text = c->GetText();
  EXPECT_NE(text.find("b = a*2 = 5.00 [m]"), std::string::npos) << text;
  EXPECT_NE(text.find("[Seitenumbruch]"), std::string::npos) << text;
  EXPECT_LT(text.find("b = a*2 = 5.00 [m]"), text.find("[Seitenumbruch]"));
  // The formats of the tool tips' keys belong to the control.
  QTest::keyClick(c, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  QTest::keyClick(c, Qt::Key_F, Qt::ControlModifier);
  dlg->UpdateToolbarState();
  EXPECT_TRUE(dlg->Action(ID_ETXT_BOLD)->isChecked());
  // The menu key opens the context menu at the caret; arrows and Enter
  // choose "Formatvorlage\Überschrift 2".
  c->SetSelection(1, 1);
  // Nine steps down reach "Formatvorlage". Right opens it with its first entry, "Standard", and
  // two more steps reach the third. A change to the order of the menu changes these counts.
  KeysToNextPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                   Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down,
                   Qt::Key_Return});
  QTest::keyClick(c, Qt::Key_Menu);
  dlg->UpdateToolbarState();
  EXPECT_EQ(dlg->m_nStyle, 2);
  // Alt+S is the editor's, never the host button's mnemonic: the palette
  // opens; Escape there hides it.
  QTest::keyClick(c, Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(saved, 0);
  ASSERT_NE(dlg->m_pSymbolDlg, nullptr);
  EXPECT_TRUE(dlg->m_pSymbolDlg->isVisible());
  QTest::keyClick(dlg->m_pSymbolDlg.get(), Qt::Key_Escape);
  EXPECT_FALSE(dlg->m_pSymbolDlg->isVisible());
  EXPECT_FALSE(dlg->m_bSymbolDlgOpen);
  c->setFocus();
  // F1 opens the editor's help.
  WriteFile(fs::path(GetProgramDir()) / "kv-etxt.chm", "x");
  pile::test::RecordingOpener opener;
  QTest::keyClick(c, Qt::Key_F1);
  const auto opened = opener.Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("kv-etxt.chm"), std::string::npos);
  // Ctrl+Tab leaves the text for the boxes and the bars.
  QTest::keyClick(c, Qt::Key_Tab, Qt::ControlModifier);
  // Ctrl is needed because a plain Tab types a tab character into the text.
  EXPECT_NE(QApplication::focusWidget(), c);
  dlg->TransferData(true);
  const std::string stored(pos.m_eTxtData.GetRtfBuffer().Text(0));
  EXPECT_NE(stored.find("b = a*2 = 5.00 [m]"), std::string::npos);
  ASSERT_NE(pos.m_Parser.FindVariable("b"), nullptr);
  EXPECT_DOUBLE_EQ(pos.m_Parser.FindVariable("b")->value, 5.0);
}

}  // namespace

namespace {

TEST(ReportEditorTest, PageWidthZoomFollowsTheWindow) {
  Editor e("Text\\par ");
  e.dlg->ZoomBox()->setCurrentIndex(0);  // "Seitenbreite"
  e.dlg->ApplyZoom();
  const int before = e.Ctrl()->GetZoom();
  e.dlg->resize(700, 700);
  QApplication::processEvents();
  const int narrow = e.Ctrl()->GetZoom();
  EXPECT_LT(narrow, before);
  // The zoom is the viewport width in relation to 650, cut to whole per cent: 650 gives 100, 975
  // gives 150. The decimal point keeps the division from dropping the fraction.
  EXPECT_EQ(narrow, static_cast<int>(e.Ctrl()->viewport()->width() / 650.0 * 100));
  // A fixed zoom stays when the window changes.
  e.dlg->ZoomBox()->setCurrentIndex(9);  // "100 %"
  e.dlg->ApplyZoom();
  // Grows the window again; with page width this would raise the zoom, with the fixed entry it
  // stays at 100.
  e.dlg->resize(1000, 700);
  QApplication::processEvents();
  EXPECT_EQ(e.Ctrl()->GetZoom(), 100);
}

}  // namespace

#include <QTreeWidget>

#include "gui/reports/DlgImportVal.h"
#include "gui/framework/TreePaths.h"

namespace {

TEST(ReportEditorTest, SingleValueFromTheMenuGoesToTheCaretAndThePosition) {
  RegisterTestModule();
  WritePosition(TempBase() / "Projekt" / "Wand.kvx", {{"Lager", "Kraft", "A", "kN", 3.5}});
  Editor e("\\par ");
  e.Ctrl()->SetSelection(0, 0);
  ModalScript script;
  script.Expect("IDD_DLG_SIMPLE_IMPORTVAL", [](QWidget* w) {
    auto* dlg = static_cast<CDlgSimpleImportVal*>(w);
    dlg->SelectPosition("Wand");
    QTreeWidgetItem* leaf = nullptr;
    TreeFindPath(&leaf, nullptr, "Lager\\Kraft [kN] =   3.50", dlg->ui.IDC_IMPORT_TREE, false);
    ASSERT_NE(leaf, nullptr);
    dlg->ui.IDC_IMPORT_TREE->setCurrentItem(leaf);
    dlg->OnOK();
  });
  // The recorder picks the entry, and the dialog opens inside ShowContextMenu; the script step has
  // to be set up before that.
  MenuRecorder menu("Wertübernahme\\Einzelwert direkt übernehmen");
  e.dlg->ShowContextMenu(0, 0);
  EXPECT_EQ(script.StepsLeft(), 0);
  // The name is made of the position "Wand" and the value's short name "A"; it is both typed at
  // the caret and made a variable of the position.
  EXPECT_EQ(e.Text().substr(0, 6), "Wand_A");
  ASSERT_NE(e.pos.m_Parser.FindVariable("Wand_A"), nullptr);
  EXPECT_DOUBLE_EQ(e.pos.m_Parser.FindVariable("Wand_A")->value, 3.5);
}

}  // namespace

// A report with a word longer than the editor lays out in reasonable time
// (here in a table cell) is shown read-only, the engineer told once; no
// command, key or transfer changes its text, and a report of ordinary text
// is edited again.
TEST(ReportEditorTest, AReportWithAnOverlongWordIsOnlyShownAndKeptAsItIs) {
  const std::string body = "Vorher\\par\r\n\\trowd\\cellx2000\\cellx4835\\pard\\intbl Beschreibung:\\cell " +
                           std::string(5000, 'x') + "\\cell\\row\r\n\\pard Ende\\par\r\n";
  // Expected before the Editor is built, since the constructor loads the report and so raises the
  // message.
  Choices().Expect("ein Wort von 5000 Zeichen", pile::choice::IDOK);
  Editor e(body);
  const std::string before(e.pos.m_eTxtData.GetRtfBuffer().Text(0));
  ASSERT_EQ(Choices().Asked().size(), 1u);
  EXPECT_NE(Choices().Asked()[0].text.find("Er wird nur angezeigt und bleibt, wie er ist."), std::string::npos);
  EXPECT_TRUE(e.Ctrl()->isReadOnly());
  EXPECT_FALSE(e.dlg->FirstBar()->isEnabled());
  EXPECT_FALSE(e.dlg->SecondBar()->isEnabled());
  EXPECT_NE(e.Ctrl()->document()->toPlainText().indexOf("Beschreibung:"), -1);

  e.Ctrl()->setFocus();
  QTest::keyClicks(e.Ctrl(), "abc");
  e.dlg->OnCommand(ID_ETXT_BOLD);
  e.dlg->OnCommand(ID_ETXT_PASTE);
  e.dlg->CalculateDocument();
  e.dlg->TransferData(true);
  EXPECT_EQ(std::string(e.pos.m_eTxtData.GetRtfBuffer().Text(0)), before);
  // Shown again (another tab and back): not told again.
  e.dlg->TransferData(false);
  EXPECT_EQ(Choices().Asked().size(), 1u);

  // Read-only belongs to the report shown, not to the window: another report loaded into the same
  // editor lifts it.
  e.SetReport("Gewöhnlicher Text\\par ");
  e.dlg->TransferData(false);
  EXPECT_FALSE(e.Ctrl()->isReadOnly());
  EXPECT_TRUE(e.dlg->FirstBar()->isEnabled());
  EXPECT_EQ(e.Text(), "Gewöhnlicher Text");
}
