// 4x4 homogeneous transformation matrices (points are column vectors, the
// translation sits in the fourth column).
#pragma once
#include <cstdio>
#include <iosfwd>
#include <string>

#include "geometry/SBPunkt.h"

namespace pile::geo {
class Source;
}

class CSBMatrix {
 public:
  CSBMatrix();  // the identity
  CSBMatrix(const CSBMatrix& other);
  virtual ~CSBMatrix() = default;

  CSBMatrix& operator=(const CSBMatrix& other);

  void SetIdentity();
  // this · o
  CSBMatrix Multiply(const CSBMatrix& o) const;
  // 1 and the inverse in out; 0 for a singular matrix (out then means nothing).
  int Invert(CSBMatrix& out) const;
  void SetRotationX(double a);
  void SetRotationY(double a);
  void SetRotationZ(double a);
  void SetScale(double sx, double sy, double sz);
  void SetTranslation(double tx, double ty, double tz);
  void SetTranslation(const CSBPunkt& t);
  // this = this · Rx(ax) · Ry(ay) · Rz(az), each skipped for |angle| <= 1e-6.
  void Rotate(double ax, double ay, double az);
  void Scale(double sx, double sy, double sz);
  void Translate(double tx, double ty, double tz);
  void Translate(const CSBPunkt& t);
  // Rows 0 to 2 applied to (x, y, z, 1); results within 1e-15 of 0 become 0.
  CSBPunkt Transform(const CSBPunkt& p) const;

  // Sixteen doubles, row by row; reading is all or nothing.
  bool Read(std::FILE* file);
  bool Read(std::istream& in);
  bool Write(std::FILE* file) const;
  bool Write(std::ostream& out) const;

  double m[4][4];

 private:
  bool ReadFrom(pile::geo::Source& src);
  void AppendTo(std::string& bytes) const;
};
