// Lines and directed segments: the points B + t·D, the segment for t in 0..1.
#pragma once
#include "geometry/SBPunkt.h"

class CSBEbene;

class CSBGerade : public CSBGeoObjekt {
 public:
  CSBGerade();
  CSBGerade(const CSBPunkt& p1, const CSBPunkt& p2);         // through two points
  CSBGerade(const CSBPunkt& base, const CSBVektor& direction);
  CSBGerade(const CSBGerade& other);
  ~CSBGerade() override = default;

  void Set(const CSBPunkt& p1, const CSBPunkt& p2);
  void Set(const CSBPunkt& base, const CSBVektor& direction);
  void Set(const CSBGerade& other);
  CSBGerade& operator=(const CSBGerade& other);

  CSBPunkt GetBasePoint() const;
  CSBPunkt GetEndPoint() const;
  CSBPunkt GetPoint(double t) const;
  const CSBVektor& GetDirection() const { return m_D; }
  double GetLength(double f) const;
  bool IsDegenerate() const;

  // p on the line (segment != 0: on the segment); t receives p's parameter
  // whenever the direction is usable. t may be null.
  bool Contains(const CSBPunkt& p, double* t, int segment) const;
  bool GetIntersectionParam(const CSBGerade& other, double* t) const;
  bool Intersect(const CSBGerade& other, CSBPunkt& p) const;
  bool IntersectTol(const CSBGerade& other, CSBPunkt& p, double tol) const;
  bool IntersectsSegment(const CSBGerade& other) const;
  bool GetPerpendicular(const CSBPunkt& p, CSBGerade& out) const;
  bool GetFootParam(const CSBPunkt& p, double* t, double* dist) const;
  bool GetFoot(const CSBPunkt& p, CSBPunkt& foot, double* dist) const;
  bool IsNearerToEnd(const CSBPunkt& p, int* result) const;
  bool GetDistance(const CSBGerade& other, double* d) const;
  bool GetDistanceToPoint(const CSBPunkt& p, double* d) const;
  int GetAngle(const CSBGerade& other, double* angle) const;
  bool GetAngleInPlane(double* angle, const CSBEbene& plane) const;
  bool IsParallelInPlane(const CSBGerade& other, const CSBEbene& plane) const;
  bool IsPerpendicularInPlane(const CSBGerade& other, const CSBEbene& plane) const;
  // Parallel at a signed distance, positive to the left of the direction.
  bool GetParallel(CSBGerade& out, double dist, const CSBEbene& plane) const;
  bool GetPerpendicularAt(CSBGerade& out, double t, double len, const CSBEbene& plane) const;
  void Rotate(double t, double angle, const CSBEbene& plane);
  void Reverse();
  CSBGerade GetReversed() const;
  // Meets the coordinate plane of the code: 0 z = 0, 1 y = 0, 2 x = 0.
  bool IntersectAxisPlane(CSBPunkt& p, char code) const;
  bool GetSpan(const CSBGerade& other, CSBGerade* out) const;
  bool GetExtension(const CSBGerade& seg, int forward, CSBGerade& out, int bounded) const;

 protected:
  bool ReadFrom(pile::geo::Source& src) override;
  void AppendTo(std::string& bytes) const override;

  CSBVektor m_B;  // base point
  CSBVektor m_D;  // direction
};
