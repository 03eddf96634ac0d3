// Radio and rich-text cells: clicks and keys on a radio button, the RTF
// document a rich cell draws from its mark-up, a few pixels of both, and a
// picture of every cell type for a person to look at (suite-grid.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include "grid/GridPaint.h"
#include "grid/tests/GridTestSupport.h"
#include "grid/tests/SuiteGridTestSupport.h"
#include "grid/TEVOGridCells.h"

using namespace suitetest;
using G = CTEVOGridCtrl;

namespace {

// If the grid reports no rectangle, the expectation fails but the test runs on with whatever r
// holds.
QRect CellRect(G& g, int row, int col) {
  QRect r;
  EXPECT_TRUE(g.GetCellRect(row, col, &r));
  return r;
}

// Pixels of a cell (its Windows rectangle) in a picture of the grid.
int CountPixels(const QImage& image, const QRect& cell, const std::function<bool(QColor)>& test) {
  // In a Windows rectangle right and bottom lie one past the last pixel, unlike the usual reading
  // of a QRect, so both loops stop before them: left 0 and right 100 cover x = 0 to 99.
  int n = 0;
  for (int y = cell.top(); y < cell.bottom(); ++y)
    for (int x = cell.left(); x < cell.right(); ++x)
      if (test(image.pixelColor(x, y))) ++n;
  return n;
}

// The limits leave out softened glyph edges: pure red (255, 0, 0) counts, but red half blended
// into white, about (255, 128, 128), does not.
bool IsRed(QColor c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; }
// Each channel must stay below 110, so black counts and a middle grey of 128 does not.
bool IsDark(QColor c) { return c.red() < 110 && c.green() < 110 && c.blue() < 110; }

// Gives null when the cell is not a radio cell, so SetCellType has to come before it.
CTEVOGridCellRadio* Radio(G& g, int row, int col) { return dynamic_cast<CTEVOGridCellRadio*>(g.GetCell(row, col)); }

TEST(RadioCell, ClickInsideTheButtonToggles) {
  auto t = MakeTable(3, 2);
  RecordingGrid& g = *t.grid;
  g.SetColumnWidth(0, 100);
  g.SetCellType(1, 0, G::ctRadio);
  gridtest::Picture(g);  // the cell knows where it was drawn
  CTEVOGridCellRadio* radio = Radio(g, 1, 0);
  ASSERT_NE(radio, nullptr);
  // The placement is read only after a drawing, because drawing is what sets it.
  const QRect button = radio->GetCheckPlacement();
  const QRect cell = CellRect(g, 1, 0);
  // This gap also makes the next click meaningful: a point 3 pixels from the cell's left edge is
  // then surely beside the button.
  EXPECT_GT(button.left(), cell.left() + 10);  // centred in the cell

  // Beside the button: nothing.
  gridtest::Click(g, QPoint(cell.left() + 3, cell.top() + 3));
  EXPECT_EQ(g.GetRadio(1, 0), 0);
  EXPECT_TRUE(g.Calls("check").empty());

  gridtest::Click(g, button.center());
  EXPECT_EQ(g.GetRadio(1, 0), 1);
  // The last 0 is the fixed argument RecordingGrid stores for a check notice, not the state of the
  // button, which is 1 here.
  EXPECT_EQ(g.Calls("check"), (std::vector<Call>{{"check", 1, 0, 0}}));
  // Without this the count below would include the notice of the mouse click.
  g.calls.clear();
  // No GotoCell comes first, so the key reaches the button only if the click left the focus on its
  // cell. It also shows that a second toggle switches a radio cell off again.
  QTest::keyClick(&g, Qt::Key_Space);
  EXPECT_EQ(g.GetRadio(1, 0), 0);
  EXPECT_EQ(g.Calls("check").size(), 1u);
}

TEST(RadioCell, DisabledNeitherTogglesNorStopsDrawing) {
  auto t = MakeTable(3, 2);
  RecordingGrid& g = *t.grid;
  g.SetColumnWidth(0, 100);
  g.SetCellType(1, 0, G::ctRadio);
  g.SetRadio(1, 0, 1);
  // Taken before the cell becomes read-only, so that the two pictures differ in the greying alone.
  const QImage enabled = gridtest::Picture(g);
  g.SetCellReadOnly(1, 0, true);
  const QImage disabled = gridtest::Picture(g);
  const QRect button = Radio(g, 1, 0)->GetCheckPlacement();
  // Puts the focus on the cell, so that Space is refused by the cell itself and not merely sent
  // elsewhere.
  g.GotoCell(1, 0);
  gridtest::Click(g, button.center());
  QTest::keyClick(&g, Qt::Key_Space);
  EXPECT_EQ(g.GetRadio(1, 0), 1);
  EXPECT_TRUE(g.Calls("check").empty());
  EXPECT_FALSE(Radio(g, 1, 0)->IsTabStop());
  // Greyed, but still drawn as checked.
  EXPECT_NE(enabled.copy(pile::grid::Px(button)), disabled.copy(pile::grid::Px(button)));
  // Read-only stops the user, not the program: SetRadio must still change the value. Both pictures
  // compared below are greyed, so only the checked mark can make them differ.
  g.SetRadio(1, 0, 0);
  const QImage off = gridtest::Picture(g);
  EXPECT_NE(off.copy(pile::grid::Px(button)), disabled.copy(pile::grid::Px(button)));
}

TEST(RadioCell, CheckedAndUncheckedLookDifferent) {
  auto t = MakeTable(3, 2);
  G& g = *t.grid;
  g.SetColumnWidth(0, 100);
  g.SetCellType(1, 0, G::ctRadio);
  const QImage off = gridtest::Picture(g);
  // One placement serves both pictures, which holds as long as checking the button does not move
  // it.
  const QRect button = Radio(g, 1, 0)->GetCheckPlacement();
  g.SetRadio(1, 0, 1);
  const QImage on = gridtest::Picture(g);
  // The dot in the middle.
  EXPECT_GT(CountPixels(on, button, IsDark), CountPixels(off, button, IsDark));
}

// The document of a cell, character for character.
TEST(RichCell, DrawsTheRtfDocumentOfItsMarkup) {
  auto t = MakeTable(3, 2);
  G& g = *t.grid;
  // The first space after \sub belongs to the word and is used up with it. The second one is kept
  // and ends the \fs20 that is put in its place.
  const std::string markup = "\\symbol a\\symbol0\\sub  w";
  g.SetRichText(1, 0, markup);
  // Colours are in Windows order with red in the low byte, so 0x0000FF becomes
  // \red255\green0\blue0, the first table entry (\cf1). The default background becomes white, the
  // second entry (\cb2).
  g.SetCellColors(1, 0, 0x0000FF, CLR_DEFAULT);
  // Alignment 1 turns into \qc; cells left at the default get \ql.
  g.SetCellAlignment(1, 0, 1);
  gridtest::Picture(g);
  auto* rich = dynamic_cast<CTEVOGridCellRich*>(g.GetCell(1, 0));
  ASSERT_NE(rich, nullptr);
  // The pieces join into one string without line breaks. Sizes are in half points: \fs16 is 8
  // point and the subscript's \fs20 is 10 point.
  const std::string expected =
      R"({\rtf1\ansi\deff0\deftab720{\fonttbl{\f0\froman\fcharset0\fprq2{\*\panose 02020603050405020304})"
      R"(DejaVu Sans;}{\f1\fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Arial;})"
      R"({\f2\froman\fcharset2\fprq2{\*\panose 05050102010706020507}Symbol;})"
      R"({\f3\fswiss\fcharset0\fprq2{\*\panose 020b0604020202020204}Times New Roman;}})"
      R"({\colortbl;\red255\green0\blue0;\red255\green255\blue255;\red0\green0\blue0;\red255\green255\blue255;)"
      R"(\red255\green0\blue0;\red0\green255\blue0;\red0\green0\blue255;}\deflang1033\pard)"
      R"(\tx360\tx720\tx1080\tx1440\tx1800\tx2160\tx2520\tx2880\tx3240\tx3600\tx3960\tx4320\tx4680\tx5040)"
      R"(\tx5400\tx5760\tx6120\tx6480\plain\f0\fs16\cf1\cb2\qc \f2 a\f0\sub \fs20 w\par })";
  EXPECT_EQ(rich->GetDrawnRtf(), expected);
}

TEST(RichCell, MarkupWordsBecomeRtfWords) {
  const struct {
    const char* markup;
    // Only what stands between the fixed head and the closing \par, not the whole document.
    const char* text;
  } cases[] = {
      {R"(h\sub  w)", R"(h\sub \fs20 w)"},
      {R"(x\super 2\super0 )", R"(x\super \fs202\nosupersub\fs16 )"},  // the digit joins the size
      {R"(\greek p\default0)", R"(\f2 p\f0)"},
      {R"(\arial A\arial0\times T\times0)", R"(\f1 A\f0\f3 T\f0)"},
      {R"(\cfred a\cfblue b\cfgreen c\cfwhite d\cfblack e\cfdefault f)", R"(\cf5 a\cf7 b\cf6 c\cf4 d\cf3 e\cf1 f)"},
      {R"(\defaultsize x\defaultfont y)", R"(\fs16 x\f0 y)"},
      {R"(\unknown x)", R"(\unknown x)"},
  };
  auto t = MakeTable(3, 2);
  G& g = *t.grid;
  for (const auto& c : cases) {
    // The same cell is used for every case, so it must be drawn again before its document is read.
    g.SetRichText(1, 0, c.markup);
    gridtest::Picture(g);
    const std::string rtf = dynamic_cast<CTEVOGridCellRich*>(g.GetCell(1, 0))->GetDrawnRtf();
    // 8 is the length of the searched text "\cb2\ql ". Were it missing, npos + 8 would wrap to 7
    // and the comparison would fail.
    EXPECT_EQ(rtf.substr(rtf.find("\\cb2\\ql ") + 8), std::string(c.text) + "\\par }") << c.markup;
    EXPECT_EQ(g.GetRichText(1, 0), c.markup);
  }
}

TEST(RichCell, KeepsItsMarkupThroughEveryDrawing) {
  auto t = MakeTable(3, 2);
  G& g = *t.grid;
  const std::string markup = "h\\sub  ts\\sub0 ";
  g.SetRichText(1, 0, markup);
  const QImage first = gridtest::Picture(g);
  auto* rich = dynamic_cast<CTEVOGridCellRich*>(g.GetCell(1, 0));
  const std::string rtf = rich->GetDrawnRtf();
  // Drawing must not write its result back into the cell: converting converted text again would,
  // for example, add a second \fs20 after \sub.
  for (int i = 0; i < 3; ++i) gridtest::Picture(g);
  EXPECT_EQ(g.GetRichText(1, 0), markup);
  EXPECT_EQ(rich->GetDrawnRtf(), rtf);
  EXPECT_EQ(gridtest::Picture(g), first);
  // A new text is drawn anew.
  EXPECT_EQ(g.SetRichText(1, 0, "x"), markup);
  // The cell object outlives the change of text, so the pointer taken above is still used here.
  gridtest::Picture(g);
  EXPECT_NE(rich->GetDrawnRtf(), rtf);
}

TEST(RichCell, ColourWordsAndBackground) {
  auto t = MakeTable(3, 2);
  G& g = *t.grid;
  g.SetColumnWidth(0, 150);
  g.SetRowHeight(1, 30);
  // \cfdefault returns to the cell's own text colour, black here, which gives the dark pixels
  // counted below.
  g.SetRichText(1, 0, "\\cfred WWWW\\cfdefault MMMM");
  g.SetCellColors(1, 0, 0x000000, 0xFF000000);
  const QImage image = gridtest::Picture(g);
  const QRect cell = CellRect(g, 1, 0);
  EXPECT_GT(CountPixels(image, cell, IsRed), 5);
  EXPECT_GT(CountPixels(image, cell, IsDark), 5);
  // The default background is white under the document.
  EXPECT_EQ(image.pixelColor(cell.left() + 3, cell.bottom() - 2), QColor(Qt::white));
  // A rich cell never opens an editor and shows no title tip.
  g.GotoCell(1, 0);
  QTest::keyClick(&g, Qt::Key_F2);
  EXPECT_EQ(gridtest::OpenEditor(g), nullptr);
  // The cell counts as being edited although no editor widget exists, so IsEditing does not imply
  // an open editor.
  EXPECT_TRUE(g.GetCell(1, 0)->IsEditing());
}

// Every cell type, a formula and the header strip, for a person to look at.
TEST(SuiteGridPicture, EveryCellTypeAFormulaAndTheHeaderStrip) {
  auto window = MakeWindow(420, 330);
  RecordingGrid* g = AddGrid(window.get(), QRect(10, 10, 400, 310));
  g->SetHeaderStrip(true);
  ShowActive(window.get());
  const int rows = 11;
  g->Setup(rows, 3, 1, 0);
  g->SetColWidthFactor(0, 30);
  g->SetColWidthFactor(1, 40);
  g->SetColWidthFactor(2, 30);
  // Column 2 gets no strip title on purpose, so that the strip merges it into "Wert".
  g->SetColTitle(0, "Zelle");
  g->SetColTitle(1, "Wert");
  g->SetRichTitle(0, 0, "Art");
  g->SetRichTitle(0, 1, "x\\sub  i");
  g->SetRichTitle(0, 2, "\\symbol a\\symbol0 / \\symbol b\\symbol0");
  // One name for each data row, read as names[row - 1]: rows = 11 needs exactly ten. Adding a row
  // means adding a name.
  const char* names[] = {"Text", "Ganzzahl", "Zahl", "Formel", "Kontrollk\xc3\xa4stchen", "Auswahl", "Liste",
                         "Schaltfl\u00e4che", "Optionsfeld", "Formatiert"};
  for (int row = 1; row < rows; ++row) {
    g->SetCellText(row, 0, names[row - 1]);
    g->SetCellReadOnly(row, 0, true);
  }
  g->SetCellText(1, 1, "Spundwand");
  g->SetCellType(2, 1, G::ctInteger);
  g->SetInt(2, 1, 12);
  g->SetCellTypeAndFormat(3, 1, G::ctDouble, "%.2lf m");
  g->SetDouble(3, 1, 7.5);
  g->SetCellTypeAndFormat(4, 1, G::ctValue, "%.2lf kN");
  // The formula uses a decimal comma: 2 * 3.5 gives 7, shown by the format as "7.00 kN".
  g->SetCDouble(4, 1, CDouble("2*3,5"));
  g->SetCellType(5, 1, G::ctCheck);
  g->SetCheck(5, 1, 1);
  g->SetCellType(6, 1, G::ctCombo);
  g->SetComboOptions(6, 1, {"Sand", "Kies", "Ton"});
  g->SetComboIndex(6, 1, 1);
  g->SetCellType(7, 1, G::ctComboList);
  g->SetComboOptions(7, 1, {"S235", "S355"});
  g->SetComboIndex(7, 1, 1);
  g->SetCellType(8, 1, G::ctButton);
  g->SetButtonText(8, 1, "...");
  g->SetCellType(9, 1, G::ctRadio);
  g->SetRadio(9, 1, 1);
  g->SetRichText(10, 1, "\\cfblue h\\sub  ts\\sub0 \\cfdefault = \\symbol g\\symbol0");
  g->SetCellText(3, 2, "read-only");
  g->SetCellReadOnly(3, 2, true);
  // Comes after all texts are set, since a column's width depends on its widest text as well as
  // its factor.
  g->AdjustColumnWidths();
  g->MarkRow(4);
  gridtest::Pump();

  ASSERT_NE(g->GetHeaderGrid(), nullptr);
  EXPECT_TRUE(g->GetHeaderGrid()->isVisible());
  EXPECT_EQ(g->GetHeaderGrid()->GetColumnCount(), 2);  // "Wert" spans two columns
  // A value that comes from a formula is underlined.
  EXPECT_EQ(g->GetItemFont(4, 1)->lfUnderline, 1);
  EXPECT_EQ(g->GetItemText(4, 1), "7.00 kN");
  const QImage picture = window->grab().toImage();
  // The picture lands beside the test program and replaces the one from the run before.
  const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("suite-grid.png"));
  EXPECT_TRUE(picture.save(path)) << path.toStdString();
}

}  // namespace
