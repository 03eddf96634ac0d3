// The module type of archives of the sibling product family, over zip files
// built here with the zip writer: good ones, damaged ones, empty ones, a
// huge member and a member name longer than the reader's buffer; and how
// the program database identifies them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <filesystem>
#include <random>
#include <vector>

#include "progdb/PosConverter.h"
#include "progdb/ProgDB.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;
using pile::test::ReadFile;
using pile::test::TempBase;
using pile::test::WriteFile;

namespace {

struct Member {
  std::string name;
  std::string data;
  int level = Z_DEFAULT_COMPRESSION;  // 0: stored
};

fs::path WriteZip(const fs::path& path, const std::vector<Member>& members) {
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_NE(zip, nullptr);
  for (const Member& m : members) {
    zip_fileinfo info{};
    EXPECT_EQ(zipOpenNewFileInZip(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  m.level == 0 ? 0 : Z_DEFLATED, m.level),
              ZIP_OK);
    // In pieces, so that a huge member never needs one huge call.
    for (std::size_t at = 0; at < m.data.size(); at += 1 << 20) {
      const std::size_t n = std::min<std::size_t>(1 << 20, m.data.size() - at);
      EXPECT_EQ(zipWriteInFileInZip(zip, m.data.data() + at, static_cast<unsigned>(n)), ZIP_OK);
    }
    EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
  return path;
}

std::string Model(const char* type) {
  return std::string("<?xml version=\"1.0\"?>\n<Model Name=\"Halle\" ModuleType=\"") + type + "\" Units=\"kN\"/>\n";
}

int TypeOf(const fs::path& path) { return ReadArchiveModuleType(path.string()); }

}  // namespace

TEST(Archive, ModuleTypeOfTheFirstQualifyingMember) {
  struct Case {
    const char* what;
    std::vector<Member> members;
    int type;
  } cases[] = {
      {"one member", {{"ZbimModel.xml", Model("600")}}, 600},
      {"stored", {{"ZbimModel.xml", Model("101"), 0}}, 101},
      {"two digits", {{"ZbimModel.xml", Model("65")}}, 65},
      {"exactly ten characters", {{"Zbim12.xml", Model("200")}}, 200},
      {"nine characters are too few", {{"Zbim1.xml", Model("200")}}, 0},
      {"case counts", {{"ZBIMModel.xml", Model("200")}, {"zbimModel.xml", Model("100")}}, 0},
      {"not at the start of the name", {{"data/ZbimModel.xml", Model("200")}}, 0},
      {"others before it are skipped",
       {{"readme.txt", "ModuleType=\"999\""}, {"Zbim.xml", Model("999")}, {"ZbimModel.xml", Model("102")}},
       102},
      {"only the first qualifying member counts",
       {{"ZbimHeader.xml", "<Header/>"}, {"ZbimModel.xml", Model("600")}},
       0},
      {"no digits", {{"ZbimModel.xml", Model("abc")}}, 0},
      {"blanks where the fixed offset expects the value", {{"ZbimModel.xml", "ModuleType = \"650\""}}, 0},
      {"a sign", {{"ZbimModel.xml", "ModuleType=\"-12\""}}, -12},
      {"cut at the end of the member", {{"ZbimModel.xml", "ModuleType=\"65"}}, 65},
      {"nothing after the name", {{"ZbimModel.xml", "ModuleType=\""}}, 0},
      {"an empty member", {{"ZbimModel.xml", ""}}, 0},
      {"the text ends at a NUL byte", {{"ZbimModel.xml", std::string("<a/>\0", 5) + Model("600")}}, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    const fs::path path = WriteZip(TempBase() / ("a" + std::to_string(i++) + ".lrcx"), c.members);
    EXPECT_EQ(TypeOf(path), c.type) << c.what;
  }
}

TEST(Archive, OnlyTheFirst8192BytesOfAHugeMemberAreRead) {
  // 24 MiB: the value near its start is found, one past the limit is not,
  // and one that the limit cuts keeps what lies before the cut.
  const std::size_t huge = 24u << 20;
  struct Case {
    std::size_t at;  // where "ModuleType" starts
    int type;
  } cases[] = {{0, 600}, {8192 - 14, 60}, {8192 - 13, 6}, {8192 - 12, 0}, {8192, 0}, {1u << 20, 0}};
  for (const Case& c : cases) {
    std::string data(huge, ' ');
    const std::string value = "ModuleType=\"600\"";
    data.replace(c.at, value.size(), value);
    const fs::path path = WriteZip(TempBase() / "huge.lrcx", {{"ZbimModel.xml", data, 1}});
    EXPECT_EQ(TypeOf(path), c.type) << c.at;
  }
}

TEST(Archive, MemberNamesLongerThanTheBuffer) {
  const std::string longZbim = "Zbim" + std::string(700, 'x') + ".xml";
  const std::string longOther = std::string(600, 'y') + "Zbim.xml";
  const std::string exactly512 = "Zbim" + std::string(504, 'z') + ".xml";
  ASSERT_EQ(exactly512.size(), 512u);
  EXPECT_EQ(TypeOf(WriteZip(TempBase() / "l1.lrcx", {{longZbim, Model("200")}})), 200);
  EXPECT_EQ(TypeOf(WriteZip(TempBase() / "l2.lrcx", {{longOther, Model("999")}, {"ZbimModel.xml", Model("101")}})),
            101);
  EXPECT_EQ(TypeOf(WriteZip(TempBase() / "l3.lrcx", {{exactly512, Model("650")}})), 650);
}

TEST(Archive, EmptyOrDamagedArchivesGiveNoType) {
  EXPECT_EQ(TypeOf(WriteFile(TempBase() / "leer.lrcx", "")), 0);
  EXPECT_EQ(TypeOf(WriteZip(TempBase() / "ohne.lrcx", {})), 0);
  EXPECT_EQ(TypeOf(WriteFile(TempBase() / "pk.lrcx", "PK")), 0);
  EXPECT_EQ(TypeOf(WriteFile(TempBase() / "text.lrcx", "ModuleType=\"600\"")), 0);
  EXPECT_EQ(TypeOf(TempBase() / "fehlt.lrcx"), 0);
  EXPECT_EQ(TypeOf(TempBase()), 0);

  // A stored member with one byte changed: its checksum fails.
  const std::string good = ReadFile(WriteZip(TempBase() / "gut.lrcx", {{"ZbimModel.xml", Model("600"), 0}}));
  ASSERT_EQ(TypeOf(TempBase() / "gut.lrcx"), 600);
  std::string bad = good;
  const std::size_t at = bad.find("Halle");
  ASSERT_NE(at, std::string::npos);
  bad[at] = 'h';
  EXPECT_EQ(TypeOf(WriteFile(TempBase() / "crc.lrcx", bad)), 0);

  // A deflated member whose data is garbage.
  const std::string deflated = ReadFile(WriteZip(TempBase() / "def.lrcx", {{"ZbimModel.xml", Model("600") + std::string(4000, 'q')}}));
  std::string garbage = deflated;
  const std::size_t data = 30 + std::string("ZbimModel.xml").size();
  for (std::size_t k = data; k < data + 20; ++k) garbage[k] = static_cast<char>(0xFF);
  EXPECT_EQ(TypeOf(WriteFile(TempBase() / "garbage.lrcx", garbage)), 0);

  // Cut short anywhere, or with any one byte changed, an archive gives
  // its type or none, and never a read outside what the reader holds.
  for (std::size_t n = 0; n < good.size(); ++n) {
    const int type = TypeOf(WriteFile(TempBase() / "cut.lrcx", good.substr(0, n)));
    EXPECT_TRUE(type == 0 || type == 600) << n;
  }
  for (std::size_t k = 0; k < good.size(); ++k) {
    for (const unsigned char byte : {0x00, 0xFF, 0x7F}) {
      std::string changed = good;
      changed[k] = static_cast<char>(byte);
      const int type = TypeOf(WriteFile(TempBase() / "mut.lrcx", changed));
      EXPECT_TRUE(type == 0 || type == 600) << k;
    }
  }
}

TEST(Archive, APipeIsNotWaitedOn) {
  const fs::path fifo = TempBase() / "pipe.lrcx";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(TypeOf(fifo), 0);
  std::string code = "c";
  ReadPosHeader(fifo.string(), &code, nullptr, nullptr);
  EXPECT_EQ(code, "c");
  EXPECT_EQ(ReadOldPosCode(fifo.string()), "");
}

// The six module types of the family each name one program code; the
// database finds the record of that code with an empty module name.
TEST(Archive, FindProgramForFileByModuleType) {
  CProgDB db;
  for (const char* code : {"_LRC100", "_LRC101", "_LRC102", "_LRC200", "_LRC600", "_LRC650"}) {
    ProgInfo info;
    info.shortProgName = code;
    db.AddProgram(code, "", info);
  }
  // A plug-in that claims the extension does not count for archives.
  ProgInfo plugIn;
  plugIn.shortProgName = "PLUG";
  plugIn.progType = ProgInfo::kPlugIn;
  plugIn.plugInExt = ".lrcx";
  db.AddProgram("PLUG", "", plugIn);

  struct Case {
    const char* type;
    const char* code;  // "" for no record
  } cases[] = {{"100", "_LRC100"}, {"101", "_LRC101"}, {"102", "_LRC102"}, {"200", "_LRC200"},
               {"600", "_LRC600"}, {"650", "_LRC650"}, {"103", ""},        {"0", ""},
               {"", ""}};
  for (const Case& c : cases) {
    for (const char* name : {"Halle.lrcx", "HALLE.LRCX"}) {
      const fs::path path = WriteZip(TempBase() / name, {{"ZbimModel.xml", Model(c.type)}});
      const ProgInfo* info = db.FindProgramForFile(path.string());
      EXPECT_EQ(info ? info->shortProgName : "", c.code) << c.type << " " << name;
      if (info) {
        EXPECT_EQ(info->GetDisplayName(), std::string(c.code).substr(1));
      }
    }
  }
  EXPECT_EQ(db.FindProgramForFile((TempBase() / "damaged.lrcx").string()), nullptr);
}
