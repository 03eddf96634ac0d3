// The ground around the wall: the soil layers with their coefficients, the
// water levels, the ground surface behind the wall (inclined, with a berm)
// and exact weights of soil bodies bounded by straight lines.
//
// Coordinates: depth z downwards from the wall head, x horizontal from the
// wall head into the retained soil. Layers are horizontal and are given by
// their depths at the wall.
#pragma once
#include <limits>
#include <string>
#include <vector>

#include "platform/solver/EarthPressure.h"
#include "platform/solver/WallInput.h"

namespace pile::solver {

constexpr double kWaterUnitWeight = 10.0;  // kN/m³
constexpr double kNoWater = std::numeric_limits<double>::infinity();
// The EAB minimum earth pressure of cohesive layers: the ordinate of a
// cohesionless soil with this friction angle.
constexpr double kMinimumPressurePhi = 40.0;

// A soil layer as computed: its depth range at the wall (the last one
// reaches down to the end of the model) and its coefficients.
struct SoilLayer {
  size_t inputIndex = 0;  // index in WallInput::layers
  double top = 0, bottom = 0;
  double gamma = 0, gammaWet = 0, phi = 0, coh = 0;
  double deltaA = 0, deltaP = 0;  // deltaP as used (limited)
  ActiveCoefficients ka;          // behind the wall (alpha, beta)
  ActiveCoefficients kaMin;       // phi 40°, c 0 (used when coh > 0)
  ActiveCoefficients kaAnchorWall;  // vertical, delta 0 (the deep slip joint's anchor wall)
  double k0 = 0;                  // at rest behind the wall
  double kph = 0, kpch = 0;       // resistance in front (horizontal ground, wall as the front soil sees it)
  double k0p = 0;                 // at rest in front
};

// A depth range of constant effective unit weight on one side of the wall.
struct Stratum {
  double z0 = 0, z1 = 0;
  size_t layer = 0;     // index into Ground::layers
  double gammaEff = 0;  // gamma above the water, gamma_feucht - gamma_w below
};

struct Point {
  double x = 0, z = 0;
};

class Ground {
 public:
  // Builds the model down to zMax. The input must have passed CheckInput.
  static Ground Build(const WallInput& in, double zMax);

  std::vector<SoilLayer> layers;
  std::vector<Stratum> behind, front;  // behind from hG, in front from h
  double hG = 0;                       // ground behind the wall at the wall (below air layers)
  double h = 0;                        // excavation bottom
  double alpha = 0, beta = 0;          // wall and ground inclination, degrees
  double waterBehind = kNoWater, waterFront = kNoWater;  // depths of the water levels
  double zMax = 0;

  // The berm on the ground behind the wall.
  bool hasBerm = false;
  double bermGamma = 0;
  // The ground surface from the wall outwards: vertices, then the surface
  // continues from the last one with the ground inclination.
  std::vector<Point> surface;

  const SoilLayer& LayerAt(double z) const;  // the layer below z at a boundary
  // Effective vertical stress of the soil at depth z (no loads).
  double SigmaBehind(double z) const;
  double SigmaFront(double z) const;
  // Net water pressure towards the excavation: behind minus in front.
  double NetWater(double z) const;
  double WaterBehind(double z) const;
  double WaterFront(double z) const;

  // Depth of the surface at x (x >= the wall's ground point), and of the
  // ground line without the berm.
  double SurfaceDepth(double x) const;
  double GroundLineDepth(double x) const;
  // Where the line from p rising at theta (degrees, to the horizontal)
  // leaves the ground: the first crossing with the surface.
  Point SurfaceExit(Point p, double theta) const;

  // Effective vertical stress in the vertical through x at depth z: the
  // soil and berm above it up to the surface.
  double Overburden(double x, double z) const;
  // Weight of the soil (and berm) inside a simple polygon, exact for the
  // horizontal layers, the water level and the berm.
  double Weight(const std::vector<Point>& polygon) const;

  // The wall's back face at depth z.
  double WallX(double z) const;

 private:
  // Running integrals of the effective unit weight behind the wall over
  // depth: G(z) from hG, and the integral of G.
  double G(double z) const;
  double H(double z) const;
  double EdgeIntegral(Point a, Point b) const;  // integral of G(z(x)) dx along a straight edge
  std::vector<double> bandZ_, bandGamma_, bandG_, bandH_;
  double tanAlpha_ = 0, tanBeta_ = 0;  // of the wall and the ground, asked for by every trial wedge
};

// Polygon helpers for the weights.
double PolygonArea(const std::vector<Point>& polygon);  // signed, x right and z down
// The part of a polygon where a x + b z + c >= 0.
std::vector<Point> ClipPolygon(const std::vector<Point>& polygon, double a, double b, double c);

// The active earth pressure behind the wall by plane trial wedges over the
// broken surface (berm): the largest wedge force E(z) over the slip angle,
// and its ordinate dE/dz. `corner` is the surface vertex the critical plane
// runs through (0: none); a load or cohesion can hold it there over a range
// of depths, and the ordinate then follows the plane turning about it.
struct TrialWedgeResult {
  double force = 0, ordinate = 0, theta = 0;
  size_t corner = 0;
};
// `soil` gives phi, delta_a and c on the whole slip surface. `side` +1
// takes the derivative below z, -1 above it (the layer's side). At the
// ground (z = hG) the ordinate is the limit of those below.
TrialWedgeResult TrialWedge(const Ground& g, double z, const SoilLayer& soil, double areaLoad, int side = 1,
                            int trialAngles = 120);

}  // namespace pile::solver
