// Little-endian byte forms of the section records.
#include "platform/sections/Records.h"

#include <cstring>

namespace pile::sections {

namespace {

// The fields of the records in their stored order.
template <typename G, typename F>
void EachGqsField(G& g, F f) {
  // The writer passes a const record and the reader a mutable one through this same list, so their
  // field order cannot drift apart. The list is the stored format: 17 doubles, 136 bytes.
  // Reordering it would misread rows already stored.
  for (auto* d : {&g.A, &g.Ito, &g.Itg, &g.y0, &g.z0, &g.Ayy, &g.Ayz, &g.Azz, &g.Ayw, &g.Azw, &g.Aww, &g.phi, &g.ym,
                  &g.zm, &g.Byy, &g.Bzz, &g.Bww})
    f(*d);
}

template <typename S, typename F>
void EachSqsDouble(S& s, F f) {
  // The two unused fields keep their place in the bytes: after two Int32 and two doubles the first
  // sits at offset 24. Leaving it out would shift each later field by 8.
  for (auto* d : {&s.hs, &s.ts, &s.unused24, &s.p1y, &s.p1z, &s.p2y, &s.p2z, &s.p3y, &s.p3z, &s.unused80, &s.bo,
                  &s.p4y, &s.p4z, &s.to, &s.bu, &s.p5y, &s.p5z, &s.tu})
    f(*d);
}

}  // namespace

void ByteWriter::Double(double d) {
  // Shifting the bit pattern, rather than copying memory, puts the lowest byte first on any host:
  // 1.0 becomes six 00 bytes, then F0, 3F.
  std::uint64_t v;
  std::memcpy(&v, &d, 8);
  for (int i = 0; i < 8; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void ByteWriter::Int32(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

double ByteReader::Double() {
  std::uint64_t v = 0;
  if (Left() >= 8)
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[pos_ + static_cast<std::size_t>(i)]);
  // The position advances even when the field was cut short, so a following Int32 cannot pick up
  // the leftover bytes of a broken double.
  pos_ += 8;
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

std::int32_t ByteReader::Int32() {
  std::uint32_t v = 0;
  if (Left() >= 4)
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes_[pos_ + static_cast<std::size_t>(i)]);
  pos_ += 4;
  return static_cast<std::int32_t>(v);
}

std::string GqsBytes(const GqsValues& g) {
  ByteWriter w;
  EachGqsField(g, [&](double d) { w.Double(d); });
  return w.Take();
}

std::string SqsBytes(const SqsValues& s) {
  ByteWriter w;
  w.Int32(s.nShape);
  w.Int32(s.Ptyp);
  EachSqsDouble(s, [&](double d) { w.Double(d); });
  return w.Take();
}

std::string PointBytes(const std::vector<ZPWdefDrawPt>& points) {
  ByteWriter w;
  for (const auto& p : points) {
    w.Double(p.x);
    w.Double(p.y);
    w.Int32(p.flag);
    // Four zero bytes fill the point up to 24: 8 + 8 + 4 + 4.
    w.Int32(0);
  }
  return w.Take();
}

GqsValues GqsFromBytes(std::string_view bytes) {
  ByteReader r(bytes.substr(0, sizeof(GqsValues)));
  GqsValues g;
  EachGqsField(g, [&](double& d) { d = r.Double(); });
  return g;
}

SqsValues SqsFromBytes(std::string_view bytes) {
  ByteReader r(bytes.substr(0, sizeof(SqsValues)));
  SqsValues s;
  s.nShape = r.Int32();
  s.Ptyp = r.Int32();
  EachSqsDouble(s, [&](double& d) { d = r.Double(); });
  return s;
}

std::vector<ZPWdefDrawPt> PointsFromBytes(std::string_view bytes) {
  // Integer division drops a partial tail: 50 bytes give 2 points.
  std::vector<ZPWdefDrawPt> points(bytes.size() / sizeof(ZPWdefDrawPt));
  ByteReader r(bytes);
  for (auto& p : points) {
    p.x = r.Double();
    p.y = r.Double();
    p.flag = r.Int32();
    // Skips the filler that PointBytes writes; without this the next x would start 4 bytes early.
    r.Int32();
  }
  return points;
}

}  // namespace pile::sections
