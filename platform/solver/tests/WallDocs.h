// Wall position documents for the tests, built directly in the document
// store the way the module writes them.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/docstore/TREEDOC.h"

namespace walltest {

struct Layer {
  Layer(double sd_ = 20, double gamma_ = 18, double phi_ = 30, double coh_ = 0, double delta_ = 0,
        double deltp_ = 0, int deltaIdx_ = 4, int deltpIdx_ = 4, std::string bez_ = "Sand")
      : sd(sd_), gamma(gamma_), phi(phi_), coh(coh_), delta(delta_), deltp(deltp_), deltaIdx(deltaIdx_),
        deltpIdx(deltpIdx_), bez(std::move(bez_)) {}
  double sd, gamma, phi, coh;
  double delta, deltp;       // degrees, used with in_grad 1
  int deltaIdx, deltpIdx;    // fractions, used with in_grad 0
  std::string bez;
  double gammaWet = -1;      // "gamma_feucht"; below 0: gamma + 2
};

struct Load {
  Load(int art_ = 1, int lf_ = 1, double v_ = 0, double h_ = 0, double m_ = 0, double x_ = 0, double y_ = 0,
       double b_ = 0, int stelle_ = 0, std::string bez_ = "")
      : art(art_), lf(lf_), v(v_), h(h_), m(m_), x(x_), y(y_), b(b_), stelle(stelle_), bez(std::move(bez_)) {}
  int art, lf;
  double v, h, m, x, y, b;
  int stelle;
  std::string bez;
};

// Load-combination data ("lastUeberlagerung"), written when `present`.
struct CombinationData {
  bool present = false;
  double gammaG[3] = {0, 0, 0}, gammaQ[3] = {0, 0, 0}, gammaE0G[3] = {0, 0, 0};
  std::vector<std::pair<int, int>> loadCases;  // lf, einw
  struct Action {
    int einw, group, alternative;
    int category = 0;
  };
  std::vector<Action> actions;
  int modus = 3;
  int gammaInfCheck = -1;    // "nachweisMitGammaInf"; below 0: not written
  double gInfFactor = 0.0;  // "GInfFactor"; 0: not written
  // Every factor of every situation set to f (and gep to g by the caller).
  void AllFactors(double f) {
    present = true;
    for (int i = 0; i < 3; ++i) gammaG[i] = gammaQ[i] = gammaE0G[i] = f;
  }
};

struct Anchor {
  int typ = 0;
  double lv = 0, dvk = 0, da = 0, di = 0, asMin = 0, ft01k = 0, gammaM = 0, gammaM0 = 0, gammaMb = 0;
  double plateB = 0, plateH = 0, aShaft = 0, aCore = 0, fyk = 0, fuak = 0, qsk = 0, kt = 0;
};

// The hand case: homogeneous sand, no groundwater, no wall friction,
// excavation 5 m, load case 1 only.
struct Wall {
  std::string module = "G1", posDesc = "Baugrube Nord, Achse A";
  int berart = 0, system = 0, lastfall = 0, bLastfall3 = 0;
  int nwstand = 0, nwwand = 0, kumlag = 1, druckNach = 0, druckBau = 0, mitverd = 0;
  double erhstand = 0, erhwand = 0, eg = 0;
  double hw = 5, wandNeigung = 0, gelaNeigung = 0, rundung = 0, einbindetiefe = 0, einspannung = 0, ersatzNeigung = 0;
  int mitberme = 0, anker = 1;
  double bermeAbstand = 0, bermeDicke = 0, bermeNeigung = 0, bermeGamma = 0;
  double ta = 1, ankerNeigung = 0, ankerLaenge = 0, ankerAbstand = 0, eta = 1, tgv = 0, tgh = 0;
  int inGrad = 1;
  std::vector<Layer> layers = {Layer{}};
  std::vector<Load> loads;
  double gep[3] = {1.4, 1.3, 1.2};
  CombinationData lk;
  // Material objects below "mate" ("Kurzname" -> "Wert01"); none when empty.
  std::string profileName;
  std::map<std::string, std::string> profile, steel;
  Anchor anchor;
  // Report switches ("ausg"); no element when empty.
  std::map<std::string, int> output;
};

// Four layers: fill, loam with cohesion, gravel, clay with cohesion; wall
// friction, a traffic load (variable), a footing strip and a crane line load
// (with horizontal parts), crest loads at head and anchor.
Wall Layered(int system);

// Layered(1) as variant G3 with a grouted anchor: the anchor checks and the
// deep slip joint.
Wall DeepSlipJoint();

// How often `part` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& part);

// A new document holding the wall; `path` names its file ("" for none).
TD_HANDLE BuildDoc(const Wall& w, const std::string& path = "");

// The element at a path of names below the root ("input/geom"), 0 when missing.
TD_HANDLE Find(TD_HANDLE doc, const std::string& path);

std::string FingerprintOf(TD_HANDLE element);

// The report the libraries wrote for the document, waiting to go beside
// its file when the document is saved; "" when none waits.
std::string WaitingReport(TD_HANDLE doc);

}  // namespace walltest
