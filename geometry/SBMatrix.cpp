// 4x4 transformation matrices.
#include "geometry/SBMatrix.h"

#include <cmath>
#include <utility>

#include "geometry/GeoStream.h"

using pile::geo::kSnap;
using pile::geo::kTol;

// Invert relies on a new matrix being the identity.
CSBMatrix::CSBMatrix() { SetIdentity(); }

CSBMatrix::CSBMatrix(const CSBMatrix& other) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = other.m[i][j];
}

CSBMatrix& CSBMatrix::operator=(const CSBMatrix& other) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = other.m[i][j];
  return *this;
}

void CSBMatrix::SetIdentity() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = 0.0;
  m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0;
}

// Returns this · o. Points are column vectors, so the product applies o first and this matrix
// second. The result is built separately, which lets callers assign it back to one of the factors.
CSBMatrix CSBMatrix::Multiply(const CSBMatrix& o) const {
  CSBMatrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
      r.m[i][j] = s;
    }
  }
  return r;
}

namespace {

void SwapRows(double a[4][4], int r1, int r2) {
  for (int j = 0; j < 4; ++j) std::swap(a[r1][j], a[r2][j]);
}

void SwapColumns(double a[4][4], int c1, int c2) {
  for (int i = 0; i < 4; ++i) std::swap(a[i][c1], a[i][c2]);
}

}  // namespace

// Works on copies, so out may be this matrix. out is written even when 0 is returned, but it then
// holds no inverse.
int CSBMatrix::Invert(CSBMatrix& out) const {
  // Gauss-Jordan elimination with full pivoting; the column exchanges are
  // undone on the result at the end.
  CSBMatrix a(*this);
  CSBMatrix r;
  int col[4] = {0, 1, 2, 3};
  int result = 1;
  for (int k = 0; k < 4; ++k) {
    double best = 0.0;
    int pr = k, pc = k;
    for (int i = k; i < 4; ++i) {
      for (int j = k; j < 4; ++j) {
        if (std::fabs(a.m[i][j]) > best) {
          best = std::fabs(a.m[i][j]);
          pr = i;
          pc = j;
        }
      }
    }
    // The largest remaining element becomes the pivot, which limits rounding errors and copes with
    // a zero on the diagonal. The exchanges are made in r as well, to keep it in step with a.
    if (pr != k) {
      SwapRows(a.m, k, pr);
      SwapRows(r.m, k, pr);
    }
    if (pc != k) {
      SwapColumns(a.m, k, pc);
      SwapColumns(r.m, k, pc);
      col[k] = pc;
    }
    if (std::fabs(a.m[k][k]) <= kSnap) {
      result = 0;
    } else {
      double piv = a.m[k][k];
      for (int j = 0; j < 4; ++j) {
        a.m[k][j] /= piv;
        r.m[k][j] /= piv;
      }
    }
    for (int i = 0; i < 4; ++i) {
      if (i == k) continue;
      // The factor is saved first because the inner loop overwrites a.m[i][k] when j reaches k.
      double f = a.m[i][k];
      for (int j = 0; j < 4; ++j) {
        r.m[i][j] -= f * r.m[k][j];
        a.m[i][j] -= f * a.m[k][j];
      }
    }
  }
  // A column exchange in a reorders the unknowns, which are the rows of the inverse, so those rows
  // are swapped back. The columns of r were swapped along with a and are restored too. The
  // exchanges build on one another, hence the reverse order.
  for (int k = 3; k >= 0; --k) {
    if (col[k] != k) {
      SwapRows(r.m, k, col[k]);
      SwapColumns(r.m, k, col[k]);
    }
  }
  for (int k = 0; k < 4; ++k)
    if (std::fabs(a.m[k][k]) <= kSnap) result = 0;
  out = r;
  return result;
}

// A positive angle turns the y axis towards z; SetRotationY turns z towards x, and SetRotationZ
// turns x towards y.
void CSBMatrix::SetRotationX(double a) {
  SetIdentity();
  m[1][1] = std::cos(a);
  m[1][2] = -std::sin(a);
  m[2][1] = std::sin(a);
  m[2][2] = std::cos(a);
}

void CSBMatrix::SetRotationY(double a) {
  SetIdentity();
  m[0][0] = std::cos(a);
  m[0][2] = std::sin(a);
  m[2][0] = -std::sin(a);
  m[2][2] = std::cos(a);
}

void CSBMatrix::SetRotationZ(double a) {
  SetIdentity();
  m[0][0] = std::cos(a);
  m[0][1] = -std::sin(a);
  m[1][0] = std::sin(a);
  m[1][1] = std::cos(a);
}

// A factor within kTol of zero is ignored and that axis keeps 1, so the matrix stays invertible:
// (2, 0, 1) scales by 2, 1, 1. Negative factors mirror.
void CSBMatrix::SetScale(double sx, double sy, double sz) {
  SetIdentity();
  if (std::fabs(sx) > kTol) m[0][0] = sx;
  if (std::fabs(sy) > kTol) m[1][1] = sy;
  if (std::fabs(sz) > kTol) m[2][2] = sz;
}

void CSBMatrix::SetTranslation(double tx, double ty, double tz) {
  SetIdentity();
  m[0][3] = tx;
  m[1][3] = ty;
  m[2][3] = tz;
}

void CSBMatrix::SetTranslation(const CSBPunkt& t) { SetTranslation(t.x, t.y, t.z); }

// Multiplies from the right, giving this · X · Y · Z. A point is therefore turned about z first,
// then y, then x, and after that goes through the earlier transformation. f can be reused because
// the setters start from the identity.
void CSBMatrix::Rotate(double ax, double ay, double az) {
  CSBMatrix f;
  if (std::fabs(ax) > kTol) {
    f.SetRotationX(ax);
    *this = Multiply(f);
  }
  if (std::fabs(ay) > kTol) {
    f.SetRotationY(ay);
    *this = Multiply(f);
  }
  if (std::fabs(az) > kTol) {
    f.SetRotationZ(az);
    *this = Multiply(f);
  }
}

void CSBMatrix::Scale(double sx, double sy, double sz) {
  CSBMatrix f;
  f.SetScale(sx, sy, sz);
  *this = Multiply(f);
}

// Takes effect before what the matrix already holds: after Scale(2, 2, 2) on an identity,
// Translate(1, 0, 0) sends the origin to (2, 0, 0).
void CSBMatrix::Translate(double tx, double ty, double tz) {
  CSBMatrix f;
  f.SetTranslation(tx, ty, tz);
  *this = Multiply(f);
}

void CSBMatrix::Translate(const CSBPunkt& t) { Translate(t.x, t.y, t.z); }

// The fourth column is added as the translation; the bottom row is ignored and there is no
// division by w. Results within kSnap of zero become exactly 0, which removes rounding residue.
CSBPunkt CSBMatrix::Transform(const CSBPunkt& p) const {
  double v[3];
  for (int i = 0; i < 3; ++i) {
    double s = m[i][0] * p.x + m[i][1] * p.y + m[i][2] * p.z + m[i][3];
    v[i] = std::fabs(s) <= kSnap ? 0.0 : s;
  }
  return CSBPunkt(v[0], v[1], v[2]);
}

bool CSBMatrix::Read(std::FILE* file) {
  if (!file) return false;
  pile::geo::FileSource src(file);
  return ReadFrom(src);
}

bool CSBMatrix::Read(std::istream& in) {
  pile::geo::StreamSource src(in);
  return ReadFrom(src);
}

bool CSBMatrix::Write(std::FILE* file) const {
  std::string bytes;
  AppendTo(bytes);
  return pile::geo::PutBytes(file, bytes);
}

bool CSBMatrix::Write(std::ostream& out) const {
  std::string bytes;
  AppendTo(bytes);
  return pile::geo::PutBytes(out, bytes);
}

// Sixteen doubles, row by row: value 7 goes to m[1][3]. A short read returns before the matrix is
// touched. AppendTo writes the same order, and the two must change together.
bool CSBMatrix::ReadFrom(pile::geo::Source& src) {
  unsigned char b[128];
  if (!pile::geo::TakeExact(src, b, sizeof b)) return false;
  for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = pile::geo::LoadDouble(b + 8 * i);
  return true;
}

void CSBMatrix::AppendTo(std::string& bytes) const {
  for (int i = 0; i < 16; ++i) pile::geo::AppendDouble(bytes, m[i / 4][i % 4]);
}
