// CDouble: plain numbers and formulas, their evaluation and document form.
#include "foundation/Double.h"

#include <algorithm>
#include <cmath>

#include "foundation/FormulaCompiler.h"
#include "foundation/FormulaText.h"
#include "foundation/Parser.h"

using namespace pile::formula;

namespace {
// ReadCDoubleDefault hands this to the document as the default and takes a result equal to it as a
// missing attribute, so it has to be a number that no document stores.
constexpr double kMissing = -99382822.0;
}

CDouble::CDouble() : parser(&g_Parser) {}
CDouble::CDouble(double v) : value(v), parser(&g_Parser) {}
// The parser is borrowed: the destructor does not delete it, and copies point to the same one, so
// it must outlive every value that uses it.
CDouble::CDouble(double v, CTEVOParser* p) : value(v), parser(p) {}
// A null pointer gives an empty formula, not a plain number. The text is compiled only when the
// first evaluation asks for it.
CDouble::CDouble(const char* formula) : bIsValue(0), text(formula ? formula : ""), parser(&g_Parser) {}
CDouble::~CDouble() = default;

// The setters, SetText and Read all start from this state and then set what differs, so a new
// field that describes the content must be reset here too. Dropping the cache releases only this
// object's share; copies keep theirs.
void CDouble::Init() {
  bIsValue = 1;
  bEmpty = false;
  bUnreadable = false;
  storedNumber.clear();
  bStoredNumber = false;
  text.clear();
  value = 0.0;
  m_Cache.reset();
}

void CDouble::SetValue(int v) {
  Init();
  value = v;
}

void CDouble::SetValue(double v) {
  Init();
  value = v;
}

void CDouble::SetEmpty() {
  Init();
  // Set after Init, which clears the flag.
  bEmpty = true;
}

int CDouble::SetText(const char* input, std::string* error) {
  const std::string typed(input ? input : "");
  std::string points(typed);
  // The copy with points serves the number test alone: "1,5" becomes the plain number 1.5, while a
  // formula is compiled and kept from the text as typed.
  std::replace(points.begin(), points.end(), ',', '.');
  // Refused with one message, as the parser words it. The message is a
  // copy: it may be one of the warnings this replaces.
  const auto refuse = [&](std::string message, int code) {
    if (parser) parser->SetWarnings({message}, {code});
    if (error) *error = message;
    return 0;
  };
  double number = 0.0;
  if (ParseNumberLiteral(Trim(points), &number)) {
    // A number beyond a double's range reads as infinity: nothing could
    // read it back or calculate with it.
    if (!std::isfinite(number))
      return refuse("Die Zahl " + std::string(Trim(typed)) + " ist zu groß (keine endliche Zahl).",
                    CTEVOParser::kNotFinite);
    Init();
    value = number;
    return 1;
  }
  // Compiled into a local cache, so a text that is refused leaves the object with its old formula
  // and value.
  auto cache = std::make_shared<FormulaCache>(typed);
  if (!cache->Program()) {
    if (parser) parser->SetWarnings(cache->Messages(), cache->Codes());
    if (error) {
      error->clear();
      for (const std::string& m : cache->Messages()) {
        if (!error->empty()) *error += '\n';
        *error += m;
      }
    }
    return 0;
  }
  // A formula that cannot be evaluated just now (a name not yet defined)
  // is kept; one that overflows as typed is refused like a number that
  // does.
  if (parser) {
    // A trial run into a local result, since the object must stay unchanged if the formula is
    // refused. A null parser skips it, and the formula is then accepted on its syntax alone.
    double result = 0.0;
    if (!parser->Evaluate(*cache, typed, &result))
      for (const CTEVOParser::CParserWarning& w : parser->GetWarnings())
        if (w.type == CTEVOParser::kNotFinite) return refuse(w.text, w.type);
  }
  // Init has to come before the three assignments, because it clears the text and the cache and
  // marks the value as plain.
  Init();
  bIsValue = 0;
  text = typed;
  m_Cache = std::move(cache);
  // Fills in the value right away. If the evaluation fails, the 0.0 left by Init stays.
  GetValue();
  return 1;
}

int CDouble::Evaluate() const {
  // Formulas from Read or the text constructor arrive without a cache and are compiled here once.
  // Copies made after that share the compiled form. The parser must not be null, which GetValue
  // and GetWarning check before they call.
  if (!m_Cache) m_Cache = std::make_shared<FormulaCache>(text);
  // A local result keeps a failed evaluation from touching the last good value.
  double result;
  if (!parser->Evaluate(*m_Cache, text, &result)) return 0;
  value = result;
  return 1;
}

double CDouble::GetValue() const {
  if (!bIsValue && parser) Evaluate();
  return value;
}

std::string CDouble::GetWarning() const {
  if (bIsValue || !parser) return {};
  // Evaluates first because the parser's warnings describe whichever formula it ran last, which
  // may belong to another CDouble.
  const int ok = Evaluate();
  std::string warning;
  for (const CTEVOParser::CParserWarning& w : parser->GetWarnings()) {
    // A successful evaluation leaves only undefined names behind.
    if (ok && w.type != 32) continue;
    if (!warning.empty()) warning += "; ";
    warning += w.text;
  }
  return warning;
}

const std::string& CDouble::GetText() const {
  // A plain value's text is made on demand from the number, so it can carry fewer digits than the
  // value; Write therefore stores the number itself. The returned reference points into this
  // object and changes with it.
  if (bIsValue && !bUnreadable) text = bEmpty ? std::string() : FormatG(value);
  return text;
}

int CDouble::operator==(const CDouble& o) const {
  GetValue();
  o.GetValue();
  return bIsValue == o.bIsValue && bEmpty == o.bEmpty && bUnreadable == o.bUnreadable && value == o.value &&
         text == o.text;
}

int CDouble::operator!=(const CDouble& o) const { return !(*this == o); }
int CDouble::operator==(double d) const { return GetValue() == d; }
int CDouble::operator!=(double d) const { return GetValue() != d; }

int CDouble::operator<(const CDouble& o) const {
  // The left side is read in a statement of its own, because C++ does not fix the order in which
  // the operands of a comparison are evaluated.
  double l = GetValue();
  return l < o.GetValue();
}
int CDouble::operator<=(const CDouble& o) const {
  double l = GetValue();
  return l <= o.GetValue();
}
int CDouble::operator>(const CDouble& o) const {
  double l = GetValue();
  return l > o.GetValue();
}
int CDouble::operator>=(const CDouble& o) const {
  double l = GetValue();
  return l >= o.GetValue();
}
int CDouble::operator<(double d) const { return GetValue() < d; }
int CDouble::operator<=(double d) const { return GetValue() <= d; }
int CDouble::operator>(double d) const { return GetValue() > d; }
int CDouble::operator>=(double d) const { return GetValue() >= d; }

// The order of evaluation matters for formulas that draw random numbers
// and for the parser's warnings, which describe the last evaluation.
double CDouble::operator+(const CDouble& o) const {
  // Sum and product evaluate the right operand first, difference and quotient the left one.
  // Merging the two statements would leave that order to the compiler.
  double r = o.GetValue();
  return GetValue() + r;
}
double CDouble::operator-(const CDouble& o) const {
  double l = GetValue();
  return l - o.GetValue();
}
double CDouble::operator*(const CDouble& o) const {
  double r = o.GetValue();
  return GetValue() * r;
}
double CDouble::operator/(const CDouble& o) const {
  double l = GetValue();
  return l / o.GetValue();
}

CDouble& CDouble::operator*=(double d) {
  // The old value is read before SetValue clears the formula. An empty value counts as 0 here and
  // stops being empty: adding 2 to it gives a plain 2.
  SetValue(GetValue() * d);
  return *this;
}
CDouble& CDouble::operator+=(double d) {
  SetValue(GetValue() + d);
  return *this;
}
CDouble& CDouble::operator-=(double d) {
  SetValue(GetValue() - d);
  return *this;
}
CDouble& CDouble::operator/=(double d) {
  SetValue(GetValue() / d);
  return *this;
}

void CDouble::Write(TD_HANDLE element, const char* name) {
  // Brings a formula's value up to date, since the last branch below stores it without evaluating
  // again.
  GetValue();
  if (bUnreadable)
    TREEDOC_SetString(element, name, text.c_str());
  else if (bEmpty)
    TREEDOC_SetString(element, name, "");
  else if (!bIsValue && bStoredNumber && (!GetWarning().empty() || !std::isfinite(value)))
    TREEDOC_SetString(element, name, storedNumber.c_str());
  else
    TREEDOC_SetDouble(element, name, value);
  // Removes the children left by an earlier Write, so that at most one formula remains. The break
  // matters: a child that cannot be deleted would be found again without end.
  for (TD_HANDLE child; (child = TREEDOC_FindFirstChild(element, name)) != 0;)
    if (!TREEDOC_DeleteElement(child)) break;
  // Read takes the presence of a child as the sign of a formula, so a plain value must leave none.
  if (bIsValue) return;
  TD_HANDLE child = TREEDOC_AddChildElement(element, name);
  // Formulas are stored without commas, so the comma replacement in Read does not alter one
  // written here.
  std::replace(text.begin(), text.end(), ',', '.');
  TREEDOC_SetString(child, "exp", text.c_str());
}

void CDouble::Read(TD_HANDLE element, const char* name) {
  Init();
  const bool stored = TREEDOC_HasAttr(element, name) != 0;
  const std::string number = stored ? TREEDOC_GetString(element, name) : "";
  double v = 0.0;
  const bool finite = TREEDOC_GetDoubleChecked(element, name, &v) > 0 && std::isfinite(v);
  // For a formula this is only a starting value, which stands until an evaluation succeeds.
  if (finite) value = v;
  if (TD_HANDLE child = TREEDOC_FindFirstChild(element, name)) {
    bIsValue = 0;
    const char* exp = TREEDOC_GetString(child, "exp");
    text = exp ? exp : "";
    // Older documents separated function arguments by commas.
    std::replace(text.begin(), text.end(), ',', ';');
    // The number is kept as text, so Write can put it back character for character while the
    // formula has no true value.
    storedNumber = number;
    bStoredNumber = stored;
    return;
  }
  // A cleared value is stored as an empty text, and read back as one.
  bEmpty = stored && Trim(number).empty();
  if (stored && !bEmpty && !finite) {
    bUnreadable = true;
    text = number;
  }
}

CDouble ReadCDouble(TD_HANDLE element, const char* name) {
  CDouble d;
  d.Read(element, name);
  return d;
}

CDouble ReadCDoubleDefault(TD_HANDLE element, const char* name, CDouble fallback, int bAllowZero) {
  CDouble d = ReadCDouble(element, name);
  // Tested before the fallback, so that a cell the engineer cleared does not come back filled.
  if (d.IsEmpty()) return d;
  double stored = TREEDOC_GetDoubleWithDefault(element, name, kMissing, 1);
  // The test looks at the stored attribute, not at the value of a formula beside it. Assigning the
  // fallback also brings its parser along.
  if (stored == kMissing || (!bAllowZero && stored == 0.0)) d = fallback;
  return d;
}

void WriteCDouble(TD_HANDLE element, const char* name, CDouble* value) {
  if (value) value->Write(element, name);
}
