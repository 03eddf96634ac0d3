// Earth pressure coefficients of a vertical wall behind horizontal ground
// (Coulomb, plane slip surfaces). Angles in degrees; the coefficients are
// the horizontal components.
#pragma once

namespace pile::solver {

// Active coefficient Kah for friction angle phi and wall friction delta
// (positive: the soil sinks along the wall); -phi <= delta <= phi.
double ActiveCoefficient(double phi, double delta);

// Passive coefficient Kph. delta is signed as the soil-layer input gives it:
// negative when the soil in front rises along the wall, which raises the
// resistance. Callers limit delta with LimitPassiveFriction first.
double PassiveCoefficient(double phi, double delta);

// Plane slip surfaces overestimate the resistance for strongly negative
// wall friction, so it is taken no lower than -phi/2.
double LimitPassiveFriction(double phi, double delta);

// Cohesion terms: the active ordinate falls by c * 2 sqrt(Kah), the passive
// one rises by c * 2 sqrt(Kph).
double CohesionCoefficient(double k);

// Angle of the active slip surface against the horizontal (the wedge
// that gives Kah), used to spread strip and line loads over the wall.
// Where no wedge inside the soil is critical (delta = -phi) it is the
// angle without wall friction, 45° + phi/2.
double ActiveSlipAngle(double phi, double delta);

// Horizontal earth pressure force per unit of vertical load placed on the
// active wedge of a slip surface at angle theta (Kah = this / tan(theta)
// at the critical angle).
double WedgeLoadFactor(double phi, double delta, double theta);

}  // namespace pile::solver
