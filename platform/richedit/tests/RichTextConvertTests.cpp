// The converter between the RTF model and QTextDocument: what the document
// shows (Greek for Symbol codes, grey hidden text, tables on the union of
// their borders in the editor, on each row's own borders when shown,
// objects as one character) and that a pass through a
// document keeps the canonical text.
#include "platform/richedit/RichTextConvert.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "platform/richedit/RichTextStore.h"
#include "platform/rtfkit/RtfDocument.h"
#include "testsupport/TestSupport.h"

using namespace richedit;

namespace {

std::string Fixture(const char* name) {
  return pile::test::ReadFile(pile::test::SourceDir() / ".." / "rtfkit" / "tests" / "fixtures" / name);
}

// Through a document and back to the canonical text.
std::string ThroughDocument(const std::string& rtf) {
  QTextDocument doc;
  ToDocument(rtf::Read(rtf), doc);
  return rtf::Write(FromDocument(doc));
}

// The characters, paragraph ends and the ends of tables as line ends.
QString Plain(const QTextDocument& doc) {
  QString s = doc.toRawText();
  for (const QChar c : {QChar(QChar::ParagraphSeparator), QChar(0xFDD0), QChar(0xFDD1)}) s.replace(c, '\n');
  return s;
}

}  // namespace

TEST(RichTextConvert, APassThroughADocumentKeepsTheText) {
  // Headers, footers and page words stay with the file, not in the editor.
  for (const char* name : {"old_report.rtf", "build_table.rtf", "word_paste.rtf"}) {
    rtf::Document model = rtf::Read(Fixture(name));
    model.header.clear();
    model.footer.clear();
    model.page = rtf::Page();
    const std::string canonical = rtf::Write(model);
    const std::string once = ThroughDocument(canonical);
    EXPECT_EQ(ThroughDocument(once), once) << name;
    EXPECT_EQ(once, canonical) << name;
  }
}

TEST(RichTextConvert, ObjectsStayByteForByte) {
  const rtf::Document model = rtf::Read(Fixture("old_report.rtf"));
  QTextDocument doc;
  ToDocument(model, doc);
  const rtf::Document back = FromDocument(doc);
  ASSERT_EQ(back.objects.size(), model.objects.size());
  for (std::size_t i = 0; i < model.objects.size(); ++i) EXPECT_EQ(back.objects[i].rtf, model.objects[i].rtf);
  // Each object is one character.
  EXPECT_EQ(Plain(doc).count(QChar::ObjectReplacementCharacter), 2);
}

TEST(RichTextConvert, WhatTheDocumentShows) {
  QTextDocument doc;
  ToDocument(rtf::Read("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f1 a\\'b3\\f0  \\v $C_LT\\v0  "
                       "\\cf1\\ul x\\par}"),
             doc);
  EXPECT_EQ(Plain(doc), QString::fromUtf8("α≥ $C_LT x"));
  QTextCursor c(&doc);
  c.setPosition(1);
  EXPECT_EQ(c.charFormat().fontFamilies().toStringList(), QStringList{"Symbol"});
  c.setPosition(5);  // in the hidden text
  EXPECT_TRUE(c.charFormat().boolProperty(kHidden));
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(128, 128, 128));
  EXPECT_EQ(c.charFormat().underlineStyle(), QTextCharFormat::DotLine);
}

TEST(RichTextConvert, ParagraphsRunLeftToRightAsRtfSays) {
  // Also a paragraph starting with Hebrew and one in a table cell: RTF knows
  // no direction taken from the text.
  QTextDocument doc;
  ToDocument(rtf::Read("{\\rtf1\\ansi\\ansicpg1252 \\u1488?\\u1489? text\\par plain\\par"
                       "\\trowd\\cellx2000\\intbl cell\\cell\\row}"),
             doc);
  ASSERT_GE(doc.blockCount(), 3);
  for (QTextBlock b = doc.begin(); b != doc.end(); b = b.next())
    if (b.length() > 1) {
      EXPECT_EQ(b.textDirection(), Qt::LeftToRight) << b.text().toStdString();
    }
}

TEST(RichTextConvert, RowsShareOneTableOnTheUnionOfTheirBorders) {
  QTextDocument doc;
  ToDocument(rtf::Read("{\\rtf1\\trowd\\cellx1000\\cellx3000\\pard\\intbl a\\cell b\\cell\\row"
                       "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl 1\\cell 2\\cell 3\\cell\\row\\pard z\\par}"),
             doc);
  const QTextTable* table = nullptr;
  for (QTextFrame* f : doc.rootFrame()->childFrames())
    if ((table = qobject_cast<QTextTable*>(f))) break;
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rows(), 2);
  EXPECT_EQ(table->columns(), 3);
  EXPECT_EQ(table->cellAt(0, 1).columnSpan(), 2);  // b reaches from 1000 to 3000
  EXPECT_EQ(doc.rootFrame()->childFrames().size(), 1);
  // Back: the rows as they were, and no paragraph for the block before the table.
  const rtf::Document back = FromDocument(doc);
  ASSERT_EQ(back.body.size(), 3u);
  const auto& row = std::get<rtf::Row>(back.body[0]);
  ASSERT_EQ(row.cells.size(), 2u);
  EXPECT_EQ(row.cells[1].right, 3000);
  EXPECT_EQ(std::get<rtf::Row>(back.body[1]).cells.size(), 3u);
}

// Shown or printed, each row is laid out on its own borders, as word
// processors do: rows of other borders go on in a table of their own right
// below (one table with the rows before: the same run), with a block of no
// height between; a paragraph or a page break starts another table. Read
// back, the rows are those of the editor's document.
TEST(RichTextConvert, ShownRowsOfOtherBordersGoOnInATableOfTheirOwn) {
  const auto model = std::make_shared<const rtf::Document>(
      rtf::Read("{\\rtf1\\trowd\\cellx1000\\cellx3000\\pard\\intbl a\\cell b\\cell\\row"
                "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl 1\\cell 2\\cell 3\\cell\\row"
                "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl 4\\cell 5\\cell 6\\cell\\row"
                "\\trowd\\trleft500\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl 7\\cell 8\\cell 9\\cell\\row"
                "\\pard z\\par\\trowd\\cellx1000\\pard\\intbl c\\cell\\row\\page"
                "\\trowd\\cellx1000\\pard\\intbl d\\cell\\row}"));
  QTextDocument shown, editor;
  DocumentBuild(model, shown).Add(std::numeric_limits<int>::max());
  ToDocument(*model, editor);
  struct Part {
    int rows, columns, run;
  };
  std::vector<Part> parts;
  for (QTextFrame* f : shown.rootFrame()->childFrames()) {
    const auto* t = qobject_cast<QTextTable*>(f);
    ASSERT_NE(t, nullptr);
    parts.push_back({t->rows(), t->columns(), t->format().intProperty(kTableRun)});
    const QTextBlock before = t->firstCursorPosition().block().previous();
    if (parts.size() > 1 && parts[parts.size() - 2].run == parts.back().run) {
      EXPECT_TRUE(before.blockFormat().boolProperty(kFiller));
      EXPECT_EQ(before.blockFormat().lineHeight(), 0);
    }
  }
  ASSERT_EQ(parts.size(), 5u);
  const Part expected[] = {{1, 2, 1}, {2, 3, 1}, {1, 3, 1}, {1, 1, 2}, {1, 1, 3}};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].rows, expected[i].rows) << i;
    EXPECT_EQ(parts[i].columns, expected[i].columns) << i;
    EXPECT_EQ(parts[i].run, expected[i].run) << i;
  }
  EXPECT_EQ(rtf::Write(FromDocument(shown)), rtf::Write(FromDocument(editor)));
}

TEST(RichTextConvert, RangesTakeWholeRowsAndInsertionsMerge) {
  QTextDocument doc;
  ToDocument(rtf::Read("{\\rtf1 vorher\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
                       "\\pard nachher\\par}"),
             doc);
  // A range from "her" into cell b takes the whole row.
  const int inB = Plain(doc).indexOf('b');
  const rtf::Document part = FromDocument(doc, 3, inB);
  ASSERT_EQ(part.body.size(), 2u);
  EXPECT_EQ(std::get<rtf::Paragraph>(part.body[0]).runs.at(0).text, "her");
  EXPECT_EQ(std::get<rtf::Row>(part.body[1]).cells.size(), 2u);

  // Two paragraphs into "ab|cd": "abX" and "Ycd".
  QTextDocument target;
  target.setPlainText("abcd");
  QTextCursor c(&target);
  c.setPosition(2);
  const int begin = InsertAt(c, rtf::Read("{\\rtf1 X\\par Y\\par}"));
  EXPECT_EQ(begin, 2);
  EXPECT_EQ(Plain(target), "abX\nYcd");
  EXPECT_EQ(c.position(), 5);  // after the inserted text
  // A table with its final paragraph splits the paragraph once.
  c.setPosition(1);
  InsertAt(c, rtf::Read("{\\rtf1\\trowd\\cellx1000\\pard\\intbl T\\cell\\row\\par}"));
  EXPECT_EQ(target.rootFrame()->childFrames().size(), 1);
  EXPECT_EQ(Plain(target), QString("a\nT\nbX\nYcd"));
}

// Built in steps, cut after every piece or every few, the document is the
// one built at once: the same formats, tables, merged cells and lists; it
// reads back as the editor's document does.
TEST(RichTextConvert, ADocumentBuiltInStepsIsTheDocumentBuiltAtOnce) {
  const std::string mixed =
      "{\\rtf1 Kopf\\par"
      "\\trowd\\cellx1000\\cellx3000\\pard\\intbl a\\cell b\\cell\\row"
      "\\trowd\\cellx1000\\cellx2000\\cellx3000\\pard\\intbl 1\\cell {\\b 2}\\cell 3\\par drei\\cell\\row"
      "\\trowd\\cellx1000\\cellx3000\\pard\\intbl c\\cell d\\cell\\row"
      "\\trowd\\trkeepfollow\\cellx1500\\pard\\intbl e\\cell\\row"
      "\\pard\\page\\pard\\fi-360\\li360{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}eins\\par"
      "{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec}zwei\\par\\pard"
      "\\trowd\\cellx2000\\pard\\intbl x\\cell\\row\\pard\\sb240 Ende\\par}";
  for (const std::string& rtf : {mixed, Fixture("build_table.rtf"), Fixture("old_report.rtf")}) {
    const auto model = std::make_shared<const rtf::Document>(rtf::Read(rtf));
    QTextDocument editor, whole;
    ToDocument(*model, editor);
    DocumentBuild(model, whole).Add(std::numeric_limits<int>::max());
    EXPECT_EQ(rtf::Write(FromDocument(whole)), rtf::Write(FromDocument(editor)));
    for (const int units : {1, 2, 7}) {
      QTextDocument stepped;
      DocumentBuild build(model, stepped);
      int steps = 0;
      while (!build.Add(units)) ++steps;
      EXPECT_TRUE(build.Done());
      if (units == 1) {
        EXPECT_GT(steps, 1);
      }
      EXPECT_EQ(stepped.toHtml().toStdString(), whole.toHtml().toStdString()) << units;
      EXPECT_EQ(rtf::Write(FromDocument(stepped)), rtf::Write(FromDocument(whole))) << units;
    }
  }
}

// A document only shown or printed is laid out in linear time however long
// its words and paragraphs: a break chance of no width after every 1024
// characters of one word, a block of its own after 16384 characters of a
// paragraph. The text stays as it is; the editor's document is untouched.
TEST(RichTextConvert, LongWordsAndParagraphsAreBrokenForTheLayoutOnly) {
  const QString word(5000, 'x'), prose = QString("Wort ").repeated(5000), tail(40000, 'y');
  const QString text = "Anfang " + word + " " + prose + tail;
  const rtf::Document model = rtf::Read("{\\rtf1\\pard\\fi300\\sb120\\sa120 " + text.toStdString() +
                                        "\\par\\pard Ende\\par}");
  const auto check = [&](const QTextDocument& doc) {
    QString shown;
    int longest = 0, run = 0;
    for (QTextBlock b = doc.firstBlock(); b.isValid(); b = b.next()) {
      if (b.text() == "Ende") break;
      EXPECT_LE(b.text().size(), 16384 + 1024);
      if (b != doc.firstBlock()) {
        EXPECT_EQ(b.blockFormat().textIndent(), 0.0);
        EXPECT_EQ(b.blockFormat().topMargin(), 0.0);
      }
      shown += b.text();
      for (const QChar c : b.text()) longest = std::max(longest, run = c == QChar(0x200B) || c == ' ' ? 0 : run + 1);
      run = 0;
    }
    EXPECT_LE(longest, 1024);
    EXPECT_GT(doc.blockCount(), 4);
    EXPECT_EQ(shown.remove(QChar(0x200B)), text);
  };
  QTextDocument printed;
  ToDocument(model, printed, 9000);
  check(printed);
  const auto shared = std::make_shared<const rtf::Document>(model);
  QTextDocument viewed;
  DocumentBuild(shared, viewed).Add(1000);
  check(viewed);
  QTextDocument edited;
  ToDocument(model, edited);
  EXPECT_EQ(edited.blockCount(), 2);
  EXPECT_EQ(edited.firstBlock().text(), text);
}

// A table cell of a document only shown or printed goes on after about
// 4 kB in a piece of its row: a table of its own with the row's columns
// and no line between the pieces, so that a view lays out only the pieces
// it shows and a page draws only its own; a word in a cell gets a break
// chance at least every twentieth twip of the cell's width. The text stays
// as it is; the editor's document keeps the one row.
TEST(RichTextConvert, LongTextInATableCellGoesOnInPiecesForTheLayoutOnly) {
  const QString text = QString(5000, 'x') + " " + QString("Wort ").repeated(4000);
  const rtf::Document model =
      rtf::Read("{\\rtf1\\trowd\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx1500\\clbrdrt\\brdrs\\clbrdrb\\brdrs"
                "\\cellx3000\\pard\\intbl A\\cell " +
                text.toStdString() + "\\cell\\row\\pard Ende\\par}");
  const auto cellText = [](const QTextTableCell& cell) {
    QString all;
    for (QTextBlock b = cell.firstCursorPosition().block(); b.isValid(); b = b.next()) {
      all += b.text();
      if (b == cell.lastCursorPosition().block()) break;
    }
    return all;
  };
  const auto check = [&](const QTextDocument& doc, bool printed) {
    QString shown, labels;
    int pieces = 0, longest = 0, run = 0;
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    for (const QTextFrame* f : frames) {
      const auto* t = qobject_cast<const QTextTable*>(f);
      ASSERT_NE(t, nullptr);
      ASSERT_EQ(t->rows(), 1);
      const QString piece = cellText(t->cellAt(0, 1));
      EXPECT_LE(piece.size(), 4096 + 4096 / 75 + 1);
      run = 0;  // a piece ends its line
      for (const QChar c : piece) longest = std::max(longest, run = c == QChar(0x200B) || c == ' ' ? 0 : run + 1);
      shown += piece;
      labels += cellText(t->cellAt(0, 0));
      if (printed) {
        const QTextTableCellFormat cf = t->cellAt(0, 1).format().toTableCellFormat();
        EXPECT_EQ(cf.topBorder() > 0, f == frames.front());
        EXPECT_EQ(cf.bottomBorder() > 0, f == frames.back());
      }
      ++pieces;
    }
    EXPECT_GT(pieces, 5);
    EXPECT_LE(longest, 1500 / 20);
    EXPECT_EQ(labels, "A");
    EXPECT_EQ(shown.remove(QChar(0x200B)), text);
  };
  QTextDocument printed;
  ToDocument(model, printed, 9000);
  check(printed, true);
  QTextDocument viewed;
  DocumentBuild(std::make_shared<const rtf::Document>(model), viewed).Add(1000);
  check(viewed, false);
  QTextDocument edited;
  ToDocument(model, edited);
  ASSERT_EQ(edited.rootFrame()->childFrames().size(), 1);
  EXPECT_EQ(cellText(qobject_cast<QTextTable*>(edited.rootFrame()->childFrames().front())->cellAt(0, 1)), text);
}

namespace {
// A report of one table of `rows` rows of two cells.
std::string TableOfRows(int rows) {
  std::string rtf = "{\\rtf1 ";
  for (int i = 0; i < rows; ++i) rtf += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row";
  return rtf + "}";
}
}  // namespace

// A document that goes away or is emptied while it is built ends the build.
TEST(RichTextConvert, ABuildEndsWhenItsDocumentGoesOrIsEmptied) {
  const std::string rtf = TableOfRows(50);
  auto doc = std::make_unique<QTextDocument>();
  const auto model = std::make_shared<const rtf::Document>(rtf::Read(rtf));
  DocumentBuild gone(model, *doc);
  EXPECT_FALSE(gone.Add(5));
  doc.reset();
  EXPECT_TRUE(gone.Add(5));

  QTextDocument emptied;
  DocumentBuild build(model, emptied);
  EXPECT_FALSE(build.Add(5));
  emptied.clear();
  EXPECT_TRUE(build.Add(5));
  EXPECT_TRUE(emptied.isEmpty());
}

// A step with its time spent stops after the row it always adds, also
// inside a long table, rather than putting the rest of the table in.
TEST(RichTextConvert, AStepStopsInsideALongTableWhenItsTimeIsSpent) {
  const std::string rtf = TableOfRows(500);
  QTextDocument doc;
  DocumentBuild build(std::make_shared<const rtf::Document>(rtf::Read(rtf)), doc);
  const auto rows = [&doc] {
    for (QTextFrame* f : doc.rootFrame()->childFrames())
      if (auto* t = qobject_cast<QTextTable*>(f)) return t->rows();
    return 0;
  };
  EXPECT_FALSE(build.AddFor(std::chrono::nanoseconds(0)));
  EXPECT_EQ(rows(), 1);
  EXPECT_FALSE(build.AddFor(std::chrono::nanoseconds(0)));
  EXPECT_EQ(rows(), 2);
  EXPECT_TRUE(build.AddFor(std::chrono::hours(1)));
  EXPECT_EQ(rows(), 500);
}

// What the editor lays out: words up to 4096 characters (not bytes; a
// blank, tab, line break or object ends one) and table cells up to 65536
// characters (all their paragraphs, an object counting one). Text outside
// tables is never too long as a cell.
TEST(RichTextConvert, TheLongestWordAndCellDecideWhatTheEditorLaysOut) {
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard ";
  const auto row = [](const std::string& cell) {
    return "\\trowd\\cellx2000\\cellx4000\\pard\\intbl kurz\\cell " + cell + "\\cell\\row\r\n\\pard ";
  };
  const auto words = [](std::size_t chars) {
    std::string s;
    for (std::size_t i = 0; i < chars; ++i) s += i % 8 == 7 ? ' ' : 'w';
    return s;
  };
  std::string umlauts;
  for (int i = 0; i < 4096; ++i) umlauts += "\\'e4";
  struct Case {
    const char* what;
    std::string body;
    std::size_t word, cell;
    bool editable;
  };
  const Case cases[] = {
      {"a word of 4096", std::string(4096, 'x'), 4096, 0, true},
      {"a word of 4097", std::string(4097, 'x'), 4097, 0, false},
      {"4096 umlauts, 8192 bytes", umlauts, 4096, 0, true},
      {"two words of 3000", std::string(3000, 'x') + " " + std::string(3000, 'x'), 3000, 0, true},
      {"a line break ends a word", std::string(3000, 'x') + "\\line " + std::string(3000, 'x'), 3000, 0, true},
      {"a tab ends a word", std::string(3000, 'x') + "\\tab " + std::string(3000, 'x'), 3000, 0, true},
      {"200000 characters of words outside tables", words(200000), 7, 0, true},
      {"a cell of 65536", row(words(65536)), 7, 65536, true},
      {"a cell of 65537", row(words(65537)), 7, 65537, false},
      {"a cell of two paragraphs", row(words(40000) + "\\par " + words(30000)), 7, 70000, false},
      {"a word of 5000 in a cell", row(std::string(5000, 'x')), 5000, 5000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LongestText longest = Longest(rtf::Read(head + c.body + "\\par}"));
    EXPECT_EQ(longest.word, c.word);
    EXPECT_EQ(longest.cell, c.cell);
    EXPECT_EQ(longest.Editable(), c.editable);
  }
}
