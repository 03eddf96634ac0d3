// pilehost and the file system: a position and its report are written
// whole and together, only where the user lets them be written, whatever
// their names; a command that keeps nothing never reports success.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "apps/pilehost/tests/PilehostFixture.h"
#include "foundation/Settings.h"
#include "platform/base/AtomicFile.h"
#include "platform/process/Process.h"
#include "platform/rtfkit/RtfInput.h"

namespace fs = std::filesystem;
using pile::test::Outcome;
using pile::test::PilehostTest;
using pile::test::ReadFile;
using pile::test::StoreReport;
using pile::test::StoredReport;
using pile::test::TempBase;
using pile::test::WriteFile;

namespace {

constexpr const char* kOldReport = "{\\rtf1 alter Bericht\\par}";

// The names in a folder that are no file the test made: what a save left.
std::vector<std::string> Leftovers(const fs::path& folder, const std::vector<std::string>& expected) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) left.push_back(name);
  }
  return left;
}

// A tmpfs of the given size mounted for as long as the object lives;
// Error() says why there is none.
class SmallFileSystem {
 public:
  SmallFileSystem(const fs::path& folder, std::size_t bytes) : folder_(folder) {
    fs::create_directories(folder);
    const std::string options = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
      error_ = std::string("mount: ") + std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (error_.empty()) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  const std::string& Error() const { return error_; }
  // Mounts it again read-only: nothing on it can be written any more.
  bool MakeReadOnly() {
    return ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
  }
  // Fills the file system until `free` bytes are left.
  void LeaveFree(std::size_t free) {
    struct statvfs st {};
    ASSERT_EQ(::statvfs(folder_.c_str(), &st), 0);
    const std::size_t available = st.f_bavail * st.f_frsize;
    ASSERT_GT(available, free);
    WriteFile(folder_ / "belegt", std::string(available - free, 'f'));
  }

 private:
  fs::path folder_;
  std::string error_;
};

class FileSafetyTest : public PilehostTest {
 protected:
  // A position with a report of an earlier run beside it, not yet
  // calculated (the report is stale), in `folder`.
  fs::path WithOldReport(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path pos = folder / "wall.kvx";
    fs::copy_file(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx", pos);
    WriteFile(folder / "wall.rtf", kOldReport);
    return pos;
  }
  // Runs calc where the report cannot be written and checks that nothing
  // was kept of the run and the user was told why: the report's file and
  // reason, then that the position was not saved, each line beginning with
  // "pilehost: "; no results printed, none stored. The run's output.
  Outcome ExpectReportRefused(const fs::path& pos, const std::string& env, const std::string& reason,
                              const std::vector<std::string>& files) {
    const fs::path report = pos.parent_path() / "wall.rtf";
    const std::string position = ReadFile(pos), old = fs::is_regular_file(report) ? ReadFile(report) : "";
    const Outcome run = Pilehost("calc " + Quoted(pos), env);
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string message = "Der Bericht kann nicht geschrieben werden: " + report.string() + ": " + reason;
    const size_t at = run.output.find("pilehost: " + message + "\n");
    EXPECT_TRUE(at == 0 || (at != std::string::npos && run.output[at - 1] == '\n')) << run.output;
    EXPECT_NE(run.output.find("\npilehost: " + pos.string() + ": Die Position wurde nicht gespeichert.\n"),
              std::string::npos)
        << run.output;
    for (size_t at = 0; at < run.output.size(); at = run.output.find('\n', at) + 1)
      EXPECT_EQ(run.output.compare(at, 10, "pilehost: "), 0) << run.output.substr(at, run.output.find('\n', at) - at);
    EXPECT_NE(ReadFile(TempBase() / "user" / "pile.log").find(message), std::string::npos);
    // Nothing that reads as success, and no report named.
    EXPECT_EQ(run.output.find("erfolgreich"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Bericht: "), std::string::npos) << run.output;
    EXPECT_TRUE(ReadFile(pos) == position);
    const Outcome info = Pilehost("info " + Quoted(pos));
    EXPECT_NE(info.output.find("\nErgebnisse: keine\n"), std::string::npos) << info.output;
    if (!old.empty()) EXPECT_TRUE(ReadFile(report) == old) << "the old report was replaced";
    EXPECT_EQ(Leftovers(pos.parent_path(), files), std::vector<std::string>{});
    return run;
  }
  // The prefix that runs pilehost as the user nobody, with the program tree
  // readable and the user's folders writable for that user; "" where the
  // test cannot act as another user (not root, no nobody, no setpriv).
  std::string AsNobody() {
    const struct passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody || std::system("setpriv --help > /dev/null 2>&1") != 0) return {};
    for (const fs::path& f : {TempBase().parent_path(), TempBase()}) ::chmod(f.c_str(), 0711);
    for (const char* f : {"user", "registry"}) ::chmod((TempBase() / f).c_str(), 0777);
    return "setpriv --reuid=" + std::to_string(nobody->pw_uid) + " --regid=" + std::to_string(nobody->pw_gid) +
           " --clear-groups";
  }
  // `pilehost calc` of the position while another program changes it: as
  // soon as pilehost has read the file (closed it unwritten), `change`
  // acts, while the position's report macro keeps the calculation busy.
  Outcome CalcWhileChanged(const fs::path& pos, const std::function<void()>& change) {
    return WhileChanged("calc " + Quoted(pos), pos, change);
  }
  // pilehost with `args` on the position, which `change` changes as soon
  // as pilehost has read it.
  Outcome WhileChanged(const std::string& args, const fs::path& pos, const std::function<void()>& change) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, pos.c_str(), IN_CLOSE_NOWRITE), 0);
    Outcome run;
    std::thread calc([&] { run = Pilehost(args); });
    struct pollfd event {watch, POLLIN, 0};
    const bool read = ::poll(&event, 1, 120000) == 1;
    if (read) change();
    calc.join();
    ::close(watch);
    EXPECT_TRUE(read) << "pilehost did not read the position";
    return run;
  }
};

}  // namespace

// A report the file layer cannot write (a file size limit the position
// fits but the report does not; a folder where the report belongs) fails
// the command with its reason; the position and the old report stay.
TEST_F(FileSafetyTest, AReportThatCannotBeWrittenFailsTheCommand) {
  const fs::path pos = WithOldReport(TempBase() / "Grenze");
  ExpectReportRefused(pos, "trap '' XFSZ; exec prlimit --fsize=300000", "Datei zu groß", {"wall.kvx", "wall.rtf"});

  const fs::path inFolder = TempBase() / "Ordner" / "wall.kvx";
  fs::create_directories(inFolder.parent_path() / "wall.rtf");
  fs::copy_file(pos, inFolder);
  ExpectReportRefused(inFolder, "", "ist ein Ordner", {"wall.kvx", "wall.rtf"});
  EXPECT_TRUE(fs::is_directory(inFolder.parent_path() / "wall.rtf"));
}

// The same on a real file system that is full: room for the position but
// not for its report, and room for nothing.
TEST_F(FileSafetyTest, OnAFullFileSystemTheReportFailsTheCommand) {
  for (const std::size_t free : {100u * 1024u, 8u * 1024u}) {
    SCOPED_TRACE(free);
    const fs::path folder = TempBase() / ("klein" + std::to_string(free));
    SmallFileSystem small(folder, 1024 * 1024);
    if (!small.Error().empty())
      GTEST_SKIP() << "no small file system can be mounted here (" << small.Error()
                   << "); AReportThatCannotBeWrittenFailsTheCommand injects the failure through the file size limit";
    const fs::path pos = WithOldReport(folder);
    small.LeaveFree(free);
    ExpectReportRefused(pos, "", "Datenträger voll", {"wall.kvx", "wall.rtf", "belegt"});
  }
}

namespace {

// A temporary folder (TMPDIR) that takes no file: read-only, full, or out
// of inodes, each on a small tmpfs of its own; read-only as a folder of
// mode 0555 where the test does not run as root (root writes there).
// Error() says why there is none.
class UnwritableTempFolder {
 public:
  enum class Kind { ReadOnly, Full, NoInodes };
  UnwritableTempFolder(const fs::path& folder, Kind kind) : folder_(folder) {
    fs::create_directories(folder);
    if (kind == Kind::ReadOnly && ::geteuid() != 0) {
      ::chmod(folder.c_str(), 0555);
      reason_ = EACCES;
      return;
    }
    const std::string options = kind == Kind::NoInodes ? "nr_inodes=4" : "size=64k";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | (kind == Kind::ReadOnly ? MS_RDONLY : 0),
                options.c_str()) != 0) {
      error_ = std::string("mount: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    reason_ = kind == Kind::ReadOnly ? EROFS : ENOSPC;
    if (kind == Kind::Full) {
      // Nothing but an empty file and a folder fit any more.
      const int fd = ::open((folder / "belegt").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      const std::string block(4096, 'f');
      while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
      }
      if (fd >= 0) ::close(fd);
    }
    if (kind == Kind::NoInodes)
      for (int i = 0; i < 100 && ::mkdir((folder / std::to_string(i)).c_str(), 0700) == 0; ++i) {
      }
  }
  ~UnwritableTempFolder() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    ::chmod(folder_.c_str(), 0700);
  }
  const std::string& Error() const { return error_; }
  // The system's code for why nothing is made there.
  int Reason() const { return reason_; }

 private:
  fs::path folder_;
  std::string error_;
  bool mounted_ = false;
  int reason_ = 0;
};

}  // namespace

// A report lacks its preface (the variables) where the temporary folder
// takes none: calc fails as for a report it cannot write, naming the folder
// and the system's reason, and keeps nothing; the window's OK fails too and
// saves the position without counting a report as current; the report
// beside it stays.
TEST_F(FileSafetyTest, ATemporaryFolderThatTakesNoPrefaceFailsTheCommand) {
  using Kind = UnwritableTempFolder::Kind;
  const struct {
    const char* what;
    Kind kind;
  } cases[] = {{"schreibgeschuetzt", Kind::ReadOnly}, {"voll", Kind::Full}, {"ohne-inodes", Kind::NoInodes}};
  bool shown = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path temp = TempBase() / ("tmp-" + std::string(c.what));
    UnwritableTempFolder unwritable(temp, c.kind);
    if (!unwritable.Error().empty()) {
      std::cout << "[ SKIPPED  ] " << c.what << ": no small file system can be mounted here (" << unwritable.Error()
                << ")\n";
      continue;
    }
    const fs::path pos = WithOldReport(TempBase() / c.what);
    const std::string env = "TMPDIR=" + Quoted(temp);
    const Outcome run =
        ExpectReportRefused(pos, env,
                            "der Vorspann mit den Variablen kann im temporären Ordner " + temp.string() +
                                " nicht angelegt werden: " + pile::process::ErrorText(unwritable.Reason()),
                            {"wall.kvx", "wall.rtf"});
    // That message only: no file of the program's own folder in it is named.
    const std::string own = (temp / "pile-").string();
    EXPECT_EQ(run.output.find(own), std::string::npos) << run.output;
    EXPECT_EQ(ReadFile(TempBase() / "user" / "pile.log").find(own), std::string::npos);
    if (shown) continue;
    // The window, once: its OK saves the results without a current report.
    shown = true;
    const Outcome show = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(TempBase() / "bilder") + " --then ok", env);
    EXPECT_EQ(show.status, 1) << show.output;
    EXPECT_NE(show.output.find("Der Bericht kann nicht geschrieben werden: "), std::string::npos) << show.output;
    EXPECT_EQ(show.output.find(own), std::string::npos) << show.output;
    const Outcome info = Pilehost("info " + Quoted(pos));
    EXPECT_NE(info.output.find("Ergebnisse: aktuell, der Bericht nicht\n"), std::string::npos) << info.output;
    EXPECT_FALSE(pile::test::HoldsReportFingerprint(pos));
    EXPECT_TRUE(ReadFile(pos.parent_path() / "wall.rtf") == kOldReport) << "the old report was replaced";
  }
  if (!shown) GTEST_SKIP() << "no temporary folder could be made unwritable here";
}

// A TMPDIR that names no folder: the preface and the protocols go to
// /tmp, and the report is whole.
TEST_F(FileSafetyTest, AMissingTemporaryFolderFallsBackToTmp) {
  const fs::path pos = WithOldReport(TempBase() / "ohne-tmpdir");
  const Outcome run = Pilehost("calc " + Quoted(pos), "TMPDIR=" + Quoted(TempBase() / "fehlt"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(ReadFile(pos.parent_path() / "wall.rtf").find("h_aushub = 6.00\\~m"), std::string::npos);
  const fs::path log = TempBase() / "user" / "pile.log";
  EXPECT_EQ((fs::exists(log) ? ReadFile(log) : std::string()).find("Protokoll"), std::string::npos);
}

namespace {

// The value a report formula "z = @C() = N" shows in RTF text; -1 without one.
int CounterIn(const std::string& rtf) {
  std::smatch m;
  return std::regex_search(rtf, m, std::regex("z = @C\\(\\) = ([0-9]+)")) ? std::stoi(m[1]) : -1;
}

}  // namespace

// A report formula whose macro gives another result at each evaluation:
// the run is saved with the report it printed, and calc and the window
// both leave the results current.
TEST_F(FileSafetyTest, AFormulaThatChangesEachTimeIsSavedWithItsInput) {
  const std::string report =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;}"
      "\\pard\\f0\\fs20 Zähler:\\par\r\n\\cf2 z = @C() = 0\\par\r\n\\cf1 Ende\\par\r\n}";
  const fs::path pos = WithReport("Zaehler.kvx", report, "function C() n = (n or 0) + 1 return n end\n");
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    const Outcome calc = Pilehost("calc " + Quoted(pos));
    EXPECT_EQ(calc.status, 0) << calc.output;
    EXPECT_NE(calc.output.find("Meldung: Berechnung erfolgreich abgeschlossen."), std::string::npos) << calc.output;
    EXPECT_NE(Pilehost("info " + Quoted(pos)).output.find("Ergebnisse: aktuell"), std::string::npos);
    // The report printed what the position keeps.
    const int saved = CounterIn(StoredReport(pos));
    EXPECT_GT(saved, 0);
    EXPECT_EQ(CounterIn(ReadFile(TempBase() / "Zaehler.rtf")), saved);
  }
  const Outcome show = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(TempBase() / "bilder") + " --then ok");
  EXPECT_EQ(show.status, 0) << show.output;
  EXPECT_NE(Pilehost("info " + Quoted(pos)).output.find("Ergebnisse: aktuell"), std::string::npos);
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
}

// A position the user protected from writing is neither calculated nor
// written, and its report stays.
TEST_F(FileSafetyTest, AWriteProtectedPositionIsNotWritten) {
  const fs::path pos = WithOldReport(TempBase() / "Schutz");
  ::chmod(pos.c_str(), 0444);
  const std::string before = ReadFile(pos);
  const Outcome run = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(pos.string() + ": Die Position ist schreibgeschützt"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("Meldung:"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFile(pos), before);
  EXPECT_EQ(fs::status(pos).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(ReadFile(pos.parent_path() / "wall.rtf") == kOldReport) << "the old report was replaced";
}

// A position on a file system mounted read-only: calc refuses it before
// calculating, with the system's reason, and "show --then ok" says each
// fact once (each sketch, the report and the position that cannot be
// written there, with that reason), without offering what a run without a
// user cannot do (another name, another folder); the file stays.
TEST_F(FileSafetyTest, APositionOnAReadOnlyFileSystemIsNamedOnceWithTheSystemsReason) {
  SmallFileSystem mounted(TempBase() / "Nur lesbar", 4 << 20);
  if (!mounted.Error().empty()) GTEST_SKIP() << "no file system can be mounted here (" << mounted.Error() << ")";
  const fs::path pos = WithOldReport(TempBase() / "Nur lesbar");
  ASSERT_TRUE(mounted.MakeReadOnly()) << std::strerror(errno);
  // The report's template as installed: the run says nothing of its own.
  fs::copy_file(pile::test::SourceDir() / ".." / ".." / "resources" / "Standard Vorlage.rtf",
                pile::test::ProgramRoot() / "Standard Vorlage.rtf");
  const std::string before = ReadFile(pos);
  const Outcome calc = Pilehost("calc " + Quoted(pos));
  EXPECT_EQ(calc.status, 1);
  EXPECT_EQ(calc.output, "pilehost: " + pos.string() +
                             ": Die Position kann nicht geschrieben werden (Datenträger schreibgeschützt); sie wird "
                             "weder berechnet noch gespeichert.\n");
  const Outcome show = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(TempBase() / "bilder") + " --then ok");
  EXPECT_EQ(show.status, 1);
  EXPECT_EQ(pile::test::CountOf(show.output, "pilehost: Die Position kann nicht geschrieben werden (Datenträger "
                                             "schreibgeschützt): " + pos.string() + " wird nicht überschrieben.\n"),
            1u)
      << show.output;
  std::set<std::string> lines;
  std::istringstream said(show.output);
  for (std::string line; std::getline(said, line);) {
    EXPECT_TRUE(lines.insert(line).second) << "said twice: " << line;
    EXPECT_NE(line.find("Datenträger schreibgeschützt"), std::string::npos) << line;
  }
  EXPECT_EQ(lines.size(), 4u) << show.output;  // the two sketches, the report, the position
  EXPECT_EQ(show.output.find("gespeichert werden."), std::string::npos) << show.output;
  EXPECT_EQ(ReadFile(pos), before);
}

// As another user: a position that user may not write lies in a folder
// where anybody may write, so that a rename would replace it.
TEST_F(FileSafetyTest, AnotherUsersPositionIsNotWritten) {
  const std::string asNobody = AsNobody();
  if (asNobody.empty())
    GTEST_SKIP() << "needs root, the user nobody and setpriv to run pilehost as another user; "
                    "AWriteProtectedPositionIsNotWritten covers a file nobody may write";
  const fs::path folder = TempBase() / "Projekt";
  const fs::path pos = WithOldReport(folder);
  ::chmod(folder.c_str(), 0777);
  const std::string before = ReadFile(pos);
  const Outcome run = Pilehost("calc " + Quoted(pos), asNobody);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Die Position ist schreibgeschützt"), std::string::npos) << run.output;
  EXPECT_EQ(ReadFile(pos), before);
  EXPECT_EQ(fs::status(pos).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_TRUE(ReadFile(folder / "wall.rtf") == kOldReport) << "the old report was replaced";
  EXPECT_EQ(Leftovers(folder, {"wall.kvx", "wall.rtf"}), std::vector<std::string>{});
}

// A folder that takes no new file (the user may not write it) gets none:
// a position there is refused before it is calculated, and a new position
// or an export is not made; each names the folder and the reason, status 1.
TEST_F(FileSafetyTest, AFolderThatCannotBeWrittenIsNamedBeforeAnythingIsDone) {
  // Root writes into any folder: the test acts as another user then.
  const std::string as = ::geteuid() == 0 ? AsNobody() : "";
  if (::geteuid() == 0 && as.empty()) GTEST_SKIP() << "needs setpriv and the user nobody to act as another user";
  const fs::path folder = TempBase() / "Nur lesen";
  const fs::path pos = WithOldReport(folder);
  ::chmod(pos.c_str(), 0666);
  ::chmod(folder.c_str(), 0555);
  const std::string before = ReadFile(pos);
  const std::string reason = "Der Ordner " + folder.string() + " nimmt keine Datei auf: keine Berechtigung";
  const struct {
    std::string args, message;
  } cases[] = {
      {"calc " + Quoted(pos), pos.string() + ": " + reason + "; die Position wird weder berechnet noch gespeichert."},
      {"new " + Quoted(folder / "neu.kvx"), (folder / "neu.kvx").string() + ": " + reason},
      {"export " + Quoted(pos) + " PILE G3 " + Quoted(folder / "neu.kvx"), (folder / "neu.kvx").string() + ": " + reason},
  };
  for (const auto& c : cases) {
    const Outcome run = Pilehost(c.args, as);
    EXPECT_EQ(run.status, 1) << c.args << "\n" << run.output;
    EXPECT_EQ(run.output, "pilehost: " + c.message + "\n") << c.args;
  }
  ::chmod(folder.c_str(), 0755);
  EXPECT_EQ(ReadFile(pos), before);
  EXPECT_TRUE(ReadFile(folder / "wall.rtf") == kOldReport);
  EXPECT_EQ(Leftovers(folder, {"wall.kvx", "wall.rtf"}), std::vector<std::string>{});
}

// A linked position and a linked report are written where the links lead,
// beside the files there; the links stay. A hard-linked position is
// replaced under the name given; its other name keeps the old content.
TEST_F(FileSafetyTest, LinkedPositionsAndReportsAreWrittenWhereTheLinksLead) {
  const fs::path data = TempBase() / "Daten", project = TempBase() / "Projekt";
  const fs::path pos = WithOldReport(data);
  fs::create_directories(project);
  fs::create_symlink(pos, project / "Wand.kvx");
  fs::create_symlink(data / "wall.rtf", project / "Wand.rtf");
  // A second name of the same file (a hard link) keeps the old content, as
  // with an editor's save: the position is replaced under the name given.
  fs::create_hard_link(pos, data / "zweiter Name.kvx");
  const std::string before = ReadFile(pos);
  const Outcome run = Pilehost("calc " + Quoted(project / "Wand.kvx"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(ReadFile(data / "zweiter Name.kvx") == before);
  EXPECT_TRUE(fs::is_symlink(project / "Wand.kvx"));
  EXPECT_TRUE(fs::is_symlink(project / "Wand.rtf"));
  EXPECT_NE(ReadFile(pos).find("<result"), std::string::npos);
  EXPECT_EQ(ReadFile(data / "wall.rtf").rfind("{\\rtf1\\ansi", 0), 0u);
  EXPECT_NE(Pilehost("info " + Quoted(project / "Wand.kvx")).output.find("Ergebnisse: aktuell"), std::string::npos);
  EXPECT_EQ(Leftovers(data, {"wall.kvx", "wall.rtf", "zweiter Name.kvx"}), std::vector<std::string>{});
  EXPECT_EQ(Leftovers(project, {"Wand.kvx", "Wand.rtf"}), std::vector<std::string>{});
}

// Names up to the longest the file system takes (255 bytes, some of them
// umlauts of two) are saved with their reports, the preface included, and
// the window's sketches beside them.
TEST_F(FileSafetyTest, PositionsWithTheLongestNamesAreSaved) {
  std::string umlauts;
  while (umlauts.size() < 250) umlauts += "\xc3\xa4";
  const std::string stems[] = {std::string(231, 'W'), std::string(251, 'W'), umlauts + "x"};
  for (const std::string& stem : stems) {
    SCOPED_TRACE(stem.size());
    const fs::path folder = TempBase() / ("Fall " + std::to_string(&stem - stems));
    fs::create_directories(folder);
    const fs::path pos = folder / (stem + ".kvx");
    ASSERT_LE(pos.filename().string().size(), 255u);
    fs::copy_file(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx", pos);
    const Outcome run = Pilehost("calc " + Quoted(pos));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(Pilehost("info " + Quoted(pos)).output.find("Ergebnisse: aktuell"), std::string::npos);
    EXPECT_NE(ReadFile(folder / (stem + ".rtf")).find("h_aushub = 6.00\\~m"), std::string::npos);
    EXPECT_EQ(Leftovers(folder, {stem + ".kvx", stem + ".rtf"}), std::vector<std::string>{});
    if (stem.size() != 251) continue;
    // The window draws its sketches beside it, under names cut to fit.
    const Outcome show = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(folder.parent_path() / "bilder") +
                                  " --then ok");
    EXPECT_EQ(show.status, 0) << show.output;
    const TD_HANDLE doc = TREEDOC_OpenDoc(pos.c_str());
    const TD_HANDLE steu = TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "steu");
    for (const char* sketch : {"skizze2d_datei", "skizze3d_datei"}) {
      const std::string name = TREEDOC_GetString(steu, sketch);
      EXPECT_FALSE(name.empty()) << sketch << "\n" << show.output;
      EXPECT_TRUE(!name.empty() && fs::is_regular_file(folder / name)) << name;
    }
    TREEDOC_CloseDoc(doc);
  }
}

// The preface of the report (the variable table) passes through a file of
// the program's own, never one beside the position: a neighbouring
// position "wall.tmp.kvx" keeps its report "wall.tmp.rtf", and a link of
// that name keeps leading to a file that stays untouched, whether calc or
// the window calculates.
TEST_F(FileSafetyTest, TheReportsPrefaceTouchesNoFileBesideThePosition) {
  const fs::path elsewhere = WriteFile(TempBase() / "anderswo" / "fremd.rtf", "fremde Datei");
  for (const bool link : {false, true}) {
    for (const std::string command : {"calc", "show"}) {
      SCOPED_TRACE(command + (link ? " mit Verknüpfung" : " mit Nachbar"));
      const fs::path folder = TempBase() / (command + (link ? "-verknuepft" : "-nachbar"));
      const fs::path pos = WithOldReport(folder), neighbour = folder / "wall.tmp.rtf";
      if (link) {
        fs::create_symlink(elsewhere, neighbour);
      } else {
        fs::copy_file(pos, folder / "wall.tmp.kvx");
        WriteFile(neighbour, "Bericht der Nachbarposition");
      }
      const fs::path pictures = TempBase() / (folder.filename().string() + "-bilder");
      const std::string then = " --grab " + Quoted(pictures) + " --then ok";
      const Outcome run = Pilehost(command + " " + Quoted(pos) + (command == "show" ? then : ""));
      EXPECT_EQ(run.status, 0) << run.output;
      // The preface reached the report.
      EXPECT_NE(ReadFile(folder / "wall.rtf").find("Aushubtiefe"), std::string::npos);
      if (link) {
        EXPECT_TRUE(fs::is_symlink(neighbour));
        EXPECT_EQ(ReadFile(elsewhere), "fremde Datei");
      } else {
        EXPECT_EQ(ReadFile(neighbour), "Bericht der Nachbarposition");
      }
    }
  }
}

// Another program changes the position while calc runs (replaces it by a
// rename, rewrites it in place, empties it): calc saves nothing over the
// change, says so and fails; the report beside it stays.
TEST_F(FileSafetyTest, CalcKeepsAChangeAnotherProgramMadeMeanwhile) {
  const std::string busy =
      "function OnStartCalculation(name, folder) local x = 0 for i = 1, 20000000 do x = x + i end end\n";
  const std::string other = "<root progname=\"PILE\" modulename=\"G2\"><input posDesc=\"von anderswo\"/></root>";
  const struct {
    const char* what;
    std::function<void(const fs::path&)> change;
    std::string left;
  } cases[] = {
      {"umbenannt",
       [&](const fs::path& pos) {
         WriteFile(pos.parent_path() / "anderes.kvx", other);
         fs::rename(pos.parent_path() / "anderes.kvx", pos);
       },
       other},
      {"ueberschrieben", [&](const fs::path& pos) { WriteFile(pos, other); }, other},
      {"geleert", [](const fs::path& pos) { fs::resize_file(pos, 0); }, ""},
  };
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path pos = WithOldReport(TempBase() / c.what);
    StoreReport(pos, "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Bericht\\par}", busy);
    const Outcome run = CalcWhileChanged(pos, [&] { c.change(pos); });
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(pos.string() + " wurde seit dem Lesen geändert; nicht gespeichert"), std::string::npos)
        << run.output;
    EXPECT_TRUE(ReadFile(pos) == c.left) << "the other program's change was overwritten";
    EXPECT_TRUE(ReadFile(pos.parent_path() / "wall.rtf") == kOldReport) << "the old report was replaced";
    EXPECT_EQ(Leftovers(pos.parent_path(), {"wall.kvx", "wall.rtf"}), std::vector<std::string>{});
  }
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
}

// "show --then ok" that finds the position changed by another program
// since it read it keeps the change, fails, and says on standard error what
// its box, closed unread, said.
TEST_F(FileSafetyTest, ShowThenOkSaysThatAnotherProgramChangedThePosition) {
  const fs::path pos = WithOldReport(TempBase() / "Fenster");
  const std::string other = "<root progname=\"PILE\" modulename=\"G2\"><input posDesc=\"von anderswo\"/></root>";
  const std::string pictures = Quoted(TempBase() / "Fenster-Bilder");
  const Outcome run = WhileChanged("show " + Quoted(pos) + " --grab " + pictures + " --then ok", pos,
                                   [&] { WriteFile(pos, other); });
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("pilehost: " + pos.string() + " wurde seit dem Lesen geändert; nicht gespeichert.\n"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(ReadFile(pos) == other) << "the other program's change was overwritten";
}

// Every command looks through a folder for what killed saves left once,
// whichever of the host, the module and the document store (each with a
// copy of the code of its own) asks first: counted as the listings of the
// folder read to their end.
TEST_F(FileSafetyTest, ACommandLooksThroughAFolderOnce) {
  if (std::system("strace -f -qq -e trace=none true > /dev/null 2>&1") != 0) GTEST_SKIP() << "no strace here";
  const fs::path folder = fs::canonical(TempBase()) / "Zaehlung";
  const fs::path pos = WithOldReport(folder), trace = TempBase() / "trace.txt";
  const struct {
    const char* what;
    std::string args;
  } commands[] = {
      {"calc", "calc " + Quoted(pos)},
      {"show", "show " + Quoted(pos) + " --grab " + Quoted(TempBase() / "Zaehlung-Bilder") + " --then ok"},
      {"export", "export " + Quoted(pos) + " PILE G3 " + Quoted(folder / "g3.kvx")},
      {"info", "info " + Quoted(pos)},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.what);
    // The leak checker does not work under ptrace.
    const Outcome run =
        Pilehost(c.args, "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e trace=getdents64 -o " + Quoted(trace));
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string listed = "<" + folder.string() + ">,", lines = ReadFile(trace);
    int scans = 0;
    for (size_t at = 0; at < lines.size(); at = lines.find('\n', at) + 1) {
      const std::string line = lines.substr(at, lines.find('\n', at) - at);
      const bool ended = line.size() > 4 && line.compare(line.size() - 4, 4, " = 0") == 0;
      scans += line.find(listed) != std::string::npos && ended;
      if (lines.find('\n', at) == std::string::npos) break;
    }
    EXPECT_EQ(scans, 1) << lines;
  }
}

// A folder, a pipe or a link to a device where the report belongs: the
// window says the report cannot be written, and "show --then ok" fails as
// calc does; the position it saves does not count its report as current.
TEST_F(FileSafetyTest, ShowThenOkFailsWhenTheReportIsNotWritten) {
  const struct {
    const char* what;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"Ordner", [](const fs::path& report) { fs::create_directories(report); }},
      {"Rohr", [](const fs::path& report) { ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0); }},
      {"Geraet", [](const fs::path& report) { fs::create_symlink("/dev/null", report); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = TempBase() / c.what, pos = folder / "wall.kvx", report = folder / "wall.rtf";
    fs::create_directories(folder);
    fs::copy_file(pile::test::SourceDir() / ".." / ".." / "examples" / "wall.kvx", pos);
    c.make(report);
    const fs::file_type place = fs::symlink_status(report).type();
    const fs::path pictures = TempBase() / (std::string(c.what) + "-bilder");
    const Outcome run = Pilehost("show " + Quoted(pos) + " --grab " + Quoted(pictures) + " --then ok");
    EXPECT_EQ(run.status, 1) << run.output;
    // Named by the place, or by the device a link there leads to.
    EXPECT_NE(run.output.find("Der Bericht kann nicht geschrieben werden: "), std::string::npos) << run.output;
    EXPECT_EQ(fs::symlink_status(report).type(), place);
    const Outcome info = Pilehost("info " + Quoted(pos));
    EXPECT_NE(info.output.find("Ergebnisse: aktuell, der Bericht nicht\n"), std::string::npos) << info.output;
    EXPECT_FALSE(pile::test::HoldsReportFingerprint(pos));
  }
}

// A report nested deeper than the readers of the written report read (the
// program's own groups counted) is refused by calc with their words before
// anything is written; one level less is written and read whole.
TEST_F(FileSafetyTest, AReportDeeperThanItsReadersReadIsRefused) {
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 1));
  for (const int depth : {998, 999, 1000, 1001}) {
    SCOPED_TRACE(depth);
    const std::string name = "tief" + std::to_string(depth);
    const std::string report = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Bericht\\par " +
                               std::string(depth - 1, '{') + "tief" + std::string(depth - 1, '}') + "}";
    const fs::path pos = WithReport(name + ".kvx", report), written = TempBase() / (name + ".rtf");
    const std::string before = ReadFile(pos);
    const Outcome run = Pilehost("calc " + Quoted(pos));
    if (depth == 998) {
      EXPECT_EQ(run.status, 0) << run.output;
      long deepest = 0;
      EXPECT_EQ(rtf::CheckInput(ReadFile(written), &deepest), rtf::InputShape::Whole) << deepest;
      EXPECT_NE(ReadFile(written).find("tief"), std::string::npos);
      continue;
    }
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Der Bericht kann nicht geschrieben werden: " + written.string() + ": "),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(" Gruppenebenen tief verschachtelt, gelesen werden höchstens 1000"), std::string::npos)
        << run.output;
    EXPECT_EQ(ReadFile(pos), before);
    EXPECT_FALSE(fs::exists(written));
  }
  ASSERT_TRUE(g_RegSettings().SetInt("", "beTXT", 0));
}

namespace {

// Starts "pilehost show POS --grab DIR --then ok" and kills it with SIGKILL
// the moment a file whose name starts with `prefix` is created beside the
// position. False when the run ended (or took ten minutes) before one was.
bool KillShowWhenCreated(const fs::path& pos, const fs::path& grab, const std::string& prefix) {
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || ::inotify_add_watch(watch, pos.parent_path().c_str(), IN_CREATE) < 0) return false;
  const pile::process::Started run =
      pile::process::Start({PILEHOST_PATH, "show", pos.string(), "--grab", grab.string(), "--then", "ok"}, {}, true);
  bool seen = false;
  for (int waited = 0; run && !seen && waited < 600000 && !pile::process::HasEnded(run.pid); waited += 100) {
    struct pollfd event {watch, POLLIN, 0};
    if (::poll(&event, 1, 100) != 1) continue;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; !seen && (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; !seen && p < buffer + n;) {
        const auto* created = reinterpret_cast<const inotify_event*>(p);
        seen = std::string(created->name).rfind(prefix, 0) == 0;
        p += sizeof(inotify_event) + created->len;
      }
    }
  }
  if (seen) ::kill(run.pid, SIGKILL);
  if (run) pile::process::Wait(run.pid);
  ::close(watch);
  return seen;
}

}  // namespace

// "show --then ok" killed at four moments of its run: when it has drawn the
// 2D and the 3D sketch, written the report, begun to save the position.
// The sketches are put in place with the position and after it: beside a
// position as it was there is no new picture. Whatever command comes next
// on the position removes the temporary files the killed run left ("show"
// opens the position as the others do: its run would cost a window more).
TEST_F(FileSafetyTest, AKilledWindowLeavesNoSketchAheadOfItsPosition) {
  const struct {
    const char* moment;
    std::string next;
  } cases[] = {
      {"wall2D.png.~pile.", "info"},
      {"wall3D.png.~pile.", "export @ PILE G3 " + Quoted(TempBase() / "exportiert.kvx")},
      {"wall.rtf.~pile.", "calc"},
      {"wall.kvx.~pile.", "info"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    const fs::path folder = TempBase() / ("getoetet-" + std::to_string(&c - cases));
    const fs::path pos = WithOldReport(folder);
    const std::string before = ReadFile(pos);
    ASSERT_TRUE(KillShowWhenCreated(pos, TempBase() / "bilder", c.moment)) << "no " << c.moment << " appeared";
    if (ReadFile(pos) == before) {
      EXPECT_FALSE(fs::exists(folder / "wall2D.png")) << "a 2D sketch beside the position it does not show";
      EXPECT_FALSE(fs::exists(folder / "wall3D.png")) << "a 3D sketch beside the position it does not show";
    }
    std::string next = c.next;
    if (const size_t at = next.find('@'); at != std::string::npos)
      next.replace(at, 1, Quoted(pos));
    else
      next += " " + Quoted(pos);
    const Outcome run = Pilehost(next);
    EXPECT_NE(run.status, -1) << run.output;
    for (const auto& e : fs::directory_iterator(folder))
      EXPECT_FALSE(pile::ReadTemporaryName(e.path().filename().string())) << next << ": " << e.path();
  }
}
