// The rich-text kit: the two call sequences of the report (export of the
// report, the variable table), the template's tables, pictures without Qt,
// and failures that are returned rather than hidden.
#include "platform/rtfkit/RtfKit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/choice/Choice.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfPicture.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A 1 × 1 PNG.
const std::string kPng(
    "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\xda"
    "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x02\x01\xc6\xb8\xc6\xa5\0\0\0\0IEND\xae" "B`\x82",
    70);

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (const int b : v) s += static_cast<char>(b);
  return s;
}

void Le32(std::string& s, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Log lines written while the object lives.
struct LogLines {
  std::vector<std::string> lines;
  LogLines() {
    pile::choice::SetLogSink([this](const std::string& l) { lines.push_back(l); });
  }
  ~LogLines() { pile::choice::SetLogSink(nullptr); }
};

bool Contains(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }


}  // namespace

TEST(RtfKit, ReportExportSequence) {
  const fs::path tmp = pile::test::TempBase() / "Pos 1.tmp.rtf";
  rtfkit::Reset();
  rtfkit::SetOutputFile(tmp);
  ASSERT_TRUE(rtfkit::BeginDocument("", 0, 1, 5, {"nologo", "Name=KV-\\i e\\i0 TXT", "Titel=eTXT", "Version=V "}));
  rtfkit::AppendRtf("\\viewkind1\\uc1\\pard\\f0\\fs20 Text \\cf2 a = 1\\cf0\\par\r\n");
  EXPECT_FALSE(fs::exists(tmp));  // complete only after Finish
  ASSERT_TRUE(rtfkit::Finish(0));
  const std::string out = pile::test::ReadFile(tmp);
  // The template's tables verbatim, pure blue as colour 2 and nowhere else.
  EXPECT_EQ(out.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}", 0), 0u) << out;
  EXPECT_TRUE(Contains(out, "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}")) << out;
  EXPECT_EQ(pile::test::CountOf(out, "\\red0\\green0\\blue255"), 1u);
  EXPECT_FALSE(Contains(out, "\\red7\\green13\\blue255"));
  EXPECT_TRUE(Contains(out, "{\\s1 heading 1;}"));
  // Header and footer before the generator group, no colour word before the body.
  const std::size_t generator = out.find(rtf::kGeneratorGroup);
  ASSERT_NE(generator, std::string::npos);
  EXPECT_LT(out.find("{\\header"), generator);
  EXPECT_LT(out.find("{\\footer"), generator);
  EXPECT_GT(out.find("\\cf"), generator);
  EXPECT_TRUE(Contains(out.substr(0, generator), "\\pgnstarts5"));
  EXPECT_TRUE(Contains(out, "KV-\\i e\\i0 TXT - eTXT\\par"));
  EXPECT_FALSE(Contains(out, "V \\par"));  // no version text, no "V"
  // The body unchanged after the generator group; nothing after the last brace.
  EXPECT_TRUE(Contains(out, std::string(rtf::kGeneratorGroup) + "\\viewkind4\\uc1\\viewkind1\\uc1\\pard\\f0\\fs20 Text "));
  EXPECT_EQ(out.back(), '}');
  // The footer's page field starts at the first page number.
  const rtf::Document d = rtf::Read(out);
  ASSERT_EQ(d.footer.size(), 1u);
  EXPECT_EQ(std::get<rtf::Paragraph>(d.footer[0]).runs.back().field, rtf::Field::Page);
  EXPECT_EQ(std::get<rtf::Paragraph>(d.footer[0]).runs.back().text, "5");
  EXPECT_EQ(d.page.firstPageNumber, 5);
}

TEST(RtfKit, VariableTableSequence) {
  const fs::path file = pile::test::TempBase() / "vardef.rtf";
  const fs::path png = pile::test::WriteFile(pile::test::TempBase() / "bild.png", kPng);
  rtfkit::Reset();
  ASSERT_TRUE(rtfkit::BeginDocument(file, 0, 1, 0, {"nologo"}));
  const std::array<double, 2> values{6, 10}, takeOver{10, 6};
  rtfkit::BeginTable(values);
  rtfkit::TableOption(0);
  rtfkit::Cell("\\ql H\\'f6he");
  rtfkit::Cell("\\ql\\cf2 h = 2,50\\cf1  m");
  rtfkit::Cell("\\ql \\b Breite");
  rtfkit::Cell("\\ql\\cf2 b = 1,00\\cf1  m");
  rtfkit::EndTable();
  rtfkit::EndTable();  // none open: nothing
  rtfkit::BeginTable(takeOver);
  rtfkit::Cell("\\ql Pos 1 - a");  // one cell of two: the row is filled
  rtfkit::Paragraph(-2, "\\b Bemessung");
  EXPECT_TRUE(rtfkit::Picture(png, 0, 2.54, 1.27));
  rtfkit::Paragraph(0, "Ende");
  rtfkit::AppendRtf("{\\page}");
  ASSERT_TRUE(rtfkit::Finish(0));
  const std::string out = pile::test::ReadFile(file);
  EXPECT_TRUE(Contains(out, "\\trowd\\trgaph70\\trleft0\\cellx3402\\cellx9071\\pard\\intbl\\plain\\f0\\fs20 \\ql H\\'f6he"
                            "\\cell \\pard\\intbl\\plain\\f0\\fs20 \\ql\\cf2 h = 2,50\\cf1  m\\cell\\row\\trowd"))
      << out;
  EXPECT_TRUE(Contains(out, "\\cellx5669\\cellx9071\\pard\\intbl\\plain\\f0\\fs20 \\ql Pos 1 - a\\cell "
                            "\\pard\\intbl\\plain\\f0\\fs20 \\cell\\row\\pard\\s1"))
      << out;
  EXPECT_TRUE(Contains(out, "\\pard\\s1\\keepn\\sb240\\sa120\\plain\\f0\\fs24\\b \\b Bemessung\\par\r\n")) << out;
  EXPECT_TRUE(Contains(out, "{\\pict\\pngblip\\picw1\\pich1\\picwgoal1440\\pichgoal720 89504e47")) << out;
  EXPECT_TRUE(Contains(out, "{\\page}}"));
  // The reader finds three rows, the heading, the picture and the text.
  const rtf::Document d = rtf::Read(out);
  ASSERT_GE(d.body.size(), 6u);
  const auto& row = std::get<rtf::Row>(d.body[0]);
  ASSERT_EQ(row.cells.size(), 2u);
  EXPECT_EQ(row.cells[1].paragraphs[0].runs[0].text, "h = 2,50");
  EXPECT_EQ(row.cells[1].paragraphs[0].runs[0].format.fg, (rtf::Color{0, 0, 255}));
  EXPECT_TRUE(std::holds_alternative<rtf::Row>(d.body[2]));
  EXPECT_EQ(std::get<rtf::Paragraph>(d.body[3]).format.heading, 1);
  EXPECT_EQ(d.objects.size(), 1u);
  // The kit's output is stable through our reader and writer.
  const std::string once = rtf::Write(d);
  EXPECT_EQ(rtf::Write(rtf::Read(once)), once);
}

TEST(RtfKit, TemplateFromTheStringStore) {
  const fs::path templ = pile::test::WriteFile(
      pile::test::TempBase() / "eigene Vorlage.rtf",
      "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0 Courier;}{\\f1\\fswiss Verdana;}}{\\colortbl ;\\red0\\green0\\blue0;"
      "\\red0\\green0\\blue255;\\red9\\green9\\blue9;}\\paperw16838\\paperh11906\\margl567\\margr567 x}");
  ASSERT_TRUE(rtfkit::SetString("Vorlage", templ.string()));
  std::string stored;
  EXPECT_TRUE(rtfkit::GetString("Vorlage", stored));
  EXPECT_EQ(stored, templ.string());
  std::string missing = "unchanged";
  EXPECT_FALSE(rtfkit::GetString("Customer4", missing));
  EXPECT_EQ(missing, "unchanged");

  const fs::path out = pile::test::TempBase() / "a.rtf";
  rtfkit::Reset();
  ASSERT_TRUE(rtfkit::BeginDocument(out, 0, 1, 1, {}));
  rtfkit::SetExtraTables("{\\f2\\fnil Symbol;}", "\\red7\\green13\\blue255;", "{\\s3 heading 3;}");
  rtfkit::Paragraph(0, "x");
  ASSERT_TRUE(rtfkit::Finish(0));
  const std::string text = pile::test::ReadFile(out);
  EXPECT_EQ(text.rfind("{\\rtf1\\ansi\\ansicpg1252\\deff1{\\fonttbl{\\f0 Courier;}{\\f1\\fswiss Verdana;}{\\f2\\fnil Symbol;}}"
                       "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;\\red9\\green9\\blue9;"
                       "\\red7\\green13\\blue255;}{\\stylesheet{ Normal;}",
                       0),
            0u)
      << text;
  EXPECT_TRUE(Contains(text, "{\\s9 heading 9;}{\\s3 heading 3;}}"));  // the template lacks a stylesheet
  EXPECT_TRUE(Contains(text, "\\paperw16838\\paperh11906\\margl567\\margr567\\pgnstarts1"));
  EXPECT_TRUE(Contains(text, "\\tqr\\tx15704 "));  // the header's right tab at the text's right edge
  EXPECT_TRUE(Contains(text, "\\plain\\f1\\fs20 x\\par"));  // the template's default font
}

TEST(RtfKit, MissingTemplateUsesTheBuiltInTables) {
  LogLines log;
  ASSERT_TRUE(rtfkit::SetString("Vorlage", (pile::test::TempBase() / "fehlt.rtf").string()));
  const fs::path out = pile::test::TempBase() / "b.rtf";
  rtfkit::Reset();
  ASSERT_TRUE(rtfkit::BeginDocument(out, 0, 1, 1, {}));
  ASSERT_TRUE(rtfkit::Finish(0));
  const std::string text = pile::test::ReadFile(out);
  for (const char* table : {"fonttbl", "colortbl", "stylesheet"})
    EXPECT_TRUE(Contains(text, std::string(rtfkit::TableGroup(rtfkit::BuiltInTemplate(), table)))) << table;
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(Contains(log.lines[0], "fehlt.rtf")) << log.lines[0];
}

TEST(RtfKit, TheShippedTemplatesAreTheBuiltInOnes) {
  const fs::path resources = pile::test::SourceDir() / ".." / ".." / "resources";
  EXPECT_EQ(pile::test::ReadFile(resources / "Standard Vorlage.rtf"), rtfkit::BuiltInTemplate());
  // The editor's empty template is the writer's empty document in Arial 10 point.
  rtf::Document empty;
  rtf::Paragraph p;
  p.mark.halfPoints = 20;
  empty.body.push_back(p);
  EXPECT_EQ(pile::test::ReadFile(resources / "Vorlagen" / "Freie Textvorlage.rtf"), rtf::Write(empty));
}

TEST(RtfKit, FailuresAreReturned) {
  LogLines log;
  rtfkit::Reset();
  EXPECT_FALSE(rtfkit::BeginDocument("", 0, 1, 1, {}));  // no output file
  EXPECT_FALSE(rtfkit::Finish(0));                       // nothing begun

  // An unwritable folder: Finish fails and leaves no file, not even a partial one.
  const fs::path locked = pile::test::TempBase() / "gesperrt";
  fs::create_directories(locked);
  chmod(locked.c_str(), 0500);
  rtfkit::Reset();
  ASSERT_TRUE(rtfkit::BeginDocument(locked / "x.rtf", 0, 1, 1, {}));
  rtfkit::Paragraph(0, "x");
  if (geteuid() != 0) {  // root writes anyway
    EXPECT_FALSE(rtfkit::Finish(0));
    EXPECT_TRUE(fs::is_empty(locked));
  }
  chmod(locked.c_str(), 0700);
  // A folder that cannot be one (a file stands there) fails for every user.
  const fs::path file = pile::test::WriteFile(pile::test::TempBase() / "datei", "x");
  rtfkit::Reset();
  ASSERT_TRUE(rtfkit::BeginDocument(file / "x.rtf", 0, 1, 1, {}));
  EXPECT_FALSE(rtfkit::Finish(0));
  EXPECT_EQ(pile::test::ReadFile(file), "x");

  // Unreadable pictures are skipped; the caller names them, the kit's
  // files (temporary ones) are named nowhere.
  const fs::path out = pile::test::TempBase() / "c.rtf";
  rtfkit::Reset();
  ASSERT_TRUE(rtfkit::BeginDocument(out, 0, 1, 1, {}));
  const std::size_t before = log.lines.size();
  EXPECT_FALSE(rtfkit::Picture(pile::test::TempBase() / "keins.png", 0, 1, 1));
  EXPECT_FALSE(rtfkit::Picture(pile::test::WriteFile(pile::test::TempBase() / "text.png", "kein Bild"), 0, 1, 1));
  EXPECT_EQ(log.lines.size(), before);
  ASSERT_TRUE(rtfkit::Finish(0));
  EXPECT_FALSE(Contains(pile::test::ReadFile(out), "\\pict"));

  // A path shorter than four characters names ".rtf".
  const fs::path cwd = fs::current_path();
  fs::current_path(pile::test::TempBase());
  rtfkit::Reset();
  rtfkit::SetOutputFile("ab");
  ASSERT_TRUE(rtfkit::BeginDocument("", 0, 1, 1, {}));
  EXPECT_TRUE(rtfkit::Finish(0));
  EXPECT_TRUE(fs::exists(pile::test::TempBase() / ".rtf"));
  fs::current_path(cwd);
}

TEST(RtfPicture, FormatsAndSizesFromTheirHeaders) {
  // JPEG: SOI, an APP0 segment, then a baseline frame of 40 × 30.
  const std::string jpeg = Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC0, 0, 11, 8, 0, 30, 0, 40, 1, 1, 0x11, 0});
  // BMP: file header, then an info header of 3 × -2 (top-down).
  std::string bmp = "BM" + std::string(52, '\0');
  Le32(bmp, 14, 40);
  Le32(bmp, 18, 3);
  Le32(bmp, 22, -2);
  // EMF: the header record with a frame of 2540 × 1270 hundredths of a millimetre.
  std::string emf(88, '\0');
  Le32(emf, 0, 1);
  Le32(emf, 32, 2540);
  Le32(emf, 36, 1270);
  emf.replace(40, 4, " EMF");
  const struct {
    std::string bytes;
    rtf::Object::Format format;
    int w, h;
    std::size_t data;
  } cases[] = {
      {kPng, rtf::Object::Png, 1, 1, kPng.size()},
      {jpeg, rtf::Object::Jpeg, 40, 30, jpeg.size()},
      {bmp, rtf::Object::Dib, 3, 2, bmp.size() - 14},  // stored without its file header
      {emf, rtf::Object::Emf, 2540, 1270, emf.size()},
  };
  for (const auto& c : cases) {
    const auto p = rtf::SniffPicture(c.bytes);
    ASSERT_TRUE(p) << int(c.format);
    EXPECT_EQ(p->format, c.format);
    EXPECT_EQ(p->width, c.w);
    EXPECT_EQ(p->height, c.h);
    EXPECT_EQ(p->data.size(), c.data);
  }
  for (const std::string& bad : {std::string(), std::string("GIF89a"), kPng.substr(0, 20), jpeg.substr(0, 12),
                                 std::string("BM") + std::string(10, '\0'), emf.substr(0, 60)})
    EXPECT_FALSE(rtf::SniffPicture(bad)) << bad.size();
  // Natural size: 15 twips a pixel, a metafile by its frame.
  EXPECT_EQ(rtf::PictureGroup(*rtf::SniffPicture(emf), 0, 0).substr(0, 60),
            "{\\pict\\emfblip\\picw2540\\pich1270\\picwgoal1440\\pichgoal720 01");
  EXPECT_EQ(rtf::PictureGroup(*rtf::SniffPicture(kPng), 0, 0).substr(0, 53),
            "{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 8950");
}
