// Wall position documents for the tests, built directly in the document
// store the way the module writes them.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "TREEDOC.h"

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

// The hand case: homogeneous sand, no groundwater, no wall friction,
// excavation 5 m, load case 1 only.
struct Wall {
  std::string module = "G1", posDesc = "Baugrube Nord, Achse A";
  int berart = 0, system = 0, lastfall = 0, bLastfall3 = 0;
  int nwstand = 0, nwwand = 0, kumlag = 1, druckBau = 0, mitverd = 0;
  double erhstand = 0, erhwand = 0;
  double hw = 5, wandNeigung = 0, gelaNeigung = 0, rundung = 0;
  int mitberme = 0, anker = 1;
  double ta = 1, ankerNeigung = 0, ankerAbstand = 0, eta = 1, tgv = 0, tgh = 0;
  int inGrad = 1;
  std::vector<Layer> layers = {Layer{}};
  std::vector<Load> loads;
  double gep[3] = {1.4, 1.3, 1.2};
  // Load-combination factors written when > 0.
  double lkGammaG = 0, lkGammaQ = 0;
};

// A new document holding the wall; `path` names its file ("" for none).
TD_HANDLE BuildDoc(const Wall& w, const std::string& path = "");

// The element at a path of names below the root ("input/geom"), 0 when missing.
TD_HANDLE Find(TD_HANDLE doc, const std::string& path);

std::string FingerprintOf(TD_HANDLE element);

}  // namespace walltest
