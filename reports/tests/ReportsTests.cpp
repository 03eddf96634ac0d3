// The opening and showing of finished reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "reports/ReportOutput.h"
#include "foundation/Settings.h"
#include "platform/docstore/TREEDOC.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Appends every call to one string with no separator, so a single comparison checks which calls
// arrived, their order and their arguments. A null view would show up as " null".
class RecordingView : public pile::RichTextWindows {
 public:
  void LoadRichTextFile(void* view, const std::string& fileName) override { calls += "load " + fileName + (view ? "" : " null"); }
  void SetText(void*, const std::string& text) override { calls += "text " + text; }
  std::string calls;
};

TEST(ReportOutputTest, ViewsGoThroughTheWindowLayer) {
  LoadRichTextFile(nullptr, "a.rtf");  // nothing registered: nothing happens
  RecordingView view;
  pile::SetRichTextWindows(&view);
  int dummy = 0;
  LoadRichTextFile(&dummy, "a.rtf");
  SetRichTextViewText(&dummy, "b");
  // Unregisters the view before it goes out of scope; the window layer was handed a pointer to
  // this local object.
  pile::SetRichTextWindows(nullptr);
  // "load a.rtf" and "text b" run together. Had the first, unregistered call reached the view, the
  // string would start with "load a.rtf null".
  EXPECT_EQ(view.calls, "load a.rtftext b");
}

TEST(ReportOutputTest, OpensTheReportWithTheViewer) {
  const fs::path marker = pile::test::TempBase() / "opened.txt";
  const std::string viewer = g_RegSettings().GetViewerProgram();
  fs::path script = viewer;
  if (script.extension() == ".exe") script.replace_extension();
  // Written under another name and renamed: the file is whole once it is there.
  pile::test::WriteFile(script, "#!/bin/sh\necho \"$1\" > '" + marker.string() + ".part' && mv '" + marker.string() +
                                    ".part' '" + marker.string() + "'\n");
  fs::permissions(script, fs::perms::owner_all);

  pile::test::Choices().Expect("Fehler beim Öffnen der Datei ", pile::choice::IDOK);
  OpenOutputDocument((pile::test::TempBase() / "missing.rtf").string());  // no file: a message, no viewer
  const fs::path report = pile::test::WriteFile(pile::test::TempBase() / "Pos 1.rtf", "{\\rtf1 }");
  OpenOutputDocument(report.string());
  // The viewer runs as its own process, so the marker can appear after the call has returned.
  ASSERT_TRUE(pile::test::WaitUntil([&] { return fs::exists(marker); }));
  EXPECT_EQ(pile::test::ReadFile(marker), report.string() + "\n");
}

TEST(ReportOutputTest, GlobalsStartEmpty) {
  EXPECT_TRUE(g_LastImportPos.empty());
  EXPECT_TRUE(g_LastImportValuePath.empty());
}

}  // namespace
