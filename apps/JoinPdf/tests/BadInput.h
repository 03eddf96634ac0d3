// Files a report converter must refuse, and names it must derive, shared
// by the tests of JoinPdf and JoinDocx. Every case runs in a folder of its
// own, so that "nothing written" means the folder holds the input alone.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/process/Process.h"
#include "testsupport/TestSupport.h"

namespace badinput {

struct Case {
  const char* what;
  std::string bytes;
  int exitCode;
};

inline std::vector<Case> Refused() {
  std::string random(4096, '\0');
  std::mt19937 gen(7);
  for (char& c : random) c = static_cast<char>(gen() & 0xFF);
  random[0] = 'Z';
  return {
      {"empty", "", 1},
      {"plain text", "Bemessung der Spundwand\nh = 5,50 m\n", 1},
      {"a PNG named .rtf", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1},
      {"random bytes", random, 1},
      {"RTF after blanks", "  {\\rtf1 x}", 1},
      {"cut off in the text", "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\pard eins\\par zw", 1},
      {"cut off in a table", "{\\rtf1\\trowd\\cellx2000\\intbl a\\cell\\row\\trowd\\cellx2000\\intbl b", 1},
      {"binary data longer than the file", "{\\rtf1{\\pict\\pngblip\\bin4000 \x89PNG}}", 1},
      // The reader skips what lies deeper than 1000 groups: never printed short.
      {"groups nested deeper than the reader reads",
       "{\\rtf1\\pard oben\\par" + std::string(1000, '{') + "tief" + std::string(1000, '}') + "}", 1},
  };
}

// What the converter says on standard error and on standard output, and
// its exit status, run on `args` in `folder`.
struct Said {
  int status = -1;
  std::string err, out;
};
inline Said Run(const std::string& exe, const std::vector<std::string>& args, const std::filesystem::path& folder) {
  const std::filesystem::path err = folder / ".stderr", out = folder / ".stdout";
  std::vector<std::string> argv = {"/bin/sh", "-c", "err=$1; out=$2; shift 2; exec \"$0\" \"$@\" 2>\"$err\" >\"$out\"",
                                   exe, err.string(), out.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  const pile::process::RunResult r = pile::process::RunAndWait(argv);
  Said said{r.exitCode, pile::test::ReadFile(err), pile::test::ReadFile(out)};
  std::filesystem::remove(err);
  std::filesystem::remove(out);
  return said;
}

// One exit status for each kind of outcome, with several reports at once:
// 0 every output written; 1 a report not read or its output not written,
// named with the reason on standard error, while the others are written
// and named on standard output; 2 a wrong call.
inline void ExpectStatusTable(const std::string& exe, const std::string& ext, const std::string& program) {
  const std::filesystem::path folder = pile::test::TempBase() / "status";
  const std::string good = "{\\rtf1\\pard Text\\par}";
  const std::filesystem::path a = pile::test::WriteFile(folder / "a.rtf", good);
  const std::filesystem::path b = pile::test::WriteFile(folder / "b.rtf", good);
  const std::filesystem::path text = pile::test::WriteFile(folder / "text.rtf", "kein RTF");
  std::filesystem::create_directories(folder / ("ordner" + ext));
  const std::filesystem::path blocked = pile::test::WriteFile(folder / "ordner.rtf", good);
  const std::string missing = (folder / "fehlt.rtf").string();
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> said;  // the lines on standard error
    std::vector<std::filesystem::path> written;
    std::string out = {};  // standard output
  } cases[] = {
      {"two reports", {a.string(), b.string()}, 0, {}, {folder / ("a" + ext), folder / ("b" + ext)}},
      {"a missing report alone", {missing}, 1, {program + ": '" + missing + "': nicht vorhanden; nichts geschrieben"}, {}},
      // Among several, the line says what was not written from that report,
      // and one on standard output which were written.
      {"a missing report between two",
       {a.string(), missing, b.string()},
       1,
       {program + ": '" + missing + "': nicht vorhanden; daraus nichts geschrieben"},
       {folder / ("a" + ext), folder / ("b" + ext)},
       "geschrieben: '" + (folder / ("a" + ext)).string() + "', '" + (folder / ("b" + ext)).string() + "'\n"},
      {"none of two",
       {missing, text.string()},
       1,
       {program + ": '" + missing + "': nicht vorhanden; daraus nichts geschrieben",
        program + ": '" + text.string() + "' ist keine RTF-Datei; daraus nichts geschrieben",
        program + ": keine Datei geschrieben"},
       {}},
      {"no RTF", {text.string()}, 1, {program + ": '" + text.string() + "' ist keine RTF-Datei; nichts geschrieben"}, {}},
      {"a folder where the output belongs",
       {blocked.string()},
       1,
       {program + ": '" + (folder / ("ordner" + ext)).string() + "' nicht geschrieben: " +
        (folder / ("ordner" + ext)).string() + ": ist ein Ordner"},
       {}},
      {"no report", {}, 2, {program + ": Berichtsdatei fehlt; Hilfe: " + program + " --help"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string out : {"a", "b"}) std::filesystem::remove(folder / (out + ext));
    const Said said = Run(exe, c.args, folder);
    EXPECT_EQ(said.status, c.status);
    std::string lines;
    for (const std::string& l : c.said) lines += l + "\n";
    EXPECT_EQ(said.err, lines);
    EXPECT_EQ(said.out, c.out);
    for (const std::filesystem::path& w : c.written) EXPECT_TRUE(std::filesystem::exists(w)) << w;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / ("text" + ext)));
  EXPECT_TRUE(std::filesystem::is_directory(folder / ("ordner" + ext)));
}

// Runs the converter on each case's bytes as "bericht.rtf" in a folder of
// its own: the exit status, and no file beside the input.
inline void ExpectRefused(const std::string& exe) {
  int n = 0;
  for (const Case& c : Refused()) {
    const std::filesystem::path folder = pile::test::TempBase() / ("fall" + std::to_string(n++));
    const std::filesystem::path in = pile::test::WriteFile(folder / "bericht.rtf", c.bytes);
    const pile::process::RunResult r = pile::process::RunAndWait({exe, in.string()});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"bericht.rtf"}) << c.what;
  }
}

// The output name: a ".rtf" suffix in any case replaced, any other name
// appended to; the new file is the only one beside the input.
inline void ExpectOutputNames(const std::string& exe, const std::string& ext) {
  const std::vector<std::pair<std::string, std::string>> names = {
      {"Pos 1.rtf", "Pos 1"}, {"BERICHT.RTF", "BERICHT"}, {"noext", "noext"}, {"ab", "ab"}, {"x.rtf.alt", "x.rtf.alt"}};
  int n = 0;
  for (const auto& [input, stem] : names) {
    const std::filesystem::path folder = pile::test::TempBase() / ("name" + std::to_string(n++));
    const std::filesystem::path in = pile::test::WriteFile(folder / input, "{\\rtf1\\pard Text\\par}");
    const pile::process::RunResult r = pile::process::RunAndWait({exe, in.string()});
    EXPECT_EQ(r.exitCode, 0) << input;
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) found.push_back(e.path().filename().string());
    std::sort(found.begin(), found.end());
    std::vector<std::string> expected{input, stem + ext};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected) << input;
  }
}

}  // namespace badinput
