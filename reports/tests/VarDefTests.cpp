// Variable definitions: the eight kinds in the document, the older forms,
// the scoping of the calculation, exports and values taken over from other
// positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/choice/Choice.h"
#include "reports/ImpValWarning.h"
#include "foundation/Settings.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/GeneratedVariables.h"
#include "testsupport/TestSupport.h"
#include "reports/VarDef.h"

namespace fs = std::filesystem;

namespace {

using V = CVarDef;

// A document with an "input" element, closed at the end of the test.
struct Doc {
  explicit Doc(const std::string& file = "") : h(TREEDOC_CreateDoc(file.c_str())) {
    input = TREEDOC_AddChildElement(TREEDOC_GetRootElement(h), "input");
  }
  ~Doc() { TREEDOC_CloseDoc(h); }
  TD_HANDLE Vardef() const { return TREEDOC_FindFirstChild(input, "vardef"); }
  TD_HANDLE h;
  TD_HANDLE input;
};

template <class T>
T* Add(CVarDef& vd, int type) {
  return static_cast<T*>(vd.AddEntry(CVarDef::CreateEntry(type)));
}

V::CVarDefVariable* Variable(CVarDef& vd, const char* name, const char* formula, int exported = 0) {
  auto* v = Add<V::CVarDefVariable>(vd, V::kVariable);
  v->varName = name;
  v->desc = std::string("Beschreibung ") + name;
  v->unit = "m";
  v->val.SetText(formula);
  v->bExported = exported;
  return v;
}

V::CVarDefTableSum* Sum(CVarDef& vd, const char* name) {
  auto* s = Add<V::CVarDefTableSum>(vd, V::kTableSum);
  s->varName = name;
  s->desc = std::string("Summe ") + name;
  return s;
}

TEST(VarDefTest, TheEightKindsSurviveWriteAndRead) {
  CVarDef vd;
  vd.SetPageBreak(1);
  auto* var = Variable(vd, "h", "2*3", 1);
  var->format = V::kBold | V::kCentred;
  var->digits = 3;
  var->textHeight = 12;
  Add<V::CVarDefHeader>(vd, V::kHeader)->title = "Überschrift";
  auto* f = Add<V::CVarDefFormula>(vd, V::kFormula);
  f->desc = "Fläche";
  f->unit = "m²";
  f->val.SetText("h*2");
  Add<V::CVarDefText>(vd, V::kText)->text = "Freier Text {mit} \\ Zeichen";
  auto* pic = Add<V::CVarDefPicture>(vd, V::kPicture);
  pic->fileName = "bild.png";
  pic->fileBuffer = std::string("\x89PNG\0\1\2", 7);
  pic->dWidth = 8.5;
  pic->dHeight = 4.25;
  vd.SetEntryCount(vd.GetCount() + 1);  // an empty slot: kept, with no element of its own
  auto* sk = Add<V::CVarDefSkizze>(vd, V::kSkizze);
  sk->fileBuffer = "EMF";
  sk->dWidth = 3;
  auto* imp = Add<V::CVarDefImpVal>(vd, V::kImpVal);
  imp->impVal = {};
  imp->impVal.varName = "q";
  imp->impVal.value = 4.5;
  imp->impVal.unit = "kN/m";
  auto* sum = Sum(vd, "s");
  sum->bExported = 1;
  vd.Calculate();

  Doc doc;
  vd.WriteData(doc.input);
  ASSERT_NE(doc.Vardef(), 0u);
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(doc.Vardef(), "version"), 1.1);
  EXPECT_EQ(TREEDOC_GetInt(doc.Vardef(), "numOfEntries"), 9);
  const std::string once = TREEDOC_GetString(doc.Vardef(), "version");

  CVarDef back;
  back.ReadData(doc.input);
  ASSERT_EQ(back.GetCount(), 9);
  EXPECT_EQ(back.GetPageBreak(), 1);
  auto* v = dynamic_cast<V::CVarDefVariable*>(back.GetEntry(0));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->varName, "h");
  EXPECT_EQ(v->val.IsValue(), 0);
  EXPECT_EQ(v->val.GetText(), "2*3");
  EXPECT_EQ(v->format, V::kBold | V::kCentred);
  EXPECT_EQ(v->digits, 3);
  EXPECT_EQ(v->textHeight, 12);
  EXPECT_EQ(v->bExported, 1);
  EXPECT_EQ(dynamic_cast<V::CVarDefHeader*>(back.GetEntry(1))->title, "Überschrift");
  EXPECT_EQ(dynamic_cast<V::CVarDefFormula*>(back.GetEntry(2))->val.GetText(), "h*2");
  EXPECT_EQ(dynamic_cast<V::CVarDefText*>(back.GetEntry(3))->text, "Freier Text {mit} \\ Zeichen");
  auto* p = dynamic_cast<V::CVarDefPicture*>(back.GetEntry(4));
  EXPECT_EQ(p->fileBuffer, std::string("\x89PNG\0\1\2", 7));
  EXPECT_EQ(p->fileName, "bild.png");
  EXPECT_DOUBLE_EQ(p->dHeight, 4.25);
  EXPECT_EQ(back.GetEntry(5), nullptr);
  auto* s = dynamic_cast<V::CVarDefSkizze*>(back.GetEntry(6));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->fileBuffer, "EMF");
  EXPECT_EQ(dynamic_cast<V::CVarDefImpVal*>(back.GetEntry(7))->impVal.unit, "kN/m");
  EXPECT_DOUBLE_EQ(dynamic_cast<V::CVarDefTableSum*>(back.GetEntry(8))->val, 4.5);  // the sketch began a block
  // Formulas see the entries above them after reading, too.
  back.Calculate();
  EXPECT_DOUBLE_EQ(dynamic_cast<V::CVarDefFormula*>(back.GetEntry(2))->val.GetValue(), 12.0);

  // Written again, the element is the same.
  Doc again;
  back.WriteData(again.input);
  unsigned char a[16], b[16];
  TREEDOC_GetFingerPrint(doc.Vardef(), a);
  TREEDOC_GetFingerPrint(again.Vardef(), b);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a), 16), std::string(reinterpret_cast<char*>(b), 16));
  // An empty list deletes the element.
  back.RemoveAll();
  back.WriteData(again.input);
  EXPECT_EQ(again.Vardef(), 0u);
}

TEST(VarDefTest, OldFormsAreReadAndWrittenInTheNewOne) {
  Doc doc;
  const TD_HANDLE old = TREEDOC_AddChildElement(doc.input, "vardef");
  TREEDOC_SetInt(old, "numOfVars", 3);
  const TD_HANDLE h = TREEDOC_AddChildElement(old, "var");
  TREEDOC_SetInt(h, "idx", 0);
  TREEDOC_SetInt(h, "bHeader", 1);
  TREEDOC_SetString(h, "name", "Geometrie");
  const TD_HANDLE x = TREEDOC_AddChildElement(old, "var");
  TREEDOC_SetInt(x, "idx", 2);
  TREEDOC_SetString(x, "name", "Höhe");
  TREEDOC_SetString(x, "shortName", "hw");
  TREEDOC_SetString(x, "unit", "m");
  TREEDOC_SetDouble(x, "val", 2.5);
  CVarDef vd;
  vd.SetPageBreak(1);
  vd.ReadData(doc.input);
  ASSERT_EQ(vd.GetCount(), 3);
  EXPECT_EQ(vd.GetEntry(1), nullptr);  // the slot between holds nothing
  EXPECT_EQ(vd.GetPageBreak(), 1);  // the old form has none of its own
  EXPECT_EQ(dynamic_cast<V::CVarDefHeader*>(vd.GetEntry(0))->title, "Geometrie");
  auto* v = dynamic_cast<V::CVarDefVariable*>(vd.GetEntry(2));
  EXPECT_EQ(v->desc, "Höhe");
  EXPECT_EQ(v->varName, "hw");
  EXPECT_DOUBLE_EQ(v->val.GetValue(), 2.5);

  // The first port's form: variables whose name carries a group path.
  Doc port;
  const TD_HANDLE pv = TREEDOC_AddChildElement(port.input, "vardef");
  const TD_HANDLE a = TREEDOC_AddChildElement(pv, "variable");
  TREEDOC_SetString(a, "name", "Geometrie\\h_aushub");
  TREEDOC_SetString(a, "desc", "Aushubtiefe");
  TREEDOC_SetString(a, "unit", "m");
  TREEDOC_SetInt(a, "export", 1);
  TREEDOC_SetDouble(a, "value", 6);
  const TD_HANDLE b = TREEDOC_AddChildElement(pv, "variable");
  TREEDOC_SetString(b, "name", "t");
  TREEDOC_SetDouble(b, "value", 0);
  TREEDOC_SetString(TREEDOC_AddChildElement(b, "value"), "exp", "h_aushub/4");
  CVarDef first;
  first.ReadData(port.input);
  ASSERT_EQ(first.GetCount(), 2);
  auto* fa = dynamic_cast<V::CVarDefVariable*>(first.GetEntry(0));
  EXPECT_EQ(fa->varName, "h_aushub");
  EXPECT_EQ(fa->bExported, 1);
  first.Calculate();
  EXPECT_DOUBLE_EQ(dynamic_cast<V::CVarDefVariable*>(first.GetEntry(1))->val.GetValue(), 1.5);
  first.WriteData(port.input);
  const TD_HANDLE written = port.Vardef();
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(written, "version"), 1.1);
  EXPECT_EQ(TREEDOC_FindFirstChild(written, "variable"), 0u);
  const TD_HANDLE e = TREEDOC_FindNextChild(TREEDOC_FindFirstChild(written, "entry"), "entry");
  EXPECT_STREQ(TREEDOC_GetString(e, "varName"), "t");
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_FindFirstChild(e, "val"), "exp"), "h_aushub/4");
}

TEST(VarDefTest, TwoListsReadTheFirstAndWriteKeepsIt) {
  Doc doc;
  CVarDef one;
  Variable(one, "a", "1");
  one.WriteData(doc.input);
  const TD_HANDLE second = TREEDOC_AddChildElement(doc.input, "vardef");
  TREEDOC_SetDouble(second, "version", 1.1);
  TREEDOC_SetInt(second, "numOfEntries", 0);
  CVarDef vd;
  vd.ReadData(doc.input);
  ASSERT_EQ(vd.GetCount(), 1);
  vd.WriteData(doc.input);
  EXPECT_EQ(TREEDOC_FindNextChild(doc.Vardef(), "vardef"), 0u);
  EXPECT_EQ(TREEDOC_GetInt(doc.Vardef(), "numOfEntries"), 1);
  // Without any list the one held stays.
  Doc none;
  vd.ReadData(none.input);
  EXPECT_EQ(vd.GetCount(), 1);
}

TEST(VarDefTest, DamagedCountsAndIndicesAreRefusedWithALogLine) {
  Doc doc;
  const TD_HANDLE vardef = TREEDOC_AddChildElement(doc.input, "vardef");
  TREEDOC_SetDouble(vardef, "version", 1.1);
  TREEDOC_SetInt(vardef, "numOfEntries", 2);
  for (int idx : {1, 7, -1}) {
    const TD_HANDLE e = TREEDOC_AddChildElement(vardef, "entry");
    TREEDOC_SetInt(e, "idx", idx);
    TREEDOC_SetInt(e, "type", V::kText);
    TREEDOC_SetString(e, "text", ("t" + std::to_string(idx)).c_str());
    TREEDOC_SetInt(e, "digits", 99);
  }
  std::vector<std::string> log;
  pile::choice::SetLogSink([&](const std::string& line) { log.push_back(line); });
  CVarDef vd;
  vd.ReadData(doc.input);
  ASSERT_EQ(vd.GetCount(), 2);
  EXPECT_EQ(vd.GetEntry(0), nullptr);
  EXPECT_EQ(dynamic_cast<V::CVarDefText*>(vd.GetEntry(1))->text, "t1");
  EXPECT_EQ(vd.GetEntry(1)->Digits(), 15);
  // One line for all the entries skipped, however many.
  EXPECT_EQ(log, std::vector<std::string>{
                     "Variablendefinitionen: 2 Einträge mit \"idx\" außerhalb 0 bis 1 übersprungen (der erste: 7)"});

  for (int count : {-5, 2000000}) {
    log.clear();
    TREEDOC_SetInt(vardef, "numOfEntries", count);
    CVarDef bad;
    bad.ReadData(doc.input);
    EXPECT_EQ(bad.GetCount(), 3);  // the entries present, in order
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("\"numOfEntries\""), std::string::npos);
  }
  pile::choice::SetLogSink(nullptr);
}

// The count includes the empty slots and an entry's "idx" is its slot: the
// rows left empty stay and are written back with the count and indices
// read. A count far above the entries (100000 with three, one index given
// twice) makes slots up to the last entry and none beyond, so that it
// costs what the entries cost; of two with one index the first is read,
// the other kept as it is and written back in its place. Empty slots
// after the last entry are not written.
TEST(VarDefTest, EmptySlotsAreKeptUpToTheLastEntry) {
  const struct {
    int count;
    std::vector<std::pair<int, const char*>> entries;
    std::vector<std::string> slots;  // "-": empty
    std::vector<int> written;
  } cases[] = {
      {4, {{0, "null"}, {1, "eins"}, {3, "drei"}}, {"null", "eins", "-", "drei"}, {0, 1, 3}},
      {100000,
       {{7, "sieben"}, {0, "null"}, {9, "neun"}, {7, "sieben, zweites"}},
       {"null", "-", "-", "-", "-", "-", "-", "sieben", "-", "neun"},
       {0, 7, 9, 7}},
      {10, {{1, "eins"}, {0, "null"}}, {"null", "eins"}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    Doc doc;
    const TD_HANDLE vardef = TREEDOC_AddChildElement(doc.input, "vardef");
    TREEDOC_SetDouble(vardef, "version", 1.1);
    TREEDOC_SetInt(vardef, "numOfEntries", c.count);
    for (const auto& [idx, text] : c.entries) {
      const TD_HANDLE e = TREEDOC_AddChildElement(vardef, "entry");
      TREEDOC_SetInt(e, "idx", idx);
      TREEDOC_SetInt(e, "type", V::kText);
      TREEDOC_SetString(e, "text", text);
    }
    CVarDef vd;
    vd.ReadData(doc.input);
    std::vector<std::string> slots;
    for (int i = 0; i < vd.GetCount(); ++i)
      slots.push_back(vd.GetEntry(i) ? dynamic_cast<V::CVarDefText*>(vd.GetEntry(i))->text : "-");
    EXPECT_EQ(slots, c.slots);
    vd.SetEntryCount(vd.GetCount() + 2);  // rows left empty at the end
    vd.WriteData(doc.input);
    EXPECT_EQ(TREEDOC_GetInt(doc.Vardef(), "numOfEntries"), static_cast<int>(c.slots.size()));
    std::vector<int> indices;
    for (TD_HANDLE e = TREEDOC_FindFirstChild(doc.Vardef(), "entry"); e; e = TREEDOC_FindNextChild(e, "entry"))
      indices.push_back(TREEDOC_GetInt(e, "idx"));
    EXPECT_EQ(indices, c.written);
  }
}

// A list of the most entries a position may hold, generated: read and
// calculated whole, in memory and time that grow with the entries (a
// variable's formula is looked up through the list's index, never along
// it). Half of it a chain, each variable the one before plus one, half
// variables that all name the first of that half (whose names hide the
// first half's).
TEST(VarDefTest, TheLongestListIsCalculatedWhole) {
  constexpr int kEntries = 100000, kChain = kEntries / 2;
  Doc doc;
  const TD_HANDLE vardef = pile::test::AddVardef(doc.input);
  pile::test::AddVariables(vardef, 0, kChain, pile::test::VariableShape::Chain);
  pile::test::AddVariables(vardef, kChain, kEntries - kChain, pile::test::VariableShape::OnFirst);
  CVarDef vd;
  vd.ReadData(doc.input);
  ASSERT_EQ(vd.GetCount(), kEntries);
  std::vector<std::string> names, descs, units;
  std::vector<double> values;
  vd.GetVariableList(names, descs, values, units);
  ASSERT_EQ(values.size(), static_cast<std::size_t>(kEntries));
  EXPECT_EQ(values[kChain - 1], kChain);
  EXPECT_EQ(values[kChain], 1.0);  // the second half's own v0
  EXPECT_EQ(values[kChain + 1], 2.0);
  EXPECT_EQ(values[kEntries - 1], 2.0);
  const auto* last = dynamic_cast<const V::CVarDefVariable*>(vd.GetEntry(kEntries - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->val.GetWarning(), "");
}

// A count beyond the limit is refused, as the log says: no more entries
// than the limit are read, in document order, and the rest are counted.
TEST(VarDefTest, ACountBeyondTheLimitReadsNoMoreThanTheLimit) {
  constexpr int kLimit = 100000;
  Doc doc;
  const TD_HANDLE vardef = TREEDOC_AddChildElement(doc.input, "vardef");
  TREEDOC_SetDouble(vardef, "version", 1.1);
  TREEDOC_SetInt(vardef, "numOfEntries", kLimit + 1);
  for (int i = 0; i < kLimit + 3; ++i) {
    const TD_HANDLE e = TREEDOC_AddChildElement(vardef, "entry");
    TREEDOC_SetInt(e, "idx", i);
    TREEDOC_SetInt(e, "type", V::kText);
    TREEDOC_SetString(e, "text", std::to_string(i).c_str());
  }
  std::vector<std::string> log;
  pile::choice::SetLogSink([&](const std::string& line) { log.push_back(line); });
  CVarDef vd;
  vd.ReadData(doc.input);
  pile::choice::SetLogSink(nullptr);
  ASSERT_EQ(vd.GetCount(), kLimit);
  EXPECT_EQ(dynamic_cast<const V::CVarDefText*>(vd.GetEntry(kLimit - 1))->text, std::to_string(kLimit - 1));
  const std::vector<std::string> expected = {
      "Variablendefinitionen, \"numOfEntries\": 100001 abgelehnt (0 bis 100000), die Einträge werden der Reihe nach "
      "gelesen, höchstens 100000",
      "Variablendefinitionen: 3 Einträge über 100000 hinaus übersprungen",
  };
  EXPECT_EQ(log, expected);
}

TEST(VarDefTest, ScopingAndTableSums) {
  // a = 2, b = a*3, sum s, heading, c = 1, sums t and u.
  CVarDef vd;
  Variable(vd, "a", "2");
  Variable(vd, "b", "a*3");
  Sum(vd, "s");
  Add<V::CVarDefHeader>(vd, V::kHeader);
  Variable(vd, "c", "1");
  Sum(vd, "t");
  Sum(vd, "u");
  // A sum right after a heading; a name used above its definition.
  Add<V::CVarDefHeader>(vd, V::kHeader);
  Sum(vd, "z");
  Variable(vd, "early", "later+1");
  Variable(vd, "later", "5");
  // a2 = 2, s1, b2 = 3, s2 in one block.
  Add<V::CVarDefHeader>(vd, V::kHeader);
  Variable(vd, "a2", "2");
  Sum(vd, "s1");
  Variable(vd, "b2", "3");
  Sum(vd, "s2");
  std::vector<std::string> names, descs, units;
  std::vector<double> values;
  vd.GetVariableList(names, descs, values, units);
  std::map<std::string, double> got;
  for (std::size_t i = 0; i < names.size(); ++i) got[names[i]] = values[i];
  EXPECT_DOUBLE_EQ(got["s"], 8);
  EXPECT_DOUBLE_EQ(got["t"], 1);
  EXPECT_DOUBLE_EQ(got["u"], 1);
  EXPECT_DOUBLE_EQ(got["z"], 0);
  EXPECT_DOUBLE_EQ(got["early"], 1);  // "later" is not defined above it
  EXPECT_DOUBLE_EQ(got["s1"], 2);
  EXPECT_DOUBLE_EQ(got["s2"], 5);
  EXPECT_EQ(descs[0], "Beschreibung a");
  EXPECT_EQ(units[0], "m");
  // Only the exported lines when asked.
  vd.GetVariableList(names, descs, values, units, 1);
  EXPECT_TRUE(names.empty());
}

TEST(VarDefTest, CopiesEvaluateAgainstTheirOwnChain) {
  auto vd = std::make_unique<CVarDef>();
  Variable(*vd, "h", "2.5");
  Variable(*vd, "b", "2*h");
  CVarDef copy(*vd);
  vd.reset();
  std::vector<std::string> names, descs, units;
  std::vector<double> values;
  copy.GetVariableList(names, descs, values, units);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_DOUBLE_EQ(values[1], 5.0);

  // Copying one entry onto another (the grid's command) keeps the target's
  // format and digits; a copied sum starts at 0.
  V::CVarDefTableSum source, target;
  source.varName = "s";
  source.val = 9;
  source.digits = 4;
  target.CopyFrom(source);
  EXPECT_EQ(target.varName, "s");
  EXPECT_EQ(target.val, 0.0);
  EXPECT_EQ(target.digits, 2);
  V::CVarDefHeader other;
  other.CopyFrom(source);  // another kind: nothing
  EXPECT_EQ(other.title, "");
}

TEST(VarDefTest, EntryTypesFollowTheGrid) {
  CVarDef vd;
  vd.SetEntryCount(3);
  vd.SetEntryType(1, V::kVariable);
  auto* v = vd.GetEntry(1);
  ASSERT_NE(v, nullptr);
  vd.SetEntryType(1, V::kVariable);  // same kind: the entry stays
  EXPECT_EQ(vd.GetEntry(1), v);
  vd.SetEntryType(1, V::kText);
  EXPECT_EQ(vd.GetEntry(1)->type, V::kText);
  vd.SetEntryType(1, -1);
  EXPECT_EQ(vd.GetEntry(1), nullptr);
  vd.SetEntryType(5, V::kText);  // outside: nothing
  vd.SetEntryCount(1);
  EXPECT_EQ(vd.GetCount(), 1);
  EXPECT_EQ(CVarDef::CreateEntry(8), nullptr);
}

TEST(VarDefTest, TwoSavesLeaveOneValuePerDescription) {
  Doc doc;
  const TD_HANDLE exports = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc.h), "exports");
  CVarDef vd;
  auto* h = Variable(vd, "h", "2.5", 1);
  Variable(vd, "intern", "1", 0);
  Sum(vd, "s")->bExported = 1;
  vd.Calculate();
  vd.WriteExports(exports);
  h->val.SetText("4");
  vd.Calculate();
  vd.WriteExports(exports);
  int values = 0;
  for (TD_HANDLE v = TREEDOC_GetFirstChild(exports); v; v = TREEDOC_GetNextChild(v)) ++values;
  EXPECT_EQ(values, 2);
  const TD_HANDLE hv = TREEDOC_FindFirstChildWithAttr(exports, "desc", "Beschreibung h");
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(hv, "val"), 4.0);
  EXPECT_STREQ(TREEDOC_GetString(hv, "varName"), "h");
  EXPECT_DOUBLE_EQ(TREEDOC_GetDouble(TREEDOC_FindFirstChildWithAttr(exports, "desc", "Summe s"), "val"), 5.0);
}

// Source positions beside the asking one in a project folder.
class TakeOverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(project);
    const TD_HANDLE src = TREEDOC_CreateDoc((project / "Pos12.kvx").c_str());
    const TD_HANDLE exports = TREEDOC_AddChildElement(TREEDOC_GetRootElement(src), "exports");
    const TD_HANDLE folder = TREEDOC_AddChildElement(exports, "folder");
    TREEDOC_SetString(folder, "desc", "Lasten");
    const TD_HANDLE v = TREEDOC_AddChildElement(folder, "value");
    TREEDOC_SetString(v, "desc", "Summe");
    TREEDOC_SetDouble(v, "val", 12.5);
    TREEDOC_SetString(v, "unit", "kN/m");
    ASSERT_EQ(TREEDOC_SaveDoc(src), 1);
    TREEDOC_CloseDoc(src);
    pile::test::WriteFile(fs::path(project).parent_path() / "Geheim.kvx", "<root/>");
  }

  V::CVarDefImpVal* Imported(CVarDef& vd, const char* path, double old = 1.0) {
    auto* imp = Add<V::CVarDefImpVal>(vd, V::kImpVal);
    imp->impVal.varPath = path;
    imp->impVal.varName = "q";
    imp->impVal.desc = "Last";
    imp->impVal.value = old;
    imp->impVal.unit = "alt";
    return imp;
  }

  const fs::path project = pile::test::TempBase() / "Projekt";
  Doc own{(project / "Pos1.kvx").string()};
};

TEST_F(TakeOverTest, LookupsGiveTheirResultAndMessage) {
  struct Case {
    const char* path;
    int result;
    double value;
    const char* unit;
    const char* message;
  } cases[] = {
      {"Pos12\\Lasten\\Summe", 0, 12.5, "kN/m", ""},
      {"Pos13\\Lasten\\Summe", 1, 1.0, "alt", "Datei 'Pos13.kvx' nicht gefunden (alter Wert q=1.00 alt)."},
      {"Pos12\\Lasten\\Max", 2, 1.0, "alt", "Datei 'Pos12.kvx': Variable 'Max' nicht gefunden (alter Wert:1.00 alt)."},
      {"Pos12\\lasten\\Summe", 2, 1.0, "alt", "Datei 'Pos12.kvx': Variable 'Summe' nicht gefunden (alter Wert:1.00 alt)."},
      {"\\Lasten", 0, 1.0, "alt", ""},  // no file part: nothing to do
      // Names that would leave the project folder are refused.
      {"..\\Geheim\\x", 1, 1.0, "alt", "Datei '...kvx' nicht gefunden"},
      {"../Geheim\\x", 1, 1.0, "alt", "nicht gefunden"},
      {"C:Geheim\\x", 1, 1.0, "alt", "nicht gefunden"},
      {"/tmp/Geheim\\x", 1, 1.0, "alt", "nicht gefunden"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CImportData::ImpVal v;
    v.varPath = c.path;
    v.varName = "q";
    v.value = 1.0;
    v.unit = "alt";
    EXPECT_EQ(CImportData::UpdateValue(v, own.h), c.result);
    EXPECT_DOUBLE_EQ(v.value, c.value);
    EXPECT_EQ(v.unit, c.unit);
    EXPECT_NE(v.message.find(c.message), std::string::npos) << v.message;
    if (!*c.message) {
      EXPECT_EQ(v.message, "");
    }
  }
  // Without steps the "exports" element itself is the value.
  CImportData::ImpVal whole;
  whole.varPath = "Pos12";
  EXPECT_EQ(CImportData::UpdateValue(whole, own.h), 0);
}

TEST_F(TakeOverTest, ImportedValuesAreDefinedUnderTheirPathAndCountInSums) {
  CVarDef vd;
  vd.ReadData(own.input);  // the list knows its document
  Imported(vd, "Pos12\\Lasten\\Summe");
  Imported(vd, "Pos13\\Lasten\\Summe", 2.0)->impVal.varName = "r";
  Variable(vd, "x", "q*2");
  Sum(vd, "s");
  vd.UpdateImportedValues();
  std::vector<std::string> names, descs, units;
  std::vector<double> values;
  vd.GetVariableList(names, descs, values, units);
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0], "Pos12\\Lasten\\q");
  EXPECT_DOUBLE_EQ(values[0], 12.5);
  EXPECT_DOUBLE_EQ(values[2], 25.0);
  EXPECT_DOUBLE_EQ(values[3], 12.5 + 2.0 + 25.0);  // the failed one counts with its old value
  std::vector<CImportData::ImpVal> imported;
  vd.GetImportedValues(imported);
  ASSERT_EQ(imported.size(), 2u);
  EXPECT_EQ(imported[1].message, "");  // copies carry no message
}

class ScriptedWarning : public pile::ImpValWarningRunner {
 public:
  int Run(std::vector<std::string>& lines) override {
    shown = lines;
    ++runs;
    for (std::size_t i : drop) lines[i].clear();
    return answer;
  }
  std::vector<std::string> shown;
  std::vector<std::size_t> drop;
  int answer = pile::choice::IDOK;
  int runs = 0;
};

TEST_F(TakeOverTest, TheWarningDropsWhatTheEngineerEmptiedOnce) {
  CVarDef vd;
  vd.ReadData(own.input);
  Imported(vd, "Pos13\\a\\b", 1.5);
  Imported(vd, "Pos12\\Lasten\\Summe");
  Imported(vd, "Pos14\\c", 2.0);
  Imported(vd, "Pos15\\d", 3.0);
  // Without a runner the answer is Cancel: nothing goes.
  vd.UpdateImportedValues();
  EXPECT_EQ(vd.GetCount(), 4);
  EXPECT_EQ(vd.m_bImpWarningShown, 1);

  ScriptedWarning warning;
  warning.drop = {0, 2};
  auto* old = pile::SetImpValWarningRunner(&warning);
  vd.UpdateImportedValues();  // shown once per object
  EXPECT_EQ(warning.runs, 0);
  vd.m_bImpWarningShown = 0;
  g_RegSettings().SetInt("", "bLTWarning", 0);
  vd.UpdateImportedValues();
  EXPECT_EQ(warning.runs, 0);
  g_RegSettings().SetInt("", "bLTWarning", 1);
  vd.UpdateImportedValues();
  ASSERT_EQ(warning.runs, 1);
  ASSERT_EQ(warning.shown.size(), 3u);
  EXPECT_EQ(warning.shown[0], "Pos13\\a\\b [alt] = 1.50");
  ASSERT_EQ(vd.GetCount(), 2);
  EXPECT_EQ(dynamic_cast<V::CVarDefImpVal*>(vd.GetEntry(0))->impVal.varPath, "Pos12\\Lasten\\Summe");
  EXPECT_EQ(dynamic_cast<V::CVarDefImpVal*>(vd.GetEntry(1))->impVal.varPath, "Pos14\\c");
  // Cancel drops nothing.
  vd.RemoveAll();
  Imported(vd, "Pos13\\a");
  warning.answer = pile::choice::IDCANCEL;
  warning.drop = {0};
  vd.UpdateImportedValues();
  EXPECT_EQ(vd.GetCount(), 1);
  pile::SetImpValWarningRunner(old);
}

TEST(VarDefTest, RtfTextFormats) {
  EXPECT_EQ(CVarDef::FormatRtfText("Höhe", V::kBold | V::kCentred, 12), "\\fs24 \\qc \\b Höhe");
  EXPECT_EQ(CVarDef::FormatRtfText("x", V::kBold | V::kItalic, 0), "\\i \\b x");
  EXPECT_EQ(CVarDef::FormatRtfText("x", 63, 0), "\\qj \\qr \\qc \\ul \\i \\b x");
  EXPECT_EQ(CVarDef::FormatRtfText("x", 0, 0), "x");
}

}  // namespace
