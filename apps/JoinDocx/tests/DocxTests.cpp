// The DOCX writer and JoinDocx: a report made by the kit read back by
// python-docx (texts, a table's cells, the pictures), the package's
// structure (every relationship resolves, children in the schema's order,
// every cell ends in a paragraph, unique picture ids), the program, and
// LibreOffice's conversion where it is installed.
#include "apps/JoinDocx/DocxWriter.h"

#include <gtest/gtest.h>

#include <unzip.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "apps/JoinPdf/tests/BadInput.h"
#include "platform/process/Process.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfKit.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A 2 × 1 PNG and an EMF header of 2 × 1 cm.
std::string Png() {
  return std::string(
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\xda"
      "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x02\x01\xc6\xb8\xc6\xa5\0\0\0\0IEND\xae" "B`\x82",
      70);
}
std::string Emf() {
  std::string emf(88, '\0');
  const auto le32 = [&](std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) emf[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  le32(0, 1);
  le32(32, 2000);
  le32(36, 1000);
  emf.replace(40, 4, " EMF");
  return emf;
}

// A report as the kit writes it.
rtf::Document Report() {
  const fs::path png = pile::test::WriteFile(pile::test::TempBase() / "a.png", Png());
  const fs::path emf = pile::test::WriteFile(pile::test::TempBase() / "b.emf", Emf());
  const fs::path out = pile::test::TempBase() / "bericht.rtf";
  rtfkit::Reset();
  rtfkit::BeginDocument(out, 0, 1, 3, {"Name=KV-eTXT", "Titel=Pos. 1"});
  rtfkit::Paragraph(-2, "1 Bemessung");
  rtfkit::Paragraph(0, "Wandh\\'f6he und Wichte \\f1 g\\f0 :");
  const std::array<double, 2> widths{6, 10};
  rtfkit::BeginTable(widths);
  rtfkit::Cell("\\ql Wandh\\'f6he");
  rtfkit::Cell("\\ql\\cf2 h = 5,50\\cf1  m");
  rtfkit::Cell("\\ql Wichte");
  rtfkit::Cell("\\ql\\cf2\\f1 g\\f0  = 18,50\\cf1  kN/m\\'b3");
  rtfkit::EndTable();
  rtfkit::Picture(png, 0, 2, 1);
  rtfkit::Picture(emf, 0, 0, 0);
  rtfkit::AppendRtf("{\\page}");
  rtfkit::Paragraph(0, "Seite zwei");
  EXPECT_TRUE(rtfkit::Finish(0));
  return rtf::Read(pile::test::ReadFile(out));
}

std::map<std::string, std::string> Unzip(const fs::path& file) {
  std::map<std::string, std::string> parts;
  unzFile zip = unzOpen(file.c_str());
  if (!zip) return parts;
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info info;
    unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    std::string bytes(info.uncompressed_size, '\0');
    unzOpenCurrentFile(zip);
    unzReadCurrentFile(zip, bytes.data(), static_cast<unsigned>(bytes.size()));
    unzCloseCurrentFile(zip);
    parts[name] = bytes;
  }
  unzClose(zip);
  return parts;
}

// Runs a python-docx script on the file (the script writes its findings
// into the file named by its second argument); the findings.
std::string RunPython(const char* script, const fs::path& docx) {
  const fs::path out = pile::test::TempBase() / "python.txt";
  const pile::process::RunResult r =
      pile::process::RunAndWait({"/usr/bin/python3", "-c", script, docx.string(), out.string()});
  if (!r.started || r.exitCode != 0) return "python failed";
  return pile::test::ReadFile(out);
}

// Runs python-docx on the file; its findings, one per line.
std::string PythonDocx(const fs::path& docx) {
  const char* script =
      "import sys, docx\n"
      "d = docx.Document(sys.argv[1])\n"
      "with open(sys.argv[2], 'w', encoding='utf-8') as f:\n"
      "  for p in d.paragraphs: f.write('P|' + p.style.name + '|' + p.text + '\\n')\n"
      "  for t in d.tables:\n"
      "    for r in t.rows: f.write('R|' + '|'.join(c.text for c in r.cells) + '\\n')\n"
      "  f.write('S|%d\\n' % len(d.inline_shapes))\n"
      "  f.write('F|' + d.sections[0].footer.paragraphs[0].text + '\\n')\n";
  return RunPython(script, docx);
}

}  // namespace

TEST(Docx, PythonDocxReadsTextsCellsAndPictures) {
  const fs::path file = pile::test::TempBase() / "bericht.docx";
  std::string error;
  ASSERT_TRUE(docx::Write(Report(), file, &error)) << error;
  const std::string found = PythonDocx(file);
  EXPECT_NE(found.find("P|Heading 1|1 Bemessung\n"), std::string::npos) << found;
  EXPECT_NE(found.find("P|Normal|Wandhöhe und Wichte γ:\n"), std::string::npos) << found;
  EXPECT_NE(found.find("R|Wandhöhe|h = 5,50 m\n"), std::string::npos) << found;
  EXPECT_NE(found.find("R|Wichte|γ = 18,50 kN/m³\n"), std::string::npos) << found;
  EXPECT_NE(found.find("P|Normal|Seite zwei\n"), std::string::npos) << found;
  EXPECT_NE(found.find("S|2\n"), std::string::npos) << found;
  EXPECT_NE(found.find("F|\tSeite "), std::string::npos) << found;  // the page number is a field
}

TEST(Docx, PackageStructure) {
  const fs::path file = pile::test::TempBase() / "struktur.docx";
  ASSERT_TRUE(docx::Write(Report(), file));
  const std::map<std::string, std::string> parts = Unzip(file);
  ASSERT_TRUE(parts.count("[Content_Types].xml"));
  ASSERT_TRUE(parts.count("word/document.xml"));
  // Every relationship's target is a part; every reference names a relationship.
  std::set<std::string> ids;
  pugi::xml_document rels;
  ASSERT_TRUE(rels.load_string(parts.at("word/_rels/document.xml.rels").c_str()));
  for (pugi::xml_node r : rels.first_child().children("Relationship")) {
    ids.insert(r.attribute("Id").value());
    EXPECT_TRUE(parts.count("word/" + std::string(r.attribute("Target").value()))) << r.attribute("Target").value();
  }
  pugi::xml_document top;
  ASSERT_TRUE(top.load_string(parts.at("_rels/.rels").c_str()));
  EXPECT_TRUE(parts.count(top.first_child().first_child().attribute("Target").value()));
  // Content types for every part.
  const std::string types = parts.at("[Content_Types].xml");
  for (const auto& [name, bytes] : parts) {
    const std::string ext = name.substr(name.rfind('.') + 1);
    const bool typed = types.find("Extension=\"" + ext + "\"") != std::string::npos ||
                       types.find("PartName=\"/" + name + "\"") != std::string::npos;
    EXPECT_TRUE(typed) << name;
  }
  std::set<std::string> pictureIds;
  for (const auto& [name, bytes] : parts) {
    if (name.rfind("word/", 0) != 0 || name.find(".xml") == std::string::npos || name.find("_rels") != std::string::npos)
      continue;
    pugi::xml_document x;
    ASSERT_TRUE(x.load_string(bytes.c_str())) << name;
    for (pugi::xpath_node n : x.select_nodes("//*[@r:embed or @r:id]")) {
      const pugi::xml_attribute a = n.node().attribute("r:embed") ? n.node().attribute("r:embed") : n.node().attribute("r:id");
      EXPECT_TRUE(ids.count(a.value())) << name << " " << a.value();
    }
    // Children of the property elements in the schema's order.
    for (const char* parent : {"w:pPr", "w:rPr", "w:tblPr", "w:tcPr", "w:trPr", "w:sectPr"}) {
      for (pugi::xpath_node n : x.select_nodes(("//" + std::string(parent)).c_str())) {
        int last = -1;
        for (pugi::xml_node c : n.node().children()) {
          const int rank = docx::ChildRank(parent, c.name());
          EXPECT_GE(rank, 0) << parent << " " << c.name();
          EXPECT_GE(rank, last) << parent << " " << c.name();
          last = rank;
        }
      }
    }
    for (pugi::xpath_node tc : x.select_nodes("//w:tc")) EXPECT_STREQ(tc.node().last_child().name(), "w:p");
    for (pugi::xpath_node d : x.select_nodes("//wp:docPr")) EXPECT_TRUE(pictureIds.insert(d.node().attribute("id").value()).second);
    if (name == "word/footer1.xml") {
      EXPECT_EQ(x.select_nodes("//w:fldSimple[@w:instr=' PAGE ']").size(), 1u);
    }
    if (name == "word/document.xml") {
      EXPECT_STREQ(x.child("w:document").child("w:body").last_child().name(), "w:sectPr");
      EXPECT_EQ(x.select_nodes("//w:pgNumType[@w:start='3']").size(), 1u);
    }
  }
  EXPECT_EQ(pictureIds.size(), 2u);
  // The pictures keep their kinds.
  EXPECT_TRUE(parts.count("word/media/image1.png"));
  EXPECT_TRUE(parts.count("word/media/image2.emf"));
  // Every entry dated by a valid date, the same for every run: 1980-01-01
  // 00:00 (DOS date 0x21: day 1, month 1, year 1980; time 0).
  unzFile zip = unzOpen(file.c_str());
  ASSERT_NE(zip, nullptr);
  for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info info;
    ASSERT_EQ(unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(info.dosDate, 0x00210000u) << name;
    const tm_unz& d = info.tmu_date;
    EXPECT_EQ(std::vector<unsigned>({d.tm_year, d.tm_mon + 1, d.tm_mday, d.tm_hour, d.tm_min, d.tm_sec}),
              std::vector<unsigned>({1980, 1, 1, 0, 0, 0}))
        << name;
  }
  unzClose(zip);
}

// Opened where a desktop session runs, and only there. The opener outlives
// JoinDocx: what it says must not reach the caller, whose output is read
// here to its end (an opener holding it would keep it open and show).
TEST(Docx, TheProgramWritesAndOpensOnADesktopOnly) {
  const fs::path rtfFile = pile::test::WriteFile(pile::test::TempBase() / "Pos 1.rtf", rtf::Write(Report()));
  const fs::path opened = pile::test::TempBase() / "geoeffnet.txt";
  const fs::path opener = pile::test::WriteFile(
      pile::test::TempBase() / "opener",
      "#!/bin/sh\nsleep 0.2\necho Meldung des Oeffners\necho Fehler des Oeffners >&2\necho \"$1\" >> '" +
          opened.string() + "'\n");
  fs::permissions(opener, fs::perms::owner_all);
  const fs::path docxFile = pile::test::TempBase() / "Pos 1.docx";
  struct Case {
    const char* env;
    bool opens;
  };
  const Case cases[] = {{"env -u WAYLAND_DISPLAY DISPLAY=:7", true},
                        {"env -u DISPLAY WAYLAND_DISPLAY=wayland-7", true},
                        {"env -u DISPLAY -u WAYLAND_DISPLAY", false},
                        {"env DISPLAY= WAYLAND_DISPLAY=", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env);
    fs::remove(opened);
    fs::remove(docxFile);
    const std::string cmd = std::string(c.env) + " PILE_OPEN_COMMAND='" + opener.string() + "' '" + PILE_JOINDOCX +
                            "' '" + rtfFile.string() + "' 2>&1";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    std::array<char, 256> buf{};
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) said.append(buf.data(), n);
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(said, "");
    EXPECT_TRUE(fs::exists(docxFile));
    // The opener runs on its own, started before JoinDocx ended: once it
    // has ended, it has written what it writes.
    EXPECT_TRUE(pile::test::WaitUntil([&] { return !pile::test::ProgramRuns(opener); }));
    EXPECT_EQ(pile::test::ReadFile(opened), c.opens ? docxFile.string() + "\n" : "");
  }
  // A missing file: nothing written, a failure.
  const pile::process::RunResult r =
      pile::process::RunAndWait({PILE_JOINDOCX, (pile::test::TempBase() / "fehlt.rtf").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(fs::exists(pile::test::TempBase() / "fehlt.docx"));
}

// Borders only where the RTF draws them (the solver's ruled table, the
// variable table without lines); the cell gap as the cells' margins; header
// rows and rows kept whole as such. Read back with python-docx.
TEST(Docx, BordersWhereTheRtfDrawsThemAndTheCellGapAsMargins) {
  const std::string text =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}"
      "\\trowd\\trgaph57\\trleft0\\trhdr\\clbrdrt\\brdrs\\brdrw5\\clbrdrl\\brdrs\\brdrw5\\clbrdrb\\brdrs\\brdrw5"
      "\\clbrdrr\\brdrs\\brdrw5\\cellx3000\\clbrdrb\\brdrdb\\brdrw30\\cellx6000\\pard\\intbl Schicht\\cell c\\cell\\row"
      "\\pard Text\\par"
      "\\trowd\\trgaph108\\trkeep\\cellx3000\\cellx6000\\pard\\intbl h\\cell 5.50 m\\cell\\row}";
  const fs::path file = pile::test::TempBase() / "rahmen.docx";
  std::string error;
  ASSERT_TRUE(docx::Write(rtf::Read(text), file, &error)) << error;
  const char* script =
      "import sys, docx\n"
      "from docx.oxml.ns import qn\n"
      "d = docx.Document(sys.argv[1])\n"
      "with open(sys.argv[2], 'w') as f:\n"
      "  for t in d.tables:\n"
      "    tbl = t._tbl\n"
      "    f.write('M|' + '|'.join(tbl.xpath('./w:tblPr/w:tblCellMar/w:%s/@w:w' % s)[0]\n"
      "            for s in ('top', 'left', 'bottom', 'right')) + '\\n')\n"
      "    f.write('T|' + '|'.join(tbl.xpath('./w:tblPr/w:tblBorders/*/@w:val')) + '\\n')\n"
      "    for tc in tbl.xpath('./w:tr/w:tc'):\n"
      "      f.write('C|' + '|'.join(b.tag.split('}')[1] + '=' + b.get(qn('w:val')) + ':' + (b.get(qn('w:sz')) or '')\n"
      "              for b in tc.xpath('./w:tcPr/w:tcBorders/*')) + '\\n')\n"
      "    f.write('R|' + '|'.join('%d%d' % (len(tr.xpath('./w:trPr/w:tblHeader')), len(tr.xpath('./w:trPr/w:cantSplit')))\n"
      "            for tr in tbl.xpath('./w:tr')) + '\\n')\n";
  EXPECT_EQ(RunPython(script, file),
            "M|0|57|0|57\n"
            "T|nil|nil|nil|nil|nil|nil\n"
            "C|top=single:2|left=single:2|bottom=single:2|right=single:2\n"
            "C|bottom=double:12\n"
            "R|10\n"
            "M|0|108|0|108\n"
            "T|nil|nil|nil|nil|nil|nil\n"
            "C|\n"
            "C|\n"
            "R|01\n");
}

// An empty paragraph, and the paragraph of an empty cell, take the size of
// their own mark (9 pt here), not the 12 pt of the document's default.
TEST(Docx, EmptyParagraphsAndCellsTakeTheSizeOfTheirMark) {
  const std::string text =
      "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\f0\\fs18\\par"
      "\\trowd\\trgaph57\\cellx2000\\cellx4000\\pard\\intbl\\plain\\f0\\fs18\\b Schnittgr\\'f6\\'dfen\\cell"
      "\\pard\\intbl\\plain\\f0\\fs18\\b\\cell\\row\\pard\\plain\\f0\\fs20\\par}";
  const fs::path file = pile::test::TempBase() / "leer.docx";
  std::string error;
  ASSERT_TRUE(docx::Write(rtf::Read(text), file, &error)) << error;
  pugi::xml_document x;
  ASSERT_TRUE(x.load_string(Unzip(file).at("word/document.xml").c_str()));
  std::string sizes;
  for (pugi::xpath_node p : x.select_nodes("//w:p[not(w:r)]"))
    sizes += std::string(p.node().child("w:pPr").child("w:rPr").child("w:sz").attribute("w:val").value()) + " ";
  EXPECT_EQ(sizes, "18 18 20 ");
}

TEST(Docx, TheProgramRefusesWhatIsNoWholeRtfAndWritesNothing) {
  setenv("PILE_OPEN_COMMAND", "/bin/true", 1);
  badinput::ExpectRefused(PILE_JOINDOCX);
  badinput::ExpectOutputNames(PILE_JOINDOCX, ".docx");
  badinput::ExpectStatusTable(PILE_JOINDOCX, ".docx", "JoinDocx");
  unsetenv("PILE_OPEN_COMMAND");
}

// The write decides the exit status: without an opener the document is
// written, exit 0, and a note says it was not opened.
TEST(Docx, AMissingOpenerIsANote) {
  const fs::path rtfFile = pile::test::WriteFile(pile::test::TempBase() / "Pos 2.rtf", rtf::Write(Report()));
  const fs::path err = pile::test::TempBase() / "stderr.txt";
  setenv("PILE_OPEN_COMMAND", (pile::test::TempBase() / "kein-oeffner").c_str(), 1);
  const pile::process::RunResult r = pile::process::RunAndWait(
      {"/bin/sh", "-c", "DISPLAY=:7 exec \"$0\" \"$1\" 2>\"$2\"", PILE_JOINDOCX, rtfFile.string(), err.string()});
  unsetenv("PILE_OPEN_COMMAND");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(fs::exists(pile::test::TempBase() / "Pos 2.docx"));
  EXPECT_NE(pile::test::ReadFile(err).find("nicht geöffnet"), std::string::npos) << pile::test::ReadFile(err);
}

#ifdef PILE_SOFFICE
TEST(Docx, LibreOfficeConvertsIt) {
  const fs::path soffice = PILE_SOFFICE;
  const fs::path file = pile::test::TempBase() / "lo.docx";
  ASSERT_TRUE(docx::Write(Report(), file));
  const pile::process::RunResult r = pile::process::RunAndWait(
      {soffice.string(), "--headless", "--convert-to", "pdf", "--outdir", pile::test::TempBase().string(), file.string()});
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(fs::exists(pile::test::TempBase() / "lo.pdf"));
}
#endif
