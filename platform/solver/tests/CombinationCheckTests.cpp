// Every check over every combination, on generated positions: each printed
// check is the largest utilisation of its combinations solved one by one,
// the printed forces are the envelope with their combination, a check of a
// given embedment is met exactly from the needed length printed on, and a
// short check prints one state (or none) and a utilisation above 1 that
// every reader of the stored result reads as not met.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/base/NumberText.h"
#include "platform/solver/Format.h"
#include "platform/solver/Report.h"
#include "platform/solver/ResultKeys.h"
#include "platform/solver/ResultWriter.h"
#include "platform/solver/RtfText.h"
#include "platform/solver/tests/SolveWall.h"
#include "platform/solver/tests/WallDocs.h"

namespace {

using namespace pile::solver;
using pile::FixedUpText;
using pile::RoundedUp;
using walltest::Layer;
using walltest::Load;
using walltest::Wall;

double U(std::mt19937& rng, double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
bool Chance(std::mt19937& rng, double p) { return U(rng, 0.0, 1.0) < p; }
template <typename T>
T Pick(std::mt19937& rng, std::initializer_list<T> values) {
  return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng));
}

WallInput InputOf(const Wall& w) {
  const TD_HANDLE doc = walltest::BuildDoc(w);
  WallInput in = ReadWallInput(doc);
  TREEDOC_CloseDoc(doc);
  return in;
}

// Soil of one to three layers with wall friction; water behind the wall now
// and then.
void RandomGround(std::mt19937& rng, Wall& w) {
  w.layers.clear();
  const int n = std::uniform_int_distribution<int>(1, 3)(rng);
  for (int i = 0; i < n; ++i) {
    const double phi = U(rng, 25.0, 37.5);
    Layer l{i + 1 == n ? 40.0 : U(rng, 1.0, 0.6 * w.hw), U(rng, 17.0, 21.0), phi, Chance(rng, 0.2) ? U(rng, 2.0, 10.0) : 0.0,
            U(rng, 0.0, 2.0 / 3.0 * phi), -U(rng, 0.0, 0.5 * phi)};
    l.gammaWet = l.gamma + U(rng, 1.0, 3.0);
    w.layers.push_back(l);
  }
  w.inGrad = 1;
  if (Chance(rng, 0.3)) w.tgh = U(rng, 0.3, 1.2) * w.hw;
}

// Permanent, variable and accidental loads in load cases 1, 2 and 3, with
// the actions of the load-combination data, so that the generator forms
// several combinations in each design situation; the resistance factors of
// the situations drawn from 1.0, 1.3 and 1.4.
void RandomLoads(std::mt19937& rng, Wall& w) {
  w.loads = {Load{1, 1, U(rng, 0.0, 20.0)}, Load{1, 2, U(rng, 5.0, 30.0)}};
  if (Chance(rng, 0.5)) w.loads.push_back(Load{2, 2, U(rng, 10.0, 60.0), 0, 0, U(rng, 0.0, 3.0), 0.0, U(rng, 0.5, 3.0)});
  if (Chance(rng, 0.4)) w.loads.push_back(Load{3, 1, U(rng, 10.0, 50.0), 0, 0, U(rng, 0.5, 4.0), 0.0});
  // The accidental load: a horizontal crest load at the head, or an area load.
  w.loads.push_back(Chance(rng, 0.6) ? Load{0, 3, 0, U(rng, 10.0, 60.0)} : Load{1, 3, U(rng, 20.0, 60.0)});
  w.lk.present = true;
  w.lk.loadCases = {{1, 1}, {2, 2}, {3, 3}};
  w.lk.actions = {{1, 0, 0}, {2, 1, 0, Pick(rng, {0, 6})}, {3, 3, 0}};
  w.bLastfall3 = Chance(rng, 0.85) ? 1 : 0;
  w.lastfall = Chance(rng, 0.7) ? 0 : 1;
  for (double& g : w.gep) g = Pick(rng, {1.0, 1.3, 1.4});
}

// A wall of any system: G1 unanchored, G2 of systems 1 to 3, G3 with its
// anchor's checks and the deep slip joint.
Wall RandomWall(std::mt19937& rng) {
  Wall w;
  const int kind = std::uniform_int_distribution<int>(0, 5)(rng);
  w.system = kind == 0 ? 0 : kind <= 2 ? std::uniform_int_distribution<int>(1, 3)(rng) : 1;
  w.module = kind == 0 ? "G1" : kind <= 2 ? "G2" : "G3";
  w.einspannung = U(rng, 0.0, 100.0);
  w.hw = U(rng, 3.0, 9.0);
  RandomGround(rng, w);
  RandomLoads(rng, w);
  w.rundung = Pick(rng, {0.0, 5.0, 10.0});
  w.ta = U(rng, 0.1, 0.45) * w.hw;
  w.ankerNeigung = U(rng, 0.0, 30.0);
  w.ankerAbstand = U(rng, 1.5, 3.0);
  w.ankerLaenge = U(rng, 10.0, 20.0);
  w.profile = {{"Wy", Fixed(U(rng, 1200, 4000), 0)}, {"A", Fixed(U(rng, 150, 300), 0)}, {"g", Fixed(U(rng, 100, 250), 0)},
               {"Iy", Fixed(U(rng, 20000, 100000), 0)}};
  w.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
  walltest::Anchor& a = w.anchor;
  a.typ = Chance(rng, 0.5) ? 0 : 1;
  if (a.typ == 0) {
    a.lv = U(rng, 3.0, 8.0), a.dvk = U(rng, 10.0, 20.0), a.asMin = U(rng, 8.0, 20.0), a.ft01k = 1570, a.gammaM = 1.1;
    a.qsk = U(rng, 80.0, 250.0);
  } else {
    a.aShaft = U(rng, 10.0, 30.0), a.fyk = 355, a.gammaM0 = 1.0, a.aCore = U(rng, 8.0, 25.0), a.fuak = 490, a.kt = 0.6;
    a.gammaMb = 1.25, a.plateH = U(rng, 0.5, 2.0), a.qsk = U(rng, 300.0, 1500.0);
  }
  return w;
}

const CheckRecord* Named(const WallResult& r, const std::string& name) {
  for (const CheckRecord& k : r.checks)
    if (k.name == name) return &k;
  return nullptr;
}

// The largest utilisation of a check over runs of one combination each,
// with the combinations that reach it.
struct Largest {
  double value = -1.0;
  std::vector<int> at;
  void Take(double u, int comb) {
    if (u > value + 1e-9 * std::max(1.0, value)) value = u, at = {comb};
    else if (std::fabs(u - value) <= 1e-9 * std::max(1.0, value)) at.push_back(comb);
  }
  bool Has(int comb) const { return std::find(at.begin(), at.end(), comb) != at.end(); }
};

}  // namespace

// At least 200 generated positions, designed and checked: every check the
// result prints is the largest of the combinations solved one by one, made
// for a combination that reaches it; the printed forces and the anchor
// force are the envelope of those runs with their combination; the stored
// summary says the same.
TEST(EveryCheck, IsTheLargestOfItsCombinationsSolvedOneByOne) {
  const unsigned seed = 20261216;
  std::mt19937 rng(seed);
  int solved = 0, several = 0, otherThanGoverning = 0;
  for (int n = 0; solved < 200 && n < 600; ++n) {
    Wall w = RandomWall(rng);
    const bool check = Chance(rng, 0.5);
    const double factor = Pick(rng, {0.5, 0.8, 1.0, 1.3, 2.0});
    WallInput in = InputOf(w);
    const WallResult design = Solve(in);
    if (design.abbruch != 0) continue;
    if (check) {
      in.berart = 1;
      in.einbindetiefe = factor * design.tGes;
    }
    const WallResult full = Solve(in);
    const std::string what = "seed " + std::to_string(seed) + ", position " + std::to_string(n) + " (" + w.module +
                             ", System " + std::to_string(w.system) + (check ? ", Nachrechnung x" + Fixed(factor, 1) : "") + ")";
    ASSERT_EQ(full.abbruch, 0) << what << ": " << full.message;
    ++solved;
    several += full.cases.size() > 1;
    // One run per combination: the checks from forces at the wall's own
    // length (a design's as a check of its t_ges, whose every combination
    // keeps its design state), the passive one as the run itself.
    WallInput at = in;
    at.berart = 1;
    at.einbindetiefe = full.tGes;
    std::map<std::string, Largest> largest;
    Largest passive, maxM, minM, maxV, minV, anchor;
    bool stateless = false, jointMissing = false;
    for (const DesignCase& c : full.cases) {
      SolveOptions one;
      one.onlyCombination = c.number;
      const WallResult s = Solve(at, one);
      ASSERT_EQ(s.abbruch, 0) << what << ", LK " << c.number << ": " << s.message;
      ASSERT_EQ(s.cases.size(), 1u) << what;
      stateless = stateless || s.noEquilibrium;
      const WallResult p = check ? s : Solve(in, one);
      passive.Take(p.checks.front().utilisation, c.number);
      for (const CheckRecord& k : s.checks) {
        if (k.notMade.empty() && k.name != "Erdwiderstand") largest[k.name].Take(k.utilisation, c.number);
        jointMissing = jointMissing || (k.name == "tiefe Gleitfuge" && !k.notMade.empty());
      }
      if (s.noEquilibrium) continue;
      const Beam& b = s.Governing().beam;
      maxM.Take(b.maxMoment.value, c.number), minM.Take(-b.minMoment.value, c.number);
      maxV.Take(b.maxShear.value, c.number), minV.Take(-b.minShear.value, c.number);
      anchor.Take(std::fabs(s.Governing().anchorH), c.number);
    }
    EXPECT_EQ(full.noEquilibrium, stateless) << what;
    const CheckRecord* p = Named(full, "Erdwiderstand");
    ASSERT_NE(p, nullptr) << what;
    walltest::ExpectRel(p->utilisation, passive.value, 1e-9, what + ": Erdwiderstand");
    EXPECT_TRUE(passive.Has(p->combination)) << what << ": Erdwiderstand LK " << p->combination;
    for (const auto& [name, l] : largest) {
      // A joint one combination cannot form leaves the deep slip joint unmade.
      if (jointMissing && name.rfind("tiefe Gleitfuge", 0) == 0) {
        const CheckRecord* k = Named(full, "tiefe Gleitfuge");
        ASSERT_NE(k, nullptr) << what;
        EXPECT_FALSE(k->notMade.empty()) << what;
        continue;
      }
      const CheckRecord* k = Named(full, name);
      ASSERT_NE(k, nullptr) << what << ": " << name;
      if (full.noEquilibrium) {
        // No state of the wall in its given length: no check from forces.
        EXPECT_FALSE(k->notMade.empty()) << what << ": " << name;
        continue;
      }
      ASSERT_TRUE(k->notMade.empty()) << what << ": " << name << ": " << k->notMade;
      walltest::ExpectRel(k->utilisation, l.value, 1e-9, what + ": " + name);
      EXPECT_TRUE(l.Has(k->combination)) << what << ": " << name << " LK " << k->combination;
      otherThanGoverning += k->combination != full.Governing().number;
    }
    if (!full.noEquilibrium) {
      const Envelope& e = full.envelope;
      ASSERT_TRUE(e.done) << what;
      for (const auto& [v, l, sign, name] :
           {std::tuple{&e.maxMoment, &maxM, 1.0, "max M"}, {&e.minMoment, &minM, -1.0, "min M"},
            {&e.maxShear, &maxV, 1.0, "max V"}, {&e.minShear, &minV, -1.0, "min V"}}) {
        walltest::ExpectRel(sign * v->value, l->value, 1e-9, what + ": " + name);
        EXPECT_TRUE(l->Has(full.cases[v->index].number)) << what << ": " << name;
      }
      if (full.system != 0) walltest::ExpectRel(std::fabs(full.LargestAnchor().anchorH), anchor.value, 1e-9, what + ": A_h,d");
    }
    // The stored summary: every check with its utilisation and combination.
    const TD_HANDLE doc = walltest::BuildDoc(w);
    WriteResult(doc, full);
    TD_HANDLE e = TREEDOC_GetFirstChild(walltest::Find(doc, "result/zusammenfassung"));
    for (const CheckRecord& k : full.checks) {
      ASSERT_NE(e, 0u) << what;
      EXPECT_EQ(TREEDOC_GetString(e, "name"), k.name) << what;
      if (k.notMade.empty()) {
        EXPECT_EQ(TREEDOC_GetDouble(e, "ausnutzung"), k.utilisation) << what << ": " << k.name;
        EXPECT_EQ(TREEDOC_GetInt(e, "lk"), k.combination) << what << ": " << k.name;
      }
      e = TREEDOC_GetNextChild(e);
    }
    TREEDOC_CloseDoc(doc);
  }
  EXPECT_GE(solved, 200);
  EXPECT_GT(several, 150);
  // The generated positions put checks on other combinations than the
  // governing one: the comparison is no tautology.
  EXPECT_GT(otherThanGoverning, 50);
}

namespace {

// The verdict a reader of the stored result takes from its definition:
// every record of the passive check says "not met" with a utilisation
// above 1.
void ExpectStoredNotMet(const Wall& w, const WallResult& r, const std::string& what) {
  const TD_HANDLE doc = walltest::BuildDoc(w);
  WriteResult(doc, r);
  const TD_HANDLE passive = TREEDOC_GetFirstChild(walltest::Find(doc, "result/zusammenfassung"));
  EXPECT_STREQ(TREEDOC_GetString(passive, "name"), "Erdwiderstand") << what;
  EXPECT_EQ(TREEDOC_GetInt(passive, "erfuellt"), 0) << what;
  EXPECT_GT(TREEDOC_GetDouble(passive, "ausnutzung"), 1.0) << what;
  EXPECT_GT(TREEDOC_GetDouble(walltest::Find(doc, "result/trag/horizontal"), "ausnutzung"), 1.0) << what;
  EXPECT_GT(TREEDOC_GetDouble(walltest::Find(doc, "result/nachweise"), "Ausnutzung"), 1.0) << what;
  EXPECT_GE(TREEDOC_GetInt(walltest::Find(doc, "result/zusammenfassung"), "nicht_erfuellt"), 1) << what;
  // No record of the forces of a state the wall has not.
  if (r.noEquilibrium) EXPECT_EQ(walltest::Find(doc, "result/Moment"), 0u) << what;
  // The shortfall printed is never nothing.
  EXPECT_GE(TREEDOC_GetDouble(walltest::Find(doc, "result/geometrie"), "t_fehlt"), 0.01 - 1e-12) << what;
  TREEDOC_CloseDoc(doc);
}

// Every value of a state lies in the given wall: its toe, the depths of the
// forces printed; its weight is the given wall's. A wall without a state
// prints none and makes no check from forces.
void ExpectOneState(const WallInput& in, const WallResult& r, const std::string& what) {
  const double foot = in.wandHw + in.einbindetiefe + 1e-9;
  if (r.noEquilibrium) {
    EXPECT_FALSE(r.envelope.done) << what;
    for (const char* name : {"Vertikalkomponente", "Spannungen im Profil"}) {
      const CheckRecord* k = Named(r, name);
      ASSERT_NE(k, nullptr) << what;
      EXPECT_NE(k->notMade.find(kNoEquilibriumInGivenLength), std::string::npos) << what << ": " << name;
    }
    return;
  }
  for (const DesignCase& c : r.cases) EXPECT_LE(c.toe, foot) << what << ", LK " << c.number;
  for (const EnvelopeValue* v : {&r.envelope.maxMoment, &r.envelope.minMoment, &r.envelope.maxShear, &r.envelope.minShear})
    EXPECT_LE(v->z, foot) << what;
  if (r.vertical.done) walltest::ExpectRel(r.vertical.gk, r.vertical.g * 9.81e-3 * (in.wandHw + in.einbindetiefe), 1e-12, what + ": G_k");
}

}  // namespace

// Given lengths from 0.1 to 3 times the need, systems 0 to 3, anchors from
// 0.2 h to 0.98 h: the passive check is met exactly from the needed length
// on (the needed length and the design's t_ges printed, typed back, are
// met), a shorter wall's utilisation is above 1 and its stored result says
// "not met" to every reader, and every printed value of a short check is of
// one state.
TEST(CheckVerdict, IsMetExactlyFromThePrintedNeededLengthOn) {
  const unsigned seed = 1216;
  std::mt19937 rng(seed);
  int walls = 0, shortChecks = 0, stateless = 0, elsewhere = 0, ratio = 0;
  for (int n = 0; walls < 72 && n < 300; ++n) {
    Wall w;
    w.system = n % 4;
    w.module = w.system == 0 ? "G1" : "G2";
    w.einspannung = U(rng, 0.0, 100.0);
    w.hw = U(rng, 3.0, 10.0);
    RandomGround(rng, w);
    w.loads = {Load{1, 1, U(rng, 0.0, 15.0)}, Load{1, 2, U(rng, 5.0, 20.0)}};
    w.ta = Pick(rng, {0.2, 0.35, 0.5, 0.65, 0.75, 0.8, 0.85, 0.9, 0.95, 0.98}) * w.hw;
    w.rundung = Pick(rng, {0.0, 1.0, 2.5, 10.0});
    w.profile = {{"Wy", "2500"}, {"A", "200"}, {"g", "150"}, {"Iy", "60000"}};
    w.steel = {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}};
    WallInput in = InputOf(w);
    const WallResult design = Solve(in);
    if (design.abbruch != 0) continue;
    ++walls;
    const std::string what = "seed " + std::to_string(seed) + ", wall " + std::to_string(n) + " (System " +
                             std::to_string(w.system) + ", Anker in " + Fixed(w.ta, 2) + " m)";
    // The design's t_ges, typed back, is met.
    in.berart = 1;
    in.einbindetiefe = std::strtod(Fixed(design.tGes, 2).c_str(), nullptr);
    const WallResult back = Solve(in);
    ASSERT_EQ(back.abbruch, 0) << what << ": " << back.message;
    EXPECT_TRUE(back.checks.front().met) << what << ": t_ges " << Fixed(design.tGes, 2) << ": " << back.message;
    double needed = back.needed;
    ASSERT_TRUE(back.NeedKnown()) << what;
    // The needed length printed, typed back, is met.
    in.einbindetiefe = std::strtod(FixedUpText(needed, 2).c_str(), nullptr);
    const WallResult typed = Solve(in);
    EXPECT_TRUE(typed.checks.front().met) << what << ": erforderlich " << FixedUpText(needed, 2) << ": " << typed.message;
    for (double factor : {0.1, 0.3, 0.5, 0.7, 0.85, 0.95, 0.99, 0.9999, 1.0, 1.0001, 1.2, 2.0, 3.0}) {
      in.einbindetiefe = factor * needed;
      const std::string at = what + ", t = " + Fixed(factor, 4) + " · " + Fixed(needed, 4) + " m";
      const WallResult c = Solve(in);
      ASSERT_EQ(c.abbruch, 0) << at << ": " << c.message;
      walltest::ExpectRel(c.needed, needed, 1e-9, at + ": the same need at every length");
      const CheckRecord& p = c.checks.front();
      EXPECT_EQ(p.met, LongEnough(in.einbindetiefe, needed)) << at << ": " << c.message;
      EXPECT_EQ(c.message.find("es fehlen 0.00 m"), std::string::npos) << at << ": " << c.message;
      ExpectOneState(in, c, at);
      if (p.met) {
        EXPECT_LE(p.utilisation, 1.0 + pile::kUtilisationTolerance) << at;
        continue;
      }
      ++shortChecks;
      stateless += c.noEquilibrium;
      const DesignCase& h = c.cases[c.horizontalCase];
      elsewhere += !h.lengthRatio && h.checkedLength > in.einbindetiefe;
      ratio += h.lengthRatio;
      EXPECT_GT(p.utilisation, 1.0 + pile::kUtilisationTolerance) << at;
      EXPECT_NE(pile::UtilisationNumber(p.utilisation, kUtilisationDecimals), "1.000") << at;
      EXPECT_NE(c.message.find("Nachweis nicht erfüllt: Erdwiderstand"), std::string::npos) << at << ": " << c.message;
      ExpectStoredNotMet(w, c, at);
    }
  }
  EXPECT_EQ(walls, 72);
  EXPECT_GT(shortChecks, 400);
  // The sweep reaches every kind of short check.
  EXPECT_GT(stateless, 10);
  EXPECT_GT(elsewhere, 2);
  EXPECT_GT(ratio, 2);
}

namespace {

// The example position, opened for a fixture to change.
TD_HANDLE Example() {
  const TD_HANDLE doc = TREEDOC_OpenDoc((std::filesystem::path(PILE_SOURCE_ROOT) / "examples" / "wall.kvx").c_str());
  EXPECT_NE(doc, 0u);
  return doc;
}

}  // namespace

// The example as G3 with a tie rod (Q_sk 900 kN) and an accidental
// horizontal crest load of 35 kN/m in load case 3 (BS-A, γ_R,e 1.0; BS-P
// 1.4): the accidental combination pulls hardest, but a persistent one,
// with its larger resistance factor, uses the plate more. The pull-out
// check is that combination's and names it.
TEST(EveryCheck, PullOutTakesTheCombinationOfTheLargestUtilisationNotOfTheLargestForce) {
  for (double h : {35.0, 60.0}) {
    const TD_HANDLE doc = Example();
    const TD_HANDLE root = TREEDOC_GetRootElement(doc);
    TREEDOC_SetString(root, "modulename", "G3");
    TREEDOC_SetInt(walltest::Find(doc, "input/steu"), "bLastfall3", 1);
    const TD_HANDLE teil = walltest::Find(doc, "input/teil");
    TREEDOC_SetDouble(teil, "gep1", 1.4);
    TREEDOC_SetDouble(teil, "gep3", 1.0);
    const TD_HANDLE anker = walltest::Find(doc, "input/mate/anker");
    TREEDOC_SetInt(anker, "typ", 1);
    TREEDOC_SetDouble(anker, "qsk", 900);
    const TD_HANDLE crest = TREEDOC_AddChildElement(walltest::Find(doc, "input/last"), "gruppe");
    for (const auto& [k, v] : {std::pair{"lf", 3.0}, {"art", 0.0}, {"stelle", 0.0}})
      TREEDOC_SetInt(crest, k, static_cast<int>(v));
    for (const char* k : {"v", "x", "y", "b", "m"}) TREEDOC_SetDouble(crest, k, 0.0);
    TREEDOC_SetDouble(crest, "h", h);
    TREEDOC_SetString(crest, "bez", "Anprall");
    // The load cases' actions: 1 permanent, 2 variable, 3 accidental.
    const TD_HANDLE lk = walltest::Find(doc, "input/lastUeberlagerung");
    const TD_HANDLE cases = TREEDOC_AddChildElement(lk, "lastfaelle");
    const TD_HANDLE actions = TREEDOC_AddChildElement(lk, "einwirkungen");
    for (const auto& [lf, group] : {std::pair{1, 0}, {2, 1}, {3, 3}}) {
      const TD_HANDLE c = TREEDOC_AddChildElement(cases, "lastfall");
      TREEDOC_SetInt(c, "lf", lf);
      TREEDOC_SetInt(c, "einw", lf);
      const TD_HANDLE a = TREEDOC_AddChildElement(actions, "einwirkung");
      TREEDOC_SetInt(a, "einw", lf);
      TREEDOC_SetInt(a, "indexGruppe", group);
      TREEDOC_SetInt(a, "indexGruppeHHHH", group);
      TREEDOC_SetInt(a, "indexKategorie", 0);
    }
    const WallInput in = ReadWallInput(doc);
    const WallResult r = Solve(in);
    TREEDOC_CloseDoc(doc);
    const std::string what = "H = " + Fixed(h, 0) + " kN/m";
    ASSERT_EQ(r.abbruch, 0) << what << ": " << r.message;
    const DesignCase& largest = r.LargestAnchor();
    ASSERT_EQ(largest.loadCase, 3) << what << ": the accidental combination pulls hardest";
    double best = 0.0;
    int at = 0;
    for (const DesignCase& c : r.cases) {
      const double u = std::fabs(c.anchorPerAnchor) * c.gammaRe / 900.0;
      if (u > best) best = u, at = c.number;
    }
    const CheckRecord* pull = Named(r, "Herausziehen des Ankers");
    ASSERT_NE(pull, nullptr) << what;
    walltest::ExpectRel(pull->utilisation, best, 1e-9, what + ": pull-out");
    EXPECT_EQ(pull->combination, at) << what;
    if (h == 35.0) {
      EXPECT_NE(at, largest.number) << what << ": a persistent combination uses the plate more";
      EXPECT_GT(pull->utilisation, std::fabs(largest.anchorPerAnchor) * largest.gammaRe / 900.0 * (1.0 + 1e-6)) << what;
    }
    // The report names the combination beside the check.
    const std::string report = BuildReport(in, &r, "");
    EXPECT_NE(report.find(RtfEscape("Herausziehen des Ankers: Ausnutzung " +
                                    pile::UtilisationNumber(pull->utilisation, kUtilisationDecimals) + " – erfüllt (Lastkombination " +
                                    std::to_string(at) + ")")),
              std::string::npos)
        << what;
  }
}

// The example strutted (strut at 2.8 m), fully fixed, checked with 2.2 m:
// the largest moment of all combinations is printed with its combination
// and the governing one's beside it, as the steel check takes it, and the
// table of combinations lists every combination whose value the report
// prints.
TEST(Forces, TheLargestOfAllCombinationsArePrintedWithTheirCombination) {
  const TD_HANDLE doc = Example();
  const TD_HANDLE geom = walltest::Find(doc, "input/geom");
  TREEDOC_SetInt(geom, "anker", 0);
  TREEDOC_SetDouble(geom, "tiefe_anker", 2.8);
  TREEDOC_SetDouble(geom, "einbindetiefe", 2.2);
  TREEDOC_SetInt(walltest::Find(doc, "input/steu"), "system", 3);
  TREEDOC_SetInt(walltest::Find(doc, "input/steu"), "berart", 1);
  // The profile's and the steel's values, as the module writes them.
  for (const auto& [where, values] : {std::pair<const char*, std::vector<std::pair<const char*, const char*>>>{
                                          "input/mate/profil", {{"Wy", "2530"}, {"A", "199"}, {"g", "156"}, {"Iy", "75900"}}},
                                      {"input/mate/baustahl", {{"fyk", "355"}, {"gammaM", "1.1"}, {"E", "210000"}}}}) {
    TD_HANDLE sel = walltest::Find(doc, where);
    if (!sel) sel = TREEDOC_AddChildElement(walltest::Find(doc, "input/mate"), std::string(where).substr(11).c_str());
    const TD_HANDLE obj = TREEDOC_AddChildElement(sel, "objekt");
    for (const auto& [k, v] : values) {
      const TD_HANDLE e = TREEDOC_AddChildElement(obj, "Eigenschaft");
      TREEDOC_SetString(e, "Kurzname", k);
      TREEDOC_SetString(e, "Wert01", v);
    }
  }
  const WallInput in = ReadWallInput(doc);
  const WallResult r = Solve(in);
  ASSERT_EQ(r.abbruch, 0) << r.message;
  ASSERT_GT(r.cases.size(), 1u);
  const Envelope& e = r.envelope;
  ASSERT_TRUE(e.done);
  for (const DesignCase& c : r.cases) {
    EXPECT_LE(c.beam.maxMoment.value, e.maxMoment.value + 1e-9);
    EXPECT_GE(c.beam.minMoment.value, e.minMoment.value - 1e-9);
    EXPECT_LE(c.beam.maxShear.value, e.maxShear.value + 1e-9);
    EXPECT_GE(c.beam.minShear.value, e.minShear.value - 1e-9);
  }
  // The steel check's moment is the envelope's of its sign.
  const double steel = std::fabs(r.profile.moment);
  EXPECT_NEAR(steel, std::max(std::fabs(e.maxMoment.value), std::fabs(e.minMoment.value)), 1e-6 * steel);
  // Some value of the envelope is another combination's than the
  // governing one: the report names both.
  const EnvelopeValue& m = std::fabs(e.maxMoment.value) > std::fabs(e.minMoment.value) ? e.maxMoment : e.minMoment;
  const std::string text = BuildReport(in, &r, "");
  bool other = false;
  for (const EnvelopeValue* v : {&e.maxMoment, &e.minMoment, &e.maxShear, &e.minShear}) other = other || v->index != r.governing;
  EXPECT_TRUE(other);
  EXPECT_NE(text.find(RtfEscape("(maßgebende " + std::to_string(r.Governing().number))), std::string::npos);
  // The table of the combinations the report prints: every one it names.
  const std::vector<size_t> printed = PrintedCases(r);
  for (size_t i : printed) {
    const std::string row = "\\ql " + std::to_string(r.cases[i].number) + (i == r.governing ? " *" : "") + "\\cell";
    EXPECT_NE(text.find(row), std::string::npos) << "LK " << r.cases[i].number;
  }
  EXPECT_NE(std::find(printed.begin(), printed.end(), m.index), printed.end());
  // The stored envelope, which `pilehost calc` prints.
  WriteResult(doc, r);
  const TD_HANDLE group = TREEDOC_FindFirstChild(walltest::Find(doc, "result"), TREEDOC_MakeValidElementName(kEnvelopeGroup));
  ASSERT_NE(group, 0u);
  int records = 0;
  for (TD_HANDLE k = TREEDOC_GetFirstChild(group); k; k = TREEDOC_GetNextChild(k)) ++records;
  EXPECT_EQ(records, 4);
  TREEDOC_CloseDoc(doc);
}
