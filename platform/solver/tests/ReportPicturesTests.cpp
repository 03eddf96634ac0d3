// The sketch pictures in the report: sizes from the PNG header, only bare
// names of PNG files beside the report.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/solver/Report.h"
#include "platform/solver/ReportPictures.h"
#include "testsupport/TestSupport.h"
#include "platform/solver/tests/WallDocs.h"

namespace fs = std::filesystem;
using namespace pile::solver;

namespace {

// The first bytes of a PNG of that size (enough for the header).
std::string Png(unsigned w, unsigned h) {
  // The length 16 is passed because the bytes hold zeros: without it the string would end at the
  // first one, after the eight signature bytes.
  std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // Width, then height, each as four bytes with the highest first: 400 becomes 00 00 01 90.
  for (unsigned v : {w, h})
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  return s + std::string("\x08\x06\0\0\0", 5);
}

}  // namespace

TEST(ReportPictures, SizeComesFromTheHeaderAtMostSixteenCentimetresWide) {
  // 15 twips per pixel: 400 · 15 = 6000 and 300 · 15 = 4500.
  const std::string small = PngPictureRtf(Png(400, 300));
  EXPECT_NE(small.find("\\pngblip\\picw400\\pich300\\picwgoal6000\\pichgoal4500"), std::string::npos);
  // 2000 · 15 = 30000 twips would exceed 16 cm (9071 twips), so the height shrinks in proportion:
  // 9071 · 1000 / 2000 = 4535.5, expected as 4535.
  const std::string wide = PngPictureRtf(Png(2000, 1000));
  EXPECT_NE(wide.find("\\picwgoal9071\\pichgoal4535"), std::string::npos);
  EXPECT_EQ(PngPictureRtf("GIF89a"), "");
  EXPECT_EQ(PngPictureRtf(Png(0, 10)), "");
}

TEST(ReportPictures, OnlyBareNamesOfPngFilesBesideTheReportAreTaken) {
  const fs::path dir = pile::test::TempBase() / "Projekt";
  fs::create_directories(dir);
  pile::test::WriteFile(dir / "wand2D.png", Png(20, 10));
  // This file exists, so "../x.png" giving no picture shows that the name is refused, not that the
  // file is missing.
  pile::test::WriteFile(pile::test::TempBase() / "x.png", Png(20, 10));
  // Two dots inside a bare name are no step to a parent folder, so this one has to be taken.
  pile::test::WriteFile(dir / "wand..v12D.png", Png(20, 10));
  struct Case {
    const char* name2D;
    const char* name3D;
    size_t pictures;
  } cases[] = {
      {"wand2D.png", "", 1},        {"wand2D.png", "wand2D.png", 2}, {"../x.png", "", 0},
      {"wand2D.emf", "", 0},        {"C:wand2D.png", "", 0},         {"sub/wand2D.png", "", 0},
      {"fehlt2D.png", "", 0},       {"", "", 0},                     {"wand..v12D.png", "", 1},
  };
  for (const Case& c : cases) {
    walltest::Wall w;
    const TD_HANDLE doc = walltest::BuildDoc(w, (dir / "wand.kvx").string());
    const TD_HANDLE steu =
        TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "steu");
    ASSERT_NE(steu, 0u);
    TREEDOC_SetString(steu, "skizze2d_datei", c.name2D);
    TREEDOC_SetString(steu, "skizze3d_datei", c.name3D);
    const std::string rtf = SketchPicturesRtf(doc, ReportPath(doc));
    EXPECT_EQ(walltest::Occurrences(rtf, "\\pngblip"), c.pictures) << c.name2D;
    // The count must also hold in the whole report, read while it waits, since the position is not
    // saved here.
    ASSERT_TRUE(WriteReport(doc, nullptr));
    EXPECT_EQ(walltest::Occurrences(walltest::WaitingReport(doc), "\\pngblip"), c.pictures) << c.name2D;
    TREEDOC_CloseDoc(doc);
  }
}
