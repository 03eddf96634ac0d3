// The raw stream format of the geometry classes.
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "geometry/GeoStream.h"
#include "geometry/tests/GeoTestUtil.h"

using geotest::P;

namespace {

template <typename T>
std::string Bytes(const T& obj) {
  // Binary mode keeps the library from translating line ends, which would change any data byte
  // that looks like one.
  std::ostringstream out(std::ios::binary);
  EXPECT_TRUE(obj.Write(out));
  return out.str();
}

template <typename T>
std::string FileBytes(const T& obj) {
  // The deleter closes the file on every way out, and closing a tmpfile also removes it.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
  EXPECT_TRUE(obj.Write(f.get()));
  std::fflush(f.get());
  long n = std::ftell(f.get());
  // The position after writing is the size. C requires a flush or a reposition between writing and
  // reading the same FILE, and the read has to start at the first byte.
  std::rewind(f.get());
  std::string s(static_cast<size_t>(n), '\0');
  EXPECT_EQ(std::fread(s.data(), 1, s.size(), f.get()), s.size());
  return s;
}

template <typename T>
bool ReadFromFile(T& obj, const std::string& bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
  std::fwrite(bytes.data(), 1, bytes.size(), f.get());
  std::rewind(f.get());
  return obj.Read(f.get());
}

template <typename T>
bool ReadFromStream(T& obj, const std::string& bytes) {
  std::istringstream in(bytes, std::ios::binary);
  return obj.Read(in);
}

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string h;
  // The bytes go through unsigned char because a plain char may be signed; 0xf0 would then give a
  // negative index into the digits.
  for (unsigned char c : s) {
    h += digits[c >> 4];
    h += digits[c & 15];
  }
  return h;
}

// A stream that cannot seek, like a pipe: it cannot tell how much is left.
class PipeBuf : public std::streambuf {
 public:
  // The read area spans the buffer's own copy of the data, so it stays valid as long as the buffer
  // does. Seeking is not overridden, and the default of std::streambuf reports failure; at the end
  // of the area the default is end of file.
  explicit PipeBuf(std::string data) : data_(std::move(data)) { setg(data_.data(), data_.data(), data_.data() + data_.size()); }

 private:
  std::string data_;
};

// The three bulges all differ and the plane is neither at the origin nor parallel to XY, so a lost
// or misplaced field shows up in the comparisons.
CSBPolygon Triangle() {
  CSBPolygon p(CSBEbene(P(1, 2, 3), CSBVektor(1, 0, 0), CSBVektor(0, 0, 1)));
  p.m_Vertices = {CSBDPunkt(0, 0, 0, 0.25), CSBDPunkt(1, 0, 0, 0), CSBDPunkt(1, 1, 0, -1)};
  return p;
}

}  // namespace

TEST(GeoStream, FixedBytesOfAVector) {
  // The numbers are IEEE doubles with the lowest byte first, three times 8 bytes. Nothing precedes
  // them, neither a type code nor a length.
  CSBVektor v(1.0, -2.0, 0.5);
  const std::string want =
      "000000000000f03f"   // 1.0
      "00000000000000c0"   // -2.0
      "000000000000e03f";  // 0.5
  EXPECT_EQ(Hex(Bytes(v)), want);
  EXPECT_EQ(Hex(FileBytes(v)), want);
}

TEST(GeoStream, FixedBytesOfAPolygon) {
  std::string b = Bytes(Triangle());
  ASSERT_EQ(b.size(), 172u);  // 72 + 4 + 3 x 32
  // The first 72 bytes are the plane, nine doubles beginning with its origin. The vertex count
  // follows at offset 72 and the vertices at 76.
  EXPECT_EQ(Hex(b.substr(0, 8)), "000000000000f03f");   // origin x = 1
  EXPECT_EQ(Hex(b.substr(72, 4)), "03000000");          // int32 vertex count
  EXPECT_EQ(Hex(b.substr(76 + 24, 8)), "000000000000d03f");  // first bulge 0.25
  // Two vertices of 32 bytes and three coordinates of 8 are skipped: 76 + 64 + 24 = 164, which
  // leaves the last 8 of the 172 bytes.
  EXPECT_EQ(Hex(b.substr(76 + 64 + 24, 8)), "000000000000f0bf");  // last bulge -1
  EXPECT_EQ(FileBytes(Triangle()), b);
}

TEST(GeoStream, SizesAndIdenticalFlavours) {
  CSBMatrix m;
  m.Rotate(0.3, 0.2, 0.1);
  m.Translate(1, 2, 3);
  // The sizes follow from the doubles stored: 3 for a point, 4 for a vertex, 6 for a line, 9 for a
  // plane, 12 for an arc (plane, radius, start, sweep) and 16 for a matrix. The root class writes
  // nothing and still reports success.
  struct Case {
    const char* name;
    std::string stream, file;
    size_t size;
  } cases[] = {
      {"point", Bytes(CSBPunkt(1, 2, 3)), FileBytes(CSBPunkt(1, 2, 3)), 24},
      {"vertex", Bytes(CSBDPunkt(1, 2, 3, 4)), FileBytes(CSBDPunkt(1, 2, 3, 4)), 32},
      {"line", Bytes(CSBGerade(P(1, 2, 3), P(4, 5, 6))), FileBytes(CSBGerade(P(1, 2, 3), P(4, 5, 6))), 48},
      {"plane", Bytes(CSBEbene(1, P(1, 2, 3))), FileBytes(CSBEbene(1, P(1, 2, 3))), 72},
      {"area", Bytes(CSBFlaeche()), FileBytes(CSBFlaeche()), 72},
      {"arc", Bytes(CSBKreisbogen(g_PlaneXY(), 2, 1, 3)), FileBytes(CSBKreisbogen(g_PlaneXY(), 2, 1, 3)), 96},
      {"matrix", Bytes(m), FileBytes(m), 128},
      {"root", Bytes(CSBGeoObjekt()), FileBytes(CSBGeoObjekt()), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.stream.size(), c.size) << c.name;
    EXPECT_EQ(c.stream, c.file) << c.name;
  }
}

TEST(GeoStream, RoundTripsThroughBothFlavours) {
  // Flavour 0 reads through std::istream, flavour 1 through a FILE. The bytes are the same for
  // both.
  for (int flavour = 0; flavour < 2; ++flavour) {
    auto read = [flavour](auto& obj, const std::string& b) {
      return flavour == 0 ? ReadFromStream(obj, b) : ReadFromFile(obj, b);
    };
    CSBPunkt p;
    ASSERT_TRUE(read(p, Bytes(CSBPunkt(1.5, -2, 1e300))));
    EXPECT_EQ(p.z, 1e300);
    CSBVektor v;
    ASSERT_TRUE(read(v, Bytes(CSBVektor(0.1, 0.2, 0.3))));
    EXPECT_EQ(v.y, 0.2);
    CSBDPunkt d;
    ASSERT_TRUE(read(d, Bytes(CSBDPunkt(1, 2, 3, -0.75))));
    EXPECT_EQ(d.value, -0.75);
    CSBGerade g;
    ASSERT_TRUE(read(g, Bytes(CSBGerade(P(1, 2, 3), P(4, 6, 8)))));
    EXPECT_PT(g.GetEndPoint(), P(4, 6, 8));
    CSBMatrix m1, m2;
    m1.Rotate(0.3, 0.2, 0.1);
    ASSERT_TRUE(read(m2, Bytes(m1)));
    // The matrix is compared bit by bit, since the format stores the doubles unrounded.
    EXPECT_EQ(0, std::memcmp(m1.m, m2.m, sizeof m1.m));
    CSBPolygon poly;
    ASSERT_TRUE(read(poly, Bytes(Triangle())));
    ASSERT_EQ(poly.m_Vertices.size(), 3u);
    EXPECT_EQ(poly.m_Vertices[2].value, -1.0);
    EXPECT_PT(poly.GetOrigin(), P(1, 2, 3));
    EXPECT_EQ(Bytes(poly), Bytes(Triangle()));
    CSBKreisbogen arc;
    ASSERT_TRUE(read(arc, Bytes(CSBKreisbogen(CSBEbene(0, P(1, 1, 1)), 2, 1, 3))));
    EXPECT_EQ(arc.GetRadius(), 2.0);
    EXPECT_NEAR(arc.GetSweep(), 3.0, 1e-12);
    EXPECT_PT(arc.GetCenter(), P(1, 1, 1));
    CSBFlaeche area;
    // An area reads the bytes of a plain plane, because both have the same 72-byte layout.
    ASSERT_TRUE(read(area, Bytes(CSBEbene(0, P(0, 0, 4)))));
    EXPECT_PT(area.GetOrigin(), P(0, 0, 4));
  }
}

TEST(GeoStream, ReadingAPlaneRecomputesItsMatrices) {
  CSBEbene e;
  ASSERT_TRUE(ReadFromStream(e, Bytes(CSBEbene(P(1, 2, 3), P(3, 2, 3), P(1, 2, 6)))));
  EXPECT_FALSE(e.IsDegenerate());
  CSBPunkt l;
  // The axes run along x and z from (1, 2, 3), so (2, 2, 4) is one unit along each. The answer
  // comes out right only if the matrices belong to the plane just read and not to the default one.
  ASSERT_EQ(e.ToLocal(P(2, 2, 4), l), 1);
  EXPECT_PT(l, P(1, 1, 0));
}

TEST(GeoStream, AreaStreamsOnlyItsPlane) {
  std::vector<CSBPunkt> sq{P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)};
  CSBVieleck source(CSBEbene(0, P(0, 0, 7)), sq);
  std::vector<CSBPunkt> tri{P(0, 0, 0), P(2, 0, 0), P(0, 2, 0)};
  CSBVieleck target(g_PlaneXY(), tri);
  ASSERT_EQ(Bytes(source).size(), 72u);
  ASSERT_TRUE(ReadFromStream(target, Bytes(source)));
  // The plane is now that of the source, while the triangle with legs of length 2 keeps its area
  // of 2.
  EXPECT_PT(target.GetOrigin(), P(0, 0, 7));
  EXPECT_EQ(target.GetVertexCount(), 3);  // its own vertices stay
  EXPECT_EQ(target.IsValid(), 1);
  EXPECT_NEAR(target.GetArea(), 2.0, 1e-12);
}

namespace {

// The bytes of an arc with radius, start and sweep replaced as given.
std::string ArcBytes(double r, double start, double sweep) {
  // The plane's 72 bytes come from a valid arc. The three numbers behind them are appended raw, so
  // values can be written that never went through an arc object.
  std::string b = Bytes(CSBKreisbogen(CSBEbene(0, P(1, 1, 1)), 1, 0, 1)).substr(0, 72);
  for (double v : {r, start, sweep}) pile::geo::AppendDouble(b, v);
  return b;
}

}  // namespace

TEST(GeoStream, ArcAnglesAreReadAsStored) {
  // Normalising 0.1 gives 0.09999999999999994: the read keeps the bits.
  ASSERT_NE(NormalizeAngle(0.1), 0.1);
  CSBKreisbogen arc;
  ASSERT_TRUE(ReadFromStream(arc, ArcBytes(2.0, 0.1, 2 * geotest::kPi)));
  // Exact comparison is intended here: a start angle normalised again on reading would differ in
  // its last bits.
  EXPECT_EQ(arc.GetStartAngle(), 0.1);
  EXPECT_EQ(arc.GetSweep(), 2 * geotest::kPi);
  EXPECT_EQ(Bytes(arc), ArcBytes(2.0, 0.1, 2 * geotest::kPi));
}

TEST(GeoStream, ArcsOutsideTheirInvariantAreRefused) {
  // A damaged arc fails to read and leaves the target as it was; a sweep of
  // 1e12 would otherwise make its drawing points run into the billions.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double kTwoPi = 2 * geotest::kPi;
  // Each row breaks one of the three numbers and keeps the other two valid. The upper limit has no
  // tolerance: a sweep only 1e-9 over the full turn is refused.
  struct Case {
    const char* name;
    double r, start, sweep;
  } cases[] = {
      {"negative radius", -1, 0, 1},        {"radius not a number", nan, 0, 1},
      {"negative start", 1, -0.5, 1},       {"start past a turn", 1, 7.0, 1},
      {"start not a number", 1, nan, 1},    {"zero sweep", 1, 0, 0},
      {"negative sweep", 1, 0, -1},         {"sweep past a turn", 1, 0, kTwoPi + 1e-9},
      {"huge sweep", 1, 0, 1e12},           {"sweep not a number", 1, 0, nan},
  };
  for (const auto& c : cases) {
    CSBKreisbogen target(g_PlaneXY(), 5, 1, 2);
    EXPECT_FALSE(ReadFromStream(target, ArcBytes(c.r, c.start, c.sweep))) << c.name;
    EXPECT_FALSE(ReadFromFile(target, ArcBytes(c.r, c.start, c.sweep))) << c.name;
    EXPECT_EQ(target.GetRadius(), 5.0) << c.name;
    EXPECT_EQ(target.GetSweep(), 2.0) << c.name;
    // The stored plane sits at (1, 1, 1) and is itself valid. The centre staying at the origin
    // shows that no part of a refused arc is taken over.
    EXPECT_PT(target.GetCenter(), P(0, 0, 0)) << c.name;
  }
  // The edges of the invariant are read.
  CSBKreisbogen arc;
  // Radius 0 and a sweep of exactly one turn are allowed. So are a start of exactly 2π and a tiny
  // sweep, as long as it is greater than 0.
  EXPECT_TRUE(ReadFromStream(arc, ArcBytes(0, 0, kTwoPi)));
  EXPECT_TRUE(ReadFromStream(arc, ArcBytes(1e300, kTwoPi, 1e-300)));
}

TEST(GeoStream, ShortReadsFailAndLeaveTheObject) {
  // Every class, its stream cut one byte short: the read fails and the
  // target keeps what it had.
  {
    CSBPunkt p(9, 9, 9);
    std::string b = Bytes(CSBPunkt(1, 2, 3));
    EXPECT_FALSE(ReadFromStream(p, b.substr(0, 23)));
    // Here x and y are complete and only z is missing. Even so, none of the three may reach the
    // target.
    EXPECT_FALSE(ReadFromFile(p, b.substr(0, 16)));
    EXPECT_PT(p, P(9, 9, 9));
  }
  {
    CSBDPunkt d(9, 9, 9, 9);
    EXPECT_FALSE(ReadFromStream(d, Bytes(CSBDPunkt(1, 2, 3, 4)).substr(0, 31)));
    EXPECT_EQ(d.value, 9.0);
    // The coordinates were there in full and only the last byte of the value was missing, so x
    // must be unchanged too.
    EXPECT_EQ(d.x, 9.0);
  }
  {
    CSBGerade g(P(9, 9, 9), P(10, 9, 9));
    EXPECT_FALSE(ReadFromStream(g, Bytes(CSBGerade(P(1, 2, 3), P(4, 5, 6))).substr(0, 47)));
    EXPECT_PT(g.GetBasePoint(), P(9, 9, 9));
    EXPECT_PT(g.GetEndPoint(), P(10, 9, 9));
  }
  {
    CSBEbene e(0, P(0, 0, 9));
    EXPECT_FALSE(ReadFromFile(e, Bytes(CSBEbene(1, P(1, 2, 3))).substr(0, 71)));
    EXPECT_PT(e.GetOrigin(), P(0, 0, 9));
    EXPECT_PT(e.GetAxisU(), P(1, 0, 0));
  }
  {
    CSBKreisbogen a(g_PlaneXY(), 5, 1, 2);
    EXPECT_FALSE(ReadFromStream(a, Bytes(CSBKreisbogen(CSBEbene(0, P(1, 1, 1)), 2, 0, 3)).substr(0, 95)));
    EXPECT_EQ(a.GetRadius(), 5.0);
    EXPECT_PT(a.GetCenter(), P(0, 0, 0));
  }
  {
    CSBMatrix m;
    CSBMatrix other;
    other.SetTranslation(1, 2, 3);
    EXPECT_FALSE(ReadFromStream(m, Bytes(other).substr(0, 127)));
    // The translation is in the last column, so a matrix partly taken over would show a 1 here.
    EXPECT_EQ(m.m[0][3], 0.0);
  }
  {
    CSBPolygon poly = Triangle();
    std::string b = Bytes(Triangle());
    // The cuts fall before the first byte, inside the plane (40), inside the count (75), inside
    // the first vertex (100) and one byte before the end (171).
    for (size_t cut : {size_t{0}, size_t{40}, size_t{75}, size_t{100}, size_t{171}}) {
      CSBPolygon target(0, P(0, 0, 5));
      target.m_Vertices = {CSBDPunkt(7, 7, 7, 7)};
      EXPECT_FALSE(ReadFromStream(target, b.substr(0, cut))) << cut;
      EXPECT_FALSE(ReadFromFile(target, b.substr(0, cut))) << cut;
      std::istream pipe(new PipeBuf(b.substr(0, cut)));
      EXPECT_FALSE(target.Read(pipe)) << cut;
      // A std::istream does not own its buffer, so the test deletes it. The stream must not be
      // read after that.
      delete pipe.rdbuf();
      ASSERT_EQ(target.m_Vertices.size(), 1u);
      EXPECT_EQ(target.m_Vertices[0].value, 7.0);
      EXPECT_PT(target.GetOrigin(), P(0, 0, 5));
    }
  }
}

TEST(GeoStream, ImplausibleVertexCountsAreRefused) {
  std::string b = Bytes(Triangle());
  struct Case {
    const char* name;
    // The data holds three vertices. A count of 4 is the smallest one that cannot be met, and 1 <<
    // 26 vertices of 32 bytes would need 2 GiB.
    int32_t count;
  } cases[] = {
      {"negative", -1}, {"most negative", INT32_MIN}, {"one too many", 4}, {"huge", INT32_MAX}, {"large", 1 << 26},
  };
  for (const auto& c : cases) {
    std::string bad = b;
    std::string raw;
    pile::geo::AppendInt32(raw, c.count);
    // Only the four count bytes are replaced; the plane and the three vertices stay intact, so the
    // count alone causes the refusal.
    bad.replace(72, 4, raw);
    CSBPolygon target;
    target.m_Vertices = {CSBDPunkt(7, 7, 7, 7)};
    EXPECT_FALSE(ReadFromStream(target, bad)) << c.name;
    EXPECT_FALSE(ReadFromFile(target, bad)) << c.name;
    // Without a way to tell the size, the data runs out long before the count.
    std::istream pipe(new PipeBuf(bad));
    EXPECT_FALSE(target.Read(pipe)) << c.name;
    delete pipe.rdbuf();
    ASSERT_EQ(target.m_Vertices.size(), 1u) << c.name;
  }
  // A count of zero is a polygon without vertices.
  std::string none = b.substr(0, 72);
  pile::geo::AppendInt32(none, 0);
  // The target begins with three vertices, so an empty list afterwards shows that the read
  // replaced them.
  CSBPolygon target = Triangle();
  ASSERT_TRUE(ReadFromStream(target, none));
  EXPECT_TRUE(target.m_Vertices.empty());
}

TEST(GeoStream, ReadsFollowEachOtherInOneStream) {
  // Each read has to take exactly its own bytes (24, 172 and 48). The polygon is also followed by
  // data that is not its own, so more bytes than its count needs must not make it fail.
  std::string b = Bytes(CSBPunkt(1, 2, 3)) + Bytes(Triangle()) + Bytes(CSBGerade(P(0, 0, 0), P(1, 1, 1)));
  std::istringstream in(b, std::ios::binary);
  CSBPunkt p;
  CSBPolygon poly;
  CSBGerade g;
  ASSERT_TRUE(p.Read(in));
  ASSERT_TRUE(poly.Read(in));
  ASSERT_TRUE(g.Read(in));
  EXPECT_PT(g.GetEndPoint(), P(1, 1, 1));
  EXPECT_EQ(poly.m_Vertices.size(), 3u);
  CSBPunkt more(5, 5, 5);
  EXPECT_FALSE(more.Read(in));  // at the end
  EXPECT_PT(more, P(5, 5, 5));
}

TEST(GeoStream, FailingTargetsReportFailure) {
  CSBPunkt p;
  // The cast selects the FILE overload. A null FILE is reported as a failure, both for reading and
  // for writing.
  EXPECT_FALSE(p.Read(static_cast<std::FILE*>(nullptr)));
  EXPECT_FALSE(p.Write(static_cast<std::FILE*>(nullptr)));
  std::ostringstream bad;
  // With badbit set the stream accepts no output, and Write has to pass that on in its result.
  bad.setstate(std::ios::badbit);
  EXPECT_FALSE(p.Write(bad));
  CSBMatrix m;
  EXPECT_FALSE(m.Write(bad));
}
