// The scanner and the grammar of the formula language, shared by the
// evaluator (which computes while it parses) and the compiler (which builds
// the compiled form of a formula), so both accept exactly the same texts
// and record exactly the same messages.
#pragma once
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FormulaEvaluator.h"

namespace pile::formula {

// Converts a number token; false when the characters are not one literal.
bool ConvertNumber(std::string_view token, double* value);

class Scanner {
 public:
  Scanner(std::string_view text, std::vector<std::string>& messages, std::vector<int>& codes)
      : m_Text(text), m_Messages(messages), m_Codes(codes) {}

  void Next();
  // Fails with code 512 unless the current token is the character c.
  void Expect(char c);
  // Records the message with its code, then fails with the description.
  [[noreturn]] void Fail(int code, std::string message, const std::string& failure);

  int Token() const { return m_Token; }
  std::string_view TokenText() const { return m_TokenText; }
  double Number() const { return m_Number; }
  // The text from the start of the current token to the end.
  std::string_view Rest() const { return m_Text.substr(m_TokenStart); }

 private:
  void ScanNumber();
  [[noreturn]] void FailIllegal();

  std::string_view m_Text;
  size_t m_Position = 0;
  size_t m_TokenStart = 0;
  int m_Token = kNoToken;
  std::string_view m_TokenText;
  double m_Number = 0.0;
  std::vector<std::string>& m_Messages;
  std::vector<int>& m_Codes;
};

inline bool IsAssignment(int token) {
  return token == '=' || token == kAddAssign || token == kSubAssign || token == kMulAssign ||
         token == kDivAssign;
}

// The grammar, from the loosest to the tightest binding. `Sema` gives the
// meaning: its Value type and one operation per construct, called in the
// order an evaluation performs them.
template <class Sema>
class Grammar {
 public:
  using Value = typename Sema::Value;

  Grammar(Scanner& scanner, Sema& sema) : m_Sc(scanner), m_Sema(sema) {}

  Value Run() {
    m_Sc.Next();
    Value v = List();
    if (m_Sc.Token() != kEnd) {
      std::string rest(m_Sc.Rest());
      m_Sc.Fail(256, "Unerwartete Zeichen: " + rest, "Unexpected text at end of expression: " + rest);
    }
    return v;
  }

 private:
  // Counts nested operands; every recursion passes through Primary. The
  // innermost operand is level 0, so a formula may hold exactly
  // kMaxNesting levels of parentheses, signs or calls around it.
  struct DepthGuard {
    explicit DepthGuard(Grammar& g) : m_G(g) {
      if (++m_G.m_Depth > kMaxNesting + 1) {
        m_G.m_Sc.Fail(128, "Formel zu tief verschachtelt (mehr als " + std::to_string(kMaxNesting) + " Ebenen)",
                      "Expression nested too deeply");
      }
    }
    ~DepthGuard() { --m_G.m_Depth; }
    Grammar& m_G;
  };

  Value List() {
    Value v = Logical();
    while (m_Sc.Token() == ';') {
      m_Sc.Next();
      Value next = Logical();
      v = m_Sema.Sequence(v, next);
    }
    return v;
  }

  Value Logical() {
    Value v = Comparison();
    for (;;) {
      int op = m_Sc.Token();
      if (op != kAnd && op != kOr) return v;
      m_Sc.Next();
      Value r = Comparison();
      v = m_Sema.Binary(op, v, r);
    }
  }

  Value Comparison() {
    Value v = Sum();
    for (;;) {
      int op = m_Sc.Token();
      if (op != '<' && op != '>' && op != kLessEqual && op != kGreaterEqual && op != kEqual && op != kNotEqual)
        return v;
      m_Sc.Next();
      Value r = Sum();
      v = m_Sema.Binary(op, v, r);
    }
  }

  Value Sum() {
    Value v = Product();
    for (;;) {
      int op = m_Sc.Token();
      if (op != '+' && op != '-') return v;
      m_Sc.Next();
      Value r = Product();
      v = m_Sema.Binary(op, v, r);
    }
  }

  Value Product() {
    Value v = Power();
    for (;;) {
      int op = m_Sc.Token();
      if (op != '*' && op != '/') return v;
      m_Sc.Next();
      Value r = Power();
      v = m_Sema.Binary(op, v, r);
    }
  }

  Value Power() {
    Value v = Primary();
    while (m_Sc.Token() == '^') {
      m_Sc.Next();
      Value r = Primary();
      v = m_Sema.Binary('^', v, r);
    }
    return v;
  }

  Value Primary() {
    DepthGuard guard(*this);
    switch (m_Sc.Token()) {
      case kNumber: {
        double n = m_Sc.Number();
        m_Sc.Next();
        return m_Sema.Number(n);
      }
      case kName: {
        std::string_view name = m_Sc.TokenText();
        m_Sc.Next();
        if (m_Sc.Token() == '(') return Call(name);
        auto ref = m_Sema.Variable(name);
        int op = m_Sc.Token();
        if (IsAssignment(op)) {
          m_Sc.Next();
          Value rhs = Logical();
          return m_Sema.Assign(ref, op, rhs);
        }
        return m_Sema.Load(ref);
      }
      case '!': {
        m_Sc.Next();
        Value v = Primary();
        return m_Sema.Not(v);
      }
      case '-': {
        m_Sc.Next();
        Value v = Power();
        return m_Sema.Negate(v);
      }
      case '(': {
        m_Sc.Next();
        Value v = List();
        m_Sc.Expect(')');
        m_Sc.Next();
        return v;
      }
      default: {
        std::string token(m_Sc.TokenText());
        m_Sc.Fail(128, "Unerwartetes Symbol: " + token, "Unexpected token: " + token);
      }
    }
  }

  // The current token is the "(" after the name.
  Value Call(std::string_view name) {
    const auto& unary = g_UnaryFunctions();
    if (auto it = unary.find(name); it != unary.end()) {
      m_Sc.Next();
      Value a = Logical();
      m_Sc.Expect(')');
      m_Sc.Next();
      return m_Sema.Call1(it->second, a);
    }
    const auto& binary = g_BinaryFunctions();
    if (auto it = binary.find(name); it != binary.end()) {
      m_Sc.Next();
      Value a = Logical();
      m_Sc.Expect(';');
      m_Sc.Next();
      Value b = Logical();
      m_Sc.Expect(')');
      m_Sc.Next();
      return m_Sema.Call2(it->second, a, b);
    }
    const auto& ternary = g_TernaryFunctions();
    if (auto it = ternary.find(name); it != ternary.end()) {
      m_Sc.Next();
      Value a = Logical();
      m_Sc.Expect(';');
      m_Sc.Next();
      Value b = Logical();
      m_Sc.Expect(';');
      m_Sc.Next();
      Value c = Logical();
      m_Sc.Expect(')');
      m_Sc.Next();
      return m_Sema.Call3(it->second, a, b, c);
    }
    std::string n(name);
    m_Sc.Fail(16, "'" + n + "' nicht implementiert.", "Function '" + n + "' not implemented.");
  }

  Scanner& m_Sc;
  Sema& m_Sema;
  int m_Depth = 0;
};

// The power operator. A square is computed as a product: correctly rounded,
// where the power function may be off by one unit in the last place, and
// much faster in the formulas engineers write.
inline double Power(double l, double r) { return r == 2.0 ? l * l : std::pow(l, r); }

// The square root of the function table, inlined by the compiled form.
inline double CheckedSqrt(double x) {
  if (x < 0.0) throw CFormulaError("Fehler in sqrt");
  return std::sqrt(x);
}

// Pure arithmetic of the binary operators; "/" does not test its divisor.
// Comparisons and the logical operators give 1 or 0.
inline double ApplyBinary(int op, double l, double r) {
  switch (op) {
    case '+': return l + r;
    case '-': return l - r;
    case '*': return l * r;
    case '/': return l / r;
    case '^': return Power(l, r);
    case '<': return l < r ? 1.0 : 0.0;
    case '>': return l > r ? 1.0 : 0.0;
    case kLessEqual: return l <= r ? 1.0 : 0.0;
    case kGreaterEqual: return l >= r ? 1.0 : 0.0;
    case kEqual: return l == r ? 1.0 : 0.0;
    case kNotEqual: return l != r ? 1.0 : 0.0;
    case kAnd: return l == 0.0 ? 0.0 : (r != 0.0 ? 1.0 : 0.0);
    case kOr: return l != 0.0 ? 1.0 : (r != 0.0 ? 1.0 : 0.0);
    default: return 0.0;
  }
}

}  // namespace pile::formula
