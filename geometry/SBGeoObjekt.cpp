// Stream operations of the geometry root class.
#include "geometry/SBGeoObjekt.h"

#include "geometry/GeoStream.h"

// Joins both stream kinds to one byte layout per class: reading wraps the stream in a source for
// the virtual ReadFrom, and writing collects all bytes through AppendTo before handing them over
// in one piece.
bool CSBGeoObjekt::Read(std::FILE* file) {
  if (!file) return false;
  pile::geo::FileSource src(file);
  return ReadFrom(src);
}

bool CSBGeoObjekt::Read(std::istream& in) {
  pile::geo::StreamSource src(in);
  return ReadFrom(src);
}

bool CSBGeoObjekt::Write(std::FILE* file) const {
  std::string bytes;
  AppendTo(bytes);
  return pile::geo::PutBytes(file, bytes);
}

bool CSBGeoObjekt::Write(std::ostream& out) const {
  std::string bytes;
  AppendTo(bytes);
  return pile::geo::PutBytes(out, bytes);
}

bool CSBGeoObjekt::ReadFrom(pile::geo::Source&) { return true; }

void CSBGeoObjekt::AppendTo(std::string&) const {}
