/*
 * Copies a position file into the temporary directory, opens the copy as a document and reads it
 * into a CPileData whose canvas pointers aim at canvases of the same object. The destructor undoes
 * this, pointers first and document last. The other functions build paths from the macros
 * PILE_SOURCE_ROOT and PILE_PICTURE_DIR.
 */
#include "graphics/tests/SketchTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "graphics/PileSketchDrawing.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace pile::test {

LoadedPosition::LoadedPosition(const fs::path& file) {
  const fs::path copy = TempBase() / file.filename();
  std::error_code ec;
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
  EXPECT_FALSE(ec) << file;
  data.m_hDoc = TREEDOC_OpenDoc(copy.c_str());
  EXPECT_NE(data.m_hDoc, 0u) << file;
  if (data.m_hDoc) data.ReadData(data.m_hDoc);
  data.m_pGraph2D = &canvas2D;
  data.m_pGraph3D = &canvas3D;
  data.m_pGraphResult = &resultCanvas;
  pile::SetPileSketchDrawer(&pile::WallSketchDrawer());
}

LoadedPosition::~LoadedPosition() {
  // Members are destroyed in reverse order, so the canvases go before data; without these resets
  // data would hold dangling pointers during its own destruction.
  data.m_pGraph2D = nullptr;
  data.m_pGraph3D = nullptr;
  data.m_pGraphResult = nullptr;
  if (data.m_hDoc) TREEDOC_CloseDoc(data.m_hDoc);
}

fs::path SourceRoot() { return fs::path(PILE_SOURCE_ROOT); }

std::vector<std::pair<std::string, fs::path>> BundledPositions() {
  const fs::path root = SourceRoot();
  return {{"wall", root / "examples" / "wall.kvx"},
          {"preset", root / "resources" / "Vorlagen" / "KV-PILE Vorbelegung.kvx"},
          {"preset-G1", root / "resources" / "Vorlagen" / "KV-PILE_G1 Vorbelegung.kvx"},
          {"preset-G2", root / "resources" / "Vorlagen" / "KV-PILE_G2 Vorbelegung.kvx"},
          {"preset-G3", root / "resources" / "Vorlagen" / "KV-PILE_G3 Vorbelegung.kvx"}};
}

fs::path PicturePath(const std::string& name) {
  const fs::path dir(PILE_PICTURE_DIR);
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path path = dir / name;
  std::printf("picture: %s\n", path.c_str());
  return path;
}

}  // namespace pile::test
