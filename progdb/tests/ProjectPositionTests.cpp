// Other positions of a project are found beside the asking position's file,
// whatever the current folder, and names that could leave it are refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "progdb/ProjectPosition.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::TempBase;
using pile::test::WriteFile;

namespace {

const char* kDoc = "<root progname=\"KV-PILE\" modulename=\"G2\" version=\"1.0\"><input/></root>";

// A saved document at `path`, left open.
TD_HANDLE SavedDoc(const fs::path& path) {
  const TD_HANDLE doc = TREEDOC_CreateDoc(path.c_str());
  EXPECT_EQ(TREEDOC_SaveDoc(doc), 1);
  return doc;
}

std::string FileOf(TD_HANDLE doc) { return fs::path(TREEDOC_GetCompleteFileName(doc)).filename().string(); }

}  // namespace

TEST(ProjectPosition, OpensNamesBesideTheOwnDocumentNotInTheCurrentFolder) {
  const fs::path project = TempBase() / "projekt";
  WriteFile(project / "P1.kvx", kDoc);
  WriteFile(project / "Q.KVX", kDoc);
  WriteFile(project / "R.Kvx", kDoc);
  WriteFile(project / "R.kVX", kDoc);
  WriteFile(TempBase() / "elsewhere" / "S.kvx", kDoc);
  const TD_HANDLE own = SavedDoc(project / "own.kvx");
  const fs::path before = fs::current_path();
  fs::current_path(TempBase() / "elsewhere");

  const struct {
    const char* name;
    const char* file;  // nullptr: nothing opened
  } cases[] = {
      {"P1", "P1.kvx"}, {"Q", "Q.KVX"}, {"R", "R.Kvx"},  // first in name order
      {"p1", nullptr},  // the name itself is compared exactly
      {"S", nullptr},   // only in the current folder
  };
  for (const auto& c : cases) {
    ProjectPositionError why;
    const TD_HANDLE doc = OpenProjectPosition(own, c.name, &why);
    if (c.file) {
      ASSERT_NE(doc, 0) << c.name;
      EXPECT_EQ(FileOf(doc), c.file);
      EXPECT_EQ(why, ProjectPositionError::None);
      TREEDOC_CloseDoc(doc);
    } else {
      EXPECT_EQ(doc, 0) << c.name;
      EXPECT_EQ(why, ProjectPositionError::NotFound) << c.name;
    }
  }
  fs::current_path(before);
  TREEDOC_CloseDoc(own);
}

TEST(ProjectPosition, RefusesNamesThatLeaveTheFolderAndDocumentsWithoutFile) {
  const fs::path project = TempBase() / "projekt" / "sub";
  WriteFile(TempBase() / "projekt" / "up.kvx", kDoc);
  WriteFile(project / "x" / "in.kvx", kDoc);
  const TD_HANDLE own = SavedDoc(project / "own.kvx");
  for (const char* name : {"", "../up", "..", "x/in", "x\\in", "C:up", "/tmp/up", "a..b"}) {
    ProjectPositionError why;
    EXPECT_EQ(OpenProjectPosition(own, name, &why), 0) << name;
    EXPECT_EQ(why, ProjectPositionError::InvalidName) << name;
  }
  TREEDOC_CloseDoc(own);

  const TD_HANDLE unsaved = TREEDOC_CreateDoc("");
  ProjectPositionError why;
  EXPECT_EQ(OpenProjectPosition(unsaved, "up", &why), 0);
  EXPECT_EQ(why, ProjectPositionError::NoFolder);
  TREEDOC_CloseDoc(unsaved);
}
