// A position goes through "calc" and through "show" closed with OK
// untouched as it came: every input value it held stays, its results stay
// current, and a value no calculation reads is written back as stored.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "apps/pilehost/tests/PilehostFixture.h"
#include "apps/pilehost/tests/SavedInput.h"

namespace pile::test {
namespace {

// Sets attributes of elements below "input" ("steu", "geom"), as an
// engineer's position of that kind stores them.
void SetInput(const fs::path& pos, const std::map<std::string, std::map<std::string, std::string>>& values) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(pos.c_str())) << pos;
  for (const auto& [element, attributes] : values) {
    pugi::xml_node e = doc.child("root").child("input").child(element.c_str());
    ASSERT_TRUE(e) << element;
    for (const auto& [name, value] : attributes) {
      pugi::xml_attribute a = e.attribute(name.c_str());
      if (!a) a = e.append_attribute(name.c_str());
      a.set_value(value.c_str());
    }
  }
  ASSERT_TRUE(doc.save_file(pos.c_str(), "\t", pugi::format_default, pugi::encoding_utf8));
}

std::string ResultValue(const fs::path& pos, const char* element, const char* name) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(pos.c_str())) << pos;
  return doc.child("root").child("result").child(element).attribute(name).value();
}

class RoundTripTest : public PilehostTest {
 protected:
  // The example, or the preset of `variant` as "new" makes it.
  fs::path Position(const std::string& variant, const std::string& name) {
    if (variant.empty()) return Example(name);
    const fs::path pos = TempBase() / name;
    const Outcome made = Pilehost("new " + Quoted(pos) + " --variant " + variant);
    EXPECT_EQ(made.status, 0) << made.output;
    return pos;
  }

  // "calc", then "show" closed with OK (every tab shown on the way): each
  // keeps the input as it was, and the results stay current.
  void CalcShowOk(const fs::path& pos) {
    const std::map<std::string, std::string> stored = InputOf(pos);
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, 0) << calc.output;
    ExpectKept(stored, InputOf(pos), "calc");
    const fs::path pictures = TempBase() / pos.stem();
    const Outcome show = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(pictures) + " --then ok", "timeout 300");
    EXPECT_EQ(show.status, 0) << show.output;
    // No box opened on the way ("modal-N.png").
    for (const fs::directory_entry& picture : fs::directory_iterator(pictures))
      EXPECT_FALSE(picture.path().filename().string().starts_with("modal-")) << picture.path();
    ExpectKept(stored, InputOf(pos), "show, OK");
    const Outcome info = Pilehost("info " + Quoted(pos));
    EXPECT_NE(info.output.find("Ergebnisse: aktuell\n"), std::string::npos) << info.output;
  }
};

// The example and the three presets, each as a design and as a check of a
// wall three times as deep as the design finds (the example's 1.54 m
// given as 4.62 m).
TEST_F(RoundTripTest, CalcAndShowWithOkKeepEveryInputValue) {
  for (const std::string variant : {"", "G1", "G2", "G3"}) {
    const std::string name = variant.empty() ? "Beispiel" : variant;
    SCOPED_TRACE(name);
    const fs::path design = Position(variant, name + " Bemessung.kvx");
    SetInput(design, {{"steu", {{"berart", "0"}}}});
    CalcShowOk(design);
    double needed = 0.0;
    ASSERT_TRUE(AsNumber(ResultValue(design, "geometrie", "t_ges"), needed));
    ASSERT_GT(needed, 0.0);
    char given[32];
    std::snprintf(given, sizeof given, "%.2f", 3 * needed);
    SCOPED_TRACE(std::string("Einbindetiefe ") + given);
    const fs::path check = Position(variant, name + " Nachweis.kvx");
    SetInput(check, {{"steu", {{"berart", "1"}}}, {"geom", {{"einbindetiefe", given}}}});
    CalcShowOk(check);
    // The check is of the wall as given.
    double t = 0.0;
    EXPECT_TRUE(AsNumber(ResultValue(check, "geometrie", "t_ges"), t));
    EXPECT_DOUBLE_EQ(t, std::strtod(given, nullptr));
  }
}

// A value no calculation reads (the increase of the active pressure where
// it is not increased) is written back as stored, whatever it holds, by
// "calc" and by OK alike, and raises no box.
TEST_F(RoundTripTest, AValueNothingReadsIsKeptAsStored) {
  for (const char* text : {"1e400", "abc", "nan"}) {
    SCOPED_TRACE(text);
    const fs::path pos = Example(std::string("Erhoehung ") + text + ".kvx");
    SetInput(pos, {{"steu", {{"nwstand", "0"}, {"erhstand", text}}}});
    CalcShowOk(pos);
    EXPECT_EQ(InputOf(pos).at("input/steu[0]@erhstand"), text);
  }
}

}  // namespace
}  // namespace pile::test

namespace pile::test {
namespace {

// The text of an attribute of the saved position ("input/geom@ankerlaenge",
// the first element of each name on the path).
std::string Stored(const fs::path& pos, const std::string& path) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_file(pos.c_str())) << pos;
  const size_t at = path.find('@');
  pugi::xml_node e = doc.child("root");
  std::string rest = path.substr(0, at);
  for (size_t slash; !rest.empty(); rest = slash == std::string::npos ? "" : rest.substr(slash + 1)) {
    slash = rest.find('/');
    e = e.child(rest.substr(0, slash).c_str());
  }
  const pugi::xml_attribute a = e.attribute(path.substr(at + 1).c_str());
  return a ? a.value() : "(fehlt)";
}

// Replaces the first occurrence of `from` in the position's text.
void Edit(const fs::path& pos, const std::string& from, const std::string& to) {
  std::string text = ReadFile(pos);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  WriteFile(pos, text);
}

class KeptValuesTest : public RoundTripTest {
 protected:
  // "calc", then "show" closed with OK: the texts stand in the file after
  // each, as given. The outcome of "calc".
  Outcome ExpectAfterCalcAndOk(const fs::path& pos, const std::map<std::string, std::string>& texts,
                               int calcStatus = 0) {
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, calcStatus) << calc.output;
    for (const auto& [path, text] : texts) EXPECT_EQ(Stored(pos, path), text) << "calc: " << path;
    Pilehost("show " + Quoted(pos) + " --grab " + Quoted(TempBase() / pos.stem()) + " --then ok", "timeout 300");
    for (const auto& [path, text] : texts) EXPECT_EQ(Stored(pos, path), text) << "show, OK: " << path;
    return calc;
  }
};

// What no calculation reads stays as the file held it, and a number read
// keeps its digits: a number beyond a double's range, a choice's word, the
// skin friction's second name, a factor of the norm's protocol.
TEST_F(KeptValuesTest, ValuesStillAsReadKeepTheirTextThroughCalcAndOk) {
  const fs::path pos = Example("Gespeichert.kvx");
  Edit(pos, "hoehenkote=\"0\"", "hoehenkote=\"1e400\"");
  Edit(pos, "druck_bau=\"0\"", "druck_bau=\"abc\"");
  Edit(pos, "ankerlaenge=\"14\"", "ankerlaenge=\"14.1234560\"");
  Edit(pos, "qsk1=\"0\"", "qsk1=\"7\"");
  Edit(pos, "psi0=\"0.7\"", "psi0=\"abc\"");
  ExpectAfterCalcAndOk(pos, {{"input/geom@hoehenkote", "1e400"},
                             {"input/steu@druck_bau", "abc"},
                             {"input/geom@ankerlaenge", "14.1234560"},
                             {"input/mate/anker@qsk1", "7"},
                             {"input/lastUeberlagerung/sicherheitsbeiwerte/kombinationsbeiwerte@psi0", "abc"}});
}

// A calculation row of the variable table defines no name: the fields whose
// formulas name it are refused, and the file keeps every attribute of the
// row and every field's value.
TEST_F(KeptValuesTest, ACalculationRowDefinesNoNameAndKeepsWhatItHolds) {
  const fs::path pos = Example("Berechnung.kvx");
  Edit(pos, "numOfEntries=\"3\"", "numOfEntries=\"4\"");
  Edit(pos, "</vardef>",
       "<entry idx=\"3\" type=\"2\" format=\"0\" textHeight=\"0\" digits=\"2\" desc=\"Ankerlänge\" varName=\"l_a\" "
       "val=\"14\" unit=\"m\" bExported=\"1\"><val exp=\"2*h_aushub+2\" /></entry></vardef>");
  Edit(pos, "<tiefe_anker exp=\"t_anker\" />", "<tiefe_anker exp=\"t_anker\" /><ankerlaenge exp=\"l_a\" />");
  const Outcome calc = ExpectAfterCalcAndOk(
      pos, {{"input/geom@ankerlaenge", "14"}, {"input/geom/ankerlaenge@exp", "l_a"}}, 1);
  EXPECT_NE(calc.output.find("Geometrie, Anker, Länge"), std::string::npos) << calc.output;
  EXPECT_NE(calc.output.find("'l_a' nicht definiert"), std::string::npos) << calc.output;
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(pos.c_str()));
  const pugi::xml_node row = doc.child("root").child("input").child("vardef").find_child_by_attribute("idx", "3");
  EXPECT_STREQ(row.attribute("varName").value(), "l_a");
  EXPECT_STREQ(row.attribute("bExported").value(), "1");
  EXPECT_STREQ(row.attribute("type").value(), "2");
}

// A field no calculation reads keeps its stored value and its formula, also
// where the formula names what no table defines.
TEST_F(KeptValuesTest, AnUnreadFieldKeepsItsValueAndFormula) {
  const fs::path pos = Example("Formel.kvx");
  Edit(pos, "einbindetiefe=\"0\"", "einbindetiefe=\"3.25\"");
  Edit(pos, "<tiefe_anker exp=\"t_anker\" />", "<tiefe_anker exp=\"t_anker\" /><einbindetiefe exp=\"h_aushub+2*t_x\" />");
  ExpectAfterCalcAndOk(pos, {{"input/geom@einbindetiefe", "3.25"}, {"input/geom/einbindetiefe@exp", "h_aushub+2*t_x"}});
}

// The steel grade chosen decides the steel for "calc" and the window alike:
// its name is written from it.
TEST_F(KeptValuesTest, TheGradeChosenDecidesTheSteel) {
  const fs::path pos = Example("Stahl.kvx");
  Edit(pos, "stahlguete=\"4\"", "stahlguete=\"0\"");
  const Outcome calc =
      ExpectAfterCalcAndOk(pos, {{"input/mate@stahlguete", "0"}, {"input/mate@stahlguete_txt", "St37-2"}});
  const size_t stress = calc.output.find("Spannungen im Profil");
  ASSERT_NE(stress, std::string::npos) << calc.output;
  EXPECT_NE(calc.output.find("0.290", stress), std::string::npos) << calc.output;
}

}  // namespace
}  // namespace pile::test
