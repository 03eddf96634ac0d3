// The tables of the norms. Numbers as the standards give them: DIN EN 1990
// with its German national annex (psi, gamma of buildings), DIN 1054:2010
// (EQU and STR/GEO in BS-P, BS-T, BS-A), DIN 1055-100 Tab. A.2 with
// DIN 1054:2005, and the two basic combinations of DIN 18800-1.
#include "platform/combine/Catalogue.h"

namespace combgen {
namespace {

// The category order of "EC" is the one the module's conversion tables
// and load-duration defaults are written for.
constexpr Category kEcCategories[] = {
    {"Kat. A Wohnräume", 0.7, 0.5, 0.3},
    {"Kat. B Büros", 0.7, 0.5, 0.3},
    {"Kat. C Versammlungsräume", 0.7, 0.7, 0.6},
    {"Kat. D Verkaufsräume", 0.7, 0.7, 0.6},
    {"Kat. E Lagerräume", 1.0, 0.9, 0.8},
    {"Kat. F Fahrzeuge ≤ 30 kN", 0.7, 0.7, 0.6},
    {"Kat. G Fahrzeuge ≤ 160 kN", 0.7, 0.5, 0.3},
    {"Kat. H Dächer", 0.0, 0.0, 0.0},
    {"Wind", 0.6, 0.2, 0.0},
    {"Schnee Finnland, Island, Norwegen, Schweden", 0.7, 0.5, 0.2},
    {"Schnee über NN+1000 m", 0.7, 0.5, 0.2},
    {"Schnee bis NN+1000 m", 0.5, 0.2, 0.0},
    {"Temperatur", 0.6, 0.5, 0.0},
    {"Kranlasten", 1.0, 0.9, kDefaultPsi2Kran, true},
    {"Silos und Behälter", 1.0, 0.9, 0.8},
    {"Baugrundsetzungen", 1.0, 1.0, 1.0},
    {"Sonstige", 0.8, 0.7, 0.5},
};

constexpr Category kDin1055Categories[] = {
    {"Kat. A/B Wohn- und Büroräume", 0.7, 0.5, 0.3},
    {"Kat. C/D Versammlungs- und Verkaufsräume", 0.7, 0.7, 0.6},
    {"Kat. E Lagerräume", 1.0, 0.9, 0.8},
    {"Kat. F Fahrzeuge ≤ 30 kN", 0.7, 0.7, 0.6},
    {"Kat. G Fahrzeuge ≤ 160 kN", 0.7, 0.5, 0.3},
    {"Kat. H Dächer", 0.0, 0.0, 0.0},
    {"Wind", 0.6, 0.5, 0.0},
    {"Schnee bis NN+1000 m", 0.5, 0.2, 0.0},
    {"Schnee über NN+1000 m", 0.7, 0.5, 0.2},
    {"Temperatur", 0.6, 0.5, 0.0},
    {"Baugrundsetzungen", 1.0, 1.0, 1.0},
    {"Sonstige", 0.8, 0.7, 0.5},
};

constexpr const char* kGroupNames[] = {"ständig", "veränderlich", "veränderlich, alternativ", "außergewöhnlich",
                                       "ständig, Erdruhedruck"};

constexpr std::array<Group, 5> MakeGroups(std::span<const Category> categories) {
  return {Group{kGroupNames[0], kPermanent, {}}, Group{kGroupNames[1], kVariable, categories},
          Group{kGroupNames[2], kAlternative, categories}, Group{kGroupNames[3], kAccidental, categories},
          Group{kGroupNames[4], kPermanentE0, {}}};
}

constexpr auto kEcGroups = MakeGroups(kEcCategories);
constexpr auto kDin1055Groups = MakeGroups(kDin1055Categories);
constexpr auto kDin18800Groups = MakeGroups({});

constexpr Pass kFundamental{Pass::Leading, Psi::One, Psi::Psi0};
constexpr Pass kFrequent{Pass::Leading, Psi::Psi1, Psi::Psi2};
constexpr Pass kQuasiPermanent{Pass::All, Psi::One, Psi::Psi2};

constexpr Check Fundamental(const char* name, double gInf, double gSup, double qSup, double e0Sup = 0,
                            bool gInfFactor = false) {
  Check c;
  c.name = name;
  c.gInf = gInf;
  c.gSup = gSup;
  c.qSup = qSup;
  c.e0Sup = e0Sup;
  c.gInfFactor = gInfFactor;
  c.passes = {kFundamental, Pass{}};
  return c;
}

// Accidental situation (EN 1990 eq. 6.11b): G + A + psi1 Q1 + psi2 Qi,
// the partial factors of the check on G and Q.
constexpr Check Accidental(const char* name, double gInf, double gSup, double qSup, double e0Sup = 0) {
  Check c = Fundamental(name, gInf, gSup, qSup, e0Sup);
  c.a = 1.0;
  c.accidental = true;
  c.passes = {kFrequent, Pass{}};
  return c;
}

constexpr Check Serviceability(const char* name, Pass pass) {
  Check c = Fundamental(name, 1.0, 1.0, 1.0);
  c.passes = {pass, Pass{}};
  return c;
}

// The geotechnical checks of one standard in its three design situations:
// EQU (stabilising/destabilising permanent actions) and STR/GEO.
struct Geotechnical {
  const char* names[6];  // EQU 1..3, STR/GEO 1..3
  double equInf[3], equSup[3], strSup[3], e0Sup[3];
  double q[6];  // variable actions, the six checks in order
};

// Checks 0 to 4: the design situations of EN 1990; 6 to 11 the
// geotechnical checks; 5 and 12 to 15 form nothing.
constexpr std::array<Check, 16> MakeChecks(const Geotechnical& g) {
  std::array<Check, 16> c{};
  c[0] = Fundamental("GZT ständig/vorübergehend", 1.0, 1.35, 1.5, 0, true);
  c[1] = Accidental("GZT außergewöhnlich", 1.0, 1.0, 1.0);
  c[2] = Serviceability("GZG charakteristisch", kFundamental);
  c[3] = Serviceability("GZG häufig", kFrequent);
  c[4] = Serviceability("GZG quasi-ständig", kQuasiPermanent);
  for (int s = 0; s < 2; ++s) {
    c[6 + s] = Fundamental(g.names[s], g.equInf[s], g.equSup[s], g.q[s]);
    c[9 + s] = Fundamental(g.names[3 + s], 1.0, g.strSup[s], g.q[3 + s], g.e0Sup[s], s == 0);
  }
  c[8] = Accidental(g.names[2], g.equInf[2], g.equSup[2], g.q[2]);
  c[11] = Accidental(g.names[5], 1.0, g.strSup[2], g.q[5], g.e0Sup[2]);
  return c;
}

constexpr Geotechnical kDin1054_2010{
    {"EQU BS-P", "EQU BS-T", "EQU BS-A", "STR/GEO BS-P", "STR/GEO BS-T", "STR/GEO BS-A"},
    {0.9, 0.9, 0.95},
    {1.1, 1.05, 1.0},
    {1.35, 1.2, 1.1},
    {1.2, 1.1, 1.0},
    {1.5, 1.25, 1.0, 1.5, 1.3, 1.1}};

// DIN 1054:2005: the same structure in its limit states and load cases.
constexpr Geotechnical kDin1054_2005{
    {"GZ 1A LF 1", "GZ 1A LF 2", "GZ 1A LF 3", "GZ 1B LF 1", "GZ 1B LF 2", "GZ 1B LF 3"},
    {0.9, 0.9, 0.95},
    {1.0, 1.0, 1.0},
    {1.35, 1.2, 1.0},
    {1.2, 1.1, 1.0},
    {1.5, 1.3, 1.0, 1.5, 1.3, 1.0}};

constexpr std::array<Check, 16> FirstFive(std::array<Check, 16> c) {
  for (size_t i = 5; i < c.size(); ++i) c[i] = Check{};
  return c;
}

// DIN 18800-1: basic combination 1 (one variable action at 1.50) and 2
// (all variable actions at 1.35), the accidental combination and the
// serviceability combination at 1.00.
constexpr std::array<Check, 16> Din18800Checks() {
  std::array<Check, 16> c{};
  c[0] = Fundamental("Grundkombination", 1.0, 1.35, 1.5, 0, true);
  c[0].passes = {Pass{Pass::Leading, Psi::One, Psi::Zero}, Pass{Pass::All, Psi::One, Psi::Din18800}};
  c[1] = Accidental("außergewöhnliche Kombination", 1.0, 1.0, 1.0);
  c[1].passes = {Pass{Pass::All, Psi::One, Psi::One}, Pass{}};
  c[2] = Serviceability("Gebrauchstauglichkeit", Pass{Pass::All, Psi::One, Psi::One});
  return c;
}

const Norm kNorms[] = {
    {"EC", "DIN EN 1990 mit DIN EN 1990/NA, DIN 1054:2010", kEcGroups, MakeChecks(kDin1054_2010)},
    {"DIN 1055-100", "DIN 1055-100 mit DIN 1054:2005", kDin1055Groups, MakeChecks(kDin1054_2005)},
    {"DIN 18800", "DIN 18800-1", kDin18800Groups, Din18800Checks()},
    {"SIA 260:2003", "SIA 260:2003 (Beiwerte nach DIN 1055-100)", kDin1055Groups, FirstFive(MakeChecks(kDin1054_2005))},
    {"EC_NAD", "EC_NAD (Beiwerte nach DIN 1055-100)", kDin1055Groups, FirstFive(MakeChecks(kDin1054_2005))},
    {"EC_NAF", "EC_NAF (Beiwerte nach DIN 1055-100)", kDin1055Groups, FirstFive(MakeChecks(kDin1054_2005))},
};

}  // namespace

const Norm* FindNorm(std::string_view name) {
  for (const Norm& n : kNorms)
    if (name == n.name) return &n;
  return nullptr;
}

double PsiValue(const Category& c, Psi which, double kran) {
  switch (which) {
    case Psi::One:
      return 1.0;
    case Psi::Zero:
      return 0.0;
    case Psi::Psi0:
      return c.psi0;
    case Psi::Psi1:
      return c.psi1;
    case Psi::Psi2:
      return c.psi2Kran ? kran : c.psi2;
    case Psi::Din18800:
      return kDin18800Psi;
  }
  return 0.0;
}

}  // namespace combgen
