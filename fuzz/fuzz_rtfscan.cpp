// libFuzzer target: arbitrary bytes as report RTF for the byte scanners:
// the header tables, the export preparation against a fixed template, the
// formula recognition and evaluation (with a session of macros that record
// their calls), the table rows and the editor commands. None may crash,
// hang or read outside the text; a report in the writer's form evaluated
// again changes nothing once the first run has put its numbers in.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/macros/MacroRun.h"
#include "reports/OleRichEditRtf.h"
#include "platform/rtfkit/RtfDocument.h"
#include "platform/rtfkit/RtfKit.h"
#include "reports/eTXTRichEditRtf.h"

namespace {

using Rtf = CeTXTRichEditRtf;

struct Setup {
  Setup() {
    char dir[] = "/tmp/fuzz_rtfscan.XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    // Settings, logs and the template live in a folder of this run.
    setenv("PILE_REGISTRY_DIR", dir, 1);
    setenv("PILE_USER_DIR", dir, 1);
    setenv("PILE_PROGRAM_ROOT", dir, 1);
    templatePath = std::string(dir) + "/Vorlage.rtf";
    FILE* f = std::fopen(templatePath.c_str(), "wb");
    if (!f) std::abort();
    const std::string_view t = rtfkit::BuiltInTemplate();
    std::fwrite(t.data(), 1, t.size(), f);
    std::fclose(f);
    // The session lives as long as the run: its macros' time (all their
    // calls together) must not run out while the fuzzer goes on.
    pile::macros::SetCommandTimeLimit(std::chrono::hours(24));
    session = MACRORUN_StartSession();
    MACRORUN_AddMacro(session,
                      "log = ''\n"
                      "local function record(name, ...) if #log < 4096 then log = log .. name .. select('#', ...) end end\n"
                      "function f(...) record('f', ...) return 1, 'Text' end\n"
                      "function g(a, b) record('g', a, b) return (a or 0) + (b or 0) end\n"
                      "function Fehler() error('absichtlich') end\n");
  }
  std::string templatePath;
  MACRO_SESSION session = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  CRtfBuffer buffer;
  buffer.SetText(in, false);

  int start = 0, end = 0;
  Rtf::CRtfColorTable colours;
  colours.Parse(buffer.RtfText(), "\\colortbl", start, end);
  Rtf::CRtfFontTable fonts;
  fonts.Parse(buffer.RtfText(), "\\fonttbl", start, end);
  Rtf::CRtfStyleTable styles;
  styles.Parse(buffer.RtfText(), "\\stylesheet", start, end);
  if (start > end && end != -1 && styles.GetCount() > 0) std::abort();

  CRtfBuffer prepared;
  prepared.Copy(buffer);
  Rtf::ExtraTables extra;
  Rtf::PrepareRtfForExport(setup.templatePath, prepared, &extra);

  std::vector<Rtf::CFormula> formulas;
  Rtf::ParseFormulas(buffer, formulas, Rtf::kFormulaColor);
  for (Rtf::CFormula& f : formulas) {
    f.Classify();
    if (f.m_nStart < 0 || f.m_nEnd < f.m_nStart || static_cast<std::size_t>(f.m_nEnd) > buffer.RtfText().size())
      std::abort();
  }
  CRtfBuffer evaluated;
  evaluated.Copy(buffer);
  Rtf::EvaluateRtf(evaluated, Rtf::kFormulaColor, formulas, setup.session, nullptr, nullptr, nullptr);

  // Reports are evaluated in the writer's form. There, after the first run
  // has put its numbers in (a value it could not read becomes the number it
  // stood for), evaluating again changes nothing.
  CRtfBuffer canonical;
  canonical.SetText(rtf::Write(rtf::Read(in)), false);
  Rtf::EvaluateRtf(canonical, Rtf::kFormulaColor, formulas, setup.session, nullptr, nullptr, nullptr);
  Rtf::EvaluateRtf(canonical, Rtf::kFormulaColor, formulas, setup.session, nullptr, nullptr, nullptr);
  const std::string twice(canonical.RtfText());
  Rtf::EvaluateRtf(canonical, Rtf::kFormulaColor, formulas, setup.session, nullptr, nullptr, nullptr);
  if (std::string(canonical.RtfText()) != twice) std::abort();

  std::vector<COleRichEditRtf::CRtfTableRow> rows;
  COleRichEditRtf::ParseTableRows(in, rows);
  for (const auto& row : rows) {
    std::string out;
    row.ToRtf(out);
    if (row.start < 0 || row.end < row.start || static_cast<std::size_t>(row.end) > in.size()) std::abort();
  }

  Rtf commands;
  commands.CollectCommands(in);
  return 0;
}
