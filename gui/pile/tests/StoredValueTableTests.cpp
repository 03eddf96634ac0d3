// Every stored value of the example and the three presets, in a design and
// in a check, calculated and not, set to texts that try its reading, goes
// through the readers and writers of "calc" (the position read, written and
// checked as its calculation is) and of the window's "OK" (the main dialog
// filled from the position and collected into it): both decide alike, in the
// same words; a value no calculation reads is written back byte for byte, a
// value read is taken and kept or refused by its field; neither writes
// "inf" or "nan" of its own. The table is generated: each text of each kind
// of attribute goes into one of the places that hold it (a position, a
// layer, a row), drawn by a seeded generator whose seed a failure names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "gui/pile/tests/DialogTestSupport.h"
#include "host/PileData.h"
#include "host/PileInputs.h"
#include "platform/choice/Choice.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/InputRule.h"
#include "platform/solver/WallInput.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Texts = std::map<std::string, std::string>;

// The attributes below an element as "path@name" -> text, siblings of one
// name told apart by their place ("input/bode/gruppe[1]@gamma").
void Collect(TD_HANDLE e, const std::string& path, Texts& out) {
  for (TD_HANDLE a = TREEDOC_GetFirstAttrHandle(e); a; a = TREEDOC_GetNextAttrHandle(a))
    out[path + "@" + TREEDOC_GetAttrNameByHandle(a)] = TREEDOC_GetStringByHandle(a);
  std::map<std::string, int> seen;
  for (TD_HANDLE c = TREEDOC_GetFirstChild(e); c; c = TREEDOC_GetNextChild(c)) {
    const std::string name = TREEDOC_GetElementName(c);
    Collect(c, path + "/" + name + "[" + std::to_string(seen[name]++) + "]", out);
  }
}

// The engineer's part of a position: "info" (but for what the program
// records of a calculation) and "input".
Texts InputOf(TD_HANDLE doc) {
  Texts out;
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  Collect(TREEDOC_FindFirstChild(root, "info"), "info", out);
  Collect(TREEDOC_FindFirstChild(root, "input"), "input", out);
  for (const char* recorded : {"info@input_fingerprint", "info@output_fingerprint", "info@errors"}) out.erase(recorded);
  return out;
}

// The element of a path ("input/bode/gruppe[1]"), 0 where there is none.
TD_HANDLE ElementAt(TD_HANDLE doc, const std::string& path) {
  TD_HANDLE e = TREEDOC_GetRootElement(doc);
  size_t from = 0;
  while (e && from <= path.size()) {
    const size_t slash = path.find('/', from);
    const std::string step = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    const size_t bracket = step.find('[');
    const std::string name = step.substr(0, bracket);
    int index = bracket == std::string::npos ? 0 : std::stoi(step.substr(bracket + 1));
    e = TREEDOC_FindFirstChild(e, name.c_str());
    while (e && index-- > 0) e = TREEDOC_FindNextChild(e, name.c_str());
    if (slash == std::string::npos) break;
    from = slash + 1;
  }
  return e;
}

// An attribute's path without the places of its elements, which names its
// kind ("input/bode/gruppe@phi").
std::string KindOf(const std::string& path) {
  std::string kind;
  bool inPlace = false;
  for (const char c : path) {
    if (c == '[' || c == ']')
      inPlace = c == '[';
    else if (!inPlace)
      kind += c;
  }
  return kind;
}

TD_HANDLE Copy(TD_HANDLE doc, const fs::path& as) {
  const TD_HANDLE copy = TREEDOC_CreateDoc(as.c_str());
  TREEDOC_CloneElementTree(TREEDOC_GetRootElement(doc), TREEDOC_GetRootElement(copy));
  return copy;
}

// What the program writes as it decides, whatever the file holds: its
// version, the stamps of a position, the load-combination norm and what
// follows from it, the group numbers of the groups chosen, the steel
// grade's name, the copies of the database's profile and steel, and the
// static system and support a variant fixes.
bool ProgramsOwn(const std::string& path) {
  static const char* const kOwn[] = {"info@bModularisieren", "info@bIsTemplate", "info@ModelHub", "info@progDesc",
                                     "info@lknorm", "input/steu[0]@system", "input/geom[0]@anker",
                                     "input/lastUeberlagerung[0]@modus", "@version",
                                     "input/lastUeberlagerung[0]@lknorm", "input/lastUeberlagerung[0]@psi2_kran",
                                     "@indexGruppeHHHH", "input/mate[0]@stahlguete_txt", "input/mate[0]/profil[0]",
                                     "input/mate[0]/baustahl[0]"};
  for (const char* own : kOwn)
    if (path.find(own) != std::string::npos) return true;
  // The factors of the design situations, which the solver reads.
  static const std::set<std::string> kSituationFactors = {"gamma_g_1", "gamma_g_2",   "gamma_g_3",
                                                          "gamma_q_1", "gamma_q_2",   "gamma_q_3",
                                                          "gamma_e0g_1", "gamma_e0g_2", "gamma_e0g_3"};
  return path.find("sicherheitsbeiwerte[0]@") != std::string::npos &&
         kSituationFactors.count(path.substr(path.find('@') + 1)) != 0;
}

// The value an attribute stands for, as the rule names values read: its
// key, layer and load, or the row of the variable table.
struct Value {
  std::string key;
  int layer = 0, load = 0, row = 0;
  bool known = false;
};

Value ValueOf(const std::string& path, TD_HANDLE doc) {
  Value v;
  const size_t at = path.find('@');
  v.key = path.substr(at + 1);
  std::string element = path.substr(0, at);
  // A formula's text stands for the value of its element's name.
  if (v.key == "exp") {
    const size_t slash = element.rfind('/');
    v.key = element.substr(slash + 1, element.find('[', slash) - slash - 1);
    element = element.substr(0, slash);
  }
  const auto index = [&](const char* list) {
    const size_t p = element.find(list);
    return p == std::string::npos ? -1 : std::stoi(element.substr(p + std::string(list).size())) + 1;
  };
  if (element == "input/steu[0]" || element == "input/geom[0]" || element == "input/mate[0]" ||
      element == "input/mate[0]/anker[0]" || element == "input/teil[0]" || element == "input/ausg[0]" ||
      element == "input/lastUeberlagerung[0]" || element == "input/bode[0]") {
    v.known = true;
  } else if (element.starts_with("input/bode[0]/gruppe[")) {
    v.layer = index("gruppe[");
    v.known = true;
  } else if (element.starts_with("input/last[0]/gruppe[")) {
    v.load = index("gruppe[");
    v.known = true;
  } else if (element.starts_with("input/vardef[0]/entry[")) {
    // A row is named by its slot, or by its place where its slot is
    // damaged; the whole table is read.
    int idx = 0;
    v.row = TREEDOC_GetIntChecked(ElementAt(doc, element), "idx", &idx) > 0 && idx >= 0 ? idx + 1 : index("entry[");
    v.known = v.key == "idx" || v.key == "type" || v.key == "val";
  }
  return v;
}

// What a run of the position says before it calculates: the errors of its
// check and of the solver's check of its input, one per line.
std::string Refusal(CPileData& d) {
  CPlauCtrlV2 items;
  d.CheckPlausibilityV2(&items, 0);
  if (items.GetErrorCount() == 0) d.CheckInputOfRun(items);
  std::string words;
  for (const CPlauCtrlV2::CPlauItem& item : items.m_Items)
    if (item.level == CPlauCtrlV2::kError) words += item.text + "\n";
  return words;
}

// Every question is answered as a run without a user answers it, and told.
class Told : public pile::choice::Handler {
 public:
  Told() : m_Previous(pile::choice::SetHandler(this)) {}
  ~Told() override { pile::choice::SetHandler(m_Previous); }
  pile::choice::Answer Ask(const pile::choice::Question& q) override {
    said += q.text + "\n";
    return {q.kind == pile::choice::Kind::Message ? pile::choice::CancelLikeAnswer(q.type) : q.nonInteractiveAnswer,
            {}};
  }
  std::string said;

 private:
  pile::choice::Handler* m_Previous;
};

struct Outcome {
  Texts written;
  std::string refusal, said;
  std::unique_ptr<CPileData> data;  // "calc"'s position
};

// "calc": the position read, its variables brought up to date, written and
// checked, as the calculation does before it runs.
Outcome Calc(TD_HANDLE doc) {
  Outcome o;
  Told told;
  o.data = std::make_unique<CPileData>();
  CPileData& d = *o.data;
  d.m_hDoc = doc;
  d.ReadData(doc);
  d.m_VarDef.UpdateImportedValues();
  d.UpdateVariables();
  d.WriteData(doc);
  o.refusal = Refusal(d);
  o.written = InputOf(doc);
  o.said = told.said;
  return o;
}

// The window's "OK": the main dialog filled from the position, its pages
// collected into it and the position written, then checked as "calc"
// checks it.
Outcome Ok(CPileDlg& dlg, TD_HANDLE doc) {
  Outcome o;
  Told told;
  dlg.OnHostSetData(doc);
  dlg.OnHostGetData(doc);
  o.refusal = Refusal(dlg.GetData());
  o.written = InputOf(doc);
  o.said = told.said;
  return o;
}

// The texts tried in every attribute: empty, a word, a fraction, a number
// beyond a double's range, no number, a negative zero, a number too close
// to 0 to hold its digits, and one with more digits than a window shows.
const char* const kTexts[] = {"", "abc", "0.9", "1e400", "nan", "-0", "1e-320", "14.123456789"};

bool NoFiniteNumberText(const std::string& text) {
  return text == "inf" || text == "-inf" || text == "nan" || text == "-nan";
}

int FailureCount() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

class StoredValueTable : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgtest::InstallSolver();
    dlgtest::InstallCatalogue();
  }
};

TEST_F(StoredValueTable, EveryValueIsKeptTakenOrRefusedAlikeByCalcAndTheWindow) {
  const char* seedText = std::getenv("PILE_TABLE_SEED");
  // A fixed draw unless one is named, so that a run's failure is every run's.
  const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 1u;
  SCOPED_TRACE("PILE_TABLE_SEED=" + std::to_string(seed));
  std::mt19937 random(seed);

  // The positions: each in a design and in a check, as stored and
  // calculated.
  const fs::path source(PILE_SOURCE_DIR);
  std::vector<fs::path> files = {source / "examples" / "wall.kvx"};
  for (const char* variant : {"G1", "G2", "G3"})
    files.push_back(source / "resources" / "Vorlagen" / (std::string("KV-PILE_") + variant + " Vorbelegung.kvx"));
  struct Base {
    std::string name;
    TD_HANDLE doc;
  };
  std::vector<Base> bases;
  for (const fs::path& file : files) {
    for (const char* mode : {"0", "1"}) {
      for (const bool calculated : {false, true}) {
        const std::string name = file.stem().string() + (mode[0] == '1' ? " Nachweis" : " Bemessung") +
                                 (calculated ? " berechnet" : "");
        const fs::path path = pile::test::TempBase() / (name + ".kvx");
        const TD_HANDLE stored = TREEDOC_OpenDoc(file.c_str());
        ASSERT_NE(stored, 0u) << file;
        const TD_HANDLE doc = Copy(stored, path);
        TREEDOC_CloseDoc(stored);
        const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
        TREEDOC_SetString(TREEDOC_FindFirstChild(input, "steu"), "berart", mode);
        if (mode[0] == '1') TREEDOC_SetString(TREEDOC_FindFirstChild(input, "geom"), "einbindetiefe", "5");
        if (calculated) {
          Told quiet;
          CPileData d;
          d.m_hDoc = doc;
          d.ReadData(doc);
          d.CalcAndExport();
          ASSERT_TRUE(d.HasCurrentResult()) << name << ": " << d.m_strResultMessage;
        }
        bases.push_back({name, doc});
      }
    }
  }

  // Every attribute of any of them by its element's kind (a layer's "phi",
  // whichever layer), with the places that hold it: each text goes into
  // one of them, drawn.
  std::vector<Texts> stored;
  std::map<std::string, std::vector<std::pair<size_t, std::string>>> attributes;
  for (size_t b = 0; b < bases.size(); ++b) {
    stored.push_back(InputOf(bases[b].doc));
    for (const auto& [path, text] : stored.back()) attributes[KindOf(path)].emplace_back(b, path);
  }

  const std::unique_ptr<dlgtest::Shown> window = dlgtest::ShowMain(0);
  int cases = 0, failed = 0;
  for (const auto& [kind, holders] : attributes) {
    for (const char* text : kTexts) {
      const auto& [b, path] = holders[std::uniform_int_distribution<size_t>(0, holders.size() - 1)(random)];
      SCOPED_TRACE(bases[b].name + ": " + path + "=\"" + text + "\"");
      const int failuresBefore = FailureCount();
      ++cases;
      const fs::path file = pile::test::TempBase() / ("Fall " + std::to_string(cases) + ".kvx");
      TD_HANDLE calcDoc = Copy(bases[b].doc, file), okDoc = Copy(bases[b].doc, file);
      const size_t at = path.find('@');
      for (TD_HANDLE doc : {calcDoc, okDoc})
        TREEDOC_SetString(ElementAt(doc, path.substr(0, at)), path.substr(at + 1).c_str(), text);
      Texts given = stored[b];
      given[path] = text;
      const Outcome calc = Calc(calcDoc);
      const Outcome ok = Ok(*window->dlg, okDoc);

      // One decision, in one set of words, and one file.
      EXPECT_EQ(calc.refusal, ok.refusal);
      EXPECT_EQ(calc.said, ok.said);
      for (const auto& [other, text] : calc.written) {
        const auto inWindow = ok.written.find(other);
        // Design code 1 (a template's, of the settings' default family) is
        // the first standard's, which the settings page saves as its code 7.
        if (other == "info@norm" && (text == "1" || calc.data->m_nIsTemplate) && inWindow != ok.written.end() &&
            inWindow->second == "7")
          continue;
        EXPECT_TRUE(inWindow != ok.written.end() && inWindow->second == text)
            << other << ": calc \"" << text << "\", OK \""
            << (inWindow == ok.written.end() ? std::string("(fehlt)") : inWindow->second) << "\"";
      }
      // What is written: each text as given, but for what the program
      // writes as it decides and a formula's value.
      for (const auto& [other, before] : given) {
        if (ProgramsOwn(other)) continue;
        // A template takes the design code of the settings' default family.
        if (other == "info@norm" && calc.data->m_nIsTemplate) continue;
        const auto after = calc.written.find(other);
        if (after == calc.written.end()) {
          ADD_FAILURE() << other << " is gone";
          continue;
        }
        if (NoFiniteNumberText(after->second)) EXPECT_EQ(after->second, before) << other << ": no number written";
        if (after->second == before) continue;
        const size_t a = other.find('@');
        const bool formula = TREEDOC_FindFirstChild(ElementAt(calcDoc, other.substr(0, a)), other.substr(a + 1).c_str());
        // A font size factor of 0 or less is written as 1: the sketches'
        // texts would vanish.
        const bool fontSize = other.ends_with("@schriftgrad2d") || other.ends_with("@schriftgrad3d");
        if (formula || (fontSize && after->second == "1")) continue;
        ADD_FAILURE() << other << " \"" << before << "\" written as \"" << after->second << "\"";
      }
      // A value the calculation reads: taken and kept, or refused by its
      // field; one it does not read refuses nothing.
      const Value value = ValueOf(path, calcDoc);
      if (value.known) {
        CPileData& d = *calc.data;
        const std::vector<pile::solver::ValueRead> reads = pile::solver::ValuesRead(pile::ShapeOf(d));
        const bool read = value.row > 0 || pile::solver::FindRead(reads, value.key, value.layer, value.load) ||
                          value.key == "profil";
        // A row's kind decides what it reads: its value is only a
        // variable's (a formula's by its formula).
        const std::string field = pile::PlaceOfValue(d, value.key, value.layer, value.load, value.row).name;
        const pile::solver::ValueRead* rule = pile::solver::FindRead(reads, value.key, value.layer, value.load);
        // A text no value of the field stands for.
        char* end = nullptr;
        const double number = std::strtod(text, &end);
        const bool boundToFormula =
            TREEDOC_FindFirstChild(ElementAt(calcDoc, path.substr(0, at)), value.key.c_str()) != 0;
        // A variable has no limits of its own: a number too close to 0 is
        // refused where a field uses it.
        const bool tooSmall = value.row == 0 && !pile::solver::NumberProblem(number).empty();
        const bool choice = (rule && rule->choice) || value.key == "idx" || value.key == "type";
        const bool damaged = *text && !boundToFormula &&
                             (*end || !std::isfinite(number) || tooSmall || (choice && number != std::trunc(number)));
        if (!read) {
          EXPECT_EQ(calc.refusal, "") << "a value no calculation reads";
        } else if (damaged && !field.empty()) {
          EXPECT_NE(calc.refusal.find(field), std::string::npos) << "not refused by its field, " << field;
        }
      }
      TREEDOC_CloseDoc(calcDoc);
      TREEDOC_CloseDoc(okDoc);
      // A fault shows in many cases: the first ones tell it.
      if (FailureCount() > failuresBefore && ++failed == 20) return;
    }
  }
  for (const Base& base : bases) TREEDOC_CloseDoc(base.doc);
  std::printf("%d Fälle über %zu Attribute, Seed %u\n", cases, attributes.size(), seed);
}

}  // namespace
