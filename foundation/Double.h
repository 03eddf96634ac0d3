// CDouble: a number the engineer entered, either a plain number or a
// formula over the variables of a parser chain that is evaluated afresh on
// every read; with its document form (a double attribute, plus a child
// element with the formula text for a formula). What a document held and
// the value could not take is kept until the value is set: written back
// as it was, never as a value the engineer did not give.
#pragma once
#include <memory>
#include <string>

#include "platform/docstore/TREEDOC.h"

class CTEVOParser;
namespace pile::formula {
class FormulaCache;
}

class CDouble {
 public:
  CDouble();                                   // plain 0.0, parser g_Parser
  CDouble(double value);                       // plain value, parser g_Parser
  CDouble(double value, CTEVOParser* parser);  // plain value, the given parser
  // A formula with exactly this text (nothing replaced or evaluated).
  explicit CDouble(const char* formula);
  CDouble(const CDouble& other) = default;
  CDouble(CDouble&& other) noexcept = default;
  CDouble& operator=(const CDouble& other) = default;  // copies the parser too
  CDouble& operator=(CDouble&& other) noexcept = default;
  virtual ~CDouble();

  // Plain 0.0 with empty text; the parser stays.
  void Init();
  void SetValue(int v);
  void SetValue(double v);
  // No value at all: a cell the engineer cleared. It reads as 0.0, shows
  // and is stored as an empty text, so that what needs a value can say it
  // is missing instead of taking 0.
  void SetEmpty();
  bool IsEmpty() const { return bEmpty; }
  // Read from a text that is no finite number ("abc", "nan", "1e400"):
  // the value is 0, its text the one the document held (which is written
  // back), until anything sets the value.
  bool IsUnreadable() const { return bUnreadable; }

  // Takes typed input: a text that is one number literal (decimal comma
  // allowed, blanks around it ignored) becomes a plain number; any other
  // text must be a well-formed formula and is kept as typed. A text that is
  // neither, a number beyond the range of a double, or a formula whose
  // value is no finite number is refused: returns 0, the value is
  // unchanged, the parser's warnings (and `error`, when given) hold the
  // reason. Returns 1 otherwise.
  int SetText(const char* input, std::string* error = nullptr);

  // The current value; a formula is evaluated against the parser's chain
  // (the value of its last successful evaluation is kept when it fails).
  double GetValue() const;
  // A formula's text; for a plain value its "%lg" form; "" when empty;
  // the text read for an unreadable value.
  const std::string& GetText() const;
  // What keeps a formula from its true value now, against the parser's
  // chain: the names no table defines (the evaluation goes on with 0 for
  // them), or why it cannot be evaluated; messages joined by "; ". Empty
  // for a plain number and for a formula that evaluates cleanly.
  std::string GetWarning() const;

  int IsValue() const { return bIsValue; }  // 1 plain number (or empty), 0 formula
  CTEVOParser* GetParser() const { return parser; }
  void SetParser(CTEVOParser* p) { parser = p; }

  // Comparisons evaluate both sides first.
  // Kind, value and text all equal; empty only to empty, unreadable only
  // to the same text.
  int operator==(const CDouble& o) const;
  int operator!=(const CDouble& o) const;
  int operator==(double d) const;
  int operator!=(double d) const;
  int operator<(const CDouble& o) const;
  int operator<=(const CDouble& o) const;
  int operator>(const CDouble& o) const;
  int operator>=(const CDouble& o) const;
  int operator<(double d) const;
  int operator<=(double d) const;
  int operator>(double d) const;
  int operator>=(double d) const;
  int operator<(int i) const { return *this < static_cast<double>(i); }
  int operator<=(int i) const { return *this <= static_cast<double>(i); }
  int operator>(int i) const { return *this > static_cast<double>(i); }
  int operator>=(int i) const { return *this >= static_cast<double>(i); }

  double operator+(const CDouble& o) const;
  double operator-(const CDouble& o) const;
  double operator*(const CDouble& o) const;
  double operator/(const CDouble& o) const;
  double operator+(double d) const { return GetValue() + d; }
  double operator-(double d) const { return GetValue() - d; }
  double operator*(double d) const { return GetValue() * d; }
  double operator/(double d) const { return GetValue() / d; }
  double operator+(int i) const { return GetValue() + i; }
  double operator-(int i) const { return GetValue() - i; }
  double operator*(int i) const { return GetValue() * i; }
  double operator/(int i) const { return GetValue() / i; }

  // These store the result as a plain number; a formula is dropped.
  CDouble& operator*=(double d);
  CDouble& operator+=(double d);
  CDouble& operator-=(double d);
  CDouble& operator/=(double d);

  // The document form: a double attribute (an empty one for an empty
  // value), with a child element of the same name holding a formula. A
  // formula whose evaluation is no true value (a name not defined, an
  // evaluation that fails) is written with the number read beside it: a
  // value the formula did not give is never written in its place.
  void Read(TD_HANDLE element, const char* name);
  void Write(TD_HANDLE element, const char* name);

 private:
  int bIsValue = 1;
  bool bEmpty = false;
  bool bUnreadable = false;  // `text` holds what the document held
  mutable std::string text;
  // A formula's number as read beside it; none for a formula typed.
  std::string storedNumber;
  bool bStoredNumber = false;
  mutable double value = 0.0;
  CTEVOParser* parser;
  // Evaluates the formula into `value` when it can; 1 on success.
  int Evaluate() const;

  // The compiled form of `text`, shared by copies; reset whenever the text
  // changes.
  mutable std::shared_ptr<pile::formula::FormulaCache> m_Cache;
};

CDouble ReadCDouble(TD_HANDLE element, const char* name);
// As ReadCDouble; the fallback (with its parser) replaces a missing
// attribute, and a stored 0.0 unless bAllowZero (an empty one stays empty).
CDouble ReadCDoubleDefault(TD_HANDLE element, const char* name, CDouble fallback, int bAllowZero);
void WriteCDouble(TD_HANDLE element, const char* name, CDouble* value);
