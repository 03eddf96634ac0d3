// Words fitted into a report's lines: units kept with their numbers, a
// word wider than its room broken with a hyphen, a number never.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtfkit/RtfFit.h"
#include "platform/rtfkit/RtfFont.h"

using namespace rtf;

namespace {

// The lines of a text broken at "\n".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) return lines;
    at = end + 1;
  }
}

}  // namespace

// A unit stays with its number and whole: a no-break space before it, a
// word joiner after each of its slashes; a minus between words with the
// word after it; other blanks stay blanks.
TEST(RtfFit, UnitsStayWithTheirNumbers) {
  const struct {
    const char* text;
    const char* glued;
  } kCases[] = {
      {"691.21 kN/m.", "691.21\u00A0kN/\u2060m."},
      {"bei z = 7.68 m", "bei z = 7.68\u00A0m"},
      {"(x = 0.00 m, z = 9.26 m)", "(x = 0.00\u00A0m, z = 9.26\u00A0m)"},
      {"Ordinaten in kN/m², horizontal", "Ordinaten in kN/\u2060m², horizontal"},
      {"-15.00 kNm/m", "-15.00\u00A0kNm/\u2060m"},
      {"LK 2 Querkraft", "LK 2 Querkraft"},
      {"10.0 cm (auf die Gesamtlänge", "10.0\u00A0cm (auf die Gesamtlänge"},
      {"Dicke [m]", "Dicke [m]"},
      // A minus between words stays with the word after it.
      {"bis t \u2212 \u0394t = 5.33 m", "bis t \u2212\u00A0\u0394t = 5.33\u00A0m"},
      {"Pos12 - Anker - 2.00 m", "Pos12 -\u00A0Anker -\u00A02.00\u00A0m"},
      {"- 15.00", "- 15.00"},
  };
  for (const auto& c : kCases) EXPECT_EQ(GlueUnits(c.text), c.glued) << c.text;
}

// A word wider than the room is cut into pieces that each fit, every one
// but the last ending in a hyphen and a line break; the words around it,
// the lines of the text and a number (with its unit) stay as they are.
TEST(RtfFit, AWordWiderThanItsRoomBreaksWithAHyphenANumberNever) {
  const double room = TextTwips("Grundwasser-", 20, false);
  const std::string number = "1234567890123456.00";
  const struct {
    std::string text;
    bool bold;
    std::vector<std::string> lines;
  } kCases[] = {
      {"Sand", false, {"Sand"}},
      {"Sand und Kies\nZeile 2", false, {"Sand und Kies", "Zeile 2"}},
      {"Wand Grundwassermessstelle Nord", false, {"Wand Grundwasser-", "messstelle Nord"}},
      {"Grundwassermessstelle", true, {"Grundwasser-", "messstelle"}},
      {number + "\u00A0kN/\u2060m und " + number, false, {number + "\u00A0kN/\u2060m und " + number}},
      {"-" + number, false, {"-" + number}},
  };
  for (const auto& c : kCases) {
    const std::vector<std::string> lines = Lines(BreakLongWords(c.text, room, 20, c.bold));
    std::vector<std::string> expected = c.lines;
    if (c.bold) {
      // A bold face is wider: fewer letters before the hyphen.
      EXPECT_LT(lines.front().size(), expected.front().size()) << c.text;
      EXPECT_EQ(lines.front().back(), '-') << c.text;
    } else {
      EXPECT_EQ(lines, expected) << c.text;
    }
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const bool piece = !lines[i].empty() && lines[i].back() == '-' && i + 1 < lines.size();
      joined += piece ? lines[i].substr(0, lines[i].size() - 1) : lines[i] + (i + 1 < lines.size() ? "\n" : "");
      const std::size_t blank = lines[i].rfind(' ');
      const std::string last = blank == std::string::npos ? lines[i] : lines[i].substr(blank + 1);
      if (piece) { EXPECT_LE(TextTwips(last, 20, c.bold), room) << last; }
    }
    EXPECT_EQ(joined, c.text);
  }
}


// A formula or a name is set in lines that fit its room, each counted
// whole (a name and " = " before the formula too, and the value that
// follows its last line), so that no reader breaks a line again; a word
// wider than a line breaks with a line break and no hyphen, after an
// operator where one fits, else before an underscore of a name, inside a
// word of a name only where neither does. A binary minus never ends a line
// (it would read as a hyphen): the line breaks before it. A number, an
// operator of two letters and a sign stay whole; the text joined again is
// the text.
TEST(RtfFit, AFormulaIsSetInLinesThatFitBreakingAfterAnOperatorNeverWithAHyphen) {
  const struct {
    std::string text;
    std::string room;  // as wide as the room
    std::vector<std::string> lines;  // none: any that fit
    std::string tail;
  } kCases[] = {
      {"x = h_aushub*0 = ", "h_aushub*0+t_anker*0+", {"x = h_aushub*0 = "}, ""},
      // The first line holds "x = " and a piece up to an operator.
      {"x = h_aushub*0+t_anker*0+q_verkehr*0+10 = ",
       "h_aushub*0+t_anker*0+",
       {"x = h_aushub*0+", "t_anker*0+q_verkehr*", "0+10 = "},
       ""},
      {"h_aushub-t_anker-q_verkehr", "h_aushub-t_anker-", {"h_aushub-t_anker", "-q_verkehr"}, ""},
      {"h_aushub*2-t_anker", "h_aushub*2-t", {"h_aushub*2", "-t_anker"}, ""},
      {"h_aushub*-t_anker", "h_aushub*-t", {"h_aushub*", "-t_anker"}, ""},
      {"q*12345.678e-3", "q*12345.6", {"q*", "12345.678e-3"}, ""},
      {"h_aushub<=t_anker", "h_aushub<", {"h_aushub", "<=t_anker"}, ""},
      {"max(h_aushub;t_anker)", "max(h_aushub;", {"max(h_aushub;", "t_anker)"}, ""},
      // A name breaks before an underscore, not inside its words.
      {"Ankerkraft_charakteristisch_Lastfall_ständig2", "Ankerkraft_charakteristisch_La",
       {"Ankerkraft_charakteristisch", "_Lastfall_ständig2"}, ""},
      {"Ankerkraftcharakteristisch", "Ankerkraftcharakter", {"Ankerkraftcharakter", "istisch"}, ""},
      // A name that no piece after an operator puts beside "Pos12 -"
      // begins the next line, and the minus with it.
      {"Pos12 - Ankerkraft_aus_der_Lastfallkombination - q", "Ankerkraft_aus_der_Lastfall", {}, ""},
      {"Pos12 - Ankerkraft - q", "Pos12 - Ankerk", {"Pos12 ", "- Ankerkraft - q"}, ""},
      {"Pos12 - Ankerkraft - q", "Pos12 - Ankerkraft -", {"Pos12 - Ankerkraft ", "- q"}, ""},
      // LibreOffice broke "long_name = …+98765.4321e-" / "3*t_anker+…" where
      // only the formula's pieces were measured.
      {"long_name = 1.5+98765.4321e-3*t_anker+2 = ", "1.5+98765.4321e-3*t_anker+", {}, "158.15\u00A0kN"},
      // The value after the last line begins a line of its own where it
      // does not fit beside it.
      {"a = b*c = ", "a = b*c = 1", {"a = b*c = ", ""}, "12.34\u00A0kN"},
      {"a = b*c = ", "a = b*c = 12.34\u00A0kN", {"a = b*c = "}, "12.34\u00A0kN"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const double room = TextTwips(c.room, 20, false);
    const std::string broken = BreakFormula(c.text, room, 20, false, c.tail);
    const std::vector<std::string> lines = Lines(broken);
    if (!c.lines.empty()) {
      EXPECT_EQ(lines, c.lines);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i] + (i + 1 == lines.size() ? c.tail : "");
      while (!line.empty() && line.back() == ' ') line.pop_back();
      // Whole, its trailing blank aside; a number whole.
      if (line != "12345.678e-3") {
        EXPECT_LE(TextTwips(line, 20, false), room) << line;
      }
      EXPECT_EQ(line.find("98765.4321e-3"), line.find("98765")) << line;
      if (i + 1 < lines.size()) EXPECT_NE(line.back(), '-') << line;
    }
    EXPECT_EQ(lines.front().rfind("long_name = 1.5+", 0) == 0, c.text.rfind("long_name", 0) == 0) << lines.front();
    std::string joined = broken;
    std::erase(joined, '\n');
    EXPECT_EQ(joined, c.text);
  }
}

// A name (the text's first bytes as `names` counts them: a variable's
// before its formula, a path of names) holds no operator: wider than its
// room it breaks before an underscore or after a "-" of its own, which
// ends the line as it ends a word of the name (never begins the next, as
// a minus would), else inside a word with a hyphen; in the formula after
// it a minus stays a minus. Every line fits; the lines joined again, the
// hyphens added aside, are the text.
TEST(RtfFit, ANameBreaksBetweenItsWordsAfterItsOwnMinusElseWithAHyphen) {
  const std::string dashed = "Abstand_Anker-Wandkopf_minus_Aushub-Tiefe_in_Metern";
  const struct {
    std::string text;
    std::size_t names;
    std::string room;  // as wide as the room
    std::vector<std::string> lines;
    std::vector<bool> hyphenAdded;  // of each line but the last
  } kCases[] = {
      {"BaustellenverkehrOhneLastfaktor = 2*q = ", 31, "BaustellenverkehrOhne",
       {"BaustellenverkehrOhn-", "eLastfaktor = 2*q = "}, {true}},
      {dashed + " = h_aushub-t_anker = ", dashed.size(), "Abstand_Anker-Wandkopf_minus_Aushub-T",
       {"Abstand_Anker-Wandkopf_minus_Aushub-", "Tiefe_in_Metern = h_aushub-t_anker = "}, {false}},
      {dashed + " = h_aushub-t_anker = ", dashed.size(), "_minus_Aushub-Tief",
       {"Abstand_Anker-", "Wandkopf_minus", "_Aushub-Tiefe_in", "_Metern = ", "h_aushub-t_anker = "}, {}},
      // A path's names: the separator " - " begins a line, a name's own
      // "-" ends one.
      {"Pos12 - Abstand_Anker-Wandkopf - q", 34, "Pos12 - Abstand_Anker-W",
       {"Pos12 ", "- Abstand_Anker-", "Wandkopf - q"}, {false, false}},
      // The same text as a formula: the minus begins the line.
      {"Abstand_Anker-Wandkopf", 0, "Abstand_Anker-W", {"Abstand_Anker", "-Wandkopf"}, {false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const double room = TextTwips(c.room, 20, false);
    const std::vector<std::string> lines = Lines(BreakFormula(c.text, room, 20, false, {}, c.names));
    EXPECT_EQ(lines, c.lines);
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::string line = lines[i];
      while (!line.empty() && line.back() == ' ') line.pop_back();
      EXPECT_LE(TextTwips(line, 20, false), room) << line;
      const bool added = i < c.hyphenAdded.size() && c.hyphenAdded[i];
      joined += added ? lines[i].substr(0, lines[i].size() - 1) : lines[i];
    }
    EXPECT_EQ(joined, c.text);
  }
}
