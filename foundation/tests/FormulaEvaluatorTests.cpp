// Tests of the formula evaluator, its built-in functions, the angle unit,
// random numbers and the sort routines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/FormulaEvaluator.h"
#include "foundation/Parser.h"
#include "foundation/Registry.h"

namespace {

// Result of one evaluation. When Evaluate() throws, ok stays false, value stays 0.0 and failure
// holds the exception text. messages and codes are filled in both cases, because a formula can
// succeed and still record an undefined name.
struct Outcome {
  bool ok = false;
  double value = 0.0;
  std::vector<std::string> messages;
  std::vector<int> codes;
  std::string failure;
};

// Normalises and evaluates like the parser does, with the given variables.
Outcome Eval(const std::string& formula, std::vector<std::pair<std::string, double>> vars = {}) {
  std::string text = formula;
  NormalizeFormula(text);
  CFormulaEvaluator ev(text);
  for (auto& [name, value] : vars) ev.SetVariable(name, value);
  Outcome o;
  // Only CFormulaError counts as a failed formula. An exception of another type leaves Eval and
  // makes the test fail.
  try {
    o.value = ev.Evaluate();
    o.ok = true;
  } catch (const CFormulaError& e) {
    o.failure = e.what();
  }
  // Read after the try block, so that what a failing evaluation recorded before it threw is kept
  // as well.
  o.messages = ev.GetMessages();
  o.codes = ev.GetCodes();
  return o;
}

// Sets the registry value the angle unit is read from and forgets the cache.
void SetAngleUnit(const char* text) {
  // The ASSERT macros need a function that returns void, and a failing one leaves only this
  // helper: the calling test goes on.
  CRegistry reg;
  ASSERT_EQ(reg.Connect(HKEY_CURRENT_USER, nullptr), 1);
  ASSERT_EQ(reg.Create("Software\\TEVO\\fermo2005"), 1);
  if (text)
    ASSERT_EQ(reg.SetStringValue("angleUnit", text), 1);
  else
    reg.DeleteValue("angleUnit");
  reg.Close();
  // Has to follow the registry change. Without it GetAngleUnit() would go on returning the unit it
  // read earlier.
  ResetAngleUnitCache();
}

// Deletes the registry value and the cached unit after each test, so that later tests in the same
// process calculate in radians again.
class AngleUnitTest : public ::testing::Test {
 protected:
  void TearDown() override { SetAngleUnit(nullptr); }
};

}  // namespace

// The table fixes precedence and grouping. Powers group from the left: 2^3^2 is 8^2 = 64, not 2^9.
// A sign takes the whole power after it: -2^2 is -4, and 2^-1^2 is 2^-(1^2) = 0.5. "!" binds
// tighter than "+", so !0+1 is 2. Comparisons chain through 0 and 1: 3 > 2 > 1 becomes 1 > 1,
// which is 0. In ndate the day comes first, and 1 March 2000 is 31 + 29 = 60 days after 1 January.
TEST(FormulaEvaluator, ValuesOfWellFormedFormulas) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"2+3*4^2", 50},
      {"(2+3)*4", 20},
      {"2^3^2", 64},
      {"-2^2", -4},
      {"2^-1^2", 0.5},
      {"!0+1", 2},
      {"!3", 0},
      {"1 < 2 < 3", 1},
      {"3 > 2 > 1", 0},
      {"2 <= 2", 1},
      {"2 >= 3", 0},
      {"2 == 2", 1},
      {"2 != 2", 0},
      {"1 && 0", 0},
      {"0 || 2", 1},
      {"2 && 3", 1},
      {"1; 2; 3", 3},
      {"3 - -2", 5},
      {"10/4", 2.5},
      {"1e5", 100000},
      {"1.", 1},
      {".5+1", 1.5},
      {"(.5)", 0.5},
      {"1,5*2", 3},
      {"2*1e-5", 2e-5},
      {"2*1E+3", 2000},
      {"1.5e-3*2", 3e-3},
      {"1 .GT. 0 .AND. 2 .le. 2", 1},
      {".TRUE. + .false.", 1},
      {"pi", 3.141592653589793},
      {"e", 2.718281828459045},
      {"abs(-3)", 3},
      {"min(3;2)", 2},
      {"max(3;2)", 3},
      {"mod(-7;3)", -1},
      {"pow(2;10)", 1024},
      {"sqrt(16)", 4},
      {"exp(0)", 1},
      {"log(1)", 0},
      {"log10(1000)", 3},
      {"floor(-1.5)", -2},
      {"ceil(1.2)", 2},
      {"cosh(0)", 1},
      {"int(-2.7)", -2},
      {"int(2.7)", 2},
      {"if(0; 1; 2)", 2},
      {"if(5; 1; 2)", 1},
      {"ndate(1; 1; 2000)", 109514},
      {"ndate(1; 3; 2000)", 109574},
      {"ndate(31; 12; 1999)", 109513},
      {"grad(pi)", 180},
      {"rad(180)", 3.141592653589793},
      {"rand(1)", 0},
      {"percent(100)", 1},
      {"percent(0)", 0},
  };
  ResetAngleUnitCache();
  for (const auto& c : cases) {
    Outcome o = Eval(c.text);
    // Must stop here: a failed Outcome has the value 0.0, which would pass for the cases that
    // expect 0.
    ASSERT_TRUE(o.ok) << c.text << ": " << o.failure;
    // Allows a few units in the last place, since products such as 1.5e-3*2 need not round to
    // exactly the literal.
    EXPECT_DOUBLE_EQ(o.value, c.value) << c.text;
    EXPECT_TRUE(o.messages.empty()) << c.text;
  }
}

// A failure has two texts, the German message that is recorded and the English one in the
// exception. Operands are evaluated even when they cannot matter: if(0; 1; 1/0) and 1 || 1/0 both
// fail with the division's code 64. There is no unary plus, so "+3" is an unexpected token. An
// illegal character is quoted as a whole, both UTF-8 bytes of it, while a control byte or a stray
// 0xFF is given by its number.
TEST(FormulaEvaluator, FailuresRecordTheirMessageAndCode) {
  const struct {
    const char* text;
    int code;
    const char* message;
    const char* failure;
  } cases[] = {
      {"5+=2", 128, "Unerwartetes Symbol: =", "Unexpected token: ="},
      {"max(3)", 512, "';' erwartet.", "';' expected."},
      {"sin(1;2)", 512, "')' erwartet.", "')' expected."},
      {"(1", 512, "')' erwartet.", "')' expected."},
      {"foo(1)", 16, "'foo' nicht implementiert.", "Function 'foo' not implemented."},
      {"5/0", 64, "Division durch Null.", "Divide by zero"},
      {"if(0; 1; 1/0)", 64, "Division durch Null.", "Divide by zero"},
      {"1 || 1/0", 64, "Division durch Null.", "Divide by zero"},
      {"", 128, "Unerwartetes Symbol: <end of expression>", "Unexpected token: <end of expression>"},
      {"+3", 128, "Unerwartetes Symbol: +", "Unexpected token: +"},
      {"2*", 128, "Unerwartetes Symbol: <end of expression>", "Unexpected token: <end of expression>"},
      {"2 3", 256, "Unerwartete Zeichen: 3", "Unexpected text at end of expression: 3"},
      {"(1))", 256, "Unerwartete Zeichen: )", "Unexpected text at end of expression: )"},
      {"1.2.3", 4, "Fehlerhaftes Zahlenformat: '1.2.3'", "Bad numeric literal: 1.2.3"},
      {"1e", 4, "Fehlerhaftes Zahlenformat: '1e'", "Bad numeric literal: 1e"},
      {"3 & 4", 8, "Unerlaubtes Zeichen ('&')", "Unexpected character: &"},
      {"3 | 4", 8, "Unerlaubtes Zeichen ('|')", "Unexpected character: |"},
      {"\xC3\xA4x", 8, "Unerlaubtes Zeichen ('\xC3\xA4')", "Unexpected character: \xC3\xA4"},
      {"_a", 8, "Unerlaubtes Zeichen ('_')", "Unexpected character: _"},
      {"1:2", 8, "Unerlaubtes Zeichen (':')", "Unexpected character: :"},
      {"1\x01", 8, "Unerlaubtes Zeichen (ASCII 1)", "Unexpected character (decimal 1)"},
      {"1\xFF", 8, "Unerlaubtes Zeichen (ASCII 255)", "Unexpected character (decimal 255)"},
      // A typed "#" is an illegal character, not a hidden "0.".
      {"3#", 8, "Unerlaubtes Zeichen ('#')", "Unexpected character: #"},
  };
  for (const auto& c : cases) {
    Outcome o = Eval(c.text);
    ASSERT_FALSE(o.ok) << c.text;
    // Exactly one code is expected. ASSERT leaves the test on a mismatch, before messages[0] is
    // read from a list that might be empty.
    ASSERT_EQ(o.codes, std::vector<int>{c.code}) << c.text;
    EXPECT_EQ(o.messages[0], c.message) << c.text;
    EXPECT_EQ(o.failure, c.failure) << c.text;
  }
}

// Errors inside a built-in function only throw; nothing is added to the message list. Division by
// zero therefore differs by its form: 5/0 records a message, mod(5;0) does not.
TEST(FormulaEvaluator, BuiltInFailuresRecordNoMessage) {
  const struct {
    const char* text;
    const char* failure;
  } cases[] = {
      {"mod(5;0)", "Divide by zero in mod"},
      {"sqrt(0-4)", "Fehler in sqrt"},
      {"acos(2)", "Fehler in acos"},
      {"asin(0-2)", "Fehler in asin"},
      {"log(0-1)", "Fehler in log"},
      {"log10(0-1)", "Fehler in log10"},
  };
  for (const auto& c : cases) {
    Outcome o = Eval(c.text);
    EXPECT_FALSE(o.ok) << c.text;
    EXPECT_TRUE(o.messages.empty()) << c.text;
    EXPECT_EQ(o.failure, c.failure) << c.text;
  }
  // Zero is the border case: negative arguments of log fail, but log(0) succeeds with minus
  // infinity.
  Outcome zero = Eval("log(0)");
  ASSERT_TRUE(zero.ok);
  EXPECT_EQ(zero.value, -INFINITY);
}

TEST(FormulaEvaluator, UndefinedNamesAreRecordedAndTheEvaluationGoesOn) {
  // Assigning to a new name records it once as undefined, and its later uses add nothing. Here a =
  // 2 and b = 2*3 = 6, so the sum is 8 with one entry each for a and b.
  Outcome o = Eval("a=2; b=a*3; a+b");
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.value, 8);
  EXPECT_EQ(o.codes, (std::vector<int>{32, 32}));
  EXPECT_EQ(o.messages, (std::vector<std::string>{"'a' nicht definiert", "'b' nicht definiert"}));

  // A name without a value counts as 0, so only the message list tells it from a variable that is
  // 0.
  Outcome foo = Eval("foo");
  ASSERT_TRUE(foo.ok);
  EXPECT_EQ(foo.value, 0);
  EXPECT_EQ(foo.messages, std::vector<std::string>{"'foo' nicht definiert"});

  // The undefined name is recorded before the failure that follows it.
  Outcome div = Eval("x/=0");
  EXPECT_FALSE(div.ok);
  EXPECT_EQ(div.codes, (std::vector<int>{32, 64}));
}

TEST(FormulaEvaluator, AssignmentsChangeOnlyTheEvaluatorsCopy) {
  EXPECT_EQ(Eval("x*=2", {{"x", 5}}).value, 10);
  EXPECT_EQ(Eval("x/=4", {{"x", 5}}).value, 1.25);
  EXPECT_EQ(Eval("x=3; x", {{"x", 5}}).value, 3);
  // The right side is evaluated first, then combined with the variable.
  EXPECT_EQ(Eval("x *= (x=3)", {{"x", 5}}).value, 9);
  // The left operand is read before the assignment in the brackets runs: 1 + 3 = 4. Reading a
  // afterwards would give 6.
  EXPECT_EQ(Eval("a + (a=3)", {{"a", 1}}).value, 4);

  // Uses the class directly, because Eval() destroys its evaluator and the variables could not be
  // read afterwards.
  CFormulaEvaluator ev("y=4");
  ev.Evaluate();
  double y = 0;
  ASSERT_TRUE(ev.GetVariable("y", &y));
  EXPECT_EQ(y, 4);
  // EvaluateText keeps variables and messages.
  EXPECT_EQ(ev.EvaluateText("y*2"), 8);
  // The single 32 comes from y=4, where y was still unknown. Evaluating y*2 adds no second one.
  EXPECT_EQ(ev.GetCodes(), std::vector<int>{32});
}

TEST(FormulaEvaluator, ExponentsInsideFormulasAreNumbers) {
  // 2E+3 has to be read as one number: 1.5 * 2000 = 3000. Splitting it at the plus sign would turn
  // it into a sum.
  EXPECT_DOUBLE_EQ(Eval("a*2E+3", {{"a", 1.5}}).value, 3000);
  EXPECT_DOUBLE_EQ(Eval("2*1e-5").value, 2e-5);
  // A name ending in "e" followed by a sign is still a subtraction.
  EXPECT_DOUBLE_EQ(Eval("h1e-5", {{"h1e", 10}}).value, 5);
  EXPECT_DOUBLE_EQ(Eval("e-1").value, 2.718281828459045 - 1);
  // Fails although e5e has a value: the text is not read as 1 followed by that name.
  EXPECT_FALSE(Eval("1e5e-3", {{"e5e", 1}}).ok);
}

// The message names the limit, so exactly that many levels evaluate.
TEST(FormulaEvaluator, NestingLimitIsTheOneTheMessageNames) {
  // Repeats the opening text n times, then "2", then the closing text n times: nested(2, "abs(",
  // ")") gives "abs(abs(2))".
  const auto nested = [](int n, const char* open, const char* close) {
    std::string s;
    for (int i = 0; i < n; ++i) s += open;
    s += "2";
    for (int i = 0; i < n; ++i) s += close;
    return s;
  };
  const struct {
    // Owns its text. The strings built by nested() are temporaries, so a const char* into them
    // would dangle once the table is built.
    std::string text;
    bool ok;
  } cases[] = {
      {nested(100, "(", ")"), true},      {nested(101, "(", ")"), false},
      {nested(100, "-", ""), true},       {nested(101, "-", ""), false},
      {nested(100, "abs(", ")"), true},   {nested(101, "abs(", ")"), false},
  };
  for (const auto& c : cases) {
    const Outcome o = Eval(c.text);
    // Shows only the start and the length, since the formulas run to several hundred characters.
    EXPECT_EQ(o.ok, c.ok) << c.text.substr(0, 12) << " x" << c.text.size();
    // fabs makes the check independent of whether the number of minus signs is even or odd.
    if (c.ok) EXPECT_DOUBLE_EQ(std::fabs(o.value), 2.0);
    else EXPECT_EQ(o.codes, std::vector<int>{128});
  }
}

// The limit must end these inputs with an ordinary exception. If each of the 100000 levels used up
// stack, the whole test program could crash instead of one test failing.
TEST(FormulaEvaluator, DeepNestingFailsWithAMessage) {
  const std::string expected = "Formel zu tief verschachtelt (mehr als 100 Ebenen)";
  const std::string deep[] = {
      std::string(100000, '('),
      std::string(100000, '(') + "1" + std::string(100000, ')'),
      std::string(100000, '-') + "1",
      std::string(100000, '!') + "1",
  };
  for (const std::string& text : deep) {
    Outcome o = Eval(text);
    EXPECT_FALSE(o.ok);
    // 128 rather than the 512 of a missing ")", even for the text that never closes a bracket: the
    // depth limit is met before the end of the text.
    EXPECT_EQ(o.codes, std::vector<int>{128});
    ASSERT_EQ(o.messages.size(), 1u);
    EXPECT_EQ(o.messages[0], expected);
    EXPECT_EQ(o.failure, "Expression nested too deeply");
  }
  std::string calls;
  for (int i = 0; i < 50000; ++i) calls += "sin(";
  EXPECT_EQ(Eval(calls).codes, std::vector<int>{128});
}

// Arguments taken as whole numbers are clamped to the 32-bit range: 1e10 becomes 2147483647. 1e999
// overflows to infinity, and 0 times infinity is NaN. A negative dice count rolls nothing and
// gives 0, while a negative number of sides still counts 1 per die, so three dice give 3.
TEST(FormulaEvaluator, IntegerArgumentsSaturate) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"int(1e10)", 2147483647.0},
      {"int(0-1e10)", -2147483648.0},
      {"int(0*1e999)", 0},  // NaN counts as 0
      {"int(1e999)", 2147483647.0},
      {"percent(1e12)", 1},
      {"percent(0-1e12)", 0},
      {"rand(0-1e12)", 0},
      {"roll(0-1e12; 6)", 0},
      {"roll(0*1e999; 6)", 0},
      {"roll(3; 0-1e12)", 3},
  };
  for (const auto& c : cases) {
    Outcome o = Eval(c.text);
    ASSERT_TRUE(o.ok) << c.text;
    EXPECT_EQ(o.value, c.value) << c.text;
  }
  // The result is random, so only the range can be checked. It ends below the clamped argument, as
  // rand(n) yields 0 to n-1.
  Outcome r = Eval("rand(1e12)");
  ASSERT_TRUE(r.ok);
  EXPECT_GE(r.value, 0);
  EXPECT_LT(r.value, 2147483647.0);
  // No particular date is expected from such arguments, only a finite number.
  Outcome d = Eval("ndate(1e300; 0-1e300; 1e300)");
  ASSERT_TRUE(d.ok);
  EXPECT_TRUE(std::isfinite(d.value));
}

TEST(FormulaEvaluator, AbsurdDiceCountFailsInsteadOfLooping) {
  // 1e9 fits into an int, so clamping does not help here; the function's own limit of 10000 dice
  // has to refuse it.
  Outcome o = Eval("roll(1e9; 6)");
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.messages.empty());
  EXPECT_EQ(o.failure, "Fehler in roll (mehr als 10000 Würfe)");
  // The limit itself is still allowed. One-sided dice show 1 each, which makes the sum exactly
  // 10000.
  Outcome ok = Eval("roll(10000; 1)");
  ASSERT_TRUE(ok.ok);
  EXPECT_EQ(ok.value, 10000);
}

TEST(FormulaEvaluator, RandomFunctionsStayInRange) {
  // Two dice give 2 to 12, and rand(10) gives whole numbers from 0 to 9. Repetition makes a value
  // just outside these bounds likely to show up.
  for (int i = 0; i < 200; ++i) {
    double v = Eval("roll(2; 6)").value;
    EXPECT_GE(v, 2);
    EXPECT_LE(v, 12);
    double r = Eval("rand(10)").value;
    EXPECT_GE(r, 0);
    EXPECT_LE(r, 9);
    EXPECT_EQ(r, std::floor(r));
  }
  // Counts and limits of zero or below give 0 from the C++ functions as well, without going
  // through a formula.
  EXPECT_EQ(RollDice(0, 6), 0);
  EXPECT_EQ(RollDice(-3, 6), 0);
  EXPECT_EQ(RandomInt(0), 0);
  EXPECT_EQ(RandomInt(-5), 0);
}

TEST(FormulaEvaluator, PercentIsTrueWithProbabilityNOverHundred) {
  std::srand(12345);
  const int trials = 100000;
  int ones = 0, halves = 0;
  for (int i = 0; i < trials; ++i) {
    // The 1 percent case is the sensitive one: a comparison that is off by one would give about 0
    // or 2000 hits instead of 1000, both outside the bounds.
    ones += PercentChance(1);
    halves += PercentChance(50);
  }
  // Expected 1000 and 50000; the bounds are many standard deviations wide.
  EXPECT_GT(ones, 700);
  // One standard deviation is about 31 hits here and about 158 for the 50 percent case, so both
  // bounds lie some 9.5 of them from the mean.
  EXPECT_LT(ones, 1300);
  EXPECT_GT(halves, 48500);
  EXPECT_LT(halves, 51500);
  SeedRandom();
}

TEST_F(AngleUnitTest, DegreesAndGonFromTheRegistry) {
  SetAngleUnit("1");
  EXPECT_EQ(GetAngleUnit(), 1);
  // The unit applies to arguments of sin, cos and tan and to results of the inverse functions. The
  // tolerance covers the rounding of the conversion to radians.
  EXPECT_NEAR(Eval("sin(90)").value, 1.0, 1e-15);
  EXPECT_NEAR(Eval("asin(1)").value, 90.0, 1e-12);
  EXPECT_NEAR(Eval("atan(1)").value, 45.0, 1e-12);
  EXPECT_NEAR(Eval("acot(1)").value, 45.0, 1e-12);
  EXPECT_NEAR(Eval("tan(45)").value, 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(Eval("rad(180)").value, 3.141592653589793);
  // grad converts radians to degrees whatever the unit is; it gives the same 180 when gon is set.
  EXPECT_DOUBLE_EQ(Eval("grad(pi)").value, 180.0);

  SetAngleUnit("2");
  EXPECT_EQ(GetAngleUnit(), 2);
  // A full circle has 400 gon, so 200 gon is pi and its cosine is -1.
  EXPECT_NEAR(Eval("cos(200)").value, -1.0, 1e-15);
  EXPECT_NEAR(Eval("acos(0-1)").value, 200.0, 1e-12);
  EXPECT_DOUBLE_EQ(Eval("grad(pi)").value, 180.0);

  // The unit is cached: a later change of the registry is not seen.
  CRegistry reg;
  // Writes the value directly, because SetAngleUnit() would also reset the cache that is tested
  // here.
  reg.Connect(HKEY_CURRENT_USER, nullptr);
  reg.Open("Software\\TEVO\\fermo2005");
  reg.SetStringValue("angleUnit", "1");
  reg.Close();
  EXPECT_EQ(GetAngleUnit(), 2);
}

// The value may be stored as a number instead of text. 1 and 2 are taken over, while an unknown
// unit such as 7 falls back to 0, radians.
TEST_F(AngleUnitTest, UnitStoredAsAFourByteNumber) {
  for (std::uint32_t unit : {1u, 2u, 7u}) {
    CRegistry reg;
    ASSERT_EQ(reg.Connect(HKEY_CURRENT_USER, nullptr), 1);
    ASSERT_EQ(reg.Create("Software\\TEVO\\fermo2005"), 1);
    ASSERT_EQ(reg.SetDWORDValue("angleUnit", unit), 1);
    reg.Close();
    ResetAngleUnitCache();
    EXPECT_EQ(GetAngleUnit(), unit == 7u ? 0 : static_cast<int>(unit)) << unit;
  }
}

TEST_F(AngleUnitTest, MissingOrOddValuesMeanRadians) {
  // The cast gives all entries the type const char*; with a bare nullptr the element type of the
  // list could not be deduced. A null pointer stands for a deleted value.
  for (const char* text : {static_cast<const char*>(nullptr), "", "abc", "3", "-1", "99999999999999999999"}) {
    SetAngleUnit(text);
    EXPECT_EQ(GetAngleUnit(), 0) << (text ? text : "(missing)");
  }
  // The last value set, a number too long for an int, is still in the registry, so this confirms
  // that the calculation itself falls back to radians.
  EXPECT_NEAR(Eval("sin(pi/2)").value, 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(Eval("grad(pi)").value, 180.0);
}

TEST(FormulaEvaluator, FunctionTablesAreCompleteAndRegisteringTwiceChangesNothing) {
  RegisterUnaryFunctions();
  RegisterBinaryFunctions();
  RegisterTernaryFunctions();
  // Registering the unary functions again must neither fail nor add entries.
  RegisterUnaryFunctions();
  // Size and name list together fix the exact set: a new unary function needs the count raised and
  // its name added below.
  EXPECT_EQ(g_UnaryFunctions().size(), 28u);
  EXPECT_EQ(g_BinaryFunctions().size(), 5u);
  EXPECT_EQ(g_TernaryFunctions().size(), 2u);
  for (const char* name : {"abs", "acos", "acot", "arcosh", "arcoth", "arsinh", "artanh", "asin", "atan", "ceil",
                           "cos", "cosh", "cot", "coth", "exp", "floor", "grad", "int", "log", "log10", "percent",
                           "rad", "rand", "sin", "sinh", "sqrt", "tan", "tanh"})
    EXPECT_EQ(g_UnaryFunctions().count(name), 1u) << name;
}

// Each inverse undoes its function, within rounding. Outside its domain arcosh returns NaN, unlike
// acos, which throws. A failed evaluation would leave 0.0 and so could not pass the NaN and
// infinity checks.
TEST(FormulaEvaluator, HyperbolicAndInverseFunctions) {
  EXPECT_DOUBLE_EQ(Eval("arsinh(sinh(0.5))").value, 0.5);
  EXPECT_DOUBLE_EQ(Eval("arcosh(cosh(2))").value, 2);
  EXPECT_NEAR(Eval("artanh(tanh(0.3))").value, 0.3, 1e-15);
  EXPECT_NEAR(Eval("arcoth(coth(0.3))").value, 0.3, 1e-14);
  EXPECT_TRUE(std::isnan(Eval("arcosh(0.5)").value));  // no failure, not a number
  EXPECT_TRUE(std::isinf(Eval("coth(0)").value));
}

// The flag means opposite things: 1 sorts strings upwards but doubles and ints downwards. Strings
// compare by byte value, so "B" (0x42) comes before "a" (0x61), and the UTF-8 umlaut, starting
// with 0xC3, comes after "z".
TEST(SortRoutines, StringsDoublesAndInts) {
  std::vector<std::string> s = {"b", "\xC3\xA4", "a", "B", "z"};
  SortStringArrayQ(s, 1);
  EXPECT_EQ(s, (std::vector<std::string>{"B", "a", "b", "z", "\xC3\xA4"}));
  SortStringArrayQ(s, 0);
  EXPECT_EQ(s, (std::vector<std::string>{"\xC3\xA4", "z", "b", "a", "B"}));

  // NaN has no order relative to other numbers, so plain comparison would break the sort. It is
  // expected at the end in both directions: with 3 at index 3 in the upward sort, only index 4 is
  // left for it.
  std::vector<double> d = {2, -1, NAN, 3, 2};
  SortDoubleArrayQ(d, 1);
  EXPECT_EQ(d[0], 3);
  EXPECT_EQ(d[1], 2);
  EXPECT_EQ(d[3], -1);
  EXPECT_TRUE(std::isnan(d[4]));
  SortDoubleArrayQ(d, 0);
  EXPECT_EQ(d[0], -1);
  EXPECT_EQ(d[3], 3);

  std::vector<int> i = {3, 1, 2};
  SortIntArrayQ(i, 1);
  EXPECT_EQ(i, (std::vector<int>{3, 2, 1}));
  SortIntArrayQ(i, 0);
  EXPECT_EQ(i, (std::vector<int>{1, 2, 3}));

  std::vector<std::string> empty;
  SortStringArrayQ(empty, 1);
  EXPECT_TRUE(empty.empty());
}
