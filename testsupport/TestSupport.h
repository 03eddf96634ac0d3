// What tests share: the temporary program tree of this process and the
// scripted answers to blocking choices.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/choice/Choice.h"

namespace pile::test {

// The temporary folder of the running test (fresh for every test);
// PILE_PROGRAM_ROOT, PILE_USER_DIR and PILE_REGISTRY_DIR point below it
// ("root", "user", "registry"), HOME to "user".
const std::filesystem::path& TempBase();
std::filesystem::path ProgramRoot();

// Writes a file (creating its folders); returns its path.
std::filesystem::path WriteFile(const std::filesystem::path& path, const std::string& content);
std::string ReadFile(const std::filesystem::path& path);

// How long a test waits at most for what another process, a thread or the
// display does: far beyond what the busiest machine takes, so that only a
// fault ends a wait by it. Tests wait for what they check, never for a
// fixed time.
inline constexpr int kPatienceMs = 120000;

// Waits until `done` holds, looking every 10 ms; false when it still does
// not after kPatienceMs.
bool WaitUntil(const std::function<bool()>& done);

// Whether a process runs the program or script at `path` (one of its
// arguments, as /proc shows them): a process started before this call is
// seen until it has ended.
bool ProgramRuns(const std::filesystem::path& path);

// While it lives, a file handed to the desktop's opener is not opened but
// its path recorded, one line each.
class RecordingOpener {
 public:
  RecordingOpener();
  ~RecordingOpener();
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;
  // The paths recorded, once there are `lines` of them (the opener runs on
  // its own; WaitUntil).
  std::vector<std::string> Opened(size_t lines = 0) const;

 private:
  std::filesystem::path m_out;
};

// How often `part` occurs in `text` (overlaps counted).
std::size_t CountOf(const std::string& text, const std::string& part);

// Runs `body` with every category of the process locale set to one whose
// decimal separator is a comma (German), as a desktop session may set it.
// When the system has no such locale installed, one is compiled from the
// system's locale sources into the test's folder. False when neither works.
bool UnderCommaLocale(const std::function<void()>& body);

// Source folder of the tests being run (for fixtures).
std::filesystem::path SourceDir();

// Paths the system must refuse without harm, made below `folder`: a
// symbolic-link loop, a dangling link, a path through a regular file, a file
// in a folder without any permission (left out when running as root, for
// whom it stays readable) and a name of 4096 bytes. The locked folder gets
// its permissions back when the object goes, so the test's folder can be
// cleared.
class HostilePaths {
 public:
  struct Case {
    std::string what;
    std::filesystem::path path;
  };
  explicit HostilePaths(const std::filesystem::path& folder);
  ~HostilePaths();
  HostilePaths(const HostilePaths&) = delete;
  HostilePaths& operator=(const HostilePaths&) = delete;
  const std::vector<Case>& Cases() const { return cases_; }

 private:
  std::filesystem::path locked_;
  std::vector<Case> cases_;
};

// Scripted answers. Each question the code asks takes the next expectation;
// its text must contain `textPart`. A question with no expectation left, or
// one whose text does not match, fails the test. Expectations still left
// at the end of a test fail it too.
class ScriptedChoices : public pile::choice::Handler {
 public:
  void Expect(std::string textPart, int answer, std::string folder = {});
  pile::choice::Answer Ask(const pile::choice::Question& q) override;
  // Every question asked in this test, in order.
  const std::vector<pile::choice::Question>& Asked() const { return asked_; }
  void Reset();
  size_t Pending() const { return expected_.size(); }

 private:
  struct Expected {
    std::string textPart;
    int answer;
    std::string folder;
  };
  std::vector<Expected> expected_;
  std::vector<pile::choice::Question> asked_;
};

ScriptedChoices& Choices();

}  // namespace pile::test
