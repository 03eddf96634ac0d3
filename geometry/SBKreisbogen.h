// Circles and circular arcs in a plane, which are also the disk they bound.
#pragma once
#include <vector>

#include "geometry/SBFlaeche.h"

class CSBKreisbogen : public CSBFlaeche {
 public:
  // The empty arc: null plane, radius 0, start 0, full sweep.
  CSBKreisbogen();
  CSBKreisbogen(const CSBKreisbogen& other);
  CSBKreisbogen(const CSBEbene& plane, double r, double start, double sweep);
  CSBKreisbogen(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3, double r, double start,
                double sweep);
  // The arc from a through b to c.
  CSBKreisbogen(const CSBEbene& plane, const CSBPunkt& a, const CSBPunkt& b, const CSBPunkt& c);
  ~CSBKreisbogen() override = default;

  virtual void SetFrom(const CSBKreisbogen& other);
  virtual void Set(const CSBEbene& plane, double r, double start, double sweep);
  virtual void Set(const CSBPunkt& p1, const CSBPunkt& p2, const CSBPunkt& p3, double r, double start,
                   double sweep);
  // r = |r|; start and sweep normalised; a zero or whole-turn sweep is the full circle.
  virtual void SetArc(double r, double start, double sweep);
  CSBKreisbogen& operator=(const CSBKreisbogen& other);

  double GetRadius() const { return m_dRadius; }
  double GetStartAngle() const { return m_dStart; }
  double GetSweep() const { return m_dSweep; }

  using CSBFlaeche::IntersectLine;
  int IsEmpty() const override;
  // angle: the point's angle from the start, counter-clockwise.
  int IsOnBoundary(const CSBPunkt& point, double* angle, int onArcOnly) const override;
  int IntersectLine(const CSBGerade& line, std::vector<CSBPunkt>& points) const override;
  int Contains(const CSBPunkt& point) const override;
  CSBPunkt GetCenter() const override;

  bool IsFullCircle() const;
  CSBPunkt GetPointAt(double phi) const;
  CSBPunkt GetStartPoint() const;
  int GetChords(std::vector<CSBGerade>& chords, int n) const;
  // Appends the points from the start to the end; returns how many.
  int GetPoints(std::vector<CSBPunkt>& points, int n) const;
  int IntersectLinePoints(const CSBGerade& line, CSBPunkt pts[2]) const;
  int IntersectCircle(const CSBKreisbogen& other, CSBPunkt pts[2]) const;
  int PickIntersection(CSBPunkt pts[2], int count, int nearStart, CSBPunkt& out) const;
  int GetIntersectionWithLine(const CSBGerade& line, int nearStart, CSBPunkt& out) const;
  int GetIntersectionWithArc(const CSBKreisbogen& other, int nearStart, CSBPunkt& out) const;
  int GetExtension(const CSBGerade& seg, int forward, CSBGerade& out) const;
  int GetTangent(double phi, double len, CSBGerade& out) const;
  int GetAngleOf(const CSBPunkt& p, double* angle, double* dist) const;
  int GetNearestPoint(const CSBPunkt& p, CSBPunkt& q, double* dist) const;
  int IsInSecondHalf(const CSBPunkt& p, int* result) const;
  bool IsNearerToEnd(const CSBPunkt& p) const;
  using CSBEbene::GetDistance;
  // side: 0 inside or on the circle, 2 outside.
  int GetDistance(const CSBPunkt& p, double* d, int* side) const;
  int GetChordAngle(double c, double* angle) const;
  int SetThroughPoints(const CSBEbene& plane, const CSBPunkt& a, const CSBPunkt& b, const CSBPunkt& c);

 protected:
  bool ReadFrom(pile::geo::Source& src) override;
  void AppendTo(std::string& bytes) const override;

 private:
  double m_dRadius = 0.0;
  double m_dStart = 0.0;
  double m_dSweep = 0.0;
};
