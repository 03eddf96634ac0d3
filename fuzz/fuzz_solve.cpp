// libFuzzer target: a wall built from the bytes (layers, loads, options,
// every system, design and check), solved and its report's diagrams drawn.
// Nothing may crash or hang; a run refuses with a message or gives finite
// values in equilibrium, and every diagram stays on its page.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/solver/DiagramScenes.h"
#include "platform/solver/ResultWriter.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

namespace {

// Hands out the input from front to back. Once it is used up each read gives 0, so Num and Int
// return their lower bound and a short input still builds a whole wall.
class Bytes {
 public:
  Bytes(const uint8_t* d, size_t n) : d_(d), n_(n) {}
  uint8_t Byte() { return i_ < n_ ? d_[i_++] : 0; }
  // A number in [lo, hi], now and then a special value.
  double Num(double lo, double hi) {
    const uint8_t k = Byte();
    // The two special values ignore lo and hi, so they can lie outside the range, and they use up
    // one byte instead of two.
    if (k == 255) return 0.0;
    if (k == 254) return -1.0;
    // Two bytes form a 16-bit fraction of the range: 128 then 0 gives 32768 / 65535, so Num(0,
    // 100) returns about 50.001. As the first byte is at most 253 here, the fraction ends near
    // 0.992.
    const double u = ((static_cast<unsigned>(k) << 8) | Byte()) / 65535.0;
    return lo + (hi - lo) * u;
  }
  // Both ends are included: Int(0, 2) turns byte 7 into 1. hi must not be below lo, or the divisor
  // can become zero.
  int Int(int lo, int hi) { return lo + Byte() % (hi - lo + 1); }

 private:
  const uint8_t* d_;
  size_t n_, i_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace pile::solver;
  // All fields draw from this one reader, so the order of the reads below is the input format.
  // Adding, removing or moving a read changes what every later byte means for saved inputs.
  Bytes b(data, size);
  WallInput in;
  in.hasInput = true;
  in.moduleName = b.Int(0, 2) == 2 ? "G3" : "G2";
  in.system = b.Int(0, 3);
  in.berart = b.Int(0, 1);
  in.lastfall = b.Int(0, 1);
  in.bLastfall3 = b.Int(0, 1);
  in.nwstand = b.Int(0, 2);
  in.erhstand = b.Num(0, 100);
  in.nwwand = b.Int(0, 2);
  in.erhwand = b.Num(0, 99);
  in.kumlag = b.Int(0, 1);
  in.druckNach = b.Int(0, 1);
  in.druckBau = b.Int(0, 1);
  in.mitverd = b.Int(0, 1);
  in.eg = b.Num(0, 50);
  in.wandHw = b.Num(0, 20);
  in.wandNeigung = b.Num(-20, 20);
  in.gelaNeigung = b.Num(-30, 30);
  in.einspannung = b.Num(0, 100);
  in.einbindetiefe = b.Num(0, 20);
  in.rundung = b.Num(0, 50);
  in.ersatzNeigung = b.Num(-30, 30);
  in.mitberme = b.Int(0, 1);
  in.bermeAbstand = b.Num(0, 10);
  in.bermeDicke = b.Num(0, 4);
  in.bermeNeigung = b.Num(0, 60);
  in.bermeGamma = b.Num(0, 22);
  in.anker = b.Int(0, 1);
  in.tiefeAnker = b.Num(0, 10);
  in.ankerNeigung = b.Num(-10, 60);
  in.ankerLaenge = b.Num(0, 30);
  in.ankerAbstand = b.Num(0, 4);
  in.etaP = b.Num(0, 1.2);
  in.tgh = b.Num(-1, 25);
  in.tgv = b.Num(-1, 25);
  // The comma operator fixes the order of these reads from left to right.
  in.gep[0] = b.Num(0, 2), in.gep[1] = b.Num(0, 2), in.gep[2] = b.Num(0, 2);
  in.inGrad = 1;
  in.anchor.typ = b.Int(0, 1);
  in.anchor.lv = b.Num(0, 10), in.anchor.dvk = b.Num(0, 30), in.anchor.qsk = b.Num(0, 500);
  in.anchor.asMin = b.Num(0, 30), in.anchor.ft01k = b.Num(0, 1000), in.anchor.gammaM = b.Num(0, 1.5);
  in.anchor.plateH = b.Num(0, 3);
  const int layers = b.Int(0, 6);
  for (int i = 0; i < layers; ++i) {
    LayerInput l;
    l.sd = b.Num(-1, 8);
    l.gamma = b.Num(0, 24);
    l.gammaFeucht = b.Num(0, 25);
    l.phi = b.Num(0, 55);
    l.coh = b.Num(0, 60);
    // Drawn as a factor of phi, so its size never exceeds that of phi: 0.5 with a phi of 30 gives
    // 15.
    l.deltaA = b.Num(-1, 1) * l.phi;
    l.deltaP = b.Num(-1, 1) * l.phi;
    l.delta = l.deltaA, l.deltp = l.deltaP;
    in.layers.push_back(l);
  }
  const int loads = b.Int(0, 6);
  for (int i = 0; i < loads; ++i) {
    LoadInput l;
    // The load case lf covers 0 to 4, the same numbers the combination data below assigns to
    // actions.
    l.art = b.Int(0, 4);
    l.lf = b.Int(0, 4);
    l.v = b.Num(-5, 80);
    l.h = b.Num(-40, 40);
    l.m = b.Num(-40, 40);
    l.x = b.Num(-1, 8);
    l.y = b.Num(-1, 8);
    l.b = b.Num(-1, 6);
    l.stelle = b.Int(0, 1);
    in.loads.push_back(l);
  }
  // Now and then load-combination data that give the load cases actions:
  // the generator forms the combinations.
  if (b.Int(0, 3) == 0) {
    CombinationDataInput& d = in.combination;
    d.present = true;
    d.gammaInfCheck = b.Int(0, 1) == 1;
    d.gInfFactor = b.Int(0, 3) == 0 ? 1.111111111111111 : 1.0;
    const int actions = b.Int(1, 5);
    for (int i = 1; i <= actions; ++i) d.actions.push_back({i, b.Int(-1, 5), b.Int(-1, 18), 0});
    for (int lf = 0; lf <= 4; ++lf) {
      // Actions are numbered from 1, so both ends of this range name none: with 3 actions, 0 and 4
      // match no entry.
      const int einw = b.Int(0, actions + 1);
      // The list and the map get the same pair, so the two views of a load case agree.
      d.loadCases.emplace_back(lf, einw);
      d.actionOfLoadCase.insert_or_assign(lf, einw);
    }
  }
  const WallResult r = Solve(in);
  // A refusal ends the run here, since its values are not held to the checks below; it only has to
  // say why.
  if (r.abbruch != 0) {
    if (r.message.empty()) std::abort();
    return 0;
  }
  for (const DesignCase& c : r.cases) {
    for (double v : {c.tCal, c.deltaT, c.mu, c.anchorH, c.equivalentForce, c.beam.maxMoment.value, c.beam.minMoment.value})
      if (!std::isfinite(v)) std::abort();
    // The shear closes at the toe.
    const double scale = 1.0 + std::fabs(c.earthForce) + std::fabs(c.waterForce) + std::fabs(c.loadForce) +
                         std::fabs(c.passiveForce) + std::fabs(c.anchorH) + std::fabs(c.equivalentForce);
    // The tolerance grows with the forces, and the 1.0 in scale keeps it above zero when they
    // vanish. Forces adding up to 999 allow a remainder of 0.001.
    if (std::fabs(c.beam.Shear(c.toe, true)) > 1e-6 * scale) std::abort();
  }
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  WriteResult(doc, r, true);
  TREEDOC_CloseDoc(doc);
  // Each scene is given a pointer to this object, which as a static outlives them all.
  static const pile::plot::FixedPitchMeasure measure;
  for (Diagram d : {Diagram::System, Diagram::EarthPressure, Diagram::Forces, Diagram::Moment, Diagram::Shear,
                    Diagram::Rotation, Diagram::SlipJoint}) {
    pile::plot::Scene2D scene(&measure);
    const double height = DrawDiagram(d, in, r, scene);
    // Written as a negation so that a NaN height fails too; height < 0.0 would let it pass.
    if (!(height >= 0.0) || height > 2000.0 || scene.RefusedCount() != 0) std::abort();
    const pile::plot::Box all = scene.WorldExtents();
    // A height of 0 or an empty box leaves nothing to compare with the page. The 1e-6 absorbs
    // rounding at its edges.
    if (height > 0.0 && !all.empty &&
        (all.x1 < -1e-6 || all.y1 < -1e-6 || all.x2 > kDiagramWidthMm + 1e-6 || all.y2 > height + 1e-6))
      std::abort();
  }
  return 0;
}
