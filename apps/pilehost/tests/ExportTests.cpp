// What "export" tells of a position written as another variant, against
// what the two positions calculate: positions of every variant, static
// system, kind of support and anchor (each with a crown load at the anchor
// head and the redistribution of the earth pressure that an anchored wall
// reads), each written as every variant by the module, completed from the
// preset as pilehost does. Every value one of them calculates otherwise
// than the other is named, and what is named is what the files hold.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "apps/pilehost/VariantChange.h"
#include "host/PileData.h"
#include "host/PileInputs.h"
#include "module/HostCalls.h"
#include "module/tests/ProgramTree.h"
#include "platform/solver/WallInput.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::host::CallDocument;
using pile::host::ValueChange;
using pile::solver::ValueRead;
using pile::solver::WallInput;

namespace {

constexpr const char* kVariants[] = {"G1", "G2", "G3"};

fs::path Preset(const std::string& variant) {
  return pile::test::ProgramRoot() / "Vorlagen" / ("KV-PILE_" + variant + " Vorbelegung.kvx");
}

TD_HANDLE Element(TD_HANDLE doc, const char* path) {
  TD_HANDLE e = TREEDOC_GetRootElement(doc);
  for (std::string rest = path; e && !rest.empty();) {
    const size_t slash = rest.find('/');
    e = TREEDOC_FindFirstChild(e, rest.substr(0, slash).c_str());
    rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
  }
  return e;
}

// The support at the head as a position calculates it.
std::string Support(const WallInput& in) {
  const pile::solver::InputShape shape = pile::solver::ShapeOf(in);
  if (!shape.Anchored()) return "keine";
  if (shape.anker == 0) return "Steife";
  if (!shape.g3) return "Anker";
  return in.anchor.typ == 1 ? "Rundstahlanker" : "Verpressanker";
}

// Each value a position calculates with, by (key, layer, load): a number,
// a choice, or the static system and the support; a value left out (empty,
// or 0 where that leaves a part out) is none, a crown load's place not
// read is the wall head.
using Key = std::tuple<std::string, int, int>;
std::map<Key, std::string> Calculated(const WallInput& in) {
  std::map<Key, std::string> values;
  pile::solver::InputShape shape = pile::solver::ShapeOf(in);
  // Load-combination data a file lacks are read as their defaults.
  shape.combinationData = true;
  for (const ValueRead& r : pile::solver::ValuesRead(shape)) {
    const Key key{r.key, r.layer, r.load};
    // The report's parts are printed, not calculated.
    if (pile::solver::IsReportSwitch(r.key)) continue;
    if (r.choice) {
      values[key] = std::to_string(pile::solver::ChoiceOf(in, r));
      continue;
    }
    const double v = pile::solver::NumberOf(in, r);
    if (!in.IsEmpty(r.layer, r.load, r.key) && (r.required || v != 0.0)) values[key] = std::to_string(v);
  }
  for (int load = 1; load <= static_cast<int>(in.loads.size()); ++load) values.try_emplace({"stelle", 0, load}, "0");
  values[{"system", 0, 0}] = std::to_string(shape.system);
  values.erase({"anker", 0, 0});
  values.erase({"typ", 0, 0});
  values[{"support", 0, 0}] = Support(in);
  return values;
}

bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

class Export : public ::testing::Test {
 protected:
  void SetUp() override {
    pile::test::InstallProgramTree(fs::path(PILE_MODULE_PATH).parent_path(), pile::test::SourceDir() / ".." / "..");
    std::string error;
    ASSERT_TRUE(module.Load(pile::test::ProgramRoot() / "prog" / "libDlgPile.so", error)) << error;
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The source as the module writes it as `variant` into `target`.
  TD_HANDLE Written(TD_HANDLE source, std::string variant, std::string target) {
    std::string code = "PILE";
    CallDocument call("Export");
    call.Add("int", source).Add("CString*", &code).Add("CString*", &variant).Add("CString*", &target);
    EXPECT_EQ(module.Call(call.Handle()), 1);
    return TREEDOC_OpenDoc(target.c_str());
  }

  pile::host::Module module;
};

TEST_F(Export, EveryValueCalculatedOtherwiseIsNamedAsTheFilesHoldIt) {
  int cases = 0;
  for (const char* from : kVariants)
    for (int system = 0; system <= 3; ++system)
      for (int anker = 0; anker <= 1; ++anker)
        for (int typ = 0; typ <= 1; ++typ)
          for (const char* to : kVariants) {
            const std::string name = std::string(from) + " system " + std::to_string(system) + " anker " +
                                     std::to_string(anker) + " typ " + std::to_string(typ) + " → " + to;
            SCOPED_TRACE(name);
            const TD_HANDLE source = TREEDOC_OpenDoc(Preset(from).c_str());
            ASSERT_NE(source, 0u);
            TREEDOC_SetInt(Element(source, "input/steu"), "system", system);
            TREEDOC_SetInt(Element(source, "input/steu"), "kumlag", 0);
            TREEDOC_SetDouble(Element(source, "input/geom"), "einspannung", 40);
            TREEDOC_SetInt(Element(source, "input/geom"), "anker", anker);
            TREEDOC_SetInt(Element(source, "input/mate/anker"), "typ", typ);
            // A crown load at the anchor head besides the preset's load.
            const TD_HANDLE crown = TREEDOC_AddChildElement(Element(source, "input/last"), "gruppe");
            TREEDOC_CloneElementTree(Element(source, "input/last/gruppe"), crown);
            TREEDOC_SetInt(crown, "art", 0);
            TREEDOC_SetInt(crown, "stelle", 1);
            TREEDOC_SetDouble(crown, "v", 20);

            const fs::path target = pile::test::TempBase() / ("export " + std::to_string(++cases) + ".kvx");
            const TD_HANDLE written = Written(source, to, target.string());
            ASSERT_NE(written, 0u);
            const std::set<std::string> taken = pile::host::AddFromPreset(source, written, Preset(to));
            const std::vector<ValueChange> changes = pile::host::ChangedValues(source, written, taken);
            const std::vector<std::string> lines = pile::host::ChangeLines(source, written, changes);
            const WallInput before = pile::solver::ReadWallInput(source), after = pile::solver::ReadWallInput(written);
            std::string said;
            for (const std::string& l : lines) said += l + "\n";
            SCOPED_TRACE(said);

            // What differs, by the calculation of each.
            const std::map<Key, std::string> was = Calculated(before), is = Calculated(after);
            std::set<Key> differs;
            for (const auto& [k, v] : was)
              if (!is.count(k) || is.at(k) != v) differs.insert(k);
            for (const auto& [k, v] : is)
              if (!was.count(k)) differs.insert(k);
            const auto line = [&lines](const std::string& head) {
              for (const std::string& l : lines)
                if (StartsWith(l, head)) return l;
              return std::string();
            };
            const std::string dropped = line("Entfällt: der Anker") + line("Entfällt: die Steife");

            // Each named: the system and the support in their lines, the
            // support's values with it, the anchor's values leaving with
            // the G3 checks, every other value by its tab, group and label.
            CPileData names;
            names.m_Soil.layers.resize(after.layers.size());
            names.m_Loads.resize(after.loads.size());
            for (const Key& k : differs) {
              const auto& [key, layer, load] = k;
              SCOPED_TRACE(key);
              if (key == "system") {
                EXPECT_FALSE(line("Statisches System: ").empty());
                continue;
              }
              if (key == "support") {
                EXPECT_FALSE((line("Stütze: ") + dropped).empty());
                continue;
              }
              const bool supportValue =
                  key == "tiefe_anker" || key == "ankerneigung" || key == "ankerlaenge" || key == "ankerabstand";
              if (!is.count(k) && supportValue && !dropped.empty()) continue;
              if (!is.count(k) && before.IsG3() && !after.IsG3() && !line("Entfällt: die Nachweise").empty()) continue;
              const std::string place = pile::PlaceOfValue(names, key, layer, load).name;
              const size_t comma = place.rfind(", ");
              // The values the support's new kind reads, with it.
              bool named = supportValue && line("Stütze: ").find(place.substr(comma + 2)) != std::string::npos;
              for (const std::string& l : lines)
                named = named || (l.find(place.substr(0, comma)) != std::string::npos &&
                                  l.find(place.substr(comma + 2)) != std::string::npos);
              EXPECT_TRUE(named) << place;
            }

            // Nothing named that does not differ, each value as the files
            // hold it.
            for (const ValueChange& c : changes) {
              SCOPED_TRACE(c.key);
              const Key k{c.key, c.layer, c.load};
              EXPECT_TRUE(differs.count(k));
              if (c.choice) continue;
              const auto number = [](const WallInput& in, const ValueChange& change) {
                pile::solver::InputShape shape = pile::solver::ShapeOf(in);
                shape.combinationData = true;
                const std::vector<ValueRead> reads = pile::solver::ValuesRead(shape);
                return pile::solver::NumberOf(in, *pile::solver::FindRead(reads, change.key, change.layer, change.load));
              };
              if (!c.before.empty()) EXPECT_EQ(std::stod(c.before), number(before, c));
              if (!c.after.empty()) EXPECT_EQ(std::stod(c.after), number(after, c));
            }
            // The new system and support are those the file holds, and the
            // file holds the system it calculates.
            const int stored = after.system, calculated = pile::solver::ShapeOf(after).system;
            EXPECT_EQ(stored, calculated);
            if (const std::string s = line("Statisches System: "); !s.empty())
              EXPECT_NE(s.find("→ " + pile::solver::SystemWords(stored) + " ("), std::string::npos);
            if (const std::string s = line("Stütze: "); !s.empty())
              EXPECT_TRUE(StartsWith(s.substr(s.find("→ ") + 4), Support(after))) << s;
            EXPECT_EQ(dropped.empty(), Support(after) != "keine" || Support(before) == "keine");
            TREEDOC_CloseDoc(written);
            TREEDOC_CloseDoc(source);
          }
}

}  // namespace
