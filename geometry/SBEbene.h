// Planes with their oblique and orthonormal coordinates, and the global
// geometry constants (origin, null line, null plane, coordinate planes).
#pragma once
#include <vector>

#include "geometry/SBGerade.h"
#include "geometry/SBMatrix.h"
#include "geometry/SBPunkt.h"

class CSBEbene : public CSBGeoObjekt {
 public:
  CSBEbene();  // the null plane, degenerate
  CSBEbene(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3);
  CSBEbene(const CSBPunkt& origin, const CSBVektor& u, const CSBVektor& v);
  // Axis plane: 0 XY, 1 ZX, every other code YZ.
  CSBEbene(int code, const CSBPunkt& point);
  CSBEbene(const CSBEbene& other);
  ~CSBEbene() override = default;

  int SetFromPoints(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3);
  int SetAxes(const CSBPunkt& origin, const CSBVektor& u, const CSBVektor& v);
  int SetAxisPlane(int code, const CSBPunkt& point);
  void Assign(const CSBEbene& other);
  CSBEbene& operator=(const CSBEbene& other);
  int UpdateMatrices();

  bool IsDegenerate() const;
  const CSBVektor& GetOrigin() const { return m_O; }
  const CSBVektor& GetAxisU() const { return m_U; }
  const CSBVektor& GetAxisV() const { return m_V; }

  CSBPunkt GetPoint(double u, double v) const;
  // Oblique coordinates: p = O + u·U + v·V; 0 when p is not in the plane.
  int GetParams(const CSBPunkt& p, double* u, double* v) const;
  int ToGlobal(const CSBPunkt& local, CSBPunkt& global) const;
  int ToGlobal(CSBPunkt& p) const;
  int ToLocal(const CSBPunkt& global, CSBPunkt& local) const;
  int ToLocal(CSBPunkt& p) const;
  int GetDistance(const CSBPunkt& p, double* d) const;
  int IntersectLine(const CSBGerade& line, CSBPunkt& x) const;
  int GetDistanceToLine(const CSBGerade& line, double* d) const;
  int GetAngleToLine(const CSBGerade& line, double* angle) const;
  int GetAngleTo(const CSBEbene& other, double* angle) const;
  int GetEdges(std::vector<CSBGerade>& edges) const;
  int ProjectLine(const CSBGerade& seg, CSBGerade& out) const;
  int ProjectLines(std::vector<CSBGerade>& lines) const;
  int GetPerpendicular(const CSBPunkt& p, CSBGerade& out) const;
  int GetNormalLine(double u, double v, CSBGerade& out) const;
  // True when the segment p1..p2 does not reach the plane; a segment that
  // runs parallel to the plane, or whose points coincide, is outside.
  bool IsSegmentOutside(const CSBPunkt& p1, const CSBPunkt& p2) const;
  int IntersectPlane(const CSBEbene& other, CSBGerade& out) const;
  int GetIntersectionDirection(const CSBEbene& other, CSBGerade& out) const;
  int Rotate(double ax, double ay, double az);
  int Scale(double sx, double sy, double sz);
  int Translate(double tx, double ty, double tz);
  int Translate(const CSBPunkt& t);
  int Transform(const CSBMatrix& m);

 protected:
  bool ReadFrom(pile::geo::Source& src) override;
  void AppendTo(std::string& bytes) const override;
  // A direction in plane coordinates carried to a global direction: the
  // plane's rotation without its origin.
  CSBVektor DirectionToGlobal(const CSBPunkt& local) const;

  CSBVektor m_O;
  CSBVektor m_U;
  CSBVektor m_V;
  CSBMatrix m_G;  // plane coordinates to global
  CSBMatrix m_L;  // global to plane coordinates
};

namespace pile::geo {

// The global constants, each built on first use, so that they are ready
// for any other global's constructor whatever the link order, and never
// destroyed before the last user.
const CSBPunkt& Origin();
const CSBGerade& NullLine();
const CSBEbene& NullPlane();
const CSBEbene& PlaneXY();
const CSBEbene& PlaneYZ();
const CSBEbene& PlaneZX();

}  // namespace pile::geo

// The names the rest of the system uses. Accessors, not variables: a global
// reference would still be unbound while another unit's global constructor
// runs ahead of it.
inline const CSBPunkt& g_Origin() { return pile::geo::Origin(); }
inline const CSBGerade& g_NullLine() { return pile::geo::NullLine(); }
inline const CSBEbene& g_NullPlane() { return pile::geo::NullPlane(); }
inline const CSBEbene& g_PlaneXY() { return pile::geo::PlaneXY(); }
inline const CSBEbene& g_PlaneYZ() { return pile::geo::PlaneYZ(); }
inline const CSBEbene& g_PlaneZX() { return pile::geo::PlaneZX(); }
