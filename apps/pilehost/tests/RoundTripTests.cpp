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
