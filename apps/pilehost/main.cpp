// pilehost: a small host for the sheet pile wall module. It loads
// libDlgPile.so from its own program folder and sends it the commands a
// suite host sends, through call documents.
#include <fmt/core.h>

#include <QApplication>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Env.h"
#include "module/HostCalls.h"
#include "platform/base/PathEdge.h"
#include "apps/QtNoise.h"
#include "apps/pilehost/PositionFile.h"
#include "apps/pilehost/ShowWindow.h"
#include "gui/framework/Look.h"

namespace fs = std::filesystem;
using pile::host::CallDocument;
using pile::host::Module;

namespace {

constexpr const char* kUsage = R"(usage:
  pilehost calc POS.kvx                      calculate the position without a window and save it
  pilehost new POS.kvx [--variant G1|G2|G3]  create a new position from the variant's preset
  pilehost export SRC.kvx MODULE VARIANT TARGET.kvx
                                             write the position as another variant of the module
                                             into a new file
  pilehost can-export                        list the variants a position can be exported to
  pilehost info POS.kvx                      identify a position and summarise its stored results
  pilehost show POS.kvx                      edit the position in the module's window (needs a display)
  pilehost show POS.kvx --grab DIR --then ok|cancel
                                             show it, choose every tab of the preview and of the
                                             dialog, save pictures of the tabs (and of any dialog,
                                             closed with Escape) into DIR, then save (ok) or leave
                                             the file as it was (cancel)
  pilehost --help                            this text

The module is <program root>/prog/libDlgPile.so; the program root is
PILE_PROGRAM_ROOT or the folder above pilehost's own folder.
Exit status: 0 success (calc: every check met), 1 the command failed, 2 wrong
use or unreadable input, 3 calc: calculated and saved, a check not met.
)";

constexpr const char* kNoDialog = "Das Modul hat seinen Dialog nicht angelegt.";
constexpr const char* kNoTargets = "Das Modul hat \"CanExportTo\" abgelehnt.";

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "pilehost: %s\n", message.c_str());
  return status;
}

bool LoadModule(Module& module, std::string& error) {
  return module.Load(pile::env::ProgramDir() / "libDlgPile.so", error);
}

// Opens a position document; 0 with a message when it cannot be used.
TD_HANDLE OpenPosition(const std::string& path, pile::host::PositionUse use) {
  std::string why;
  const TD_HANDLE doc = pile::host::OpenPositionFile(path, use, why);
  if (!doc) Fail(2, path + ": " + why);
  return doc;
}

// A file a command is to create; false with a message when the name is
// taken or cannot be created.
bool CheckNewFile(const std::string& path) {
  const std::string why = pile::NewFileProblem(path);
  if (why.empty()) return true;
  Fail(2, path + ": " + why + (why == pile::kExistsAlready ? "; bitte einen anderen Namen wählen" : ""));
  return false;
}

// The folders the module reads and writes. Each comes from the environment
// or a default; a path there that cannot serve is refused before anything
// is loaded or written.
bool CheckFolders() {
  const struct {
    const char* what;
    fs::path path;
    bool mayBeMissing;
  } folders[] = {
      {"Programmordner (PILE_PROGRAM_ROOT)", pile::env::ProgramDir(), false},
      {"Registry-Ordner (PILE_REGISTRY_DIR)", pile::env::RegistryDir(), true},
      {"Benutzerordner (PILE_USER_DIR)", pile::env::UserDir(), true},
  };
  for (const auto& f : folders) {
    const std::string why = pile::FolderProblem(f.path, f.mayBeMissing);
    if (!why.empty()) {
      Fail(2, std::string(f.what) + " " + f.path.string() + ": " + why);
      return false;
    }
  }
  return true;
}

struct DocCloser {
  TD_HANDLE doc;
  ~DocCloser() {
    if (doc) TREEDOC_CloseDoc(doc);
  }
};

std::string Number(double v, const char* unit) { return fmt::format("{:.2f}{}", v, unit); }

// One generic result record below "result": a series with its extremes.
struct Series {
  std::string name;  // the titles of its groups and its own, as words
  std::string unit;
  int type = 0;
  std::vector<float> values;
};

int WidthOfType(int type) {
  switch (type) {
    case 0: return 2;
    case 1: return 7;
    case 2:
    case 3: return 3;
    default: return 0;
  }
}

void CollectSeries(TD_HANDLE element, const std::string& prefix, std::vector<Series>& out) {
  if (TREEDOC_GetIntWithDefault(element, "type", 0, 1) == -1) return;
  const std::string title = TREEDOC_GetString(element, "title");
  const std::string name = title.empty() ? prefix : (prefix.empty() ? title : prefix + " " + title);
  const int length = TREEDOC_GetInt(element, "dataLength");
  const int width = WidthOfType(TREEDOC_GetInt(element, "type"));
  const int bytes = TREEDOC_GetBinDataLength(element, "data");
  if (!title.empty() && length > 0 && width > 0 && bytes > 0) {
    Series s;
    s.name = name;
    s.unit = TREEDOC_GetString(element, "unit");
    if (s.unit == "-") s.unit.clear();
    s.type = TREEDOC_GetInt(element, "type");
    s.values.resize(static_cast<size_t>(bytes) / sizeof(float));
    TREEDOC_GetBinData(element, "data", s.values.data(), static_cast<int>(s.values.size() * sizeof(float)));
    out.push_back(std::move(s));
    return;
  }
  for (TD_HANDLE child = TREEDOC_GetFirstChild(element); child; child = TREEDOC_GetNextChild(child))
    CollectSeries(child, name, out);
}

// The number of checks the stored result does not meet or could not make:
// a check without the inputs it needs is no check met.
int ChecksNotMet(TD_HANDLE root) {
  const TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
  const TD_HANDLE summary = result ? TREEDOC_FindFirstChild(result, "zusammenfassung") : 0;
  return summary ? TREEDOC_GetInt(summary, "nicht_erfuellt") + TREEDOC_GetInt(summary, "nicht_nachgewiesen") : 0;
}

// The stored results of a position, as the engineer wants them at a glance.
void PrintResults(TD_HANDLE root) {
  TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
  if (!result) {
    fmt::print("Ergebnisse: keine\n");
    return;
  }
  const std::string message = TREEDOC_GetString(result, "message");
  if (!message.empty()) fmt::print("Meldung: {}\n", message);
  if (TREEDOC_GetInt(result, "abbruch") != 0) {
    fmt::print("Berechnung abgebrochen\n");
    return;
  }
  if (TD_HANDLE summary = TREEDOC_FindFirstChild(result, "zusammenfassung")) {
    for (TD_HANDLE k = TREEDOC_GetFirstChild(summary); k; k = TREEDOC_GetNextChild(k)) {
      if (TREEDOC_GetIntWithDefault(k, "nachgewiesen", 1, 1) == 0)
        fmt::print("Nachweis {:<40} nicht nachgewiesen: {}\n", TREEDOC_GetString(k, "name"), TREEDOC_GetString(k, "grund"));
      else
        fmt::print("Nachweis {:<40} Ausnutzung {:.3f}  {}\n", TREEDOC_GetString(k, "name"), TREEDOC_GetDouble(k, "ausnutzung"),
                   TREEDOC_GetInt(k, "erfuellt") ? "erfüllt" : "nicht erfüllt");
    }
  }
  if (TD_HANDLE geo = TREEDOC_FindFirstChild(result, "geometrie")) {
    fmt::print("Rechnerische Einbindetiefe   {:>12}\n", Number(TREEDOC_GetDouble(geo, "t_cal"), " m"));
    fmt::print("Rammtiefenzuschlag           {:>12}\n", Number(TREEDOC_GetDouble(geo, "delta_t"), " m"));
    fmt::print("Gesamtlänge                  {:>12}\n", Number(TREEDOC_GetDouble(geo, "t_ges"), " m"));
  }
  std::vector<Series> series;
  for (TD_HANDLE child = TREEDOC_GetFirstChild(result); child; child = TREEDOC_GetNextChild(child))
    CollectSeries(child, "", series);
  for (const Series& s : series) {
    // Only curves of one value over the depth: a record of two series (the
    // earth pressure with the resistance drawn negative) has no single
    // extreme worth a line; the report lists it.
    if (s.type != 0 || s.values.size() < 2) continue;
    const std::string unit = s.unit.empty() ? "" : " " + s.unit;
    if (s.values.size() == 2) {
      fmt::print("{:<28} {:>12}\n", s.name, Number(s.values[1], unit.c_str()));
      continue;
    }
    // Both extremes with the depth (the x of the curve) where they lie.
    size_t lo = 0, hi = 0;
    for (size_t i = 0; i + 1 < s.values.size(); i += 2) {
      if (s.values[i + 1] < s.values[lo + 1]) lo = i;
      if (s.values[i + 1] > s.values[hi + 1]) hi = i;
    }
    fmt::print("{:<28} {:>12}  bei z = {:.2f} m\n", s.name + " max", Number(s.values[hi + 1], unit.c_str()),
               s.values[hi]);
    fmt::print("{:<28} {:>12}  bei z = {:.2f} m\n", s.name + " min", Number(s.values[lo + 1], unit.c_str()),
               s.values[lo]);
  }
}

bool SameText(std::string a, std::string b) {
  for (std::string* s : {&a, &b})
    for (char& c : *s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return a == b;
}

// Whether the position holds a result the solver calculated (not refused).
bool Calculated(TD_HANDLE root) {
  const TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
  return result && TREEDOC_GetIntWithDefault(result, "abbruch", 0, 0) == 0;
}

int Calc(const std::string& path) {
  const QtNoise quiet;
  Module module;
  std::string error;
  TD_HANDLE doc = OpenPosition(path, pile::host::PositionUse::Calculate);
  if (!doc) return 2;
  DocCloser closer{doc};
  // What the user protected from writing is left as it is, before anything
  // is calculated that could not be kept.
  if (!pile::WriteProtection(path).empty())
    return Fail(1, path + ": Die Position ist schreibgeschützt; sie wird weder berechnet noch gespeichert.");
  if (!LoadModule(module, error)) return Fail(1, error);

  CallDocument call("SilentCalc", false);
  call.Add("int", doc);
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  if (module.Call(call.Handle()) != 1) {
    // A refusal reads as the solver gave it; a run that is not kept shows
    // nothing that reads as success (the module said why).
    if (!Calculated(root)) PrintResults(root);
    return Fail(1, path + ": Die Position wurde nicht gespeichert.");
  }
  // The position and its report, in one step.
  if (!TREEDOC_SaveDoc(doc))
    return Fail(1, path + ": Die Position kann nicht gespeichert werden: " + TREEDOC_GetSaveError(doc));
  PrintResults(root);
  const std::string report = pile::OutputFileFor(TREEDOC_GetCompleteFileName(doc), ".rtf");
  std::error_code ec;
  if (fs::exists(report, ec)) fmt::print("Bericht: {}\n", report);
  return ChecksNotMet(root) > 0 ? 3 : 0;
}

int New(const std::string& path, const std::string& variant) {
  if (!variant.empty() && variant != "G1" && variant != "G2" && variant != "G3")
    return Fail(2, "unbekannte Variante " + variant + " (G1, G2 oder G3)");
  if (!CheckNewFile(path)) return 2;
  const std::string preset = "KV-PILE" + (variant.empty() ? "" : "_" + variant) + " Vorbelegung.kvx";
  const fs::path presetPath = pile::env::ProgramRoot() / "Vorlagen" / preset;
  if (TD_HANDLE doc = TREEDOC_OpenDoc(presetPath.c_str())) {
    DocCloser closer{doc};
    if (!TREEDOC_SaveDocAs(doc, path.c_str())) return Fail(1, path + " kann nicht geschrieben werden");
    fmt::print("{} aus {} angelegt\n", path, presetPath.string());
    return 0;
  }
  // No preset: the module's defaults.
  Module module;
  std::string error;
  if (!LoadModule(module, error)) return Fail(1, error);
  CallDocument create("CreateInputDlg");
  create.Add("CWnd*", 0);
  const std::intptr_t dialog = module.Call(create.Handle());
  if (!dialog) return Fail(1, kNoDialog);
  CallDocument empty("CreateEmptyDoc");
  empty.Add("CWnd*", dialog);
  const TD_HANDLE doc = static_cast<TD_HANDLE>(module.Call(empty.Handle()));
  if (!doc) return Fail(1, "Das Modul hat kein Dokument angelegt.");
  DocCloser closer{doc};
  if (!variant.empty()) TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", variant.c_str());
  if (!TREEDOC_SaveDocAs(doc, path.c_str())) return Fail(1, path + " kann nicht geschrieben werden");
  fmt::print("{} mit den Vorgaben des Moduls angelegt\n", path);
  return 0;
}

// The variants the module writes a position as ("CanExportTo").
bool ExportTargets(const Module& module, vecExportToStruct& targets) {
  std::string unused;
  CallDocument call("CanExportTo");
  call.Add("vecExportToStruct*", &targets).Add("CString*", &unused);
  return module.Call(call.Handle()) == 1;
}

int Export(const std::string& source, std::string moduleCode, std::string variant, std::string target) {
  // The module writes the target even for a variant that is not its own;
  // a failed export must not replace a file, so both are checked first.
  if (!CheckNewFile(target)) return 2;
  Module module;
  std::string error;
  TD_HANDLE doc = OpenPosition(source, pile::host::PositionUse::Read);
  if (!doc) return 2;
  DocCloser closer{doc};
  if (!LoadModule(module, error)) return Fail(1, error);
  vecExportToStruct targets;
  if (!ExportTargets(module, targets)) return Fail(1, kNoTargets);
  bool known = false;
  for (const ExportTarget& t : targets) known = known || (SameText(t.module, moduleCode) && SameText(t.variant, variant));
  if (!known) return Fail(1, moduleCode + "/" + variant + " ist keine Variante dieses Moduls");
  CallDocument call("Export");
  call.Add("int", doc).Add("CString*", &moduleCode).Add("CString*", &variant).Add("CString*", &target);
  if (module.Call(call.Handle()) != 1) return Fail(1, target + " kann nicht geschrieben werden");
  fmt::print("{} als {}/{} geschrieben\n", target, moduleCode, variant);
  return 0;
}

int CanExport() {
  Module module;
  std::string error;
  if (!LoadModule(module, error)) return Fail(1, error);
  vecExportToStruct targets;
  if (!ExportTargets(module, targets)) return Fail(1, kNoTargets);
  for (const ExportTarget& t : targets) fmt::print("{} {}\n", t.module, t.variant);
  return 0;
}

int Info(const std::string& path) {
  TD_HANDLE doc = OpenPosition(path, pile::host::PositionUse::Read);
  if (!doc) return 2;
  DocCloser closer{doc};
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  fmt::print("Programm: {}  Variante: {}  Version: {}\n", TREEDOC_GetString(root, "progname"),
             TREEDOC_GetString(root, "modulename"), TREEDOC_GetString(root, "version"));
  TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  if (input && *TREEDOC_GetString(input, "posDesc"))
    fmt::print("Position: {}\n", TREEDOC_GetString(input, "posDesc"));
  if (TREEDOC_FindFirstChild(root, "result")) {
    const TD_HANDLE info = TREEDOC_FindFirstChild(root, "info");
    unsigned char stored[16] = {}, now[16] = {}, report[16] = {}, file[16] = {};
    TREEDOC_GetBinData(info, "input_fingerprint", stored, sizeof stored);
    TREEDOC_GetFingerPrint(input, now);
    // The report is current when the position holds the fingerprint of the
    // file beside it: one that could not be written leaves none.
    TREEDOC_GetBinData(info, "output_fingerprint", report, sizeof report);
    const std::string reportFile = pile::OutputFileFor(TREEDOC_GetCompleteFileName(doc), ".rtf");
    const bool reportCurrent = TREEDOC_GetFingerPrintOfFile(reportFile.c_str(), file) == 1 &&
                               std::memcmp(report, file, sizeof report) == 0;
    fmt::print("Ergebnisse: {}\n", std::memcmp(stored, now, 16) != 0 ? "veraltet (Eingabe geändert)"
                                    : reportCurrent                    ? "aktuell"
                                                                       : "aktuell, der Bericht nicht");
  }
  PrintResults(root);
  return 0;
}

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

// The position in the module's window. `grabDir` empty: the engineer works
// until the window is closed; otherwise every tab is pictured and the run
// ends as `thenOk` says.
int Show(int argc, char** argv, const std::string& path, const std::string& grabDir, bool thenOk) {
  if (!HasDisplay())
    return Fail(2, "show braucht eine Anzeige: weder DISPLAY noch WAYLAND_DISPLAY noch QT_QPA_PLATFORM ist gesetzt");
  TD_HANDLE doc = OpenPosition(path, pile::host::PositionUse::Calculate);
  if (!doc) return 2;
  DocCloser closer{doc};
  if (!grabDir.empty()) {
    std::error_code ec;
    fs::create_directories(grabDir, ec);
    if (ec) return Fail(2, grabDir + ": " + ec.message());
  }
  auto app = std::make_unique<QApplication>(argc, argv);
  pile::dialogs::ApplyPinnedLook();
  auto module = std::make_unique<Module>();
  std::string error;
  if (!LoadModule(*module, error)) return Fail(1, error);
  int status = 0;
  {
    pile::host::ShowWindow window(*module, doc, path);
    if (!grabDir.empty()) window.WatchModals(grabDir);
    if (!window.Open(error)) return Fail(1, path + ": " + error);
    if (grabDir.empty()) {
      window.show();
      app->exec();
    } else {
      status = window.Grab(grabDir, thenOk);
    }
  }
  // The module's windows are gone; what they left for later goes before
  // the module and the application do.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  module.reset();
  app.reset();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Fail(2, std::string("Befehl fehlt\n") + kUsage);
  const std::string& cmd = args[0];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!CheckFolders()) return 2;
  if (cmd == "calc" && args.size() == 2) return Calc(args[1]);
  if (cmd == "new" && args.size() == 2) return New(args[1], "");
  if (cmd == "new" && args.size() == 4 && args[2] == "--variant") return New(args[1], args[3]);
  if (cmd == "export" && args.size() == 5) return Export(args[1], args[2], args[3], args[4]);
  if (cmd == "can-export" && args.size() == 1) return CanExport();
  if (cmd == "info" && args.size() == 2) return Info(args[1]);
  if (cmd == "show" && args.size() == 2) return Show(argc, argv, args[1], "", false);
  if (cmd == "show" && args.size() == 6 && args[2] == "--grab" && args[4] == "--then" &&
      (args[5] == "ok" || args[5] == "cancel"))
    return Show(argc, argv, args[1], args[3], args[5] == "ok");
  return Fail(2, "falscher Aufruf\n" + std::string(kUsage));
}
