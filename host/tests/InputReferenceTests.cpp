// The reference of the position file's input (examples/position-input.md)
// checked against the rule of the values read, so that it cannot drift:
// every value a calculation may read has its row, each row's element is
// where the solver's reader takes the key from, its unit and limits are
// the range table's, its codes the choice's, and the place it names is
// where the window shows the value.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "host/PileData.h"
#include "host/PileInputs.h"
#include "host/tests/InputReference.h"
#include "platform/solver/InputRule.h"
#include "platform/solver/WallInput.h"
#include "testsupport/TestSupport.h"

namespace {

using pile::solver::InputShape;
using pile::solver::ValueRead;

struct Row {
  std::string element, key, meaning, unit, allowed, window;
};

// The element of the report switches, and of the profile and steel grade
// chosen from the catalogue (its anchor is an element of its own).
constexpr const char* kSwitches = "input/ausg";
constexpr const char* kCatalogue = "input/mate";

// The rows of the reference's tables of the values the rule decides on:
// "| `input/steu` | `berart` | meaning | unit | allowed | window |".
std::vector<Row> ReferenceRows(const std::string& text) {
  std::vector<Row> rows;
  for (const std::vector<std::string>& cells : pile::test::reference::Rows(text)) {
    if (cells[0] == "input/vardef/entry" || cells[0] == kSwitches || cells[0] == kCatalogue) continue;
    EXPECT_EQ(cells.size(), 6u) << cells[0] << " " << cells[1];
    if (cells.size() == 6) rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]});
  }
  return rows;
}

// The keys of the rows of one element.
std::vector<std::string> KeysOf(const std::string& text, const std::string& element) {
  std::vector<std::string> keys;
  for (const std::vector<std::string>& cells : pile::test::reference::Rows(text))
    if (cells[0] == element && cells.size() > 1) keys.push_back(cells[1]);
  return keys;
}

// The input as the solver reads it from a document whose element holds the
// key with the text.
pile::solver::WallInput ReadWith(const std::string& element, const std::string& key, const char* text) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  TD_HANDLE e = TREEDOC_GetRootElement(doc);
  std::istringstream parts(element);
  for (std::string part; std::getline(parts, part, '/');) e = TREEDOC_AddChildElement(e, part.c_str());
  TREEDOC_SetString(e, key.c_str(), text);
  pile::solver::WallInput in = pile::solver::ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  return in;
}

// Every value a calculation may read: the rule over shapes that together
// read each, by key (a layer's or load's values once).
std::map<std::string, ValueRead> EveryValueRead() {
  std::vector<InputShape> shapes(3);
  for (InputShape& s : shapes) {
    s.layers = {{5.0, 18.0, true, true}};
    s.loadKinds = {0, 1, 2, 3};
    s.tgh = 1.0;
    s.combinationData = true;
    s.nwstand = 1;
    s.nwwand = 1;
    s.mitverd = 1;
    s.mitberme = 1;
    s.bLastfall3 = 1;
  }
  // An anchored G3 wall with a grouted anchor, wall friction as fractions,
  // a design with the redistribution; its tie rod, friction in degrees, a
  // check; a G2 wall partly fixed.
  shapes[0].g3 = true, shapes[0].system = 1, shapes[0].druckNach = 1;
  shapes[1].g3 = true, shapes[1].system = 1, shapes[1].anchorType = 1, shapes[1].inGrad = 1, shapes[1].berart = 1;
  shapes[1].lastfall = 1;
  shapes[2].system = 2;
  std::map<std::string, ValueRead> reads;
  for (const InputShape& s : shapes)
    for (const ValueRead& r : pile::solver::ValuesRead(s)) reads.emplace(r.key, r);
  return reads;
}

// The standards of the settings page ("Vorschrift") by their codes.
constexpr int kDin = 7, kEn = 8;
constexpr const char* kDinName = "DIN 1054/18800";
constexpr const char* kEnName = "DIN EN 1997/1993";

// A document with the element of a row holding the key as damaged text:
// the solver's reader notes it where the row says it sits.
bool ReaderTakesItFrom(const Row& row) {
  const pile::solver::WallInput in = ReadWith(row.element, row.key, "abc");
  const int layer = row.element == "input/bode/gruppe" ? 1 : 0, load = row.element == "input/last/gruppe" ? 1 : 0;
  return in.unreadable.count({layer, load, row.key}) != 0;
}

}  // namespace

TEST(InputReference, EveryValueReadIsListedWhereTheReaderTakesItWithItsUnitLimitsAndPlace) {
  const std::string text = pile::test::reference::Text(pile::test::SourceDir() / "..");
  const std::vector<Row> rows = ReferenceRows(text);
  const std::map<std::string, ValueRead> reads = EveryValueRead();
  // The window's names of a position with one layer and one load.
  CPileData data;
  data.m_Soil.layers.resize(1);
  data.m_Loads.resize(1);
  std::set<std::string> listed;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.element + " " + row.key);
    EXPECT_TRUE(listed.insert(row.key).second) << "listed twice";
    const auto read = reads.find(row.key);
    ASSERT_NE(read, reads.end()) << "no value the calculation reads";
    const ValueRead& r = read->second;
    EXPECT_TRUE(ReaderTakesItFrom(row));
    if (r.choice) {
      EXPECT_EQ(row.unit, "–");
      // Each code of the set, "0 = …", and no other; a long set by its ends.
      if (r.highest - r.lowest < 10) {
        std::set<int> codes, wanted;
        for (size_t at = 0; (at = row.allowed.find(" =", at)) != std::string::npos; ++at) {
          size_t from = at;
          while (from > 0 && std::isdigit(static_cast<unsigned char>(row.allowed[from - 1]))) --from;
          if (from < at) codes.insert(std::stoi(row.allowed.substr(from, at - from)));
        }
        for (int c = r.lowest; c <= r.highest; ++c) wanted.insert(c);
        EXPECT_EQ(codes, wanted) << row.allowed;
      } else {
        EXPECT_EQ(row.allowed.rfind(std::to_string(r.lowest) + " bis " + std::to_string(r.highest), 0), 0u)
            << row.allowed;
      }
    } else {
      ASSERT_NE(r.range, nullptr);
      EXPECT_EQ(row.unit, *r.range->unit ? r.range->unit : "–");
      EXPECT_EQ(row.allowed.rfind(pile::solver::RangeText(*r.range), 0), 0u)
          << row.allowed << " ≠ " << pile::solver::RangeText(*r.range);
      // A value that may be left empty says what that means.
      EXPECT_EQ(row.allowed.find("leer") != std::string::npos, !r.required) << row.allowed;
    }
    // The window's name, under each standard of the settings page where
    // it depends on it ("LF 1" under DIN 1054/18800, "BS_P" under DIN EN
    // 1997/1993).
    const auto placeUnder = [&](int norm) {
      data.m_nNorm = norm;
      std::string place = pile::PlaceOfValue(data, row.key, r.layer ? 1 : 0, r.load ? 1 : 0).name;
      for (const char* entry : {"Schicht 1", "Last 1"})
        if (const size_t at = place.find(entry); at != std::string::npos) place.replace(at + std::strlen(entry) - 1, 1, "n");
      return place;
    };
    const std::string din = placeUnder(kDin), en = placeUnder(kEn);
    EXPECT_EQ(row.window, din == en ? din
                                    : din + " (Vorschrift " + kDinName + ") bzw. " + en.substr(en.rfind(", ") + 2) + " (" +
                                          kEnName + ")");
  }
  // The report switches and the steel grade have rows of their own.
  for (const char* element : {kSwitches, kCatalogue})
    for (const std::string& key : KeysOf(text, element)) listed.insert(key);
  for (const auto& [key, r] : reads) EXPECT_TRUE(listed.count(key)) << key << " is not in the reference";
}

// The static systems the reference says each variant takes are those it
// calculates as stored ("G1 0, G2 1, 2 and 3, G3 1").
TEST(InputReference, EachVariantTakesTheSystemsTheReferenceSays) {
  const std::string text = pile::test::reference::Text(pile::test::SourceDir() / "..");
  std::string meaning;
  for (const std::vector<std::string>& cells : pile::test::reference::Rows(text))
    if (cells.size() > 2 && cells[1] == "system") meaning = cells[2];
  const std::regex said("(G[123]) ([0-3](?:(?:, | and )[0-3])*)");
  std::map<std::string, std::set<int>> takes;
  for (auto m = std::sregex_iterator(meaning.begin(), meaning.end(), said); m != std::sregex_iterator(); ++m) {
    const std::string systems = (*m)[2];
    for (const char c : systems)
      if (std::isdigit(static_cast<unsigned char>(c))) takes[(*m)[1]].insert(c - '0');
  }
  for (const char* variant : {"G1", "G2", "G3"}) {
    std::set<int> own;
    for (int system = 0; system <= 3; ++system)
      if (pile::solver::VariantSystem(variant, system) == system) own.insert(system);
    EXPECT_EQ(takes[variant], own) << variant << ": " << meaning;
  }
}

// The report switches listed are those the solver's reader takes, each
// from its own key, and the profile and steel grade are read by the names
// the reference gives them.
TEST(InputReference, TheReportSwitchesAndTheCatalogueChoicesAreTheReadersOwn) {
  const std::string text = pile::test::reference::Text(pile::test::SourceDir() / "..");
  const std::vector<std::string> switches = KeysOf(text, kSwitches);
  EXPECT_EQ(switches.size(), 21u);
  // The switches as flags, one per field.
  using Switches = pile::solver::OutputSwitches;
  static_assert(std::is_trivially_copyable_v<Switches> && sizeof(Switches) % sizeof(bool) == 0);
  const auto flags = [](const Switches& o) {
    std::array<bool, sizeof(Switches) / sizeof(bool)> f;
    std::memcpy(f.data(), &o, sizeof o);
    return f;
  };
  std::set<size_t> turned;
  for (const std::string& key : switches) {
    SCOPED_TRACE(key);
    const auto on = flags(ReadWith(kSwitches, key, "1").output), off = flags(ReadWith(kSwitches, key, "0").output);
    std::vector<size_t> changed;
    for (size_t i = 0; i < on.size(); ++i)
      if (on[i] != off[i]) changed.push_back(i);
    // Exactly one switch, and none that another key turns.
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(turned.insert(changed[0]).second);
  }
  EXPECT_EQ(turned.size(), sizeof(Switches) / sizeof(bool));
  // Each switch named where the window shows it.
  CPileData data;
  for (const std::vector<std::string>& cells : pile::test::reference::Rows(text)) {
    if (cells.size() == 4 && cells[0] == kSwitches)
      EXPECT_EQ(cells[3], pile::PlaceOfValue(data, cells[1], 0, 0).name) << cells[1];
    if (cells.size() == 6 && cells[0] == kCatalogue && (cells[1] == "profil" || cells[1] == "stahlguete"))
      EXPECT_EQ(cells[5], pile::PlaceOfValue(data, cells[1], 0, 0).name) << cells[1];
  }
  EXPECT_EQ(KeysOf(text, kCatalogue), (std::vector<std::string>{"profil", "serie", "stahlguete", "stahlguete_txt"}));
  EXPECT_EQ(ReadWith(kCatalogue, "profil", "U 600x420x13").profileName, "U 600x420x13");
  EXPECT_EQ(ReadWith(kCatalogue, "stahlguete_txt", "St52-3").steelName, "St52-3");
}
