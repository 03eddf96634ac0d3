// Free section objects: centring, copies, saving and loading, attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "catalogues/IdxPro.h"
#include "catalogues/tests/ProfileFixtures.h"
#include "catalogues/SteelProfileValues.h"
#include "platform/plot/Scene2D.h"

namespace {

// A channel of wall lines away from the origin.
int OffCentreChannel() {
  const int s = ZPW_PRO_Create();
  // Shifts each wall line by (50, 20), so the web runs from (50, 10) to (50, 30) and a centroid at
  // 0 can only come from a later move. The group and parameter follow from the returned index,
  // which lets a copy be checked line by line.
  auto add = [&](double y1, double z1, double y2, double z2, double t) {
    const ZPWdefWLine w = pile::sections::WallLine(y1 + 50, z1 + 20, y2 + 50, z2 + 20, t, 0.4);
    const int i = ZPW_PRO_AddWLine(s, &w);
    ZPW_PRO_SetWLineGroup(s, i, 7 + i);
    ZPW_PRO_SetWLineParam(s, i, 0.5 * i);
  };
  // The order fixes the indices: web 0, flanges 1 and 2.
  add(0, -10, 0, 10, 0.6);
  add(0, 10, 6, 10, 1);
  add(0, -10, 6, -10, 1);
  // The caller takes over the section; both callers hand it to a CIdxPro by SetHandle.
  return s;
}

}  // namespace

TEST(IdxPro, QueriesCentreTheSectionAndCopiesAreNewSections) {
  CIdxPro a;
  a.SetHandle(OffCentreChannel());
  GqsValues g;
  ASSERT_TRUE(a.GetGqs(&g));
  EXPECT_NEAR(g.y0, 0, 1e-9);
  EXPECT_NEAR(g.z0, 0, 1e-9);
  EXPECT_LT(g.ym, 0);  // the shear centre behind the web
  EXPECT_EQ(a.GetPlateElementCount(), 3);
  std::vector<ZPWdefTqe> plates;
  EXPECT_EQ(a.GetPlateElements(plates), 3);
  EXPECT_EQ(plates[0].r0, 0.4);
  SqsValues q;
  EXPECT_FALSE(a.GetSqs(&q));  // wall lines have no standard shape
  ZPWdefTqs tqs;
  EXPECT_TRUE(a.GetTorsionSystem(&tqs));
  EXPECT_NE(a.GetValueText().find("A = "), std::string::npos);
  // Drawn centred, from the web's outer face (half its 0.6 cm outside its
  // wall line) to the flanges' ends 6 cm on.
  pile::plot::FixedPitchMeasure measure;
  pile::plot::Scene2D scene(&measure);
  ASSERT_TRUE(a.DrawSection(&scene));
  EXPECT_NEAR(scene.WorldExtents().Width(), 6.3, 1e-9);
  EXPECT_NEAR(scene.WorldExtents().y1 + scene.WorldExtents().y2, 0, 1e-9);
  // An object without a section refuses to draw.
  EXPECT_FALSE(CIdxPro().DrawSection(&scene));

  const CIdxPro b(a);
  ASSERT_NE(b.GetHandle(), a.GetHandle());
  int group = 0;
  double param = 0;
  // Index 2 was given group 7 + 2 = 9 and parameter 0.5 * 2 = 1.0, so both must have come over
  // with the copy. These calls return 0 on success.
  EXPECT_EQ(ZPW_PRO_GetWLineGroup(b.GetHandle(), 2, &group), 0);
  EXPECT_EQ(group, 9);
  EXPECT_EQ(ZPW_PRO_GetWLineParam(b.GetHandle(), 2, &param), 0);
  EXPECT_EQ(param, 1.0);
  CIdxPro c(b);
  GqsValues gc;
  ASSERT_TRUE(c.GetGqs(&gc));
  EXPECT_NEAR(gc.A, g.A, 1e-12);

  std::vector<double> x, y;
  c.GetDrawingPoints(x, y);
  // Twelve points are four for each of the three wall lines.
  EXPECT_EQ(x.size(), 12u);

  // An assigned copy shares the section; once freed, it reads nothing.
  CIdxPro shared;
  {
    CIdxPro owner;
    owner.SetHandle(OffCentreChannel());
    shared = owner;
    EXPECT_EQ(shared.GetHandle(), owner.GetHandle());
  }
  EXPECT_FALSE(shared.GetGqs(&g));
  shared.Reset();
  EXPECT_EQ(shared.GetHandle(), -1);
}

// What is checked on b has gone through the file, since b gets its section only by loading what a
// saved.
TEST(IdxPro, SaveLoadAndAttributes) {
  const std::string file = (pile::test::ProgramRoot() / "frei.pfdb").string();
  CIdxPro a;
  a.SetHandle(MakeThinWalledISection(30, 0.7, 15, 1.1, 15, 1.1, 1.5));
  ASSERT_TRUE(a.SaveToDatabase(file, "\\Frei", "I 300"));
  ASSERT_TRUE(a.SaveToDatabase(file, "\\Frei", "I 300"));  // replaced, not doubled
  CIdxPro b;
  ASSERT_TRUE(b.LoadFromDatabase(file, "\\Frei", "I 300"));
  // The failed load must leave the section loaded before in place, as b's area is still compared
  // with a's below.
  EXPECT_FALSE(b.LoadFromDatabase(file, "\\Frei", "I 400"));
  GqsValues ga, gb;
  ASSERT_TRUE(a.GetGqs(&ga));
  ASSERT_TRUE(b.GetGqs(&gb));
  EXPECT_DOUBLE_EQ(ga.A, gb.A);

  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  b.WriteAttributes(root, file, "\\Frei", "I 300");
  EXPECT_STREQ(TREEDOC_GetString(root, "profName"), "I 300");
  EXPECT_STREQ(TREEDOC_GetString(root, "DBPath"), file.c_str());
  // Compared exactly: the area must survive being written as an attribute without rounding.
  EXPECT_EQ(TREEDOC_GetDouble(root, "A"), gb.A);
  EXPECT_EQ(TREEDOC_GetDouble(root, "Ptyp"), -1);
  int plates = 0;
  // One "blech" child is expected per plate; all three thicknesses are above 0, so no plate was
  // left out.
  for (TD_HANDLE e = TREEDOC_FindFirstChild(root, "blech"); e; e = TREEDOC_FindNextChild(e, "blech")) ++plates;
  EXPECT_EQ(plates, 3);
  TREEDOC_CloseDoc(doc);

  // Delete drops the section and the handle together, so the next query fails until CreateEmpty
  // gives b a new section.
  b.Delete();
  EXPECT_EQ(b.GetHandle(), -1);
  EXPECT_FALSE(b.GetGqs(&gb));
  EXPECT_TRUE(b.CreateEmpty());
  EXPECT_FALSE(b.Recalculate());  // nothing to calculate
}
