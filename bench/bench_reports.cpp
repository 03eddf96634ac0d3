// The report's byte scanners on generated reports: formula evaluation and
// the export preparation, each at two sizes, with the cost per megabyte
// compared (a scanner that looks back over the text, or rewrites it per
// formula, costs more per megabyte the larger the report). The variable
// definitions read and calculated, from 4000 entries to the 100 000 a
// position may hold, as a chain (each variable the one before plus one)
// and with every variable naming the first: the time and the memory per
// entry, compared between the largest list and the smallest.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/docstore/TREEDOC.h"
#include "reports/VarDef.h"
#include "reports/eTXTRichEditRtf.h"
#include "testsupport/GeneratedVariables.h"

namespace {

using Rtf = CeTXTRichEditRtf;

// A report of about `bytes` bytes as the writer emits it: headings, text
// paragraphs, formula lines (some with Symbol letters), ranges that SUMME
// adds up, and five-column tables. `fonts` and `colours` extra entries in
// the header tables (used by the body) stand for a long-lived report.
std::string Report(std::size_t bytes, int fonts = 0, int colours = 0) {
  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                    "{\\f1\\fnil\\fcharset2 Symbol;}";
  for (int i = 0; i < fonts; ++i) rtf += "{\\f" + std::to_string(i + 2) + "\\fswiss\\fcharset0 Schrift " + std::to_string(i) + ";}";
  rtf += "}{\\colortbl ;\\red0\\green0\\blue0;\\red7\\green13\\blue255;";
  for (int i = 0; i < colours; ++i) rtf += "\\red" + std::to_string(i) + "\\green" + std::to_string(2 * i) + "\\blue9;";
  rtf += "}{\\stylesheet{ Normal;}{\\s1 heading 1;}}{\\*\\generator Msftedit 5.41.15.1503;}\\viewkind4\\uc1";
  int n = 0;
  while (rtf.size() < bytes) {
    const std::string k = std::to_string(n++);
    rtf += "\\pard\\s1\\b\\fs28 Abschnitt " + k + "\\b0\\fs20\\par\r\n";
    rtf += "\\pard\\f" + std::to_string(fonts > 0 ? 2 + n % fonts : 0) + "\\cf" +
           std::to_string(colours > 0 ? 3 + n % colours : 1) +
           " Die Bemessung folgt den Regeln der Technik; die Werte stehen in der Tabelle.\\f0\\par\r\n";
    rtf += "\\cf2 a" + k + " = 1,5" + " [m]\\par\r\n";
    rtf += "\\f1 g\\f0 " + k + " = 18.5 [kN/m\\'b3]\\par\r\n";
    rtf += "e" + k + " = a" + k + "*\\f1 g\\f0 " + k + "/2 = 0.00 [kN/m\\'b2]\\par\r\n";
    rtf += "\\cf1 /*S+*/\\cf2 1,25\\par\r\n2,5\\par\r\n\\cf1 /*S-*/\\par\r\n";
    rtf += "\\cf2 s" + k + " = SUMME = 0.00\\par\r\n";
    rtf += "c" + k + " = @max(a" + k + ";2)*SUMME(3) = 0.000 [kN]\\cf1\\par\r\n";
    rtf += "\\trowd\\trgaph70\\cellx1701\\cellx3402\\cellx5103\\cellx6804\\cellx8505\\pard\\intbl Zeile\\cell "
           "\\cf2 t" + k + "\\cell =\\cell a" + k + "*2\\cell = 0.00\\cf1\\cell\\row";
    rtf += "\\pard\\par\r\n";
  }
  return rtf + "}";
}

void BM_EvaluateRtf(benchmark::State& state) {
  const std::string text = Report(static_cast<std::size_t>(state.range(0)) * 1024);
  CRtfBuffer buffer;
  std::vector<Rtf::CFormula> formulas;
  CTEVOParser parser;
  // One run untimed first, at every size: the small report's runs reuse
  // the memory its first run took from the system, so the large one's are
  // timed the same way, not with its first touch of fresh pages.
  const auto run = [&](benchmark::State* timed) {
    if (timed) timed->PauseTiming();
    buffer.SetText(text, false);
    formulas.clear();
    parser.RemoveAllVariables();
    if (timed) timed->ResumeTiming();
    Rtf::EvaluateRtf(buffer, Rtf::kFormulaColor, formulas, 0, nullptr, &parser, nullptr);
    benchmark::DoNotOptimize(buffer.RtfText().size());
  };
  run(nullptr);
  for (auto _ : state) run(&state);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_EvaluateRtf)->Arg(100)->Arg(10 * 1024)->ArgName("kB")->MinTime(2.0)->Unit(benchmark::kMillisecond);

// The template: 50 fonts and 50 colours, of which the report shares half.
std::string g_TemplatePath;

void BM_PrepareRtfForExport(benchmark::State& state) {
  const std::string text = Report(static_cast<std::size_t>(state.range(0)) * 1024, 50, 50);
  CRtfBuffer buffer;
  Rtf::ExtraTables extra;
  for (auto _ : state) {
    state.PauseTiming();
    buffer.SetText(text, false);
    state.ResumeTiming();
    Rtf::PrepareRtfForExport(g_TemplatePath, buffer, &extra);
    benchmark::DoNotOptimize(buffer.RtfText().size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_PrepareRtfForExport)->Arg(100)->Arg(1024)->ArgName("kB")->Unit(benchmark::kMillisecond);

// A document whose "input" holds a "vardef" of `entries` variables.
TD_HANDLE VariablesDocument(int entries, bool chain) {
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE input = TREEDOC_AddChildElement(TREEDOC_GetRootElement(doc), "input");
  pile::test::AddVariables(pile::test::AddVardef(input), 0, entries,
                           chain ? pile::test::VariableShape::Chain : pile::test::VariableShape::OnFirst);
  return doc;
}

// Reading the list and calculating it (its variables listed, as the
// position data defines them in its parser), per entry; the heap the list
// and that listing hold afterwards, per entry.
void BM_VarDefReadAndCalculate(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const TD_HANDLE doc = VariablesDocument(entries, state.range(1) != 0);
  const TD_HANDLE input = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input");
  double heap = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    auto list = std::make_unique<CVarDef>();
    list->ReadData(input);
    std::vector<std::string> names, descriptions, units;
    std::vector<double> values;
    list->GetVariableList(names, descriptions, values, units);
    benchmark::DoNotOptimize(values.data());
    state.PauseTiming();
    heap = static_cast<double>(mallinfo2().uordblks - before);
    list.reset();  // freed outside the timing
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * entries);
  state.counters["heap_bytes_per_entry"] = heap / entries;
  TREEDOC_CloseDoc(doc);
}
BENCHMARK(BM_VarDefReadAndCalculate)
    ->ArgsProduct({{4000, 16000, 100000}, {1, 0}})
    ->ArgNames({"entries", "chain"})
    ->Unit(benchmark::kMillisecond);

// Prints the runs and, per benchmark, the cost per megabyte of the larger
// report over that of the smaller one, or the cost per entry of the
// largest list over that of the smallest (the goal: at most 1.5).
class FlatnessReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      std::string name = r.run_name.function_name;
      if (const auto chain = r.run_name.args.find("chain:"); chain != std::string::npos)
        name += "/" + r.run_name.args.substr(chain);
      for (const char* rate : {"bytes_per_second", "items_per_second"}) {
        const auto it = r.counters.find(rate);
        if (it != r.counters.end() && it->second.value > 0)
          costs[name].push_back(1e6 / it->second.value);  // seconds per MB, or per million entries
      }
    }
  }
  std::map<std::string, std::vector<double>> costs;
};

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/pile-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  setenv("PILE_REGISTRY_DIR", dir, 1);
  setenv("PILE_USER_DIR", dir, 1);
  g_TemplatePath = std::string(dir) + "/Vorlage.rtf";
  {
    std::string templ = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}";
    for (int i = 0; i < 48; ++i) templ += "{\\f" + std::to_string(i + 2) + "\\froman Vorlage " + std::to_string(i % 2 ? i : i / 2) + ";}";
    templ += "}{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;";
    for (int i = 0; i < 47; ++i) templ += "\\red" + std::to_string(2 * i) + "\\green" + std::to_string(4 * i) + "\\blue9;";
    templ += "}{\\stylesheet{ Normal;}{\\s1 heading 1;}}\\pard\\par}";
    FILE* f = std::fopen(g_TemplatePath.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(templ.data(), 1, templ.size(), f);
    std::fclose(f);
  }
  benchmark::Initialize(&argc, argv);
  FlatnessReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [name, costs] : reporter.costs)
    if (costs.size() >= 2)
      std::printf("%-34s cost per MB or entry, largest / smallest: %.2f (goal: at most 1.5)\n", name.c_str(),
                  costs.back() / costs.front());
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
