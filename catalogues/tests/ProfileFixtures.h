// Small profile databases for the catalogue's tests, written through the
// section library into the test's program root.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sections/Shapes.h"
#include "testsupport/TestSupport.h"
#include "platform/sections/ZPW.h"

namespace pile::test {

struct FixtureSection {
  std::string path;  // "\folder\name"
  pile::sections::Shape shape;
};

// A rectangle b x h (cm) as a free outline.
inline pile::sections::Shape RectangleShape(double b, double h) {
  pile::sections::Shape s;
  s.outline = {{0, 0, 0, 0}, {b, 0, 1, 0}, {b, h, 1, 0}, {0, h, 1, 0}};
  return s;
}

// Adds the sections to the database file (created when missing) and saves it.
inline void WriteProfileDatabase(const std::filesystem::path& file, const std::vector<FixtureSection>& sections) {
  std::filesystem::create_directories(file.parent_path());
  const int db = ZPW_DB_Open(file.string(), 1);
  ASSERT_NE(db, -1) << file;
  for (const auto& s : sections) {
    const int section = ZPW_PRO_Create();
    ASSERT_EQ(pile::sections::PutShape(section, s.shape), 0);
    EXPECT_EQ(ZPW_DB_AddProject(db, s.path, section), 0) << s.path;
    ZPW_PRO_Delete(section);
  }
  ASSERT_EQ(ZPW_DB_Save(db, ""), 0);
  ZPW_DB_Close(db);
}

inline std::filesystem::path StandardDatabase() { return ProgramRoot() / "profil.pfdb"; }
// Without a registry value the user database lies in the program root.
inline std::filesystem::path UserDatabase() { return ProgramRoot() / "userProfil.pfdb"; }

}  // namespace pile::test
