// Pictures of the result graphics and the result diagrams: the example's
// calculation, and a fixture result for the graphics it cannot have yet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/solver/ResultWriter.h"
#include "platform/plot/Scene2D.h"
#include "platform/plot/Scene3D.h"
#include "graphics/tests/SketchTestSupport.h"
#include "platform/docstore/TREEDOC.h"
#include "platform/solver/WallInput.h"
#include "platform/solver/WallSolver.h"

using namespace pile::test;

namespace {

// The example, calculated: its results read into the position.
void Calculate(LoadedPosition& p) {
  // The document carries the whole exchange: the input is read from m_hDoc, the solved result is
  // written into the same m_hDoc, and only then can ReadResults find it. A test that edits input
  // elements has to call this afterwards, or p.data keeps the results of the earlier input.
  pile::solver::WriteResult(p.data.m_hDoc, pile::solver::Solve(pile::solver::ReadWallInput(p.data.m_hDoc)));
  p.data.ReadResults(p.data.m_hDoc);
}

// A "result" with every element the result graphics read.
TD_HANDLE FixtureResult() {
  // The caller owns the returned document and closes it with TREEDOC_CloseDoc after parsing it.
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE result = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "result");
  auto values = [](TD_HANDLE e, std::initializer_list<std::pair<const char*, double>> v) {
    for (const auto& [k, x] : v) TREEDOC_SetDouble(e, k, x);
  };
  // The utilisations fit the forces beside them, so the pictures look plausible: here 180 / 235 =
  // 0.77, and for "horizontal" below 120 / 310 = 0.39.
  values(TREEDOC_AddChildElement(result, "profil"), {{"sigma_d", 180}, {"sigma_rd", 235}, {"ausnutzung", 0.77}});
  const TD_HANDLE trag = TREEDOC_AddChildElement(result, "trag");
  values(TREEDOC_AddChildElement(trag, "horizontal"), {{"bhd", 120}, {"ephd", 310}, {"ausnutzung", 0.39}});
  // The parts add up to the total: eavk 80 + cvk 45 + gk 60 = 185 = summe. The utilisation of 1.35
  // is above 1 on purpose, so that a bar beyond the full height is drawn too.
  values(TREEDOC_AddChildElement(trag, "vertikal"), {{"nach_unten", 240}, {"nach_oben", -15}, {"ausnutzung", 1.35},
                                                     {"eavk", 80}, {"cvk", 45}, {"gk", 60}, {"bvk", 210}, {"summe", 185}});
  const TD_HANDLE tgf = TREEDOC_AddChildElement(result, "tgf");
  values(TREEDOC_AddChildElement(tgf, "ankerkraft"), {{"agd", 150}, {"amgd", 260}, {"ausnutzung_g", 0.58},
                                                      {"aqd", 40}, {"amqd", 260}, {"ausnutzung_q", 0.15}});
  // The load of 190 is the sum of the two anchor forces above, agd 150 + aqd 40; "herausziehen"
  // uses the same 190 against a smaller resistance of 140 and is therefore exceeded.
  values(TREEDOC_AddChildElement(tgf, "materialversagen"), {{"ed", 190}, {"rmd", 300}, {"ausnutzung", 0.63}});
  values(TREEDOC_AddChildElement(tgf, "herausziehen"), {{"ad", 190}, {"td", 140}, {"ausnutzung", 1.35}});
  return doc;
}

const CBaseData::CResult* Record(const CPileData& d, const std::string& title) {
  // Gives the first record with this title, or null if there is none. The pointer leads into
  // d.m_Results, so callers copy the record before they change it.
  for (const CBaseData::CResult& r : d.m_Results)
    if (r.m_strTitle == title) return &r;
  return nullptr;
}

// The value scale that shows the record about as high as half its length.
void Proportion(CBaseData::CResult& r) {
  // m_Values is one flat list with w floats per point, the first of them the position along the
  // record. Element (n - 1) * w is therefore the last point's position. The record must hold at
  // least one whole point.
  const int w = CBaseData::CResult::Width(r.m_nType);
  const size_t n = r.m_Values.size() / static_cast<size_t>(w);
  const double length = std::abs(r.m_Values[(n - 1) * w] - r.m_Values[0]);
  // A constant record has a range of 0; the lower bound keeps the division below finite.
  const double range = std::max(1e-6, static_cast<double>(r.m_fMax - r.m_fMin));
  // With a length of 10 and values from -20 to 30, the scale is 0.5 * 10 / 50 = 0.1, and the full
  // range of 50 is drawn 5 high. It relies on m_fMin and m_fMax being up to date.
  r.m_fScale = static_cast<float>(0.5 * length / range);
}

}  // namespace

TEST(ResultPictures, GraphicsOfTheExampleAndOfAFixture) {
  LoadedPosition p(BundledPositions()[0].second);
  Calculate(p);
  auto draw = [&](int code, const char* name) {
    // Reset first, so that the check after the drawing proves that this call set the code and not
    // an earlier one.
    p.data.m_nDrawnResultCode = -1;
    p.data.DrawResultGraphic(code);
    EXPECT_EQ(p.data.m_nDrawnResultCode, code);
    EXPECT_EQ(p.resultCanvas.Scene().RefusedCount(), 0) << name;
    EXPECT_TRUE(p.resultCanvas.SavePicture(PicturePath(name).string(), 1280, 900));
  };
  draw(0x100, "wall-result-0x100.png");
  draw(0x200, "wall-result-0x200.png");
  const TD_HANDLE fixture = FixtureResult();
  // The fixture goes into the same m_ResultArea that held the calculated example, so 0x100 and
  // 0x200 have to be drawn before this line. The document is closed before the remaining graphics
  // are drawn: they work from the parsed values alone.
  p.data.m_ResultArea.Parse(TREEDOC_GetRootElement(fixture));
  TREEDOC_CloseDoc(fixture);
  const std::pair<int, const char*> more[] = {{0x300, "wall-result-0x300.png"}, {0x400, "wall-result-0x400.png"},
                                              {0x500, "wall-result-0x500.png"}, {0x510, "wall-result-0x510.png"},
                                              {0x520, "wall-result-0x520.png"}, {0x530, "wall-result-0x530.png"}};
  for (const auto& [code, name] : more) draw(code, name);
}

// The label of the embedment's total says what makes it: the rounding of a
// design, the reserve of a check of a wall longer than it needs; where
// they are equal, the sum alone (a check at the needed length, or shorter,
// where what lies below the toe makes the given embedment). The results
// tree's "Geometrie" names the same. The example, as designed and checked.
TEST(ResultPictures, TheEmbedmentTotalSaysWhatMakesIt) {
  // berart 0 is the design and 1 the check of a given length. The figures are linked: in
  // "check-longer" 1.54 + 1.46 = 3.00, in "check-shorter" 1.88 + 0.12 = 2.00 and 2.69 - 2.00 =
  // 0.69 is missing. Without an equilibrium there is no foot point, so the row for its allowance
  // is absent as well, and 2.69 - 0.80 = 1.89 is missing.
  const struct {
    const char* name;
    int berart, system;
    double t;  // the given embedment; 0: the one needed
    const char* label;
    std::vector<std::vector<std::string>> rows;  // the tree's, but the combination
  } cases[] = {
      {"design-rounded", 0, 1, 0.0, "1.54+0.00=1.54, gerundet 1.60",
       {{"Rechnerische Einbindetiefe", "1.54 m"}, {"Rammtiefenzuschlag", "0.00 m"}, {"Gesamtlänge", "1.60 m"}}},
      {"check-longer", 1, 1, 3.0, "1.54+0.00+1.46 Reserve=3.00",
       {{"Vorhandene Einbindetiefe", "3.00 m"},
        {"Rechnerische Einbindetiefe", "1.54 m"},
        {"Rammtiefenzuschlag", "0.00 m"},
        {"Erforderliche Einbindetiefe", "1.54 m"},
        {"Reserve unter der erforderlichen Einbindetiefe", "1.46 m"}}},
      {"check-longer-system-3", 1, 3, 6.0, "2.59+0.09=2.68, erforderlich 2.69+3.31 Reserve=6.00",
       {{"Vorhandene Einbindetiefe", "6.00 m"},
        {"Rechnerische Einbindetiefe", "2.59 m"},
        {"Rammtiefenzuschlag", "0.09 m"},
        {"Erforderliche Einbindetiefe", "2.69 m"},
        {"Reserve unter der erforderlichen Einbindetiefe", "3.31 m"}}},
      // The needed length printed (rounded up), typed back.
      {"check-needed-length", 1, 3, 0.0, "2.59+0.09=2.68, erforderlich 2.69",
       {{"Vorhandene Einbindetiefe", "2.69 m"},
        {"Rechnerische Einbindetiefe", "2.59 m"},
        {"Rammtiefenzuschlag", "0.09 m"},
        {"Erforderliche Einbindetiefe", "2.69 m"},
        {"Reserve unter der erforderlichen Einbindetiefe", "0.00 m"}}},
      // Shorter: the given length, the needed one as the design makes it
      // (rounded up as printed), and what is missing.
      {"check-shorter", 1, 3, 2.0, "2.59+0.09=2.68, aufgerundet 2.69",
       {{"Vorhandene Einbindetiefe", "2.00 m"},
        {"Rechnerischer Fußpunkt in der vorhandenen Länge", "1.88 m"},
        {"Rammtiefenzuschlag dort", "0.12 m"},
        {"Bemessung: rechnerische Einbindetiefe", "2.59 m"},
        {"Bemessung: Rammtiefenzuschlag", "0.09 m"},
        {"Erforderliche Einbindetiefe", "2.69 m"},
        {"Es fehlen", "0.69 m"}}},
      {"check-without-equilibrium", 1, 3, 0.8, "2.59+0.09=2.68, aufgerundet 2.69",
       {{"Vorhandene Einbindetiefe", "0.80 m"},
        {"Rechnerischer Fußpunkt in der vorhandenen Länge", "keine Gleichgewichtslage"},
        {"Bemessung: rechnerische Einbindetiefe", "2.59 m"},
        {"Bemessung: Rammtiefenzuschlag", "0.09 m"},
        {"Erforderliche Einbindetiefe", "2.69 m"},
        {"Es fehlen", "1.89 m"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads its own position, so no edited input or result is carried over from the case
    // before.
    LoadedPosition p(BundledPositions()[0].second);
    const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(p.data.m_hDoc), "input");
    const TD_HANDLE steu = TREEDOC_FindFirstChild(input, "steu");
    const TD_HANDLE geom = TREEDOC_FindFirstChild(input, "geom");
    TREEDOC_SetInt(steu, "berart", c.berart);
    TREEDOC_SetInt(steu, "system", c.system);
    // The input is changed in the document, because Calculate reads it from there. A case with t =
    // 0 starts from 6.0, which is longer than any needed length in the table; the design still
    // reports its own 1.60.
    TREEDOC_SetDouble(geom, "einbindetiefe", c.t > 0.0 ? c.t : 6.0);
    Calculate(p);
    // A check at exactly the needed length takes two runs: the first, at 6.0, finds
    // t_erforderlich, and the second calculates with that value as the given length.
    if (c.berart == 1 && c.t == 0.0) {
      // Stops the case if the first run found no needed length, since 0 would otherwise be entered
      // as the given one.
      ASSERT_GT(p.data.m_ResultArea.t_erforderlich, 0.0);
      TREEDOC_SetDouble(geom, "einbindetiefe", p.data.m_ResultArea.t_erforderlich);
      Calculate(p);
    }
    p.data.DrawResultGraphic(0x100);
    std::vector<std::string> texts;
    for (const pile::plot::Element2D& e : p.resultCanvas.Scene().Elements())
      for (const pile::plot::Piece& piece : e.pieces)
        if (piece.type == pile::plot::Piece::Type::Text) texts.push_back(piece.text);
    // The label has to equal one whole text piece; a text that merely contains it does not count.
    // On failure all texts found are printed.
    EXPECT_NE(std::find(texts.begin(), texts.end(), c.label), texts.end()) << ::testing::PrintToString(texts);
    EXPECT_TRUE(p.resultCanvas.SavePicture(PicturePath(std::string("wall-result-0x100-") + c.name + ".png").string(), 1280, 900));
    const auto& entries = p.data.m_ResultArea.entries;
    ASSERT_FALSE(entries.empty());
    ASSERT_EQ(entries[0].code, 0x100);
    // This is a copy, so dropping the last row, the combination that the table leaves out, does
    // not touch the result area.
    auto rows = entries[0].rows;
    rows.pop_back();
    EXPECT_EQ(rows, c.rows);
  }
}

TEST(ResultPictures, NoTwoBarLabelsOverlapAlsoInLargeText) {
  // A label wider than the bars' pitch is drawn smaller, so that labels of
  // neighbouring bars stay apart; the others keep the text height.
  LoadedPosition p(BundledPositions()[0].second);
  Calculate(p);
  // Kept open until the end, because it is parsed again in the pass for each text factor.
  const TD_HANDLE fixture = FixtureResult();
  for (const double factor : {1.0, 2.0}) {
    p.data.m_SketchOptions.schriftgrad2d = factor;
    for (const int code : {0x100, 0x200, 0x300, 0x400, 0x500, 0x510, 0x520, 0x530}) {
      // The codes are in an order that matters: 0x100 and 0x200 use the calculated example, and
      // from 0x300 on the fixture. In the second pass the area still holds the fixture, so 0x100
      // calculates anew.
      if (code == 0x300) p.data.m_ResultArea.Parse(TREEDOC_GetRootElement(fixture));
      if (code == 0x100) Calculate(p);
      p.data.DrawResultGraphic(code);
      struct Box {
        double x1, y1, x2, y2;
        std::string text;
      };
      std::vector<Box> boxes;
      double largest = 0.0;
      // Only unrotated texts with a measured width are collected, as for them the anchor plus
      // width and height gives the box directly.
      for (const pile::plot::Element2D& e : p.resultCanvas.Scene().Elements())
        for (const pile::plot::Piece& piece : e.pieces)
          if (piece.type == pile::plot::Piece::Type::Text && piece.angle == 0.0 && piece.width > 0.0) {
            boxes.push_back({piece.anchor.x, piece.anchor.y, piece.anchor.x + piece.width,
                             piece.anchor.y + piece.height, piece.text});
            largest = std::max(largest, piece.height);
          }
      // Without any box the pair check below would pass without testing anything.
      ASSERT_FALSE(boxes.empty()) << code;
      for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
          const Box &a = boxes[i], &b = boxes[j];
          // Boxes overlap only if they do so in both directions. The tolerance lets edges touch:
          // for x from 0 to 2 and from 2 to 4, 2 < 2 - 1e-9 is false, so there is no overlap.
          const bool overlap = a.x1 < b.x2 - 1e-9 && b.x1 < a.x2 - 1e-9 && a.y1 < b.y2 - 1e-9 && b.y1 < a.y2 - 1e-9;
          EXPECT_FALSE(overlap) << std::hex << code << std::dec << " factor " << factor << ": \"" << a.text
                                << "\" and \"" << b.text << "\"";
        }
      EXPECT_GT(largest, 0.0);
    }
  }
  TREEDOC_CloseDoc(fixture);
}

TEST(ResultPictures, DiagramsOfTheExampleRecords) {
  LoadedPosition p(BundledPositions()[0].second);
  Calculate(p);
  for (const char* title : {"Erddruck", "Querkraft", "Moment"}) {
    const CBaseData::CResult* found = Record(p.data, title);
    ASSERT_NE(found, nullptr) << title;
    // A copy, because Proportion changes the scale and the record found is const.
    CBaseData::CResult r = *found;
    Proportion(r);
    CPlotCanvas2D canvas;
    r.DrawDiagram(&canvas);
    canvas.SetViewWindow(0, 0, 0, 0);
    EXPECT_EQ(canvas.Scene().RefusedCount(), 0) << title;
    EXPECT_TRUE(canvas.SavePicture(PicturePath(std::string("wall-diagram-") + title + ".png").string(), 1280, 900));
  }
  // Record cannot give null here: the loop above has already asserted that "Moment" exists.
  CBaseData::CResult moment = *Record(p.data, "Moment");
  Proportion(moment);
  // The layout values are filled in by hand on the copy, as nothing in this test works out a
  // layout for it.
  moment.m_dLayoutA = 0.0;
  moment.m_LabelBoxesA = {0.0, 1.5};
  moment.m_LabelBoxesB = {1, 2};
  moment.m_nLayout[0] = 1;
  CPlotCanvas2D wall;
  moment.DrawWallDiagram(&wall, false, true);
  EXPECT_TRUE(wall.SavePicture(PicturePath("wall-walldiagram-Moment.png").string(), 900, 1280));
  CPlotCanvas3D band;
  moment.DrawDiagram3D(&band);
  EXPECT_TRUE(band.SavePicture(PicturePath("wall-diagram3d-Moment.png").string(), 1280, 900));

  // A type 3 record built by hand. UpdateMinMax has to follow the assignment of m_Values, from
  // which it takes the limits, and the scale is a fixed one instead of that of Proportion.
  CBaseData::CResult bars;
  bars.m_nType = 3;
  bars.m_strTitle = "Auflagerkraft";
  bars.m_strUnit = "kN";
  bars.m_nDigits = 2;
  bars.m_Values = {0, 12, -4, 2, 8, 8, 4, 0, 0, 6, -6, -10};
  bars.UpdateMinMax();
  bars.m_fScale = 0.2f;
  CPlotCanvas2D type3;
  bars.DrawDiagram(&type3);
  type3.SetViewWindow(0, 0, 0, 0);
  EXPECT_TRUE(type3.SavePicture(PicturePath("fixture-diagram-type3.png").string(), 1280, 900));
}

TEST(ResultDiagrams, ColoursBySignScaleStepsAndRecordsThatDoNotFit) {
  LoadedPosition p(BundledPositions()[0].second);
  Calculate(p);
  CBaseData::CResult moment = *Record(p.data, "Moment");
  Proportion(moment);
  CPlotCanvas2D canvas;
  moment.DrawDiagram(&canvas);
  // A set, so that many polygons of one colour count once and just the two colours, one for each
  // sign, remain to be compared.
  std::set<std::uint32_t> fills;
  size_t lines = 0;
  for (const auto& e : canvas.Scene().Elements()) {
    if (e.kind == pile::plot::Kind2D::Polygon && e.style.fillType == 0) fills.insert(e.style.colour);
    if (e.kind == pile::plot::Kind2D::Line && e.style.colour == 0) ++lines;
  }
  EXPECT_EQ(fills, (std::set<std::uint32_t>{0xFFDAB5, 0x5A5AFF})) << "the example's moment changes sign";
  // The moment has two floats per point, and n points are joined by n - 1 segments: 10 values are
  // 5 points and give 10 / 2 - 1 = 4 lines.
  EXPECT_EQ(lines, moment.m_Values.size() / 2 - 1) << "one black segment per pair of points";
  std::vector<double> steps;
  // Computed with the record's own limits and tick count, to know which scale values to expect.
  // Steps may lie outside the limits; those get no text, so only the ones in range are counted
  // below.
  CBaseData::ComputeAxisSteps(moment.m_fMin, moment.m_fMax, moment.m_nMinTicks, &steps);
  size_t texts = 0;
  for (const auto& e : canvas.Scene().Elements())
    if (e.kind == pile::plot::Kind2D::Text) ++texts;
  size_t inRange = 0;
  for (double v : steps) inRange += v >= moment.m_fMin && v <= moment.m_fMax;
  EXPECT_EQ(texts, inRange + 1) << "the scale values and the caption";

  bool anchorForce = false;
  for (const CBaseData::CResult& r : p.data.m_Results) {
    // rfind with position 0 compares just the start of the path, so this is a prefix test. Two
    // values are a single point, which spans no area, and so no polygon may appear.
    if (r.m_strPath.rfind("Ankerkraft", 0) != 0 || r.m_Values.size() != 2) continue;
    anchorForce = true;
    CBaseData::CResult one = r;
    CPlotCanvas2D c;
    one.DrawDiagram(&c);
    for (const auto& e : c.Scene().Elements()) EXPECT_NE(e.kind, pile::plot::Kind2D::Polygon);
  }
  // Fails if the loop skipped every record, which would otherwise look like success.
  EXPECT_TRUE(anchorForce) << "the example writes a one-point anchor force";

  CBaseData::CResult broken = moment;
  // The odd number of values no longer divides into pairs; both diagrams must then draw nothing at
  // all, not even the points that are complete.
  broken.m_Values.push_back(1.0f);  // no whole point
  CPlotCanvas2D none;
  broken.DrawDiagram(&none);
  broken.DrawWallDiagram(&none, false, false);
  EXPECT_TRUE(none.Scene().Elements().empty());
  CBaseData::CResult nan = moment;
  // Only the values become NaN; the limits and the scale stay those of the moment. The canvas is
  // still empty from the check above, so its extents come from this drawing alone.
  for (float& v : nan.m_Values) v = NAN;
  nan.DrawDiagram(&none);
  // Either nothing was added, or what was added is finite: a NaN must not reach the extents.
  EXPECT_TRUE(std::isfinite(none.Scene().WorldExtents().x2) || none.Scene().WorldExtents().empty);
}
