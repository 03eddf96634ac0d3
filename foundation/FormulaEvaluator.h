// The formula evaluator: a recursive-descent parser over one formula text
// that evaluates while it parses, the three tables of built-in functions,
// the random numbers and the angle unit those functions use, and the small
// sort routines of the variable lists.
#pragma once
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The failure of an evaluation; what() is the English description. Every
// failure except a built-in function's has recorded a German message first.
class CFormulaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using UnaryFunction = double (*)(double);
using BinaryFunction = double (*)(double, double);
using TernaryFunction = double (*)(double, double, double);

using UnaryFunctionTable = std::map<std::string, UnaryFunction, std::less<>>;
using BinaryFunctionTable = std::map<std::string, BinaryFunction, std::less<>>;
using TernaryFunctionTable = std::map<std::string, TernaryFunction, std::less<>>;

// The tables live in function-local statics, filled on first use, so that
// they are complete before any other global's constructor can evaluate.
UnaryFunctionTable& g_UnaryFunctions();
BinaryFunctionTable& g_BinaryFunctions();
TernaryFunctionTable& g_TernaryFunctions();
void RegisterUnaryFunctions();
void RegisterBinaryFunctions();
void RegisterTernaryFunctions();

// Seeds the generator of rand, roll and percent with the current time.
void SeedRandom();
int RandomInt(int n);                      // 0 .. n-1 for n > 0, else 0
long long RollDice(int count, int sides);  // sum of count throws, 0 for count <= 0
int PercentChance(int n);                  // 1 with probability n/100

// The angle unit of the trigonometric functions: 0 radians, 1 degrees,
// 2 gon. Read once from the registry and cached.
int GetAngleUnit();
// Forgets the cached unit so the next call reads the registry again (tests).
void ResetAngleUnitCache();

// Sorts in place. Strings: byte-wise, ascending when the flag is 1.
// Numbers: descending when the flag is 1, ascending when it is 0.
void SortStringArrayQ(std::vector<std::string>& array, int ascending);
void SortDoubleArrayQ(std::vector<double>& array, int descending);
void SortIntArrayQ(std::vector<int>& array, int descending);

namespace pile::formula {

// Token codes of the scanner.
enum Token : int {
  kNoToken = 0,
  kName = 1,
  kNumber = 2,
  kEnd = 3,
  kLessEqual = 63,
  kGreaterEqual = 64,
  kEqual = 65,
  kNotEqual = 66,
  kAnd = 67,
  kOr = 68,
  kAddAssign = 69,
  kSubAssign = 70,
  kMulAssign = 71,
  kDivAssign = 72,
};

// Deepest nesting of operands (brackets, signs, "!", function calls) that
// a formula may have; deeper formulas fail with code 128 instead of
// exhausting the stack.
inline constexpr int kMaxNesting = 100;

// x truncated toward zero to a 32-bit integer; saturates outside the
// range, NaN gives 0.
int ToIntSaturated(double x);

// The most throws `roll` accepts.
inline constexpr int kMaxDiceThrows = 10000;

}  // namespace pile::formula

class CFormulaEvaluator {
 public:
  // Looks a name up outside the evaluator's own table (the parser chain);
  // returns the value's address or null.
  using VariableLookup = std::function<const double*(std::string_view name)>;

  explicit CFormulaEvaluator(std::string text);

  // Writes a variable into the evaluator's own table.
  void SetVariable(std::string_view name, double value);
  // The value a formula would see for the name: own table, then the lookup,
  // then the constants pi and e. False when none has it.
  bool GetVariable(std::string_view name, double* value) const;
  void SetVariableLookup(VariableLookup lookup);

  // Evaluates the whole text; throws CFormulaError on failure.
  double Evaluate();
  // Replaces the text and evaluates it; variables and messages stay.
  double EvaluateText(std::string_view text);

  // German messages and their codes, in the order recorded.
  const std::vector<std::string>& GetMessages() const { return m_Messages; }
  const std::vector<int>& GetCodes() const { return m_Codes; }

 private:
  friend struct EvaluatingSemantics;
  const double* Find(std::string_view name) const;

  std::string m_Expression;
  std::vector<std::string> m_Messages;
  std::vector<int> m_Codes;
  std::map<std::string, double, std::less<>> m_Variables;
  VariableLookup m_Lookup;
};
