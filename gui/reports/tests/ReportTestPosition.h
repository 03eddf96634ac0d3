// What the tests of the report windows share: a position data object whose
// document lies in a project folder, and position files of that project.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "host/BaseData.h"
#include "platform/docstore/TREEDOC.h"

namespace pile::test {

class ReportPosition : public CBaseData {
 public:
  // A position whose document is `file` (created empty when missing).
  explicit ReportPosition(const std::filesystem::path& file);
  ~ReportPosition() override;
  int CheckPlausibility(std::vector<std::string>*, int) override { return 1; }
  void UpdateVariables() override {
    ++updates;
    CBaseData::UpdateVariables();
  }
  void DrawSystem2D(int) override { ++redraws; }
  int updates = 0;
  int redraws = 0;
};

// The empty report template in the program tree.
void InstallReportTemplate();

// One exported value of a fixture position: the folder path below
// "exports" ("" for none, "A\B" for nested folders), then the value.
struct Export {
  std::string folders;
  std::string desc, varName, unit;
  double value;
};

// The module record of the fixture positions ("PILE"/"G2") in the program
// database, once.
void RegisterTestModule();
// A position file of module PILE/G2; `withExports` false leaves out the
// "exports" element.
void WritePosition(const std::filesystem::path& file, const std::vector<Export>& exports, bool withExports = true);

// Where the tests write their pictures.
std::string PicturePath(const std::string& name);

}  // namespace pile::test

#include "grid/MenuCreator.h"

namespace pile::test {

// Answers every popup menu with the entry of a path (levels joined by
// "\"; "" dismisses it) and records each menu as "path=id" lines, a
// checked entry with " [x]", a separator as "path---".
class MenuRecorder : public CMenuCreator::Runner {
 public:
  explicit MenuRecorder(std::string pick = {});
  ~MenuRecorder() override;
  unsigned Run(const CMenuCreator::Entries& topLevel, int x, int y, void* owner) override;
  bool Has(const std::string& line) const;

  std::string pick;
  int calls = 0;
  std::vector<std::string> lines;

 private:
  CMenuCreator::Runner* m_previous;
};

}  // namespace pile::test
