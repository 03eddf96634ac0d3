// The reports of varied positions as an engineer prints them: calculated
// with pilehost, printed with JoinPdf and read back from the PDF with
// pdftotext. No word, number or unit of the report may be broken over two
// lines, nothing may lie outside the text area, every word must reach the
// paper once, the text prints in the report's faces only and the pictures
// without loss. Every row keeps together, in the RTF and in JoinDocx's
// DOCX. The reports, their
// PDFs and pictures of their pages stay in <build>/apps/printcheck/printed/.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "apps/pilehost/tests/PilehostFixture.h"
#include "apps/printcheck/PrintCheck.h"
#include "platform/base/AtomicFile.h"

namespace {

namespace fs = std::filesystem;
using pile::test::Outcome;

// Edits of a position document.
using Edit = std::function<void(pugi::xml_node input)>;

void Set(pugi::xml_node input, const char* element, const char* attribute, const char* value) {
  pugi::xml_node e = input.child(element);
  ASSERT_TRUE(e) << element;
  e.attribute(attribute) ? e.attribute(attribute).set_value(value) : e.append_attribute(attribute).set_value(value);
  // A value the position takes from a formula keeps it: the formula goes.
  e.remove_child(e.child(attribute));
}

// Every output switch on, in the output options and in the user's copy.
void AllSwitches(pugi::xml_node input) {
  for (pugi::xml_node n : {input.child("ausg"), input.child("ausg").child("user")})
    for (pugi::xml_attribute a : n.attributes()) {
      const std::string name = a.name();
      if (name.rfind("grafik_", 0) == 0 || name.rfind("txt_", 0) == 0 || name == "alle_lastfaelle" ||
          name == "relevante_lastfaelle")
        a.set_value("1");
      if (name == "vorgabe") a.set_value("0");
    }
}

// Three layers and the loads of every kind, on a position without
// variables (the example's formulas name them).
void Loads(pugi::xml_node input, const char* layerName, const char* lineLoadName) {
  input.child("vardef").remove_children();
  input.child("vardef").attribute("numOfEntries").set_value("0");
  for (const char* formula : {"wand_hw", "tiefe_anker"}) input.child("geom").remove_child(formula);
  pugi::xml_node bode = input.child("bode");
  bode.remove_children();
  struct Layer {
    const char *kurz, *bez, *sd, *gamma, *phi;
  };
  for (const Layer& l : {Layer{"A", "Auffüllung", "2", "18", "30"}, Layer{"SU", layerName, "3.25", "19", "32.5"},
                         Layer{"GW", "Kies, sandig, dicht", "12", "19", "35"}}) {
    pugi::xml_node g = bode.append_child("gruppe");
    for (const auto& [k, v] : {std::pair{"kurz", l.kurz}, {"bez", l.bez}, {"sd", l.sd}, {"gamma", l.gamma},
                               {"gamma_feucht", "21"}, {"phi", l.phi}, {"delta", "0"}, {"deltp", "0"},
                               {"delta_phi", "7"}, {"deltp_phi", "1"}, {"coh", "0"}})
      g.append_attribute(k).set_value(v);
  }
  pugi::xml_node last = input.child("last");
  last.remove_children();
  struct Load {
    const char *lf, *art, *bez, *h, *v, *x, *y, *b;
  };
  for (const Load& l : {Load{"1", "1", "Ständige Auflast Gebäude", "0", "15", "0", "0", "0"},
                        Load{"2", "1", "Verkehrslast", "0", "10", "0", "0", "0"},
                        Load{"2", "2", "Kranbahnstreifenlast", "0", "60", "1", "0", "1.5"},
                        Load{"2", "3", lineLoadName, "0", "80", "3", "0.5", "0"},
                        Load{"2", "0", "Kopflast Gurtung", "5", "10", "0", "0", "0"}}) {
    pugi::xml_node g = last.append_child("gruppe");
    for (const auto& [k, v] : {std::pair{"lf", l.lf}, {"art", l.art}, {"bez", l.bez}, {"h", l.h}, {"v", l.v},
                               {"x", l.x}, {"y", l.y}, {"b", l.b}, {"stelle", "0"}, {"m", "0"}})
      g.append_attribute(k).set_value(v);
  }
}

// Loads numbered from 2 to `last` after the position's first: the four
// kinds in turn, in load cases 1 and 2.
void MoreLoads(pugi::xml_node input, int last) {
  for (int i = 2; i <= last; ++i) {
    pugi::xml_node g = input.child("last").append_child("gruppe");
    const int art = i % 4;
    const std::string values[][2] = {{"lf", std::to_string(1 + i % 2)},
                                     {"art", std::to_string(art)},
                                     {"bez", "Last Nr. " + std::to_string(i)},
                                     {"v", std::to_string(1 + i % 5)},
                                     {"h", art == 0 || art == 3 ? "0.5" : "0"},
                                     {"m", "0"},
                                     {"x", art >= 2 ? std::to_string(0.5 * (i % 7)) : "0"},
                                     {"y", "0"},
                                     {"b", art == 2 ? "1.5" : "0"},
                                     {"stelle", "0"}};
    for (const auto& [k, v] : values) g.append_attribute(k.c_str()).set_value(v.c_str());
  }
}

constexpr const char* kLongLayer = "Schluffiger Feinsand mit organischen Beimengungen";
constexpr const char* kLongLoad = "Streifenfundamentlinienlastausdemnachbargebäude";

// One word of 150 letters, wider than a line of the report.
std::string LongWord() {
  std::string word;
  for (int i = 0; i < 5; ++i) word += "Grundwassermessstellenbetreiber";
  word.resize(150);
  return word;
}

struct Case {
  const char* name;
  const char* variant;  // a new position of this variant; null: the example
  Edit edit;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> Cases() {
  const Edit none = [](pugi::xml_node) {};
  return {
      {"beispiel", nullptr, none},
      {"g1", "G1", none},
      {"g2", "G2", none},
      {"g3", "G3", none},
      {"70_lasten", nullptr, [](pugi::xml_node in) { MoreLoads(in, 70); }},
      // The preset's wall of 4 m with 40 loads, described by one word of
      // 150 letters, wider than the line.
      {"g2_40_lasten", "G2", [](pugi::xml_node in) {
         MoreLoads(in, 40);
         const std::string word = LongWord();
         (in.attribute("posDesc") ? in.attribute("posDesc") : in.append_attribute("posDesc")).set_value(word.c_str());
       }},
      // The example's variable table led by a variable described by one
      // word of 150 letters, wider than its cell and than the line, a text
      // of the same word, a variable whose formula is wider than its
      // column, and long names before such formulas with a number near the
      // end of their first line (LibreOffice broke "98765.4321e-" /
      // "3*t_anker+" where the name was not counted).
      {"vorspann_langes_wort", nullptr, [](pugi::xml_node in) {
         const std::string word = LongWord();
         pugi::xml_node vardef = in.child("vardef");
         vardef.first_child().attribute("desc").set_value(word.c_str());
         pugi::xml_node text = vardef.append_child("entry");
         for (const auto& [k, v] : {std::pair{"idx", "3"}, {"type", "3"}, {"format", "0"}, {"textHeight", "0"},
                                    {"digits", "2"}, {"text", word.c_str()}})
           text.append_attribute(k).set_value(v);
         std::string formula;
         for (int i = 0; i < 4; ++i) formula += "h_aushub*0+t_anker*0+";
         formula += "10";
         pugi::xml_node variable = vardef.append_child("entry");
         for (const auto& [k, v] : {std::pair{"idx", "4"}, {"type", "0"}, {"format", "0"}, {"textHeight", "0"},
                                    {"digits", "2"}, {"desc", "Summe"}, {"varName", "summe"}, {"val", "10"},
                                    {"unit", "m"}, {"bExported", "0"}})
           variable.append_attribute(k).set_value(v);
         variable.append_child("val").append_attribute("exp").set_value(formula.c_str());
         std::string before;
         for (int k = 0; k < 3; ++k, before += "h_aushub*0+") {
           const std::string idx = std::to_string(5 + k), name = "Zugkraft_aus_dem_Wasserdruck_" + std::to_string(k);
           const std::string exp = before + "98765.4321e-3*t_anker+h_aushub*0+t_anker*0+10";
           pugi::xml_node named = vardef.append_child("entry");
           for (const auto& [key, v] : {std::pair{"idx", idx.c_str()}, {"type", "0"}, {"format", "0"}, {"textHeight", "0"},
                                        {"digits", "2"}, {"desc", "Zugkraft"}, {"varName", name.c_str()}, {"val", "10"},
                                        {"unit", "kN/m"}, {"bExported", "0"}})
             named.append_attribute(key).set_value(v);
           named.append_child("val").append_attribute("exp").set_value(exp.c_str());
         }
         vardef.attribute("numOfEntries").set_value("8");
       }},
      // A check the wall fails: every utilisation above 1 marked.
      {"nachweis_0_80", nullptr, [](pugi::xml_node in) {
         Set(in, "steu", "berart", "1");
         Set(in, "geom", "einbindetiefe", "0.8");
       }},
      // Tables of different columns back to back (the deep slip joint's).
      {"g3_alle_schalter", "G3", [](pugi::xml_node in) {
         AllSwitches(in);
         Set(in, "geom", "wand_hw", "7");
       }},
      {"lasten", nullptr, [](pugi::xml_node in) { Loads(in, "Sand, schluffig, mitteldicht", "Linienlast Fundament"); }},
      {"lange_namen", nullptr, [](pugi::xml_node in) {
         Loads(in, kLongLayer, kLongLoad);
         AllSwitches(in);
       }},
      {"nachrechnung", nullptr, [](pugi::xml_node in) {
         Set(in, "steu", "berart", "1");
         Set(in, "geom", "einbindetiefe", "4");
       }},
      // Water on both sides: the water pressure's resultant in the text.
      {"wasser", nullptr, [](pugi::xml_node in) {
         AllSwitches(in);
         Set(in, "geom", "tgh", "3");
         Set(in, "geom", "tgv", "7");
       }},
      {"berme", nullptr, [](pugi::xml_node in) {
         AllSwitches(in);
         for (const auto& [k, v] : {std::pair{"mitberme", "1"}, {"berme_abstand", "1"}, {"berme_dicke", "1.5"},
                                    {"berme_neigung", "20"}, {"berme_gamma", "18"}})
           Set(in, "geom", k, v);
       }},
      {"system2", nullptr, [](pugi::xml_node in) {
         AllSwitches(in);
         Set(in, "steu", "system", "2");
         Set(in, "geom", "einspannung", "50");
       }},
      // A fully fixed wall checked shorter than it needs: the toe found, the
      // design it is compared with, the rotations and the free support.
      {"system3_kuerzer", nullptr, [](pugi::xml_node in) {
         AllSwitches(in);
         Set(in, "steu", "system", "3");
         Set(in, "steu", "berart", "1");
         Set(in, "geom", "einbindetiefe", "2");
       }},
      // A fully fixed wall checked so short that its length holds no
      // equilibrium: the design it is compared with, no utilisation.
      {"system3_ohne_gleichgewicht", nullptr, [](pugi::xml_node in) {
         AllSwitches(in);
         Set(in, "steu", "system", "3");
         Set(in, "steu", "berart", "1");
         Set(in, "geom", "einbindetiefe", "0.8");
       }},
      // An anchor so low that the wall holds with part of the resistance.
      {"anker_tief", nullptr, [](pugi::xml_node in) {
         AllSwitches(in);
         Set(in, "geom", "tiefe_anker", "4.8");
       }},
      {"system3_lasten", nullptr, [](pugi::xml_node in) {
         Loads(in, "Sand, schluffig, mitteldicht", "Linienlast Fundament");
         AllSwitches(in);
         Set(in, "steu", "system", "3");
       }},
      {"alle_schalter", nullptr, [](pugi::xml_node in) { AllSwitches(in); }},
      {"unverankert", "G1", [](pugi::xml_node in) { AllSwitches(in); }},
      {"alle_lastfaelle", nullptr, [](pugi::xml_node in) {
         Loads(in, "Sand, schluffig, mitteldicht", "Fundamentlast");
         AllSwitches(in);
         Set(in, "steu", "bLastfall3", "1");
         Set(in, "geom", "tgh", "4.5");
       }},
  };
}

class PrintedReports : public pile::test::PilehostTest, public ::testing::WithParamInterface<Case> {};

// A command's standard output (its standard error apart) and status.
struct Shell {
  int status = -1;
  std::string out, err;
};

Shell Sh(const std::string& command) {
  const fs::path err = pile::test::TempBase() / "stderr.txt";
  Shell run;
  FILE* pipe = ::popen((command + " 2>'" + err.string() + "'").c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  const int raw = ::pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = pile::test::ReadFile(err);
  return run;
}

TEST_P(PrintedReports, ShowEveryValueWhole) {
  const Case& c = GetParam();
  const fs::path pos = pile::test::TempBase() / (std::string(c.name) + ".kvx");
  if (c.variant) {
    ASSERT_EQ(Pilehost("new " + Quoted(pos) + " --variant " + c.variant).status, 0);
  } else {
    fs::copy_file(Example(), pos);
  }
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(pos.c_str()));
  c.edit(doc.child("root").child("input"));
  ASSERT_TRUE(doc.save_file(pos.c_str(), "\t", pugi::format_default, pugi::encoding_utf8));

  const Outcome calc = Pilehost("calc " + Quoted(pos));
  ASSERT_TRUE(calc.status == 0 || calc.status == 3) << calc.output;
  fs::path rtf = pos;
  rtf.replace_extension(".rtf");
  fs::path pdf = pos;
  pdf.replace_extension(".pdf");
  std::string bytes;
  ASSERT_TRUE(pile::ReadFileBytes(rtf, bytes));

  // Every row keeps together: in the RTF and in the DOCX.
  size_t rows = 0;
  for (size_t at = bytes.find("\\trowd"); at != std::string::npos; at = bytes.find("\\trowd", at + 1), ++rows)
    EXPECT_LT(bytes.find("\\trkeep", at), bytes.find("\\cellx", at)) << bytes.substr(at, 80);
  ASSERT_GT(rows, 20u);
  ASSERT_EQ(Sh("env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(PILE_JOINDOCX) + "' " + Quoted(rtf)).status, 0);
  fs::path docx = rtf;
  docx.replace_extension(".docx");
  const Shell document = Sh("python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1])"
                            ".read(\"word/document.xml\"))' " + Quoted(docx));
  ASSERT_EQ(document.status, 0) << document.err;
  EXPECT_EQ(pile::test::CountOf(document.out, "<w:tr>"), rows);
  EXPECT_EQ(pile::test::CountOf(document.out, "<w:cantSplit"), rows);
  // A note of the printer (a row it had to fit) is the writer's fault.
  const Shell print = Sh("'" + std::string(PILE_JOINPDF) + "' " + Quoted(rtf));
  ASSERT_EQ(print.status, 0) << print.err;
  EXPECT_EQ(print.err, "");

  const Shell read = Sh("pdftotext -bbox -raw " + Quoted(pdf) + " -");
  ASSERT_EQ(read.status, 0) << read.err;
  printcheck::PdfText text;
  ASSERT_TRUE(printcheck::ParseBbox(read.out, text));
  const printcheck::Result res = printcheck::Check(rtf::Read(bytes), text, {kLongLayer, kLongLoad});
  EXPECT_GE(res.pages, 2);
  EXPECT_GT(res.words, 300);
  for (const printcheck::Problem& p : res.problems)
    ADD_FAILURE() << c.name << ", Seite " << p.page << ": " << printcheck::KindName(p.kind) << ": " << p.text;

  // Only the report's faces (the metric twins of Arial) are in the PDF.
  const Shell fonts = Sh("pdffonts " + Quoted(pdf));
  ASSERT_EQ(fonts.status, 0) << fonts.err;
  size_t faces = 0;
  const std::string& table = fonts.out;
  for (size_t at = table.find('\n', table.find("\n---") + 1) + 1; at < table.size(); at = table.find('\n', at) + 1) {
    const std::string line = table.substr(at, table.find('\n', at) - at);
    if (line.empty()) break;
    ++faces;
    EXPECT_EQ(line.rfind("Liberation", 0), 0u) << c.name << ": " << line;
  }
  EXPECT_GE(faces, 1u);
  // The pictures without loss: no JPEG.
  EXPECT_EQ(pile::test::ReadFile(pdf).find("/DCTDecode"), std::string::npos);

  // The report, its PDF and pictures of its pages, for reviewers and for
  // scripts/print-check, which prints the same reports with an office suite.
  const fs::path kept = fs::path(PILE_PRINTED_DIR);
  fs::create_directories(kept);
  for (const fs::path& f : {rtf, pdf}) fs::copy_file(f, kept / f.filename(), fs::copy_options::overwrite_existing);
  Sh("pdftoppm -r 60 -png " + Quoted(pdf) + " " + Quoted(kept / c.name));
}

INSTANTIATE_TEST_SUITE_P(Positions, PrintedReports, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
