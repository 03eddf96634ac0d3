// The debug dump target and its printers.
#include "foundation/DebugDump.h"

#include <fmt/format.h>

#include "platform/choice/Choice.h"
#include "foundation/Log.h"
#include "foundation/Routines.h"

namespace {

// The line break is part of the text because Output and ShowCollected add none.
constexpr const char* kFooter = "----------------------------------------------\n";
constexpr const char* kOuterFooter = "==============================================\n";

std::string F(double x, int n) { return FormatDouble(x, n); }
std::string P(const std::string& s, int w) { return PadText(s, w, 0, ' ', false, false); }
std::string Index(std::size_t i) { return "[" + std::to_string(i) + "]"; }

std::string Point(XY p) { return "(" + F(p.x, 4) + "," + F(p.y, 4) + ")"; }
// The tolerance stored in the point is not printed.
std::string Point(const XYZ& p) { return "(" + F(p.x, 4) + "," + F(p.y, 4) + "," + F(p.z, 4) + ")"; }

// Label and coordinates are padded together as one text. xDecimals affects x alone; y and z keep
// 4, so the single chain dump (4) and the vector dump (2) differ only in x.
std::string ChainLine(const char* label, const XYZ& p, int xDecimals) {
  return P(std::string(label) + "(" + F(p.x, xDecimals) + "," + F(p.y, 4) + "," + F(p.z, 4) + ")", 25);
}

// Builds one text per element by calling line(index, element) in order; an empty vector gives an
// empty list. The callback must supply its own line break. The texts are built before Dump is
// entered, so the work is done even when no output is switched on.
template <typename T, typename Line>
STRVector Lines(const std::vector<T>& v, Line line) {
  STRVector out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) out.push_back(line(i, v[i]));
  return out;
}

}  // namespace

// Restores the flags of a new object but keeps the collected lines and the log file name.
void DumpTarget::ResetFlags() {
  presetFlag = 1;
  collect = false;
  log = false;
  frame = true;
}

// Does not empty the collected lines, so a second switch to this mode continues with the old ones.
// A caller who wants a fresh box has to clear them.
void DumpTarget::SetCollectMode() {
  presetFlag = 0;
  collect = true;
  log = false;
  frame = true;
}

// Switching frame off drops headers and footers, while column titles and elements are still
// written because Dump passes them with enabled set to true.
void DumpTarget::SetLogMode(const std::string& file) {
  presetFlag = 0;
  collect = false;
  log = true;
  frame = false;
  logFile = file;
}

// The two targets are tested independently. The mode setters switch on at most one of them, but if
// the public flags are both set, the line goes to both.
void DumpTarget::Output(const std::string& line, bool enabled) {
  if (!enabled) return;
  if (collect) lines.push_back(line);
  if (log) AppendLogLine(logFile, line);
}

void DumpTarget::ShowCollected() {
  if (!collect) return;
  std::string text;
  // Joined without separators, so the layout of the box depends on the line breaks inside the
  // lines.
  for (const std::string& l : lines) text += l;
  pile::choice::MessageBox(text, "", pile::choice::MB_OK);
}

// The common path of the dumps. In collect mode DumpInt(7) adds three entries, the header, "7"
// with its line break and the footer, and then opens the box. The header must not be null, since
// it is turned into a std::string even when frame is off; only the title may be null.
void DumpTarget::Dump(const char* header, const char* title, const STRVector& elements) {
  Output(header, frame);
  if (title) Output(title, true);
  for (const std::string& e : elements) Output(e, true);
  Output(kFooter, frame);
  ShowCollected();
}

void DumpTarget::DumpIntArray(const std::vector<int>& a) {
  Dump("\n--- Dump of a CArray<int,int> ----------------\n", nullptr,
       Lines(a, [](std::size_t i, int v) { return Index(i) + " " + std::to_string(v) + "\n"; }));
}

void DumpTarget::DumpFloatArray(const std::vector<float>& a) {
  Dump("\n--- Dump of a CArray<float,float> ------------\n", nullptr,
       Lines(a, [](std::size_t i, float v) { return Index(i) + " " + F(v, 2) + "\n"; }));
}

void DumpTarget::DumpDoubleArray(const std::vector<double>& a) {
  Dump("\n--- Dump of a CArray<double,double> ----------\n", nullptr,
       Lines(a, [](std::size_t i, double v) { return Index(i) + " " + F(v, 2) + "\n"; }));
}

void DumpTarget::DumpStringArray(const STRVector& a) {
  Dump("\n--- Dump of CStringArray ---------------------\n", nullptr,
       Lines(a, [](std::size_t i, const std::string& s) { return Index(i) + " " + s + "\n"; }));
}

void DumpTarget::DumpInt(int v) {
  Dump("\n--- Dump of an integer -----------------------\n", nullptr, {std::to_string(v) + "\n"});
}

// The value is printed as a signed 32-bit number, so anything from 2147483648 upwards appears
// negative: 4294967295 is shown as -1.
void DumpTarget::DumpUINT(unsigned int v) {
  Dump("\n--- Dump of a UINT ---------------------------\n", nullptr,
       {std::to_string(static_cast<std::int32_t>(v)) + "\n"});
}

// Signed like DumpUINT, whereas DumpDWVector prints the same type in hexadecimal.
void DumpTarget::DumpDWORD(std::uint32_t v) {
  Dump("\n--- Dump of a DWORD --------------------------\n", nullptr,
       {std::to_string(static_cast<std::int32_t>(v)) + "\n"});
}

void DumpTarget::DumpDouble(double v) {
  Dump("\n--- Dump of a double -------------------------\n", nullptr, {F(v, 4) + "\n"});
}

void DumpTarget::DumpString(const std::string& text) {
  Dump("\n--- Dump of a string -------------------------\n", nullptr, {text + "\n"});
}

void DumpTarget::DumpXY(XY p) {
  Dump("\n--- Dump of a XY -----------------------------\n", nullptr,
       {" XY.x = " + F(p.x, 2) + "\n", " XY.y = " + F(p.y, 2) + "\n"});
}

void DumpTarget::DumpXYZ(XYZ p) {
  Dump("\n--- Dump of a XYZ ----------------------------\n", nullptr,
       {" XYZ.x = " + F(p.x, 2) + "\n", " XYZ.y = " + F(p.y, 2) + "\n", " XYZ.z = " + F(p.z, 2) + "\n"});
}

void DumpTarget::DumpXYPair(XYPair p) {
  Dump("\n--- Dump of a XYPair -------------------------\n", "    p1(x,y)               p2(x,y)\n",
       {P(Point(p.p1), 19) + "   " + P(Point(p.p2), 19) + "\n"});
}

void DumpTarget::DumpXYZChain(XYZChain c) {
  Dump("\n--- Dump of a XYZChain -----------------------\n", nullptr,
       {ChainLine(" pkt (x,y,z):   ", c.pkt, 4) + "\n", ChainLine(" post(x,y,z):   ", c.post, 4) + "\n"});
}

void DumpTarget::DumpINTVector(INTVector v) {
  Dump("\n--- Dump of INTVector ------------------------\n", nullptr,
       Lines(v, [](std::size_t i, int x) { return Index(i) + " " + std::to_string(x) + "\n"; }));
}

void DumpTarget::DumpDWVector(DWVector v) {
  Dump("\n--- Dump of DWVector -------------------------\n", nullptr,
       Lines(v, [](std::size_t i, std::uint32_t x) {
         // Eight digits filled with zeros, so 255 appears as 0x000000ff and the entries line up.
         return Index(i) + " " + fmt::format("0x{:08x}", x) + "\n";
       }));
}

void DumpTarget::DumpINT64Vector(INT64Vector v) {
  Dump("\n--- Dump of INT64Vector ----------------------\n", nullptr,
       Lines(v, [](std::size_t i, std::int64_t x) {
         // The cast makes a negative number appear as its bit pattern: -1 gives sixteen f digits.
         // Without it fmt would print a minus sign and the magnitude.
         return Index(i) + " " + fmt::format("0x{:016x}", static_cast<std::uint64_t>(x)) + "\n";
       }));
}

void DumpTarget::DumpDBLVector(DBLVector v) {
  Dump("\n--- Dump of DBLVector ------------------------\n", nullptr,
       Lines(v, [](std::size_t i, double x) { return Index(i) + " " + F(x, 2) + "\n"; }));
}

void DumpTarget::DumpSTRVector(STRVector v) {
  Dump("\n--- Dump of STRVector ------------------------\n", nullptr,
       Lines(v, [](std::size_t i, const std::string& s) { return Index(i) + " " + s + "\n"; }));
}

void DumpTarget::DumpINTINTVector(INTINTVector v) {
  Dump("\n--- Dump of an INTINTVector ------------------\n", "         p1(x,y)                      \n",
       Lines(v, [](std::size_t i, const std::pair<int, int>& p) {
         // The integers pass through the formatter for doubles, so they are printed like
         // coordinates. The index column of 5 characters holds indexes up to [999].
         return P(Index(i), 5) + P("(" + F(p.first, 4) + "," + F(p.second, 4) + ")", 19) + "\n";
       }));
}

void DumpTarget::DumpXYVector(XYVector v) {
  Dump("\n--- Dump of a XYVector -----------------------\n", "         p1(x,y)                      \n",
       Lines(v, [](std::size_t i, XY p) { return P(Index(i), 5) + P(Point(p), 19) + "\n"; }));
}

void DumpTarget::DumpXYZVector(XYZVector v) {
  Dump("\n--- Dump of a XYZVector ----------------------\n", "         p1(x,y,z)                      \n",
       Lines(v, [](std::size_t i, const XYZ& p) { return P(Index(i), 5) + P(Point(p), 19) + "\n"; }));
}

void DumpTarget::DumpXYPairVector(XYPairVector v) {
  Dump("\n--- Dump of a XYPairVector -------------------\n", "         p1(x,y)               p2(x,y)\n",
       Lines(v, [](std::size_t i, const XYPair& p) {
         return P(Index(i), 5) + P(Point(p.p1), 19) + "   " + P(Point(p.p2), 19) + "\n";
       }));
}

void DumpTarget::DumpXYZChainVector(XYZChainVector v) {
  Dump("\n--- Dump of a XYZChainVector -----------------\n", nullptr,
       Lines(v, [](std::size_t i, const XYZChain& c) {
         // One element holds two text lines; the five spaces before the second match the width of
         // the padded index, so that both labels start in the same column.
         return P(Index(i), 5) + ChainLine(" pkt (x,y,z):   ", c.pkt, 2) + "\n     " +
                ChainLine(" post(x,y,z):   ", c.post, 2) + "\n";
       }));
}

void DumpTarget::DumpfXZZVector(fXZZVector v) {
  Dump("\n--- Dump of an fXZZVector --------------------\n",
       "         p1(x,zmin,zmax)                      \n", Lines(v, [](std::size_t i, const fXZZ& p) {
         return P(Index(i), 5) + P("(" + F(p.x, 4) + "," + F(p.zmin, 4) + "," + F(p.zmax, 4) + ")", 26) +
                "\n";
       }));
}

// Each inner list runs through a complete DumpXYZVector, with its own header, footer and
// ShowCollected. In collect mode two inner lists therefore open three boxes, each repeating all
// lines so far, and an empty outer list opens one.
void DumpTarget::DumpXYZVectorVector(XYZVectorVector v) {
  Output("\n=== Dump of a XYZVectorVector ================\n", frame);
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Has no line break of its own; with frame on, the inner header that follows begins with one.
    // In log mode the index is a separate entry ahead of the column title.
    Output(P(Index(i), 5), true);
    DumpXYZVector(v[i]);
  }
  Output(kOuterFooter, frame);
  ShowCollected();
}
