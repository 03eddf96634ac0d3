// Points, vectors and polygon vertices of the geometry library.
#pragma once
#include "geometry/SBGeoObjekt.h"

class CSBGerade;
class CSBEbene;
class CSBVieleck;
class CSBVektor;

class CSBPunkt : public CSBGeoObjekt {
 public:
  CSBPunkt();
  CSBPunkt(double x, double y, double z);
  CSBPunkt(const CSBPunkt& other);
  explicit CSBPunkt(const double (&xyz)[3]);
  ~CSBPunkt() override = default;

  CSBPunkt& Set(double x, double y, double z);
  void Set(const CSBPunkt& other);
  void Set(const double (&xyz)[3]);
  void Get(double (&xyz)[3]) const;

  CSBPunkt& operator=(const CSBPunkt& other);
  // Each coordinate within 1e-6.
  bool operator==(const CSBPunkt& other) const;
  bool operator!=(const CSBPunkt& other) const;
  CSBPunkt operator+(const CSBPunkt& other) const;
  CSBPunkt operator-(const CSBPunkt& other) const;
  CSBPunkt operator*(double f) const;
  CSBPunkt operator*(const CSBPunkt& other) const;  // component-wise
  CSBPunkt& operator+=(const CSBPunkt& other);
  CSBPunkt& operator-=(const CSBPunkt& other);
  CSBPunkt& operator*=(double f);

  double Distance(const CSBPunkt& other) const;
  double Abs() const;
  bool IsOnSegment(const CSBPunkt& a, const CSBPunkt& b) const;
  bool IsOnSegment(const CSBGerade& segment) const;
  int IsInside(const CSBVieleck& area) const;
  // Turns the point about the axis standing on the plane at its origin.
  void RotateInPlane(double angle, const CSBEbene& plane);
  void RotateAbout(const CSBPunkt& centre, double angle, const CSBEbene& plane);
  // The drawing projection of the sketches: x along -7°, y along -42°
  // with the depth factor 0.7, z upwards.
  void ProjectDimetric();

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

 protected:
  bool ReadFrom(pile::geo::Source& src) override;
  void AppendTo(std::string& bytes) const override;
};

class CSBVektor : public CSBPunkt {
 public:
  CSBVektor();
  CSBVektor(double x, double y, double z);
  CSBVektor(const CSBVektor& other);
  // Explicit: a point never turns into a direction behind the caller's back
  // (the line and plane constructors tell points and directions apart by it).
  explicit CSBVektor(const CSBPunkt& point);
  ~CSBVektor() override = default;

  CSBVektor& operator=(const CSBVektor& other);
  CSBVektor& operator=(const CSBPunkt& other);
  using CSBPunkt::operator*;
  CSBVektor operator+(const CSBPunkt& other) const;
  CSBVektor operator-(const CSBPunkt& other) const;
  CSBVektor operator*(double f) const;
  CSBVektor& operator+=(const CSBPunkt& other);
  CSBVektor& operator-=(const CSBPunkt& other);
  CSBVektor& operator*=(double f);

  double Dot(const CSBPunkt& o) const;
  CSBVektor Cross(const CSBPunkt& o) const;
  double GetLength(double f) const;
  bool IsZero() const;
  int SetLength(double len);
  bool IsAxisAligned() const;
  // o = t * this; t may be null.
  bool IsParallel(const CSBPunkt& o, double* t) const;
  bool IsParallel(const CSBPunkt& o, double* t, double tol) const;
  int GetAngle(const CSBPunkt& o, double* angle) const;
  bool GetAngleInPlane(double* angle, const CSBEbene& plane) const;
  // side: 0 when o turns counter-clockwise by at most half a turn, else 2.
  bool GetTurnDirection(const CSBPunkt& o, int* side, const CSBEbene& plane) const;
  int GetNormalInPlane(CSBVektor& out, double len, const CSBEbene& plane) const;
};

class CSBDPunkt : public CSBPunkt {
 public:
  CSBDPunkt();
  CSBDPunkt(double x, double y, double z, double value);
  CSBDPunkt(const CSBPunkt& point, double value);
  CSBDPunkt(const double (&xyz)[3], double value);
  CSBDPunkt(const CSBDPunkt& other);
  ~CSBDPunkt() override = default;

  using CSBPunkt::Set;
  void Set(const CSBDPunkt& other);
  void Set(const CSBPunkt& point, double value);
  void Set(double x, double y, double z, double value);
  void Set(const double (&xyz)[3], double value);

  CSBDPunkt& operator=(const CSBDPunkt& other);
  bool operator==(const CSBDPunkt& other) const;
  bool operator!=(const CSBDPunkt& other) const;
  CSBDPunkt operator-(const CSBPunkt& other) const;
  CSBDPunkt operator+(const CSBPunkt& other) const;
  CSBDPunkt& operator+=(const CSBPunkt& other);
  CSBDPunkt& operator-=(const CSBPunkt& other);

  // The bulge of the polygon edge that starts at this vertex; 0 is straight.
  double value = 0.0;

 protected:
  bool ReadFrom(pile::geo::Source& src) override;
  void AppendTo(std::string& bytes) const override;
};

// Determinant of the 3x3 matrix with the rows a, b, c.
double Det3(const CSBPunkt& a, const CSBPunkt& b, const CSBPunkt& c);
// Makes lo the minimum and hi the maximum corner of their box.
void OrderCorners(CSBPunkt& lo, CSBPunkt& hi);
// Ascending by x (axis 0), y (axis 1) or z (any other axis).
void SortPoints(CSBPunkt points[], int n, char axis);
