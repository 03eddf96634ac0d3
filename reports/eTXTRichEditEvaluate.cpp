// Evaluation of the report's formulas: SUMME, the check and reinforcement
// functions, macro calls, error marks, and the results written back.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>

#include "foundation/Double.h"
#include "platform/base/NumberText.h"
#include "platform/choice/Choice.h"
#include "platform/rtfkit/RtfEscape.h"
#include "reports/RtfScan.h"
#include "foundation/Settings.h"
#include "foundation/TranslatedFormat.h"
#include "reports/eTXTRichEditRtf.h"

using namespace pile::rtfscan;
using Rtf = CeTXTRichEditRtf;

namespace {

// Where the result goes while the line is rewritten; the zero bytes keep it
// apart from any text of a report (which never holds one).
constexpr std::string_view kResultMark{"\0$$RESULT$$\0", 12};

// A number as it enters an expression: the shortest text that reads back
// as the same double.
std::string NumberText(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// The number a text begins with (after blanks; a decimal comma counts as a
// point); 0 when it begins with none.
double LeadingNumber(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  std::size_t a = text.find_first_not_of(' ');
  if (a == npos) return 0.0;
  if (text[a] == '+') ++a;
  double v = 0.0;
  std::from_chars(text.data() + a, text.data() + text.size(), v);
  return v;
}

// The whole part of a value as the labels print it; values beyond the
// range of a long saturate.
long Whole(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return LONG_MAX;
  if (v <= -9.2e18) return LONG_MIN;
  return static_cast<long>(v);
}

int Setting(const char* name) {
  int v = 1;
  g_RegSettings().GetInt("eTXT", name, &v, 1);
  return v;
}

bool IsNameChar(char c) { return Rtf::IsInClass(c, Rtf::kNameChars); }

// "SUMME(n)" at `at`: the count n, 0 when the text does not read so.
long SumCount(std::string_view expr, std::size_t at) {
  std::size_t p = at + 5;
  if (p >= expr.size() || expr[p] != '(') return 0;
  ++p;
  while (p < expr.size() && (expr[p] == ' ' || expr[p] == '\t')) ++p;
  if (p < expr.size() && expr[p] == '+') ++p;
  long n = 0;
  const auto r = std::from_chars(expr.data() + p, expr.data() + expr.size(), n);
  return r.ec == std::errc() ? n : 0;
}

// Removes the marks of an earlier run: every `word` as a whole control word
// with a number it may carry (so no digit is left behind as text), and the
// blank after it where it stood before another control word, or always
// with `blankToo`.
void RemoveMarks(std::string& rtf, std::string_view word, bool blankToo) {
  std::string out;
  out.reserve(rtf.size());
  std::size_t last = 0;
  for (std::size_t p = FindWord(rtf, word, 0); p != npos; p = FindWord(rtf, word, last)) {
    std::size_t end = p + word.size();
    if (end < rtf.size() && ((rtf[end] >= 'a' && rtf[end] <= 'z') || (rtf[end] >= 'A' && rtf[end] <= 'Z'))) {
      out.append(rtf, last, end - last);  // a longer word
      last = end;
      continue;
    }
    if (end + 1 < rtf.size() && rtf[end] == '-' && IsDigit(rtf[end + 1])) ++end;
    while (end < rtf.size() && IsDigit(rtf[end])) ++end;
    if (end < rtf.size() && rtf[end] == ' ' && (blankToo || (end + 1 < rtf.size() && rtf[end + 1] == '\\'))) ++end;
    out.append(rtf, last, p - last);
    last = end;
  }
  out.append(rtf, last, npos);
  rtf.swap(out);
}

// Replaces text in the formula's RTF, keeping its result place in step.
void Splice(Rtf::CFormula& f, std::size_t at, std::size_t length, const std::string& with) {
  f.m_strRtf.replace(at, length, with);
  if (f.m_nResultPos >= 0 && at <= static_cast<std::size_t>(f.m_nResultPos))
    f.m_nResultPos += static_cast<int>(with.size()) - static_cast<int>(length);
}

// Puts a label in place of the line's last bracketed text, or at its end.
// A last "[" that is never closed stays as it is and the label goes to the
// end: put before it, the next run would add one more in front of it.
void PlaceLabel(Rtf::CFormula& f, const std::string& label) {
  const std::size_t open = f.m_strRtf.rfind('[');
  const std::size_t close = open == npos ? npos : f.m_strRtf.find(']', open);
  if (close == npos)
    f.m_strRtf += label;
  else
    Splice(f, open, close - open + 1, label);
}

// A macro's text result or error goes into the report; one longer than
// 1 MiB is cut there (at a whole character), and the log names the formula.
constexpr std::size_t kMaxMacroText = std::size_t{1} << 20;

std::string Bounded(std::string text, const Rtf::CFormula& f, const char* what) {
  if (text.size() <= kMaxMacroText) return text;
  std::size_t cut = kMaxMacroText;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  pile::choice::Log(fmt::format("Formel \"{}\": {} des Makros länger als 1 MiB, nach 1 MiB abgeschnitten",
                                f.m_strText, what));
  return text;
}

}  // namespace

bool Rtf::EvaluateRtf(CRtfBuffer& buffer, COLORREF formulaColor, std::vector<CFormula>& formulas,
                      MACRO_SESSION session, CTEVOParser* parentParser, CTEVOParser* parser, const char* pathPrefix) {
  formulas.clear();
  ParseFormulas(buffer, formulas, formulaColor);
  std::unique_ptr<CTEVOParser> temporary;
  if (!parser) {
    temporary = std::make_unique<CTEVOParser>();
    parser = temporary.get();
  }
  if (parentParser) parser->SetParent(parentParser);
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    formulas[i].Classify();
    EvaluateFormula(formulas, static_cast<int>(i), session, parser, pathPrefix);
  }
  WriteBackFormulas(buffer, formulas);
  return true;
}

void Rtf::WriteBackFormulas(CRtfBuffer& buffer, const std::vector<CFormula>& formulas) {
  // One pass from the start: every formula's text in place of its old one.
  const std::string_view text = buffer.RtfText();
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 1);
  std::size_t last = 0;
  for (const CFormula& f : formulas) {
    if (f.m_nStart < 0 || f.m_nEnd < f.m_nStart || static_cast<std::size_t>(f.m_nEnd) > text.size() ||
        static_cast<std::size_t>(f.m_nStart) < last)
      continue;
    out.append(text, last, static_cast<std::size_t>(f.m_nStart) - last);
    out += f.m_strRtf;
    last = static_cast<std::size_t>(f.m_nEnd);
  }
  out.append(text, last, npos);
  buffer.TakeText(std::move(out), true);
}

bool Rtf::EvaluateFormula(std::vector<CFormula>& formulas, int index, MACRO_SESSION session, CTEVOParser* parser,
                          const char* pathPrefix) {
  if (index < 0 || static_cast<std::size_t>(index) >= formulas.size() || !parser) return false;
  CFormula& f = formulas[static_cast<std::size_t>(index)];
  f.m_Warning = CTEVOParser::CParserWarning("", 0);
  parser->SetWarnings({}, {});  // a formula is marked for its own messages only
  ExpandFunctions(formulas, index, session, parser);
  if (f.m_nKind < 2 || f.m_nKind > 4) return true;
  const std::string path = pathPrefix && *pathPrefix ? std::string(pathPrefix) + "\\" + f.m_strName : f.m_strName;

  CDouble value(0.0, parser);
  value.SetText(f.m_strExpression.c_str());
  const double v = value.GetValue();
  const int decimals = std::clamp(f.m_nDecimals, 0, 15);
  f.m_strResult = pile::FixedText(v, decimals);
  if (f.m_nKind == 2 || f.m_nKind == 4) parser->SetVariable(path, f.m_strName, f.m_strUnit, v);

  // The result's place, then the marks of an earlier run removed.
  std::string& rtf = f.m_strRtf;
  if (f.m_nResultPos >= 0 && static_cast<std::size_t>(f.m_nResultPos) <= rtf.size())
    rtf.replace(static_cast<std::size_t>(f.m_nResultPos), static_cast<std::size_t>(std::max(f.m_nResultLen, 0)),
                kResultMark);
  if (rtf.compare(0, 8, "\\ulwave ") == 0) rtf.erase(0, 8);
  if (rtf.size() >= 8 && rtf.compare(rtf.size() - 8, 8, "\\ulnone ") == 0) rtf.erase(rtf.size() - 8);
  RemoveMarks(rtf, "\\ulwave", false);
  RemoveMarks(rtf, "\\ulnone", true);
  // An earlier run's message follows its result; a "[(" of the line's own
  // text elsewhere stays.
  if (const std::size_t mark = rtf.find(kResultMark); mark != npos) {
    const std::size_t open = mark + kResultMark.size();
    if (rtf.compare(open, 2, "[(") == 0)
      if (const std::size_t close = rtf.find(")]", open); close != npos) rtf.erase(open, close + 2 - open);
  }

  if (f.m_Warning.text.empty() && !parser->GetWarnings().empty()) f.m_Warning = parser->GetWarnings().front();
  if (!f.m_Warning.text.empty()) {
    int mark = Setting("bGenErrors");
    if (mark && f.m_Warning.type == 1) mark = Setting("bVariableOverwritten");
    if (mark && f.m_Warning.type == 32) mark = Setting("bUnknownVar");
    if (mark) {
      // Inside the line's text, after a leading colour word: before it, the
      // mark would lie outside the line the next run reads, and stay.
      std::size_t at = 0;
      if (rtf.compare(0, 3, "\\cf") == 0) {
        at = 3;
        while (at < rtf.size() && IsDigit(rtf[at])) ++at;
      }
      // A blank ends the word unless a control word or group follows (or
      // the colour word's own blank, which then serves it).
      const bool ended = at < rtf.size() && (rtf[at] == '\\' || rtf[at] == '{' || rtf[at] == '}' || (at > 0 && rtf[at] == ' '));
      rtf.insert(at, ended ? "\\ulwave" : "\\ulwave ");
      rtf += "\\ulnone ";
      // The message must not hold the end of its own brackets, or the next
      // run would remove only a part of it.
      std::string message = rtf::EscapeText(f.m_Warning.text);
      ReplaceAll(message, ")]", ") ]");
      f.m_strResult += "[(" + message + ")]";
    }
  }
  ReplaceAll(rtf, kResultMark, f.m_strResult);
  return true;
}

bool Rtf::ExpandFunctions(std::vector<CFormula>& formulas, int index, MACRO_SESSION session, CTEVOParser* parser) {
  CFormula& f = formulas[static_cast<std::size_t>(index)];
  std::string expr = f.m_strExpression;

  for (const char* form : {"SUMME", "Summe", "summe"}) {
    const std::size_t at = expr.find(form);
    if (at == npos) continue;
    const long n = std::clamp(SumCount(expr, at), -1000000000L, 1000000000L);
    double sum = 0.0;
    if (n != 0) {
      for (long j = std::max(0L, index - n); j < index; ++j) sum += LeadingNumber(formulas[static_cast<std::size_t>(j)].m_strResult);
      const std::size_t close = expr.find(')', at);
      expr.replace(at, close == npos ? npos : close + 1 - at, NumberText(sum));
    } else {
      // From the line above: a SUMME inside a range would otherwise add its
      // own last result and grow with every calculation.
      int j = index - 1;
      while (j >= 0 && !formulas[static_cast<std::size_t>(j)].m_bInSumRange) --j;
      for (; j >= 0 && formulas[static_cast<std::size_t>(j)].m_bInSumRange; --j)
        sum += LeadingNumber(formulas[static_cast<std::size_t>(j)].m_strResult);
      expr.replace(at, 5, NumberText(sum));
    }
  }

  for (std::size_t at = expr.find('@'); at != npos; at = expr.find('@')) {
    // The name runs over name characters; arguments follow in parentheses,
    // separated by ";" at their own level.
    std::size_t p = at + 1;
    while (p < expr.size() && IsNameChar(expr[p])) ++p;
    const std::string name = expr.substr(at + 1, p - at - 1);
    std::size_t end = p;
    std::vector<std::string> argTexts;
    std::size_t q = p;
    while (q < expr.size() && expr[q] == ' ') ++q;
    if (q < expr.size() && expr[q] == '(') {
      int depth = 1;
      std::size_t argStart = q + 1, i = q + 1;
      for (; i < expr.size(); ++i) {
        if (expr[i] == '(') {
          ++depth;
        } else if (expr[i] == ')' && --depth == 0) {
          break;
        } else if (expr[i] == ';' && depth == 1) {
          argTexts.push_back(expr.substr(argStart, i - argStart));
          argStart = i + 1;
        }
      }
      argTexts.push_back(expr.substr(argStart, std::min(i, expr.size()) - argStart));
      if (argTexts.size() == 1 && argTexts[0].find_first_not_of(' ') == npos) argTexts.clear();
      end = i < expr.size() ? i + 1 : expr.size();
    }

    std::vector<double> args;
    for (const std::string& text : argTexts) {
      CDouble a(0.0, parser);
      a.SetText(text.c_str());
      args.push_back(a.GetValue());
      // A message of an argument (an unknown name) marks the formula.
      if (f.m_Warning.text.empty() && !parser->GetWarnings().empty()) f.m_Warning = parser->GetWarnings().front();
    }

    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    const auto arg = [&](std::size_t i) { return args[i]; };
    const int d = std::clamp(f.m_nDecimals, 0, 15);
    const double half = 0.5 * std::pow(10.0, -d);
    std::string value, label;
    const std::size_t needed = lower == "checkmax" || lower == "checkmin" ? 1
                               : lower == "druckeas"                      ? 2
                               : lower == "druckeasb"                     ? 3
                                                                          : 0;
    if (args.size() < needed) {
      // Too few arguments mark this formula; the others are evaluated on.
      f.m_Warning = CTEVOParser::CParserWarning(fmt::format("Zu wenige Argumente für {}", name), 0);
      value = "0";
    } else if (lower == "checkmax" || lower == "checkmin") {
      const bool isMax = lower == "checkmax";
      const double limit = args.size() > 1 ? arg(1) : 1.0;
      value = NumberText(arg(0));
      const bool fulfilled = isMax ? limit + half > arg(0) : limit - half < arg(0);
      if (fulfilled)
        label = fmt::sprintf(isMax ? "[<%.*lf]" : "[>%.*lf]", d, limit);
      else
        label = isMax ? pile::FormatTranslated("fermo_i_eTXT", "RichEditCtrl", "[<%.*lf Nicht erfüllt!]", d, limit)
                      : pile::FormatTranslated("fermo_i_eTXT", "RichEditCtrl", "[>%.*lf Nicht erfüllt!]", d, limit);
    } else if (lower == "druckeas" || lower == "druckeasb") {
      const long bars = Whole(arg(0) + 0.5);
      const long diameter = Whole(arg(1));
      double area = std::pow(arg(1) / 10.0 * 0.5, 2) * 3.1415927 * static_cast<double>(bars);
      const bool fonts = f.m_nSymbolFont >= 0 && f.m_nArialFont >= 0;
      if (lower == "druckeas") {
        label = fonts ? pile::FormatTranslated("fermo_i_eTXT", "RichEditCtrl", "[gewählt: %ld \\f%ld %c\\f%ld  %ld]",
                                               bars, static_cast<long>(f.m_nSymbolFont), static_cast<char>(198),
                                               static_cast<long>(f.m_nArialFont), diameter)
                      : pile::FormatTranslated("fermo_i_eTXT", "RichEditCtrl", "[gewählt: %ld $SYMBOL_D$ %ld]", bars,
                                               diameter);
      } else {
        area = area * 100.0 / arg(2);
        label = fonts ? pile::FormatTranslated("fermo_i_eTXT", "RichEditCtrl",
                                               "[%ld-schnittig, \\f%ld %c\\f%ld  %ld alle %.1lf cm]", bars,
                                               static_cast<long>(f.m_nSymbolFont), static_cast<char>(198),
                                               static_cast<long>(f.m_nArialFont), diameter, arg(2))
                      : pile::FormatTranslated("fermo_i_eTXT", "RichEditCtrl",
                                               "[%ld-schnittig, $SYMBOL_D$ %ld alle %.1lf cm]", bars, diameter, arg(2));
      }
      value = NumberText(area);
    } else if (lower == "max" || lower == "min") {
      if (!args.empty()) {
        double v = lower == "max" ? -1e10 : 1e10;
        for (const double a : args) v = lower == "max" ? std::max(v, a) : std::min(v, a);
        value = NumberText(v);
      }
    } else {
      std::string call = name;
      for (std::size_t i = 0; i < args.size(); ++i) call += (i == 0 ? "( " : ", ") + NumberText(args[i]);
      if (!args.empty()) call += ")";
      value = NumberText(MACRORUN_Execute(session, call));
      if (std::string error = MACRORUN_GetLastError(session, nullptr, nullptr); !error.empty())
        f.m_Warning = CTEVOParser::CParserWarning(Bounded(std::move(error), f, "Fehlertext"), 0);
      if (const std::string text = Bounded(MACRORUN_GetStrResult(session), f, "Ergebnis"); !text.empty())
        label = "[" + rtf::EscapeText(text) + "]";
    }
    // Labels go into RTF: characters beyond ASCII (and the Symbol code
    // 198) as escapes.
    if (!label.empty()) PlaceLabel(f, rtf::EncodeNonAscii(label));
    expr.replace(at, end - at, value);
  }
  f.m_strExpression = expr;
  return true;
}
