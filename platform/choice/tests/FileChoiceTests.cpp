#include <gtest/gtest.h>

#include "platform/choice/Choice.h"
#include "platform/choice/FileChoice.h"

namespace {

using namespace pile::choice;

struct Scripted : FileHandler {
  std::optional<std::string> answer;
  FileQuestion asked;
  std::optional<std::string> AskFile(const FileQuestion& q) override {
    asked = q;
    return answer;
  }
};

TEST(FileChoiceTest, FiltersBecomeNameFilters) {
  EXPECT_EQ(NameFilters("KV-eTXT Tabellenvorlagen|*.ttp||"), std::vector<std::string>{"KV-eTXT Tabellenvorlagen (*.ttp)"});
  EXPECT_EQ(NameFilters("Visual BasicScript Dateien|*.bas;*.vbs||"),
            std::vector<std::string>{"Visual BasicScript Dateien (*.bas *.vbs)"});
  EXPECT_EQ(NameFilters("A|*.a|B|*.b||").size(), 2u);
  EXPECT_TRUE(NameFilters("").empty());
}

TEST(FileChoiceTest, WithoutHandlerTheChoiceIsCancelled) {
  SetLogSink([](const std::string&) {});
  EXPECT_FALSE(ChooseFile({}).has_value());
  SetLogSink(nullptr);
}

TEST(FileChoiceTest, DefaultSuffixIsAddedOnlyToANameWithout) {
  SetLogSink([](const std::string&) {});
  Scripted s;
  FileHandler* previous = SetFileHandler(&s);
  FileQuestion q;
  q.defaultSuffix = "*.ttp";
  s.answer = "/tmp/a.b/vorlage";
  EXPECT_EQ(ChooseFile(q).value(), "/tmp/a.b/vorlage.ttp");
  s.answer = "/tmp/x.ttp";
  EXPECT_EQ(ChooseFile(q).value(), "/tmp/x.ttp");
  s.answer.reset();
  EXPECT_FALSE(ChooseFile(q).has_value());
  SetFileHandler(previous);
  SetLogSink(nullptr);
}

}  // namespace
