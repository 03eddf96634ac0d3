// The debug dump: modes of the target, and the line formats of the printers.
#include <gtest/gtest.h>

#include <string>

#include "foundation/DebugDump.h"
#include "testsupport/TestSupport.h"

namespace {

// Follows the lines that DumpTarget builds for a value into its list, a message box or a log file.
// Three flags steer this: collecting gathers lines and shows them in a box, logging writes them to
// the file, and the frame adds header and footer. Boxes are answered by a script, so an answer
// must be queued with Expect before the dump that opens the box. Lines stay in the target between
// dumps, which is why most tests start with a new one.
const std::string kFooter = "----------------------------------------------\n";

// Every line collected so far, joined as the message box shows them.
std::string Joined(const DumpTarget& t) {
  std::string s;
  for (const std::string& l : t.lines) s += l;
  return s;
}

DumpTarget Collecting() {
  DumpTarget t;
  t.SetCollectMode();
  return t;
}

}  // namespace

TEST(DebugDump, PresetsSetTheFlags) {
  DumpTarget t;
  EXPECT_EQ(t.presetFlag, 1);
  EXPECT_FALSE(t.collect);
  EXPECT_FALSE(t.log);
  EXPECT_TRUE(t.frame);
  t.SetLogMode("x.log");
  // A mode call sets the flags as a group and not just its own: switching from log to collect mode
  // clears log and turns the frame back on.
  EXPECT_EQ(t.presetFlag, 0);
  EXPECT_TRUE(t.log);
  EXPECT_FALSE(t.frame);
  EXPECT_EQ(t.logFile, "x.log");
  t.SetCollectMode();
  EXPECT_TRUE(t.collect);
  EXPECT_FALSE(t.log);
  EXPECT_TRUE(t.frame);
  t.ResetFlags();
  EXPECT_EQ(t.presetFlag, 1);
  EXPECT_FALSE(t.collect);
}

TEST(DebugDump, XYZVectorInOneMessageBox) {
  DumpTarget t = Collecting();
  // The whole box text is compared, from the leading line break to the footer, so blanks in the
  // column title count too.
  const std::string want =
      "\n--- Dump of a XYZVector ----------------------\n"
      "         p1(x,y,z)                      \n"
      "[0]  (1.0000,2.0000,3.0000)\n"
      "[1]  (0.0000,0.5000,0.0000)\n" +
      kFooter;
  pile::test::Choices().Expect("Dump of a XYZVector", pile::choice::IDOK);
  t.DumpXYZVector({MakeXYZ(1, 2, 3), MakeXYZ(0, 0.5, 0)});
  ASSERT_EQ(pile::test::Choices().Asked().size(), 1u);
  EXPECT_EQ(pile::test::Choices().Asked()[0].text, want);
  EXPECT_EQ(pile::test::Choices().Asked()[0].type, pile::choice::MB_OK);

  // The lines stay: a second dump shows the first one's lines again.
  pile::test::Choices().Expect("Dump of INTVector", pile::choice::IDOK);
  // An empty vector still produces header and footer, with nothing between them.
  t.DumpINTVector({});
  EXPECT_EQ(pile::test::Choices().Asked()[1].text,
            want + "\n--- Dump of INTVector ------------------------\n" + kFooter);
}

TEST(DebugDump, ResetTargetShowsAndWritesNothing) {
  DumpTarget t;
  t.DumpXYZVector({MakeXYZ(1, 2, 3)});
  // The frame flag is on in a new target, but without collect or log it has no effect.
  t.DumpString("x");
  EXPECT_TRUE(t.lines.empty());
  EXPECT_TRUE(pile::test::Choices().Asked().empty());  // an unscripted box would fail
}

TEST(DebugDump, LogModeWritesStampedElementLinesOnly) {
  const std::string file = (pile::test::TempBase() / "dump.log").string();
  DumpTarget t;
  t.SetLogMode(file);
  t.DumpINTVector({7, -3});
  const std::string text = pile::test::ReadFile(file);
  // Log mode turns the frame off, so neither header nor footer may reach the file.
  EXPECT_EQ(text.find("Dump of"), std::string::npos);
  EXPECT_EQ(text.find("----"), std::string::npos);
  // Searching from the closing bracket of the stamp checks the text right behind it without fixing
  // what the stamp says.
  const auto first = text.find("] [0] 7\n");
  const auto second = text.find("] [1] -3\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(first, second);
  EXPECT_EQ(text[0], '[');  // the log writer's stamp
  EXPECT_TRUE(t.lines.empty());
}

TEST(DebugDump, ElementLineFormats) {
  // The dump call is wrapped in a function so that printers with different argument types can
  // share one loop.
  struct Case {
    const char* name;
    std::function<void(DumpTarget&)> dump;
    std::string body;  // column title and element lines
  };
  // Unsigned values print as signed ones: 4294967295 shows as -1 and 0x80000000 as -2147483648.
  // The doubles nearest to 2.345 and 0.005 lie just above the halfway point, so two decimals give
  // 2.35 and 0.01.
  const Case cases[] = {
      {"int array",
       [](DumpTarget& t) {
         t.DumpIntArray({4, -1});
       },
       "[0] 4\n[1] -1\n"},
      {"float array", [](DumpTarget& t) { t.DumpFloatArray({1.5f}); }, "[0] 1.50\n"},
      {"double array", [](DumpTarget& t) { t.DumpDoubleArray({-2.345}); }, "[0] -2.35\n"},
      {"string array",
       [](DumpTarget& t) {
         t.DumpStringArray({"a", ""});
       },
       "[0] a\n[1] \n"},
      {"int", [](DumpTarget& t) { t.DumpInt(-5); }, "-5\n"},
      {"uint", [](DumpTarget& t) { t.DumpUINT(4294967295u); }, "-1\n"},
      {"dword", [](DumpTarget& t) { t.DumpDWORD(0x80000000u); }, "-2147483648\n"},
      {"double", [](DumpTarget& t) { t.DumpDouble(1.23456); }, "1.2346\n"},
      {"string", [](DumpTarget& t) { t.DumpString("Wand"); }, "Wand\n"},
      {"XY",
       [](DumpTarget& t) {
         t.DumpXY({1, 2.345});
       },
       " XY.x = 1.00\n XY.y = 2.35\n"},
      {"XYZ", [](DumpTarget& t) { t.DumpXYZ(MakeXYZ(1, 2, 3)); },
       " XYZ.x = 1.00\n XYZ.y = 2.00\n XYZ.z = 3.00\n"},
      {"XYPair",
       [](DumpTarget& t) {
         t.DumpXYPair({{0, 0}, {1, 1}});
       },
       "    p1(x,y)               p2(x,y)\n(0.0000,0.0000)       (1.0000,1.0000)    \n"},
      {"XYZChain", [](DumpTarget& t) { t.DumpXYZChain(XYZChain()); },
       " pkt (x,y,z):   (0.0000,0.0000,0.0000)\n post(x,y,z):   (1.0000,1.0000,1.0000)\n"},
      {"INTVector", [](DumpTarget& t) { t.DumpINTVector({12}); }, "[0] 12\n"},
      {"DWVector",
       [](DumpTarget& t) {
         t.DumpDWVector({255, 0xDEADBEEF});
       },
       "[0] 0x000000ff\n[1] 0xdeadbeef\n"},
      {"INT64Vector",
       [](DumpTarget& t) {
         // 64-bit values print as sixteen hex digits in two's complement, so -1 becomes a row of
         // f.
         t.DumpINT64Vector({255, -1});
       },
       "[0] 0x00000000000000ff\n[1] 0xffffffffffffffff\n"},
      {"DBLVector", [](DumpTarget& t) { t.DumpDBLVector({0.005}); }, "[0] 0.01\n"},
      {"STRVector", [](DumpTarget& t) { t.DumpSTRVector({"x y"}); }, "[0] x y\n"},
      {"INTINTVector",
       [](DumpTarget& t) {
         // Integer pairs are printed with four decimals, just like coordinates.
         t.DumpINTINTVector({{1, -2}});
       },
       "         p1(x,y)                      \n[0]  (1.0000,-2.0000)   \n"},
      {"XYVector",
       [](DumpTarget& t) {
         t.DumpXYVector({{0, 0}});
       },
       "         p1(x,y)                      \n[0]  (0.0000,0.0000)    \n"},
      {"XYPairVector",
       [](DumpTarget& t) {
         t.DumpXYPairVector({{{0, 0}, {1, 1}}});
       },
       "         p1(x,y)               p2(x,y)\n[0]  (0.0000,0.0000)       (1.0000,1.0000)    \n"},
      {"XYZChainVector", [](DumpTarget& t) { t.DumpXYZChainVector({XYZChain()}); },
       "[0]   pkt (x,y,z):   (0.00,0.0000,0.0000)\n      post(x,y,z):   (1.00,1.0000,1.0000)\n"},
      {"fXZZVector",
       [](DumpTarget& t) {
         t.DumpfXZZVector({{1, 0, 2}});
       },
       "         p1(x,zmin,zmax)                      \n[0]  (1.0000,0.0000,2.0000)    \n"},
  };
  for (const Case& c : cases) {
    DumpTarget t;
    t.collect = true;  // collect without the message box's frame lines
    t.frame = false;
    // Collecting opens a box even without a frame, so every row needs its own queued answer.
    pile::test::Choices().Expect("", pile::choice::IDOK);
    c.dump(t);
    // The column title is part of the body and not of the frame, so it still appears with the
    // frame switched off.
    EXPECT_EQ(Joined(t), c.body) << c.name;
  }
}

TEST(DebugDump, EveryHeaderIs48Characters) {
  DumpTarget t = Collecting();
  // One answer for each of the 24 dumps below. A further printer needs this number and the header
  // count at the end raised together.
  for (int i = 0; i < 24; ++i) pile::test::Choices().Expect("", pile::choice::IDOK);
  t.DumpIntArray({});
  t.DumpFloatArray({});
  t.DumpDoubleArray({});
  t.DumpStringArray({});
  t.DumpInt(0);
  t.DumpUINT(0);
  t.DumpDWORD(0);
  t.DumpDouble(0);
  t.DumpString("");
  t.DumpXY({});
  t.DumpXYZ({});
  t.DumpXYPair({});
  t.DumpXYZChain({});
  t.DumpINTVector({});
  t.DumpDWVector({});
  t.DumpINT64Vector({});
  t.DumpDBLVector({});
  t.DumpSTRVector({});
  t.DumpINTINTVector({});
  t.DumpXYVector({});
  t.DumpXYZVector({});
  t.DumpXYPairVector({});
  t.DumpXYZChainVector({});
  t.DumpfXZZVector({});
  int headers = 0;
  // The target has kept the lines of all the dumps, so one pass at the end sees every header.
  for (const std::string& l : t.lines) {
    if (l.find("Dump of") != std::string::npos) {
      ++headers;
      // The 48 include a line break at either end, which leaves 46 visible characters, the same
      // width as the footer.
      EXPECT_EQ(l.size(), 48u) << l;
    }
    // Headers begin with a line break and not with a dash, so this picks out the footers.
    if (l[0] == '-') {
      EXPECT_EQ(l, kFooter);
    }
  }
  EXPECT_EQ(headers, 24);
}

TEST(DebugDump, VectorOfVectorsNestsWholeDumps) {
  DumpTarget t = Collecting();
  // Two answers are for the inner vectors and one is for the outer dump.
  for (int i = 0; i < 3; ++i) pile::test::Choices().Expect("", pile::choice::IDOK);
  t.DumpXYZVectorVector({{MakeXYZ(1, 1, 1)}, {}});
  const std::string inner = "\n--- Dump of a XYZVector ----------------------\n";
  const std::string title = "         p1(x,y,z)                      \n";
  // The index of an inner vector has no line break of its own, because the inner header that
  // follows starts with one. The empty second vector still shows header, title and footer, and the
  // outer frame uses equals signs to stand apart.
  EXPECT_EQ(Joined(t),
            "\n=== Dump of a XYZVectorVector ================\n"
            "[0]  " +
                inner + title + "[0]  (1.0000,1.0000,1.0000)\n" + kFooter + "[1]  " + inner + title +
                kFooter + "==============================================\n");
  EXPECT_EQ(pile::test::Choices().Asked().size(), 3u);  // each inner dump shows, then the whole
}
