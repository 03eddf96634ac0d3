// Bounded areas in a plane, and the simple polygon area (straight edges,
// validated and oriented counter-clockwise on every change).
#pragma once
#include <vector>

#include "geometry/SBEbene.h"

class CSBFlaeche : public CSBEbene {
 public:
  CSBFlaeche();
  CSBFlaeche(const CSBFlaeche& other);
  ~CSBFlaeche() override = default;
  CSBFlaeche& operator=(const CSBFlaeche& other) = default;

  using CSBEbene::IntersectLine;
  virtual int IsEmpty() const;
  virtual int IsOnBoundary(const CSBPunkt& point, double* param, int onArcOnly) const;
  // Returns the number of points.
  virtual int IntersectLine(const CSBGerade& line, std::vector<CSBPunkt>& points) const;
  virtual int Contains(const CSBPunkt& point) const;
  virtual CSBPunkt GetCenter() const;
};

class CSBVieleck : public CSBFlaeche {
 public:
  CSBVieleck();
  CSBVieleck(const CSBVieleck& other);
  CSBVieleck(const CSBEbene& plane, const std::vector<CSBDPunkt>& points);
  CSBVieleck(const CSBEbene& plane, const std::vector<CSBPunkt>& points);
  // u and v are taken as plane coordinates as they are.
  CSBVieleck(const CSBEbene& plane, const double u[], const double v[], int n);
  CSBVieleck(const CSBEbene& plane, const CSBPunkt points[], int n);
  ~CSBVieleck() override = default;

  // Global points are carried into the plane; their distance from it and
  // a vertex's bulge are dropped.
  int Set(const CSBEbene& plane, const std::vector<CSBDPunkt>& points);
  int Set(const CSBEbene& plane, const std::vector<CSBPunkt>& points);
  int Set(const CSBEbene& plane, const double u[], const double v[], int n);
  int Set(const CSBEbene& plane, const CSBPunkt points[], int n);
  void Assign(const CSBVieleck& other);
  CSBVieleck& operator=(const CSBVieleck& other);

  // Removes repeated vertices, refuses crossing or overlapping edges and a
  // zero area, turns the order counter-clockwise; returns the valid flag.
  int Validate();
  int IsValid() const { return m_nValid; }
  int GetVertexCount() const { return static_cast<int>(m_Coords.size() / 2); }
  double GetArea() const;
  // Vertex i as a global point; an index outside 0..n-1 gives vertex 0.
  CSBPunkt GetVertex(int i) const;
  // Vertex i in plane coordinates (u, v, 0).
  CSBPunkt GetVertexLocal(int i) const;

  using CSBFlaeche::IntersectLine;
  int IsEmpty() const override;
  int IsOnBoundary(const CSBPunkt& point, double* param, int onArcOnly) const override;
  int IntersectLine(const CSBGerade& line, std::vector<CSBPunkt>& points) const override;
  int Contains(const CSBPunkt& point) const override;
  CSBPunkt GetCenter() const override;
  // Point in polygon in plane coordinates; boundary points belong to it.
  virtual int ContainsLocal(double u, double v) const;

 private:
  int Index(int i) const;

  int m_nValid = 0;
  std::vector<double> m_Coords;  // u0, v0, u1, v1, ...
};
