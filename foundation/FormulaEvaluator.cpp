// The formula evaluator, its scanner, the built-in function tables, the
// random numbers and the sort routines.
#include "foundation/FormulaEvaluator.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <locale.h>

#include "foundation/FormulaGrammar.h"
#include "foundation/FormulaText.h"

namespace pile::formula {

namespace {

bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Length of the well-formed UTF-8 sequence at the start of s, 0 if none.
size_t Utf8SequenceLength(std::string_view s) {
  // Reading bytes as unsigned matters: where char is signed, a byte of 0x80 or more would turn
  // negative and fail all the range tests below. The first byte is read unconditionally, so s must
  // not be empty.
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char c = b(0);
  size_t len = 0;
  // These limits apply to the second byte only. The special cases narrow them to reject overlong
  // forms (after E0 and F0), surrogates (after ED) and values above U+10FFFF (after F4); for
  // example E0 80 80 gives 0.
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text must be rejected before its later bytes are read.
  if (s.size() < len) return 0;
  if (b(1) < lo || b(1) > hi) return 0;
  for (size_t i = 2; i < len; ++i)
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  return len;
}

}  // namespace

// Uses from_chars because it ignores the process locale, so the decimal point is a dot under any
// setting. The whole token has to be consumed: for "1.2.3" parsing stops after "1.2", and the
// result is false. On failure *value keeps its old content.
bool ConvertNumber(std::string_view token, double* value) {
  const char* first = token.data();
  const char* last = first + token.size();
  double v = 0.0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  if (ptr != last || token.empty()) return false;
  // from_chars leaves v unchanged in this case, so the result has to come from elsewhere: 1e999
  // becomes infinity and 1e-999 becomes zero. The number is still accepted.
  if (ec == std::errc::result_out_of_range) {
    // Beyond the range of a double: infinity or zero, as strtod gives them.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // The token is a view without a terminating null, which strtod_l needs.
    std::string copy(token);
    v = strtod_l(copy.c_str(), nullptr, cLocale);
  } else if (ec != std::errc()) {
    return false;
  }
  *value = v;
  return true;
}

// Accepts a string that is one number from start to end, with an optional sign and no spaces:
// "-2.5e3" gives -2500. Unlike the scanner it also takes a leading point, as in ".5".
bool ParseNumberLiteral(std::string_view s, double* value) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  const size_t start = i;
  int digits = 0, points = 0;
  for (; i < s.size() && (IsDigit(static_cast<unsigned char>(s[i])) || s[i] == '.'); ++i) {
    if (s[i] == '.')
      ++points;
    else
      ++digits;
  }
  // Rejects an empty string, a lone sign or point, and a second point.
  if (digits == 0 || points > 1) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t exponent = i;
    while (i < s.size() && IsDigit(static_cast<unsigned char>(s[i]))) ++i;
    // An exponent mark must be followed by at least one digit, so "1e" and "1e+" fail.
    if (i == exponent) return false;
  }
  if (i != s.size()) return false;
  double v = 0.0;
  // from_chars takes no leading plus, so the conversion starts behind the sign and the sign is
  // applied afterwards.
  if (!ConvertNumber(s.substr(start), &v)) return false;
  *value = negative ? -v : v;
  return true;
}

// Moves to the next token, leaving its code and text in the members that the grammar reads. The
// order of the tests matters: two-character operators come before single ones, otherwise "<="
// would split into "<" and "=".
void Scanner::Next() {
  m_TokenText = {};
  const size_t size = m_Text.size();
  while (m_Position < size && IsSpace(static_cast<unsigned char>(m_Text[m_Position]))) ++m_Position;
  m_TokenStart = m_Position;
  if (m_Position >= size) {
    // The first call at the end of the text yields kEnd; only a further call fails. For "2+" the
    // grammar therefore sees kEnd as an operand and reports it with code 128, quoting the text set
    // below.
    if (m_Token == kEnd) Fail(2, "Unerwartetes Ende der Formel", "Unexpected end of expression.");
    m_Token = kEnd;
    m_TokenText = "<end of expression>";
    return;
  }
  const unsigned char c = static_cast<unsigned char>(m_Text[m_Position]);
  // A number starts with a digit. A minus sign is a token of its own, handled by the grammar, and
  // ".5" ends up as an illegal character.
  if (IsDigit(c)) {
    ScanNumber();
    return;
  }
  // At the last character next is 0, which matches no operator pair.
  const unsigned char next = m_Position + 1 < size ? static_cast<unsigned char>(m_Text[m_Position + 1]) : 0;
  int two = 0;
  if (next == '=') {
    switch (c) {
      case '!': two = kNotEqual; break;
      case '*': two = kMulAssign; break;
      case '+': two = kAddAssign; break;
      case '-': two = kSubAssign; break;
      case '/': two = kDivAssign; break;
      case '<': two = kLessEqual; break;
      case '=': two = kEqual; break;
      case '>': two = kGreaterEqual; break;
      default: break;
    }
  } else if (c == '&' && next == '&') {
    two = kAnd;
  } else if (c == '|' && next == '|') {
    two = kOr;
  }
  if (two != 0) {
    m_Token = two;
    m_TokenText = m_Text.substr(m_Position, 2);
    m_Position += 2;
    return;
  }
  switch (c) {
    case '!': case '(': case ')': case '*': case '+': case '-':
    case '/': case ';': case '<': case '=': case '>': case '^':
      // A single-character token is its own character code. The codes 63 to 72 of the
      // two-character operators lie in the range '?' to 'H', none of which is returned here, so
      // the two kinds cannot collide.
      m_Token = c;
      m_TokenText = m_Text.substr(m_Position, 1);
      ++m_Position;
      return;
    default: break;
  }
  // Names consist of ASCII letters, digits and underscores and start with a letter; an umlaut ends
  // the name and is then reported as illegal.
  if (IsLetter(c)) {
    size_t end = m_Position + 1;
    while (end < size) {
      unsigned char d = static_cast<unsigned char>(m_Text[end]);
      if (!IsLetter(d) && !IsDigit(d) && d != '_') break;
      ++end;
    }
    m_Token = kName;
    m_TokenText = m_Text.substr(m_Position, end - m_Position);
    m_Position = end;
    return;
  }
  FailIllegal();
}

void Scanner::ScanNumber() {
  const size_t size = m_Text.size();
  // Digits and points are taken greedily and left to ConvertNumber to judge, so a malformed
  // "1.2.3" or "2e" is reported as one piece with code 4 instead of falling apart into several
  // tokens.
  size_t end = m_Position;
  while (end < size && (IsDigit(static_cast<unsigned char>(m_Text[end])) || m_Text[end] == '.')) ++end;
  if (end < size && (m_Text[end] == 'e' || m_Text[end] == 'E')) {
    ++end;
    if (end < size && (m_Text[end] == '+' || m_Text[end] == '-')) ++end;
    while (end < size && IsDigit(static_cast<unsigned char>(m_Text[end]))) ++end;
  }
  std::string_view token = m_Text.substr(m_Position, end - m_Position);
  m_TokenText = token;
  m_Position = end;
  if (!ConvertNumber(token, &m_Number)) {
    std::string t(token);
    Fail(4, "Fehlerhaftes Zahlenformat: '" + t + "'", "Bad numeric literal: " + t);
  }
  m_Token = kNumber;
}

void Scanner::FailIllegal() {
  // Relies on Next having checked that m_Position lies inside the text.
  const unsigned char c = static_cast<unsigned char>(m_Text[m_Position]);
  std::string character;
  if (c > 31 && c < 128) {
    character.assign(1, static_cast<char>(c));
  } else if (c >= 128) {
    // Quotes a multi-byte character whole, so that the message never holds half of one. A stray
    // byte or a control character leaves the string empty and is reported by its decimal value: a
    // lone byte 0xE4 gives 228.
    if (size_t len = Utf8SequenceLength(m_Text.substr(m_Position)); len != 0)
      character.assign(m_Text.substr(m_Position, len));
  }
  if (!character.empty())
    Fail(8, "Unerlaubtes Zeichen ('" + character + "')", "Unexpected character: " + character);
  std::string code = std::to_string(c);
  Fail(8, "Unerlaubtes Zeichen (ASCII " + code + ")", "Unexpected character (decimal " + code + ")");
}

void Scanner::Expect(char c) {
  // Only checks the current token; the caller moves past it with Next.
  if (m_Token != static_cast<unsigned char>(c)) {
    std::string s(1, c);
    Fail(512, "'" + s + "' erwartet.", "'" + s + "' expected.");
  }
}

void Scanner::Fail(int code, std::string message, const std::string& failure) {
  // Message and code are appended together, before the throw, so both lists stay in step and
  // survive the exception.
  m_Messages.push_back(std::move(message));
  m_Codes.push_back(code);
  throw CFormulaError(failure);
}

int ToIntSaturated(double x) {
  // NaN must be caught first: it fails both range tests, and casting it to int is undefined.
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return INT_MAX;
  if (x <= -2147483648.0) return INT_MIN;
  return static_cast<int>(x);
}

}  // namespace pile::formula

// ---------------------------------------------------------------------------
// The evaluator

using namespace pile::formula;

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
}  // namespace

// Computes each construct as the grammar reaches it.
struct EvaluatingSemantics {
  using Value = double;
  // The name is a view into the formula text, which has to stay unchanged while the evaluation
  // runs. The value is the one found at the moment of the reference.
  struct Ref {
    std::string_view name;
    double value;
  };

  CFormulaEvaluator& ev;
  Scanner& sc;

  double Number(double n) { return n; }

  // An undefined name does not stop the evaluation. It is recorded with code 32 and entered as 0,
  // so a second reference finds it and adds no further message. The grammar calls this before it
  // looks for an assignment operator, so the target in "x = 5" goes through here too.
  Ref Variable(std::string_view name) {
    if (const double* p = ev.Find(name)) return {name, *p};
    std::string n(name);
    ev.m_Messages.push_back("'" + n + "' nicht definiert");
    ev.m_Codes.push_back(32);
    ev.m_Variables.emplace(std::move(n), 0.0);
    return {name, 0.0};
  }

  double Load(const Ref& r) { return r.value; }

  double Assign(const Ref& r, int op, double rhs) {
    // Looks the variable up again instead of using r.value, because the right-hand side may have
    // assigned it. With x at 1, "x += (x = 3)" first sets x to 3 and then gives 3 + 3 = 6.
    const double* p = ev.Find(r.name);
    double current = p ? *p : 0.0;
    double v = rhs;
    switch (op) {
      case kAddAssign: v = current + rhs; break;
      case kSubAssign: v = current - rhs; break;
      case kMulAssign: v = current * rhs; break;
      case kDivAssign:
        // Fails before SetVariable, so the variable keeps its value.
        if (rhs == 0.0) sc.Fail(64, "Division durch Null.", "Divide by zero");
        v = current / rhs;
        break;
      default: break;
    }
    // Writes to the evaluator's own table only. A variable that came from the lookup is shadowed
    // from now on, not changed at its source.
    ev.SetVariable(r.name, v);
    return v;
  }

  double Binary(int op, double l, double r) {
    // The test belongs here because ApplyBinary divides unchecked. Both operands are already
    // computed for each operator, "&&" and "||" included, so "0 && 1/0" fails as well.
    if (op == '/' && r == 0.0) sc.Fail(64, "Division durch Null.", "Divide by zero");
    return ApplyBinary(op, l, r);
  }
  // The grammar passes a whole power as the operand, so "-2^2" is -4.
  double Negate(double v) { return -v; }
  double Not(double v) { return v == 0.0 ? 1.0 : 0.0; }
  double Call1(UnaryFunction f, double a) { return f(a); }
  double Call2(BinaryFunction f, double a, double b) { return f(a, b); }
  double Call3(TernaryFunction f, double a, double b, double c) { return f(a, b, c); }
  // Earlier parts count only through their assignments: "a = 2; a * 3" gives 6.
  double Sequence(double, double next) { return next; }
};

CFormulaEvaluator::CFormulaEvaluator(std::string text) : m_Expression(std::move(text)) {}

void CFormulaEvaluator::SetVariable(std::string_view name, double value) {
  if (auto it = m_Variables.find(name); it != m_Variables.end())
    it->second = value;
  else
    m_Variables.emplace(std::string(name), value);
}

// Returns an address rather than a value. For the own table it stays valid while other names are
// added, since map nodes do not move. The constants come last, so a variable named "e" or "pi"
// hides them.
const double* CFormulaEvaluator::Find(std::string_view name) const {
  if (!m_Variables.empty()) {
    if (auto it = m_Variables.find(name); it != m_Variables.end()) return &it->second;
  }
  if (m_Lookup) {
    if (const double* p = m_Lookup(name)) return p;
  }
  // Static, because their addresses are handed out and must outlive the call.
  static const double pi = kPi, e = kE;
  if (name == "pi") return &pi;
  if (name == "e") return &e;
  return nullptr;
}

bool CFormulaEvaluator::GetVariable(std::string_view name, double* value) const {
  const double* p = Find(name);
  if (!p) return false;
  // A null pointer is allowed and turns the call into a test for existence.
  if (value) *value = *p;
  return true;
}

void CFormulaEvaluator::SetVariableLookup(VariableLookup lookup) { m_Lookup = std::move(lookup); }

// Parses and computes in one pass. The scanner holds a view of m_Expression and references to the
// message lists, so the lists grow from run to run. Assignments made before a failure remain: "a =
// 2; 1/0" throws but leaves a at 2.
double CFormulaEvaluator::Evaluate() {
  Scanner scanner(m_Expression, m_Messages, m_Codes);
  EvaluatingSemantics sema{*this, scanner};
  Grammar<EvaluatingSemantics> grammar(scanner, sema);
  return grammar.Run();
}

double CFormulaEvaluator::EvaluateText(std::string_view text) {
  m_Expression.assign(text);
  return Evaluate();
}

// ---------------------------------------------------------------------------
// Random numbers

void SeedRandom() { std::srand(static_cast<unsigned>(std::time(nullptr))); }

namespace {
// The generator is seeded once when the library is loaded.
[[maybe_unused]] const bool g_RandomSeeded = (SeedRandom(), true);
}  // namespace

// The test keeps the remainder from dividing by zero.
int RandomInt(int n) { return n > 0 ? std::rand() % n : 0; }

long long RollDice(int count, int sides) {
  long long sum = 0;
  // With sides at 0 or below RandomInt gives 0, so each throw counts 1. Three throws of six sides
  // give 3 to 18.
  for (int i = 0; i < count; ++i) sum += RandomInt(sides) + 1;
  return sum;
}

int PercentChance(int n) {
  if (n <= 0) return 0;
  if (n >= 100) return 1;
  // Of the 100 possible draws the n lowest count as a hit: for 30 these are 0 to 29.
  return RandomInt(100) < n ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Built-in functions

namespace {

double ToRadians(double x) {
  // The factors are pi/180 and pi/200, so 90 degrees and 100 gon both become pi/2. A unit other
  // than 1 or 2 leaves the argument in radians.
  switch (GetAngleUnit()) {
    case 1: return x * 0.017453292519943295;
    case 2: return x * 0.015707963267948967;
    default: return x;
  }
}

double FromRadians(double x) {
  switch (GetAngleUnit()) {
    case 1: return x * 57.29577951308232;
    case 2: return x * 63.66197723675813;
    default: return x;
  }
}

double FnAbs(double x) { return std::fabs(x); }
double FnAcos(double x) {
  // Built-in functions throw directly instead of going through Scanner::Fail, so no message or
  // code is recorded for them.
  if (std::fabs(x) > 1.0) throw CFormulaError("Fehler in acos");
  return FromRadians(std::acos(x));
}
double FnAsin(double x) {
  if (std::fabs(x) > 1.0) throw CFormulaError("Fehler in asin");
  return FromRadians(std::asin(x));
}
double FnAtan(double x) { return FromRadians(std::atan(x)); }
// Subtracting from pi/2 keeps the result between 0 and pi: acot(-1) is 135 degrees, not -45.
double FnAcot(double x) { return FromRadians(1.5707963267948966 - std::atan(x)); }
double FnArcosh(double x) { return std::log(x + std::sqrt(x * x - 1.0)); }
double FnArsinh(double x) { return std::log(x + std::sqrt(x * x + 1.0)); }
double FnArtanh(double x) { return 0.5 * std::log((x + 1.0) / (1.0 - x)); }
double FnArcoth(double x) { return 0.5 * std::log((x + 1.0) / (x - 1.0)); }
double FnCeil(double x) { return std::ceil(x); }
double FnFloor(double x) { return std::floor(x); }
double FnCos(double x) { return std::cos(ToRadians(x)); }
double FnSin(double x) { return std::sin(ToRadians(x)); }
double FnTan(double x) { return std::tan(ToRadians(x)); }
double FnCot(double x) { return 1.0 / std::tan(ToRadians(x)); }
double FnCosh(double x) { return std::cosh(x); }
double FnSinh(double x) { return std::sinh(x); }
double FnTanh(double x) { return std::tanh(x); }
double FnCoth(double x) { return 1.0 / std::tanh(x); }
double FnExp(double x) { return std::exp(x); }
// This and rad convert between radians and degrees whatever angle unit is set.
double FnGrad(double x) { return x * 180.0 / kPi; }
double FnRad(double x) { return x * kPi / 180.0; }
// Cuts toward zero, unlike floor: int(-2.7) is -2, while floor(-2.7) is -3. Values beyond the
// 32-bit range stick at its ends.
double FnInt(double x) { return ToIntSaturated(x); }
double FnLog(double x) {
  // Zero passes this test and gives minus infinity.
  if (x < 0.0) throw CFormulaError("Fehler in log");
  return std::log(x);
}
double FnLog10(double x) {
  if (x < 0.0) throw CFormulaError("Fehler in log10");
  return std::log10(x);
}
double FnPercent(double x) { return PercentChance(ToIntSaturated(x)); }
double FnRand(double x) { return RandomInt(ToIntSaturated(x)); }
double FnSqrt(double x) { return CheckedSqrt(x); }

double FnMin(double a, double b) { return a > b ? b : a; }
double FnMax(double a, double b) { return b > a ? b : a; }
double FnMod(double a, double b) {
  if (b == 0.0) throw CFormulaError("Divide by zero in mod");
  // The result takes the sign of the dividend: mod(-7; 3) is -1.
  return std::fmod(a, b);
}
double FnPow(double a, double b) { return Power(a, b); }
double FnRoll(double n, double s) {
  int count = ToIntSaturated(n);
  // Bounds the length of the loop in RollDice. The test sees the truncated count, so 10000.9 still
  // passes as 10000.
  if (count > kMaxDiceThrows)
    throw CFormulaError("Fehler in roll (mehr als " + std::to_string(kMaxDiceThrows) + " Würfe)");
  // At most 10000 times 2147483647, about 2.1e13, which a double holds exactly.
  return static_cast<double>(RollDice(count, ToIntSaturated(s)));
}

// Only selects: the grammar has computed both branches before the call. "if(x; 1/x; 0)" therefore
// still fails for x = 0, and assignments in either branch take effect.
double FnIf(double c, double a, double b) { return c != 0.0 ? a : b; }
// Turns a date into a running day number, so that differences count days: 1.1.2000 gives 109514
// and 1.3.2000 gives 109574, which is 60 days later. The parts are not checked for being a real
// date; 64-bit integers keep the sums below from overflowing.
double FnNdate(double dd, double mm, double yy) {
  const long long d = ToIntSaturated(dd), m = ToIntSaturated(mm), y = ToIntSaturated(yy);
  long long year = y, k = 1;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (m <= 2) {
    year = y - 1;
    k = 13;
  }
  const double days = std::trunc(static_cast<double>(year) * 365.25);
  // The factor is negative, so subtracting this term below adds the days of the months: for March,
  // 4 * -30.6 is cut to -122.
  const double months = std::trunc(static_cast<double>(k + m) * -30.6);
  return days - months + static_cast<double>(d) - 621049.0;
}

}  // namespace

// Hands out the table itself, not a copy, so a changed entry affects later lookups. Grammar::Call
// searches this table first; a name entered here hides the same name in the other two.
UnaryFunctionTable& g_UnaryFunctions() {
  static UnaryFunctionTable table = {
      {"abs", FnAbs},     {"acos", FnAcos},     {"acot", FnAcot},   {"arcosh", FnArcosh},
      {"arcoth", FnArcoth}, {"arsinh", FnArsinh}, {"artanh", FnArtanh}, {"asin", FnAsin},
      {"atan", FnAtan},   {"ceil", FnCeil},     {"cos", FnCos},     {"cosh", FnCosh},
      {"cot", FnCot},     {"coth", FnCoth},     {"exp", FnExp},     {"floor", FnFloor},
      {"grad", FnGrad},   {"int", FnInt},       {"log", FnLog},     {"log10", FnLog10},
      {"percent", FnPercent}, {"rad", FnRad},   {"rand", FnRand},   {"sin", FnSin},
      {"sinh", FnSinh},   {"sqrt", FnSqrt},     {"tan", FnTan},     {"tanh", FnTanh},
  };
  return table;
}

// The table that holds a name fixes its number of arguments: "max(1; 2; 3)" fails because ")" is
// expected after the second.
BinaryFunctionTable& g_BinaryFunctions() {
  static BinaryFunctionTable table = {
      {"max", FnMax}, {"min", FnMin}, {"mod", FnMod}, {"pow", FnPow}, {"roll", FnRoll},
  };
  return table;
}

TernaryFunctionTable& g_TernaryFunctions() {
  static TernaryFunctionTable table = {{"if", FnIf}, {"ndate", FnNdate}};
  return table;
}

// Calling the accessor is enough to build the table; repeated calls change nothing.
void RegisterUnaryFunctions() { g_UnaryFunctions(); }
void RegisterBinaryFunctions() { g_BinaryFunctions(); }
void RegisterTernaryFunctions() { g_TernaryFunctions(); }

// ---------------------------------------------------------------------------
// Sorting

void SortStringArrayQ(std::vector<std::string>& array, int ascending) {
  if (array.empty()) return;
  // The flag has the opposite sense of the one in the number sorts below. Bytes compare as
  // unsigned, so capitals come before small letters and non-ASCII characters after both.
  if (ascending != 0)
    std::sort(array.begin(), array.end(), [](const std::string& a, const std::string& b) { return a < b; });
  else
    std::sort(array.begin(), array.end(), [](const std::string& a, const std::string& b) { return b < a; });
}

// NaN sorts after every number in either direction, so the order stays a
// strict weak order.
void SortDoubleArrayQ(std::vector<double>& array, int descending) {
  if (array.empty()) return;
  if (descending != 0) {
    std::sort(array.begin(), array.end(), [](double a, double b) {
      // The test of a must come first: for two NaNs it answers false both ways, which makes them
      // equal. In the other order each would sort before the other, which std::sort does not
      // allow.
      if (std::isnan(a)) return false;
      if (std::isnan(b)) return true;
      return a > b;
    });
  } else {
    std::sort(array.begin(), array.end(), [](double a, double b) {
      // The same two tests as in the descending case, so only the numbers change direction: 2,
      // NaN, 1 becomes 1, 2, NaN.
      if (std::isnan(a)) return false;
      if (std::isnan(b)) return true;
      return a < b;
    });
  }
}

void SortIntArrayQ(std::vector<int>& array, int descending) {
  if (array.empty()) return;
  if (descending != 0)
    std::sort(array.begin(), array.end(), [](int a, int b) { return a > b; });
  else
    std::sort(array.begin(), array.end(), [](int a, int b) { return a < b; });
}
