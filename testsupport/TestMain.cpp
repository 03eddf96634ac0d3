// main() of every test executable.
#include <unistd.h>
#include <clocale>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <gtest/gtest.h>

#ifdef PILE_TEST_WITH_QT
#include <QApplication>
#endif

#include "testsupport/TestSupport.h"
#ifdef PILE_TEST_ON_X11
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <memory>
#include <string>

#include "testsupport/OwnXServer.h"

// Qt's X11 platform talks to D-Bus, whose library keeps a buffer until the
// process ends: not a leak of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

#if defined(__SANITIZE_THREAD__)  // GCC names the sanitizer, clang has it as a feature
#define PILE_THREAD_SANITIZER
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PILE_THREAD_SANITIZER
#endif
#endif
#ifdef PILE_THREAD_SANITIZER
// Qt is not built with ThreadSanitizer: the threads of its pool (smooth
// scaling and format conversion of large images) hand their work over by
// futex, which the sanitizer does not see, so the allocations, copies and
// wait conditions Qt makes on either side of such a hand-over look like
// races. Memory Qt touches is hidden from the sanitizer anyway (its code
// is not instrumented); only the C library calls Qt makes are left out
// here, whatever thread they run on. Races in our own code are still
// reported, Qt's calls into our code included.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so\n"
         "called_from_lib:libQt6Gui.so\n";
}
#endif

namespace fs = std::filesystem;

namespace pile::test {
namespace {

fs::path g_processBase;
fs::path g_base;
int g_testNumber = 0;

// Each test gets folders of its own, so tests do not see each other's files
// even when one process runs several of them.
void MakeFreshFolders() {
  g_base = g_processBase / std::to_string(++g_testNumber);
  for (const char* sub : {"root/prog", "root/pi", "user", "registry"}) fs::create_directories(g_base / sub);
  setenv("PILE_PROGRAM_ROOT", (g_base / "root").c_str(), 1);
  setenv("PILE_USER_DIR", (g_base / "user").c_str(), 1);
  setenv("PILE_REGISTRY_DIR", (g_base / "registry").c_str(), 1);
  setenv("HOME", (g_base / "user").c_str(), 1);
}

#ifdef PILE_TEST_ON_X11
// A test on a display that waits for an event that never comes would be
// killed by CTest without a word of where it waited. Shortly before that,
// the main thread gets a SIGSEGV: the sanitizer prints its stack.
std::atomic<long long> g_testStartedMs{0};
std::string g_testName;  // written before g_testStartedMs is set
constexpr long long kHangMs = 240000;

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void WatchForHangs(pthread_t mainThread) {
  std::thread([mainThread] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const long long started = g_testStartedMs.load();
      if (started == 0 || NowMs() - started < kHangMs) continue;
      std::fprintf(stderr, "\n%s still runs after %lld s; where its main thread waits:\n", g_testName.c_str(),
                   kHangMs / 1000);
      std::fflush(stderr);
      ::pthread_kill(mainThread, SIGSEGV);
      return;
    }
  }).detach();
}
#endif

class ChoiceListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& info) override {
#ifdef PILE_TEST_ON_X11
    g_testName = std::string(info.test_suite_name()) + "." + info.name();
    g_testStartedMs = NowMs();
#else
    (void)info;
#endif
    MakeFreshFolders();
    Choices().Reset();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
#ifdef PILE_TEST_ON_X11
    g_testStartedMs = 0;
#endif
    if (Choices().Pending() != 0)
      ADD_FAILURE() << Choices().Pending() << " scripted answer(s) were never asked for";
  }
};

}  // namespace

const fs::path& TempBase() { return g_base; }
fs::path ProgramRoot() { return g_base / "root"; }

fs::path WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << content;
  return path;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

RecordingOpener::RecordingOpener() : m_out(g_base / "opened.txt") {
  const fs::path opener =
      WriteFile(g_base / "fake-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_out.string() + "'\n");
  fs::permissions(opener, fs::perms::owner_all);
  setenv("PILE_OPEN_COMMAND", opener.c_str(), 1);
}

RecordingOpener::~RecordingOpener() { unsetenv("PILE_OPEN_COMMAND"); }

std::vector<std::string> RecordingOpener::Opened(size_t lines) const {
  std::vector<std::string> opened;
  WaitUntil([&] {
    opened.clear();
    // Whole lines only: the opener may be writing one.
    const std::string text = ReadFile(m_out);
    std::istringstream in(text.substr(0, text.rfind('\n') + 1));
    for (std::string line; std::getline(in, line);) opened.push_back(line);
    return opened.size() >= lines;
  });
  return opened;
}

bool WaitUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool ProgramRuns(const fs::path& path) {
  std::error_code ec;
  const fs::path program = fs::weakly_canonical(path, ec);
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string pid = it->path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(it->path() / "cmdline", std::ios::binary);
    // However the starter spelled the path.
    for (std::string arg; std::getline(in, arg, '\0');) {
      std::error_code bad;
      if (fs::path(arg).filename() == program.filename() && fs::weakly_canonical(arg, bad) == program) return true;
    }
  }
  return false;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool UnderCommaLocale(const std::function<void()>& body) {
  const std::string old = std::setlocale(LC_ALL, nullptr);
  const char* name = "de_DE.UTF-8";
  if (!std::setlocale(LC_ALL, name)) {
    const fs::path dir = g_processBase / "locales";
    if (!fs::exists(dir / name)) {
      fs::create_directories(dir);
      const std::string cmd = "localedef -i de_DE -f UTF-8 '" + (dir / name).string() + "' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) != 0) return false;
    }
    setenv("LOCPATH", dir.c_str(), 1);
    if (!std::setlocale(LC_ALL, name)) return false;
  }
  body();
  std::setlocale(LC_ALL, old.c_str());
  return true;
}

HostilePaths::HostilePaths(const fs::path& folder) {
  fs::create_directories(folder);
  fs::create_symlink("loop.kvx", folder / "loop.kvx");
  cases_.push_back({"symbolic-link loop", folder / "loop.kvx"});
  fs::create_symlink("nowhere.kvx", folder / "dangling.kvx");
  cases_.push_back({"dangling link", folder / "dangling.kvx"});
  WriteFile(folder / "file.kvx", "<root/>");
  cases_.push_back({"path through a file", folder / "file.kvx" / "x.kvx"});
  if (::geteuid() != 0) {
    locked_ = folder / "locked";
    WriteFile(locked_ / "pos.kvx", "<root/>");
    fs::permissions(locked_, fs::perms::none);
    cases_.push_back({"folder without permission", locked_ / "pos.kvx"});
  }
  cases_.push_back({"name of 4096 bytes", folder / (std::string(4092, 'n') + ".kvx")});
}

HostilePaths::~HostilePaths() {
  std::error_code ec;
  if (!locked_.empty()) fs::permissions(locked_, fs::perms::owner_all, ec);
}

fs::path SourceDir() {
  const char* v = std::getenv("PILE_TEST_SOURCE_DIR");
  return v ? fs::path(v) : fs::current_path();
}

}  // namespace pile::test

int main(int argc, char** argv) {
  using namespace pile::test;
  char tmpl[] = "/tmp/pile-test-XXXXXX";
  if (!mkdtemp(tmpl)) return 2;
  g_processBase = tmpl;
  // Windows are drawn off screen: tests need no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  MakeFreshFolders();
#ifdef PILE_TEST_ON_X11
  // These tests run on an X server of their own, as a user's desktop runs
  // the windows; only listing them needs none. A server that does not
  // start fails the run: a skipped test would pass unseen. The screen's
  // size comes from PILE_TEST_SCREEN ("WIDTHxHEIGHT"), so that the same
  // tests run on several.
  std::unique_ptr<OwnXServer> server;
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::string(argv[i]).rfind("--gtest_list_tests", 0) == 0;
  if (!listing) {
    const char* screen = std::getenv("PILE_TEST_SCREEN");
#ifdef PILE_TEST_WITH_WINDOW_MANAGER
    constexpr bool windowManager = true;
#else
    constexpr bool windowManager = false;
#endif
    server = std::make_unique<OwnXServer>(screen && *screen ? screen : "1280x1024", windowManager);
    if (server->Display().empty()) {
      std::fprintf(stderr, "%s: these tests need an X server of their own%s\n", server->Failure().c_str(),
                   windowManager ? " with a window manager" : "");
      return 1;
    }
    WatchForHangs(::pthread_self());
    // No session bus: without an address libdbus would launch one for the
    // display when Qt's accessibility bridge asks for it, and that launch
    // may never answer. A path that is not there fails at once.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (g_processBase / "no-session-bus").string()).c_str(), 1);
    setenv("DISPLAY", server->Display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XAUTHORITY");
  }
#endif

  ::testing::InitGoogleTest(&argc, argv);
#ifdef PILE_TEST_WITH_QT
  // One application object for the windows the tests drive. Qt takes the
  // desktop's locale for LC_ALL; numbers must keep reading with a point.
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
#endif
  ::testing::UnitTest::GetInstance()->listeners().Append(new ChoiceListener);
  pile::choice::SetHandler(&Choices());
  int rc = RUN_ALL_TESTS();
  pile::choice::SetHandler(nullptr);
  std::error_code ec;
  fs::current_path("/", ec);
  fs::remove_all(g_processBase, ec);
  return rc;
}
