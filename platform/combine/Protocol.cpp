// The two protocols of a session as RTF: the factors of the norm and the
// combination rules. Every text goes through the project's one escaper;
// Greek letters become \uN, everything else Windows-1252.
#include <fmt/format.h>

#include <initializer_list>
#include <string_view>

#include "platform/rtfkit/RtfEscape.h"
#include "platform/combine/Session.h"

namespace combgen {
namespace {

// Takes plain text and returns RTF. Escape each text once: a second pass would turn the control
// words into visible text.
std::string Text(std::string_view s) { return rtf::EscapeText(s); }

// A symbol with a subscript, e.g. gamma G,sup.
std::string Sym(std::string_view symbol, std::string_view sub) { return Text(symbol) + "{\\sub " + Text(sub) + "}"; }

// Escapes its argument itself, so pass plain text; Line takes finished RTF, which lets it carry
// the subscripts from Sym.
std::string Heading(std::string_view s) { return "\\pard\\sb120\\sa60\\b " + Text(s) + "\\b0\\par\n"; }
std::string Line(std::string_view rtf) { return "\\pard " + std::string(rtf) + "\\par\n"; }

// One table row; `cells` are RTF fragments, `widths` the right edges in twips.
std::string Row(std::initializer_list<std::string> cells, std::initializer_list<int> widths, bool header = false) {
  // The row's definition, with one \cellx per cell, has to precede its contents, so `cells` and
  // `widths` must have the same length. Edges count from the left margin: {800, 3000, 9000} makes
  // cells 800, 2200 and 6000 wide.
  std::string r = "\\trowd\\trgaph70\\trleft0";
  if (header) r += "\\trhdr";
  for (int w : widths)
    r += fmt::format(
        "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
        "\\clbrdrr\\brdrs\\brdrw10\\cellx{}",
        w);
  r += "\n\\pard\\intbl ";
  if (header) r += "\\b ";
  for (const std::string& c : cells) r += c + "\\cell ";
  if (header) r += "\\b0 ";
  r += "\\row\n";
  return r;
}

// Only an exact 0 becomes a dash; 0.0004 would print as "0.00". The psi table calls FormatFactor
// directly and shows a zero as "0.00".
std::string Factor(double f) { return f == 0.0 ? std::string("-") : FormatFactor(f); }

std::string NormLine(const Session& s) {
  return Line(Text("Norm: " + s.normName + (s.norm ? std::string(" (") + s.norm->title + ")" : std::string())));
}

// The first variable group supplies the whole psi table; null when there is no norm or no such
// group.
const Group* PsiGroup(const Session& s) {
  if (!s.norm) return nullptr;
  for (const Group& g : s.norm->groups)
    if (g.type == kVariable) return &g;
  return nullptr;
}

}  // namespace

// Computes the factors from the session's present variables, not from the last Calculate, so a
// variable changed since then already shows here. The noGammaPsi flag does not alter the tables.
std::string GammaPsiProtocol(const Session& s) {
  std::string r = Heading("Teilsicherheits- und Kombinationsbeiwerte") + NormLine(s);

  r += Heading("Teilsicherheitsbeiwerte");
  const std::initializer_list<int> gw = {3000, 4200, 5400, 6600, 7800, 9000};
  r += Row(
      {Text("Nachweis"), Sym("γ", "G,sup"), Sym("γ", "G,inf"), Sym("γ", "E0g,sup"), Sym("γ", "Q,sup"), Sym("γ", "A")},
      gw, true);
  bool any = false;
  for (int c = 0; c < 16; ++c) {
    const Check* check = s.CheckAt(c);
    // The same condition by which Calculate picks its checks, so the table lists those a
    // calculation would use.
    if (!check || !s.enabled[c]) continue;
    const Factors f = CheckFactors(s, *check);
    r += Row({Text(check->name), Factor(f.gSup), Factor(f.gInf), Factor(f.e0Sup), Factor(f.q), Factor(f.a)}, gw);
    any = true;
  }
  if (!any) r += Line(Text("Kein Nachweis eingeschaltet."));

  r += Heading("Kombinationsbeiwerte");
  const double kran = s.Variable("psi2_kran", kDefaultPsi2Kran);
  const Group* g = PsiGroup(s);
  if (!g || g->categories.empty()) {
    r += Line(Text("Die Norm kennt keine Kombinationsbeiwerte."));
  } else {
    const std::initializer_list<int> pw = {5400, 6600, 7800, 9000};
    r += Row({Text("Kategorie"), Sym("ψ", "0"), Sym("ψ", "1"), Sym("ψ", "2")}, pw, true);
    for (const Category& c : g->categories)
      r += Row({Text(c.name), FormatFactor(c.psi0), FormatFactor(c.psi1), FormatFactor(PsiValue(c, Psi::Psi2, kran))},
               pw);
  }

  // The variables that made a value of the tables differ from the norm's own.
  std::string vars;
  // Despite its name the variable multiplies gSup, and only in checks that ask for it: 1.35 with a
  // factor of 1.1 prints as 1.485. Hence the note appears only if such a check is enabled and the
  // factor is not 1.
  const double gInf = s.Variable("GInfFactor", 1.0);
  bool scaled = false;
  for (int c = 0; c < 16; ++c)
    if (const Check* check = s.CheckAt(c); check && s.enabled[c] && check->gInfFactor) scaled = true;
  if (scaled && gInf != 1.0)
    vars += Line(Text(fmt::format("GInfFactor = {:.6g}: ", gInf)) + Sym("γ", "G,sup") +
                 Text(" der ständigen Einwirkungen mit diesem Faktor erhöht"));
  bool crane = false;
  if (g)
    for (const Category& c : g->categories) crane = crane || c.psi2Kran;
  // A changed psi2_kran is mentioned only if a category of the table takes its psi2 from it.
  if (crane && kran != kDefaultPsi2Kran)
    vars += Line(Text(fmt::format("psi2_kran = {:.6g}: ", kran)) + Sym("ψ", "2") + Text(" der Kranlasten"));
  if (!vars.empty()) r += Heading("Variablen") + vars;
  return r;
}

// Prints the stored results without calculating, so rules and types set from outside appear as
// they were set.
std::string RulesProtocol(const Session& s) {
  std::string r = Heading("Kombinationsregeln") + NormLine(s);

  r += Heading("Lastfälle");
  const std::initializer_list<int> lw = {1400, 3000, 5600, 9000};
  r += Row({Text("Lastfall"), Text("Einwirkung"), Text("Gruppe"), Text("Kategorie")}, lw, true);
  for (const auto& [lf, einw] : s.loadCases) {
    const auto it = s.actionIndex.find(einw);
    std::string group, category;
    // A load case whose action is undefined or has an unknown group is still listed, with empty
    // cells; Calculate leaves it out of the combinations.
    if (it != s.actionIndex.end()) {
      const Action& a = s.actions[it->second];
      if (const Group* g = s.GroupAt(a.group)) {
        group = g->name;
        if (a.category >= 0 && a.category < static_cast<int>(g->categories.size()))
          category = g->categories[a.category].name;
      }
    }
    r += Row({fmt::format("({})", lf), fmt::format("{}", einw), Text(group), Text(category)}, lw);
  }

  r += Line(Text("Bildungsvorschrift: Summe der Terme Faktor*(Lastfall) in der Reihenfolge der Lastfälle, "
                 "Faktor = ") +
            Text("γ") + Text(" bzw. ") + Text("γ · ψ") +
            Text("; veränderliche Einwirkungen werden nur ungünstig wirkend angesetzt (") + Sym("γ", "Q,inf") +
            Text(" = 0)."));

  // Calculate leaves a message when it refuses; without one, nothing has been formed or there was
  // nothing to form.
  if (s.results.empty()) {
    r += Line(Text(s.message.empty() ? "Es wurden keine Lastkollektive gebildet." : s.message));
    return r;
  }
  const std::initializer_list<int> rw = {800, 3000, 9000};
  std::string current;
  bool first = true;
  for (size_t i = 0; i < s.results.size(); ++i) {
    const std::string type = s.results[i].Type();
    // A new table starts wherever the type differs from the previous result's, so types in the
    // order A, A, B, A give three tables. `first` is needed because an empty type equals the
    // initial `current` and would otherwise get no heading.
    if (first || type != current) {
      current = type;
      first = false;
      r += Heading(type);
      r += Row({Text("Nr."), Text("Nachweis"), Text("Bildungsvorschrift")}, rw, true);
    }
    // Numbers run on across the tables and start at 1, one above the index that GetKombi takes.
    r += Row({fmt::format("{}", i + 1), Text(type), Text(s.results[i].rule)}, rw);
  }
  return r;
}

}  // namespace combgen
