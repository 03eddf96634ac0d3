// The root of the geometry classes: the type code, the stream operations
// and the tolerances every geometry class shares.
#pragma once
#include <cstdio>
#include <iosfwd>
#include <string>

namespace pile::geo {

class Source;

// Absolute tolerances, on purpose: coordinates, lengths, parallelism,
// determinants and angles compare within kTol; a segment's parameter range
// is [-kTol, kSegmentEnd]; matrix pivots and tiny transformed coordinates
// use kSnap.
inline constexpr double kTol = 1e-6;
inline constexpr double kSegmentEnd = 1.000001;
inline constexpr double kSnap = 1e-15;
inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// Type codes the constructors store.
enum TypeCode : int {
  kCodeGeoObjekt = 0,
  kCodePunkt = 1,
  kCodeDPunkt = 2,
  kCodeVektor = 4,
  kCodeGerade = 5,
  kCodeEbene = 6,
  kCodePolygon = 7,
  kCodeFlaeche = 8,
  kCodeKreisbogen = 9,
  kCodeVieleck = 11,
};

}  // namespace pile::geo

class CSBGeoObjekt {
 public:
  CSBGeoObjekt() = default;
  // Copies never take the code over: each constructor stores its own.
  CSBGeoObjekt(const CSBGeoObjekt&) {}
  CSBGeoObjekt& operator=(const CSBGeoObjekt&) { return *this; }
  virtual ~CSBGeoObjekt() = default;

  // The four stream operations. Reading is all or nothing: a short or
  // implausible stream gives false and leaves the object as it was.
  bool Read(std::FILE* file);
  bool Read(std::istream& in);
  bool Write(std::FILE* file) const;
  bool Write(std::ostream& out) const;

  int GetTypeCode() const { return m_nTypeCode; }

 protected:
  // The layout of each class, shared by both stream flavours. The root
  // writes and reads nothing.
  virtual bool ReadFrom(pile::geo::Source& src);
  virtual void AppendTo(std::string& bytes) const;

  int m_nTypeCode = pile::geo::kCodeGeoObjekt;
};
