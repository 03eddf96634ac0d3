// The result graphics: one bar diagram per result entry in a common frame.
// Bars are values scaled so that 1.0 is the graphic's reference; a ratio
// that is not finite, or a sum the solver left out, gives no bar.
#include <algorithm>
#include <cmath>
#include <optional>

#include "host/PileData.h"
#include "foundation/Routines.h"
#include "platform/base/NumberText.h"
#include "graphics/SketchPainter.h"
#include "platform/translate/TXL.h"
#include "graphics/WallSketches.h"

namespace pile::sketch {
namespace {

constexpr int kGreen = 0x40C040;
constexpr int kBlue = 0xC04040;
constexpr int kRed = 0x4040C0;

std::string Tr(const char* text) { return pile::Translate("fermo_i_pile", "PileDraftResu", text); }

std::string Text(double v) { return FormatDouble(v, 2); }

// The frame, the bars and the title.
void Draw(CPileData& data, CPlotCanvas2D* canvas, const std::string& title, std::vector<ResultLabel> labels,
          double gap) {
  CSketchPainter painter;
  painter.InitStyles();
  const double h = painter.BeginSketch(canvas, XY{0, -20}, XY{150, 70}, 4.0 * data.m_SketchOptions.schriftgrad2d,
                                       nullptr, false, true);
  painter.SetTextSize(canvas, static_cast<float>(h), 16);
  painter.DrawColoredLine(canvas, XY{0, -20}, XY{150, 70 + h}, 0xFFFFFF);
  canvas->SetAutoScale(1);
  data.FinishResultGraph(canvas);
  painter.DrawBarDiagram(canvas, XY{0, 0}, XY{150, 50}, h, 1.0, std::move(labels), "", "", 10.0, gap, true, false);
  painter.DrawTitle(canvas, title, 36, false, 25);
  painter.EndSketch(canvas);
}

// The largest of the values present (finite, not left out); none when none is.
std::optional<double> Largest(std::initializer_list<double> values) {
  std::optional<double> best;
  for (double v : values) {
    if (!std::isfinite(v) || v == ResultArea::kNotWritten) continue;
    if (!best || v > *best) best = v;
  }
  return best;
}

// value / max when both are usable, else NaN (no bar).
double Ratio(double value, std::optional<double> max) {
  if (!max || !(*max > 0.0) || !std::isfinite(value) || value == ResultArea::kNotWritten) return NAN;
  return value / *max;
}

double Capped(double utilisation) { return std::isfinite(utilisation) ? std::min(2.0, utilisation) : NAN; }

void AddIfPositive(std::vector<ResultLabel>& labels, const char* name, double value, double text) {
  if (value > 0.0) labels.emplace_back(kGreen, kRed, Tr(name), value, Text(text), "");
}

// A utilisation's bar, capped at 2, with its text: one above 1 shows that
// it exceeds 1 (never "1.00").
void AddUtilisation(std::vector<ResultLabel>& labels, double u) {
  const double bar = Capped(u);
  if (bar > 0.0) labels.emplace_back(kGreen, kRed, Tr("Ausnutzung"), bar, pile::UtilisationNumber(u), "");
}

}  // namespace

void DrawResultGraphic(CPileData& data, CPlotCanvas2D* canvas, int code) {
  if (!canvas) return;
  switch (code & 0xFF00) {
    case 0x100: DrawEmbedmentGraphic(data, canvas); break;
    case 0x200: DrawUtilisationGraphic(data, canvas); break;
    case 0x300: DrawSectionStressGraphic(data, canvas); break;
    case 0x400: DrawBearingGraphic(data, canvas); break;
    case 0x500: DrawSlipPlaneGraphic(data, canvas, code); break;
    default: break;
  }
}

namespace {

// "a+b=sum" of two depths, and where the sum printed is not the total
// printed (rounded up), ", <word> total".
std::string SumText(double a, double b, double total, const char* word) {
  const double sum = a + b;
  return Text(a) + "+" + Text(b) + "=" + Text(sum) + (Text(sum) != Text(total) ? ", " + Tr(word) + " " + Text(total) : "");
}

// The label of the total: what makes it, the rounding or the reserve.
std::string EmbedmentSum(const ResultArea& r) {
  // A design: the total rounded up from the sum.
  if (!r.check) return SumText(r.t_cal, r.delta_t, r.t_ges, "gerundet");
  // A wall at least as long as it needs keeps the rest as reserve. The
  // needed embedment is the longest of the combinations': another than the
  // governing one may need it.
  const double needed = r.t_erforderlich;
  const std::string parts = Text(r.t_cal) + "+" + Text(r.delta_t), sum = Text(r.t_cal + r.delta_t);
  std::string total = sum == Text(needed) ? parts : parts + "=" + sum + ", " + Tr("erforderlich") + " " + Text(needed);
  const bool reserve = Text(r.t_reserve) != Text(0.0);
  if (reserve) total += "+" + Text(r.t_reserve) + " " + Tr("Reserve");
  // The given length as long as the needed one printed: said once.
  if (!reserve && Text(needed) == Text(r.t_ges) && sum != Text(needed)) return total;
  return total + "=" + Text(r.t_ges);
}

}  // namespace

void DrawEmbedmentGraphic(CPileData& data, CPlotCanvas2D* canvas) {
  if (!canvas) return;
  const ResultArea& r = data.m_ResultArea;
  std::vector<ResultLabel> labels;
  if (r.check && !r.HasReserve()) {
    // A wall shorter than needed: its given length, the needed one as the
    // design makes it, and what is missing, against the needed length.
    const double needed = r.t_erforderlich, scale = r.needKnown && needed > 0.0 ? needed : r.t_ges;
    labels.emplace_back(kGreen, kGreen, Tr("Vorh. Einbindet."), r.t_ges / scale, Text(r.t_ges), "");
    if (r.needKnown) {
      labels.emplace_back(kBlue, kBlue, Tr("Erf. Einbindet."), 1.0,
                          SumText(r.t_cal_erforderlich, r.delta_t_erforderlich, needed, "aufgerundet"), "");
      labels.emplace_back(kRed, kRed, Tr("Es fehlen"), r.t_fehlt / scale, Text(r.t_fehlt), "");
    } else {
      labels.emplace_back(kBlue, kBlue, Tr("Erf. Einbindet."), 0.0, Tr("nicht erreichbar"), "");
    }
    Draw(data, canvas, Tr("Einbindetiefe"), std::move(labels), 40.0);
    return;
  }
  const double tcal = r.t_cal, dt = r.delta_t, t = r.t_ges;
  // A computed depth of 0 makes the ratios not finite: those bars are left out.
  labels.emplace_back(kGreen, kGreen, Tr("Rechn. Einbindet."), tcal / tcal, Text(tcal), "");
  labels.emplace_back(kBlue, kBlue, Tr("Rammtief.zuschlag"), dt / tcal, Text(dt), "");
  labels.emplace_back(kGreen, kBlue, Tr("Gesamtlänge"), t / tcal, EmbedmentSum(r), "");
  // Three bars wide apart, as far as their labels stay in the frame: the
  // total's label, which says what makes it, keeps about the text's size.
  Draw(data, canvas, Tr("Einbindetiefe"), std::move(labels), 40.0);
}

void DrawUtilisationGraphic(CPileData& data, CPlotCanvas2D* canvas) {
  if (!canvas) return;
  const ResultArea& r = data.m_ResultArea;
  static const char* const kSuffix[4] = {" (Momente)", " (Querkräfte)", " (Verdrehung)", " (Verdrehung)"};
  std::string title = Tr("Ausnutzung");
  if (data.system >= 0 && data.system <= 3) title += Tr(kSuffix[data.system]);
  const auto max = Largest({r.SummeMomente_aktiv, r.SummeMomente_passiv, r.SummeQuerkraefte_aktiv,
                            r.SummeQuerkraefte_passiv, r.Zielverdrehung, r.SummeVerdrehung_aktiv,
                            r.SummeVerdrehung_passiv});
  std::vector<ResultLabel> labels;
  // The rotation pair is named the other way round from the other pairs.
  const struct {
    const char* name;
    double value;
  } rows[] = {{"aktiv", r.SummeMomente_aktiv},       {"passiv", r.SummeMomente_passiv},
              {"aktiv", r.SummeQuerkraefte_aktiv},   {"passiv", r.SummeQuerkraefte_passiv},
              {"passiv", r.SummeVerdrehung_aktiv},   {"aktiv", r.SummeVerdrehung_passiv},
              {"zielverd.", r.Zielverdrehung}};
  for (const auto& row : rows) AddIfPositive(labels, row.name, Ratio(row.value, max), row.value);
  AddUtilisation(labels, r.Ausnutzung);
  Draw(data, canvas, title, std::move(labels), 6.0);
}

void DrawSectionStressGraphic(CPileData& data, CPlotCanvas2D* canvas) {
  if (!canvas) return;
  const ResultArea& r = data.m_ResultArea;
  const auto max = Largest({r.sigma_d, r.sigma_rd});
  std::vector<ResultLabel> labels;
  AddIfPositive(labels, "Spannung", Ratio(r.sigma_d, max), r.sigma_d);
  AddIfPositive(labels, "Widerstand", Ratio(r.sigma_rd, max), r.sigma_rd);
  AddUtilisation(labels, r.profilAusnutzung);
  Draw(data, canvas, Tr("Profil"), std::move(labels), 12.0);
}

void DrawBearingGraphic(CPileData& data, CPlotCanvas2D* canvas) {
  if (!canvas) return;
  const ResultArea& r = data.m_ResultArea;
  const auto max = Largest({r.bhd, r.ephd, r.nach_unten, r.nach_oben, r.eavk, r.cvk, r.gk, r.bvk, r.summe});
  std::vector<ResultLabel> labels;
  AddIfPositive(labels, "Bhd", Ratio(r.bhd, max), r.bhd);
  AddIfPositive(labels, "Ephd", Ratio(r.ephd, max), r.ephd);
  AddUtilisation(labels, r.horizontalAusnutzung);
  labels.emplace_back(kGreen, kRed, "", 0.0, " ", "");
  AddIfPositive(labels, "Fk_nach unten", Ratio(r.nach_unten, max), r.nach_unten);
  AddIfPositive(labels, "Fk_nach oben", Ratio(r.nach_oben, max), r.nach_oben);
  AddUtilisation(labels, r.vertikalAusnutzung);
  AddIfPositive(labels, "Eavk", Ratio(r.eavk, max), r.eavk);
  AddIfPositive(labels, "Cvk", Ratio(r.cvk, max), r.cvk);
  AddIfPositive(labels, "Gk", Ratio(r.gk, max), r.gk);
  AddIfPositive(labels, "Bvk", Ratio(r.bvk, max), r.bvk);
  AddIfPositive(labels, "Summe", Ratio(r.summe, max), r.summe);
  Draw(data, canvas, Tr("Tragfähigkeit"), std::move(labels), 11.0);
}

void DrawSlipPlaneGraphic(CPileData& data, CPlotCanvas2D* canvas, int code) {
  if (!canvas) return;
  const ResultArea& r = data.m_ResultArea;
  int check = 0;  // 1 anchor force, 2 material failure, 3 pull-out
  if (code == 0x510)
    check = 1;
  else if (code == 0x520)
    check = 2;
  else if (code == 0x530)
    check = 3;
  else if (r.ausnutzung_g != 0.0 || r.ausnutzung_q != 0.0)
    check = 1;
  else if (r.materialversagenAusnutzung != 0.0)
    check = 2;
  else if (r.herausziehenAusnutzung != 0.0)
    check = 3;
  std::string title = Tr("Tiefe Gleitfuge");
  std::vector<ResultLabel> labels;
  if (check == 1) {
    title += Tr(" - Ankerkraft");
    const auto max = Largest({r.agd, r.amgd, r.aqd, r.amqd});
    AddIfPositive(labels, "agd", Ratio(r.agd, max), r.agd);
    AddIfPositive(labels, "amgd", Ratio(r.amgd, max), r.amgd);
    AddUtilisation(labels, r.ausnutzung_g);
    AddIfPositive(labels, "aqd", Ratio(r.aqd, max), r.aqd);
    AddIfPositive(labels, "amqd", Ratio(r.amqd, max), r.amqd);
    AddUtilisation(labels, r.ausnutzung_q);
  } else if (check == 2 || check == 3) {
    // Material failure and pull-out: an action, a resistance, a utilisation.
    const bool material = check == 2;
    title += Tr(material ? " - Materialversagen" : " - Herausziehen");
    const double action = material ? r.ed : r.ad, resistance = material ? r.rmd : r.td;
    const double utilisation = material ? r.materialversagenAusnutzung : r.herausziehenAusnutzung;
    const auto max = Largest({action, resistance});
    AddIfPositive(labels, "Beanspruchung", Ratio(action, max), action);
    AddIfPositive(labels, "Widerstand", Ratio(resistance, max), resistance);
    AddUtilisation(labels, utilisation);
  }
  Draw(data, canvas, title, std::move(labels), 12.0);
}

}  // namespace pile::sketch
