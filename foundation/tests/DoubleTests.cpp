// Tests of CDouble: typed input, evaluation, comparisons, arithmetic and
// the document form.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "foundation/Double.h"
#include "foundation/Parser.h"
#include "platform/docstore/TREEDOC.h"

namespace {

using Warnings = std::vector<std::pair<int, std::string>>;

Warnings WarningsOf(const CTEVOParser& p) {
  Warnings w;
  for (const auto& x : p.GetWarnings()) w.emplace_back(x.type, x.text);
  return w;
}

class DocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = TREEDOC_CreateDoc("");
    ASSERT_NE(doc, 0u);
    root = TREEDOC_GetRootElement(doc);
  }
  void TearDown() override { TREEDOC_CloseDoc(doc); }
  int ChildCount(const char* name) {
    int n = 0;
    for (TD_HANDLE c = TREEDOC_FindFirstChild(root, name); c; c = TREEDOC_FindNextChild(c, name)) ++n;
    return n;
  }
  TD_HANDLE doc = 0, root = 0;
};

}  // namespace

TEST(Double, ConstructionAndPlainValues) {
  CDouble d;
  EXPECT_EQ(d.IsValue(), 1);
  EXPECT_EQ(d.GetValue(), 0.0);
  EXPECT_EQ(d.GetParser(), &g_Parser);
  CTEVOParser p;
  CDouble bound(2.5, &p);
  EXPECT_EQ(bound.GetParser(), &p);
  bound.Init();
  EXPECT_EQ(bound.GetParser(), &p);
  EXPECT_EQ(bound.GetValue(), 0.0);
  CDouble f("a,5*2");
  EXPECT_EQ(f.IsValue(), 0);
  EXPECT_EQ(f.GetText(), "a,5*2");
}

TEST(Double, TypedNumbersBecomePlainValues) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"2,5", 2.5}, {"-3", -3}, {"1e5", 1e5}, {" 2 ", 2}, {"1e-5", 1e-5}, {"+4", 4}, {".5", 0.5},
               {"7.", 7}, {"1E+3", 1000}};
  for (const auto& c : cases) {
    CDouble d;
    ASSERT_EQ(d.SetText(c.text), 1) << c.text;
    EXPECT_EQ(d.IsValue(), 1) << c.text;
    EXPECT_EQ(d.GetValue(), c.value) << c.text;
  }
  CDouble d;
  d.SetText("2,5");
  EXPECT_EQ(d.GetText(), "2.5");
}

TEST(Double, TypedFormulasStayFormulas) {
  CTEVOParser p;
  p.SetVariable("x", "", "", 0.0);
  p.SetVariable("a", "", "", 3.0);
  CDouble d(0.0, &p);
  // Its value equals its leading number, yet it is a formula.
  ASSERT_EQ(d.SetText("2+x"), 1);
  EXPECT_EQ(d.IsValue(), 0);
  EXPECT_EQ(d.GetValue(), 2.0);
  p.SetVariable("x", "", "", 1.0);
  EXPECT_EQ(d.GetValue(), 3.0);
  EXPECT_EQ(d.GetText(), "2+x");

  ASSERT_EQ(d.SetText("a*2"), 1);
  EXPECT_EQ(d.GetValue(), 6.0);

  // An exponent inside a formula is a number.
  ASSERT_EQ(d.SetText("2*1e-5"), 1);
  EXPECT_EQ(d.IsValue(), 0);
  EXPECT_DOUBLE_EQ(d.GetValue(), 2e-5);

  // A formula that cannot be evaluated just now is still a formula.
  ASSERT_EQ(d.SetText("sqrt(0-a)"), 1);
  EXPECT_EQ(d.IsValue(), 0);
  EXPECT_EQ(d.GetValue(), 0.0);
  EXPECT_EQ(WarningsOf(p), (Warnings{{4, "Fehler in sqrt"}}));
}

TEST(Double, TextsThatAreNeitherNumberNorFormulaAreRefused) {
  CTEVOParser p;
  CDouble d(7.0, &p);
  const std::string deep(5000, '(');
  const struct {
    const char* text;
    int code;
    const char* message;
  } cases[] = {
      {"5abc", 256, "Unerwartete Zeichen: abc"},
      {"", 128, "Unerwartetes Symbol: <end of expression>"},
      {"  ", 128, "Unerwartetes Symbol: <end of expression>"},
      {"2*(3", 512, "')' erwartet."},
      {"3#", 8, "Unerlaubtes Zeichen ('#')"},
      {"foo(2)", 16, "'foo' nicht implementiert."},
      {deep.c_str(), 128, "Formel zu tief verschachtelt (mehr als 100 Ebenen)"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(d.SetText(c.text, &error), 0) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
    EXPECT_EQ(WarningsOf(p), (Warnings{{c.code, c.message}})) << c.text;
    EXPECT_EQ(d.IsValue(), 1);
    EXPECT_EQ(d.GetValue(), 7.0);
  }
  // A refused text also leaves a formula alone.
  ASSERT_EQ(d.SetText("1+1"), 1);
  EXPECT_EQ(d.SetText("1+"), 0);
  EXPECT_EQ(d.GetText(), "1+1");
  EXPECT_EQ(d.GetValue(), 2.0);
  // Without a parser the message still reaches the caller.
  CDouble unbound(1.0, nullptr);
  std::string error;
  EXPECT_EQ(unbound.SetText("5abc", &error), 0);
  EXPECT_EQ(error, "Unerwartete Zeichen: abc");
  EXPECT_EQ(unbound.SetText("a*2"), 1);
  EXPECT_EQ(unbound.IsValue(), 0);
  EXPECT_EQ(unbound.GetValue(), 0.0);
}

TEST(Double, FormulaIsEvaluatedOnEveryRead) {
  CTEVOParser p;
  p.SetVariable("a", "", "", 1.0);
  CDouble d(0.0, &p);
  d.SetText("a*10");
  EXPECT_EQ(d.GetValue(), 10);
  p.SetVariable("a", "", "", 2.0);
  EXPECT_EQ(d.GetValue(), 20);
  // A failing evaluation keeps the last value and leaves its message.
  p.SetVariable("a", "", "", 0.0);
  d.SetText("1/a");
  EXPECT_EQ(d.GetValue(), 0.0);
  p.SetVariable("a", "", "", 4.0);
  EXPECT_EQ(d.GetValue(), 0.25);
  p.SetVariable("a", "", "", 0.0);
  EXPECT_EQ(d.GetValue(), 0.25);
  EXPECT_EQ(WarningsOf(p), (Warnings{{64, "Division durch Null."}}));
  // Every read refreshes the warnings, as an evaluation does.
  d.SetText("1+u");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.GetValue(), 1.0);
    EXPECT_EQ(WarningsOf(p), (Warnings{{32, "'u' nicht definiert"}}));
  }
  // A formula with random numbers draws anew on every read.
  d.SetText("rand(1000000)");
  std::set<double> seen;
  for (int i = 0; i < 20; ++i) seen.insert(d.GetValue());
  EXPECT_GT(seen.size(), 10u);
  // Without a parser a formula is not evaluated.
  CDouble unbound("1+1");
  unbound.SetParser(nullptr);
  EXPECT_EQ(unbound.GetValue(), 0.0);
}

TEST(Double, CopiesKeepTheirOwnParser) {
  CTEVOParser p1, p2;
  p1.SetVariable("a", "", "", 1.0);
  p2.SetVariable("a", "", "", 2.0);
  CDouble d(0.0, &p1);
  d.SetText("a+100");
  CDouble copy = d;
  EXPECT_EQ(copy.GetParser(), &p1);
  copy.SetParser(&p2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(d.GetValue(), 101);
    EXPECT_EQ(copy.GetValue(), 102);
  }
  std::vector<CDouble> list(3, d);
  list.push_back(copy);
  EXPECT_EQ(list[3].GetValue(), 102);
  d.SetValue(5);
  EXPECT_EQ(list[0].GetValue(), 101);
}

TEST(Double, ComparisonsEvaluateBothSides) {
  CTEVOParser p;
  p.SetVariable("x", "", "", 1.0);
  CDouble a(2.0, &p), b(0.0, &p);
  b.SetText("x*3");
  EXPECT_EQ(a < b, 1);
  p.SetVariable("x", "", "", 0.5);  // b is now 1.5, its stored value still 3
  EXPECT_EQ(a < b, 0);
  EXPECT_EQ(a > b, 1);
  EXPECT_EQ(a >= b, 1);
  EXPECT_EQ(a <= b, 0);
  CDouble c(0.0, &p);
  c.SetText("x*3");
  p.SetVariable("x", "", "", 2.0);
  b.GetValue();
  EXPECT_EQ(b == c, 1);  // same kind, text and current value
  EXPECT_EQ(b != c, 0);
  EXPECT_EQ(b == 6.0, 1);
  EXPECT_EQ(b > 5, 1);
  EXPECT_EQ(b < 5.5, 0);
  // Plain values compare their texts too; GetText fills the text.
  CDouble p1(3.0), p2(3.0);
  p1.GetText();
  EXPECT_EQ(p1 == p2, 0);
}

TEST(Double, Arithmetic) {
  CTEVOParser p;
  p.SetVariable("x", "", "", 4.0);
  CDouble f(0.0, &p), g(2.0, &p);
  f.SetText("x*2");
  EXPECT_EQ(f + g, 10);
  EXPECT_EQ(f - g, 6);
  EXPECT_EQ(f * g, 16);
  EXPECT_EQ(f / g, 4);
  EXPECT_EQ(f + 1, 9);
  EXPECT_EQ(f / 0.5, 16);
  EXPECT_EQ(g / 0, INFINITY);
  // Compound assignment stores the result as a plain number.
  f *= 2.0;
  EXPECT_EQ(f.IsValue(), 1);
  EXPECT_EQ(f.GetValue(), 16);
  f += 1.0;
  f -= 3.0;
  f /= 2.0;
  EXPECT_EQ(f.GetValue(), 7);
}

TEST_F(DocTest, WriteAndReadAFormula) {
  CTEVOParser p;
  p.SetVariable("a", "", "", 2.0);
  CDouble d(0.0, &p);
  d.SetText("2,5*a");
  d.Write(root, "einbindetiefe");
  d.Write(root, "einbindetiefe");
  EXPECT_EQ(ChildCount("einbindetiefe"), 1);
  EXPECT_EQ(TREEDOC_GetDouble(root, "einbindetiefe"), 5.0);
  TD_HANDLE child = TREEDOC_FindFirstChild(root, "einbindetiefe");
  EXPECT_STREQ(TREEDOC_GetString(child, "exp"), "2.5*a");
  EXPECT_EQ(d.GetText(), "2.5*a");

  CDouble r = ReadCDouble(root, "einbindetiefe");
  EXPECT_EQ(r.GetParser(), &g_Parser);
  EXPECT_EQ(r.IsValue(), 0);
  EXPECT_EQ(r.GetText(), "2.5*a");
  r.SetParser(&p);
  EXPECT_EQ(r.GetValue(), 5.0);

  // Writing a plain value removes the formula child.
  d.SetValue(3.0);
  WriteCDouble(root, "einbindetiefe", &d);
  EXPECT_EQ(ChildCount("einbindetiefe"), 0);
  CDouble plain;
  plain.Read(root, "einbindetiefe");
  EXPECT_EQ(plain.IsValue(), 1);
  EXPECT_EQ(plain.GetValue(), 3.0);
}

TEST_F(DocTest, ReadingTurnsArgumentCommasIntoSemicolons) {
  TREEDOC_SetDouble(root, "v", 4.0);
  TREEDOC_SetString(TREEDOC_AddChildElement(root, "v"), "exp", "max(a,b)");
  CDouble d = ReadCDouble(root, "v");
  EXPECT_EQ(d.GetText(), "max(a;b)");
  // Nothing is evaluated while reading: the stored number is the value.
  d.SetParser(nullptr);
  EXPECT_EQ(d.GetValue(), 4.0);
}

TEST_F(DocTest, EmptyFormulaIsWrittenWithAnEmptyExpression) {
  TREEDOC_SetDouble(root, "v", 0.0);
  TREEDOC_AddChildElement(root, "v");
  CTEVOParser p;
  CDouble d = ReadCDouble(root, "v");
  d.SetParser(&p);
  EXPECT_EQ(d.GetValue(), 0.0);
  EXPECT_EQ(WarningsOf(p), (Warnings{{128, "Unerwartetes Symbol: <end of expression>"}}));
  d.Write(root, "w");
  EXPECT_EQ(TREEDOC_GetDouble(root, "w"), 0.0);
  EXPECT_STREQ(TREEDOC_GetString(TREEDOC_FindFirstChild(root, "w"), "exp"), "");
}

TEST_F(DocTest, ReadWithDefault) {
  CTEVOParser other;
  CDouble fallback(9.0, &other);
  CDouble missing = ReadCDoubleDefault(root, "none", fallback, 1);
  EXPECT_EQ(missing.GetValue(), 9.0);
  EXPECT_EQ(missing.GetParser(), &other);

  TREEDOC_SetDouble(root, "zero", 0.0);
  EXPECT_EQ(ReadCDoubleDefault(root, "zero", fallback, 0).GetValue(), 9.0);
  EXPECT_EQ(ReadCDoubleDefault(root, "zero", fallback, 1).GetValue(), 0.0);
  TREEDOC_SetDouble(root, "set", 1.5);
  CDouble set = ReadCDoubleDefault(root, "set", fallback, 0);
  EXPECT_EQ(set.GetValue(), 1.5);
  EXPECT_EQ(set.GetParser(), &g_Parser);
}

// What keeps a formula from its true value is told, for as long as it
// lasts: an undefined name (evaluated as 0) until a table defines it, and
// a formula that cannot be evaluated (its last value kept).
TEST(Double, WarningNamesWhatTheFormulaLacks) {
  CTEVOParser p;
  CDouble plain(2.0, &p);
  EXPECT_EQ(plain.GetWarning(), "");

  CDouble phi(0.0, &p);
  ASSERT_EQ(phi.SetText("phi_sandd"), 1);
  EXPECT_EQ(phi.GetValue(), 0.0);
  EXPECT_EQ(phi.GetWarning(), "'phi_sandd' nicht definiert");
  CDouble two(0.0, &p);
  ASSERT_EQ(two.SetText("a+b*2"), 1);
  EXPECT_EQ(two.GetWarning(), "'a' nicht definiert; 'b' nicht definiert");

  p.SetVariable("phi_sandd", "", "°", 32.5);
  EXPECT_EQ(phi.GetWarning(), "");
  EXPECT_EQ(phi.GetValue(), 32.5);

  p.SetVariable("a", "", "", 4.0);
  p.SetVariable("b", "", "", 1.0);
  CDouble root(0.0, &p);
  ASSERT_EQ(root.SetText("sqrt(b-a)"), 1);
  EXPECT_EQ(root.GetWarning(), "Fehler in sqrt");
  // A copy tells the same, and so does the value itself when read.
  const CDouble copy = two;
  EXPECT_EQ(copy.GetWarning(), "");
  EXPECT_EQ(copy.GetValue(), 6.0);
}

// A number nothing could read back or calculate with is refused where it
// is typed, as a literal beyond a double's range or as a formula that
// overflows; the value stays as it was.
TEST(Double, ValuesThatAreNoFiniteNumberAreRefused) {
  CTEVOParser p;
  p.SetVariable("a", "", "", 10.0);
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"1e400", "Die Zahl 1e400 ist zu groß (keine endliche Zahl)."},
      {" -1,5e309 ", "Die Zahl -1,5e309 ist zu groß (keine endliche Zahl)."},
      {"1e300*1e300", "Das Ergebnis ist keine endliche Zahl."},
      {"a^400", "Das Ergebnis ist keine endliche Zahl."},
      // After a name no table defines: the overflow is the reason told.
      {"u+1e300*1e300", "Das Ergebnis ist keine endliche Zahl."},
  };
  for (const auto& c : cases) {
    CDouble d(7.0, &p);
    std::string error;
    EXPECT_EQ(d.SetText(c.text, &error), 0) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
    EXPECT_EQ(WarningsOf(p), (Warnings{{CTEVOParser::kNotFinite, c.message}})) << c.text;
    EXPECT_EQ(d.IsValue(), 1) << c.text;
    EXPECT_EQ(d.GetValue(), 7.0) << c.text;
  }
  // A number too small for a double is 0, which is a number.
  CDouble tiny(7.0, &p);
  EXPECT_EQ(tiny.SetText("1e-400"), 1);
  EXPECT_EQ(tiny.GetValue(), 0.0);
  // A formula that overflows only later keeps its last finite value and
  // says why, as one that divides by zero does.
  CDouble later(0.0, &p);
  ASSERT_EQ(later.SetText("a^2"), 1);
  EXPECT_EQ(later.GetValue(), 100.0);
  p.SetVariable("a", "", "", 1e200);
  EXPECT_EQ(later.GetValue(), 100.0);
  EXPECT_EQ(later.GetWarning(), "Das Ergebnis ist keine endliche Zahl.");
}

// A cleared value is no 0: it stays empty in the document and back, reads
// as 0 where a number is asked for, and equals only another empty value.
TEST_F(DocTest, AnEmptyValueIsStoredAndReadAsEmpty) {
  CDouble d(18.0);
  d.SetEmpty();
  EXPECT_TRUE(d.IsEmpty());
  EXPECT_EQ(d.GetValue(), 0.0);
  EXPECT_EQ(d.GetText(), "");
  EXPECT_EQ(d.IsValue(), 1);
  EXPECT_EQ(d == CDouble(0.0), 0);
  CDouble other;
  other.SetEmpty();
  EXPECT_EQ(d == other, 1);

  d.Write(root, "gamma");
  EXPECT_TRUE(TREEDOC_HasAttr(root, "gamma"));
  EXPECT_STREQ(TREEDOC_GetString(root, "gamma"), "");
  EXPECT_EQ(ChildCount("gamma"), 0);
  const CDouble read = ReadCDouble(root, "gamma");
  EXPECT_TRUE(read.IsEmpty());
  EXPECT_TRUE(ReadCDoubleDefault(root, "gamma", CDouble(9.0), 0).IsEmpty());

  // A value typed or set is no longer empty; nor is a stored 0 or a
  // missing attribute.
  CDouble typed = read;
  ASSERT_EQ(typed.SetText("0"), 1);
  EXPECT_FALSE(typed.IsEmpty());
  typed.SetEmpty();
  typed.SetValue(2.0);
  EXPECT_FALSE(typed.IsEmpty());
  TREEDOC_SetDouble(root, "zero", 0.0);
  EXPECT_FALSE(ReadCDouble(root, "zero").IsEmpty());
  EXPECT_FALSE(ReadCDouble(root, "none").IsEmpty());
  typed.Write(root, "gamma");
  EXPECT_EQ(TREEDOC_GetDouble(root, "gamma"), 2.0);
  EXPECT_FALSE(ReadCDouble(root, "gamma").IsEmpty());
}

// A stored text that is no finite number is read as 0 and written back as
// it was, shown as stored, until anything sets the value: then the value
// set is written, also the 0 it stood for.
TEST_F(DocTest, AnUnreadableTextIsKeptUntilTheValueIsSet) {
  for (const char* stored : {"abc", "nan", "1e400", "-inf", "0,5"}) {
    SCOPED_TRACE(stored);
    TREEDOC_SetString(root, "v", stored);
    CDouble d = ReadCDouble(root, "v");
    EXPECT_TRUE(d.IsUnreadable());
    EXPECT_FALSE(d.IsEmpty());
    EXPECT_EQ(d.GetValue(), 0.0);
    EXPECT_EQ(d.GetText(), stored);
    const CDouble copy = d;
    EXPECT_EQ(copy == d, 1);
    EXPECT_EQ(d == CDouble(0.0), 0);
    d.Write(root, "w");
    EXPECT_STREQ(TREEDOC_GetString(root, "w"), stored);

    ASSERT_EQ(d.SetText("0"), 1);
    EXPECT_FALSE(d.IsUnreadable());
    d.Write(root, "w");
    EXPECT_STREQ(TREEDOC_GetString(root, "w"), "0");
  }
  // Numbers are no unreadable texts, however they are written.
  for (const char* number : {"14.1234560", "-0", "1e-320", " 6 "}) {
    TREEDOC_SetString(root, "v", number);
    EXPECT_FALSE(ReadCDouble(root, "v").IsUnreadable()) << number;
  }
}

// A formula is written with its value where it gives its true value, and
// with the number stored beside it where it does not (a name no table
// defines, an evaluation that fails): the stored number is never replaced
// by a value the formula did not give.
TEST_F(DocTest, AFormulaWithoutItsTrueValueKeepsTheStoredNumber) {
  CTEVOParser p;
  p.SetVariable("h", "", "m", 5.0);
  // The formula, and the number written beside it.
  for (const auto& [formula, written] :
       {std::pair{"h+2*t_x", "3.25"}, std::pair{"sqrt(0-h)", "3.25"}, std::pair{"h+1", "6"}}) {
    SCOPED_TRACE(formula);
    TREEDOC_SetString(root, "t", "3.25");
    TREEDOC_DeleteAllElements(root, "t");
    TREEDOC_SetString(TREEDOC_AddChildElement(root, "t"), "exp", formula);
    CDouble d = ReadCDouble(root, "t");
    d.SetParser(&p);
    d.Write(root, "t");
    EXPECT_STREQ(TREEDOC_GetString(root, "t"), written);
    EXPECT_EQ(ChildCount("t"), 1);
  }
  // A formula typed has no stored number: its value is written.
  CDouble typed(0.0, &p);
  ASSERT_EQ(typed.SetText("h+2*t_x"), 1);
  typed.Write(root, "typed");
  EXPECT_EQ(TREEDOC_GetDouble(root, "typed"), 5.0);
}
