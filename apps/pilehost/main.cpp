// pilehost: a small host for the sheet pile wall module. It loads
// libDlgPile.so from its own program folder and sends it the commands a
// suite host sends, through call documents.
#include <fmt/core.h>

#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "apps/CommandLine.h"
#include "apps/QtNoise.h"
#include "apps/pilehost/PositionFile.h"
#include "apps/pilehost/SaveCalculation.h"
#include "apps/pilehost/VariantChange.h"
#include "module/HostCalls.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Env.h"
#include "platform/base/NumberText.h"
#include "platform/base/PathEdge.h"
#include "platform/base/SystemReason.h"
#include "platform/solver/Format.h"
#include "platform/solver/InputRule.h"
#include "platform/solver/MethodVersion.h"
#include "platform/solver/ResultKeys.h"
#include "apps/pilehost/ShowWindow.h"
#include "gui/framework/Look.h"

namespace fs = std::filesystem;
using pile::host::CallDocument;
using pile::host::Module;

namespace {

constexpr const char* kUsage = R"(Aufruf:
  pilehost calc POS.kvx                      die Position ohne Fenster berechnen, sie speichern und
                                             ihren Bericht daneben schreiben (POS.rtf)
  pilehost new POS.kvx [--variant G1|G2|G3]  eine neue Position aus der Vorbelegung der Variante
                                             anlegen (ohne --variant G2)
  pilehost export QUELLE.kvx MODUL VARIANTE ZIEL.kvx
                                             die Position als andere Variante des Moduls in eine
                                             neue Datei schreiben (can-export nennt sie)
  pilehost can-export                        die Varianten nennen, als die eine Position
                                             geschrieben werden kann
  pilehost info POS.kvx                      die Position nennen und ihre gespeicherten Ergebnisse
                                             zusammenfassen
  pilehost show POS.kvx                      die Position im Fenster des Moduls bearbeiten (braucht
                                             eine Anzeige)
  pilehost show POS.kvx --grab ORDNER --then ok|cancel
                                             sie zeigen, jede Registerkarte der Vorschau und des
                                             Dialogs wählen, Bilder der Karten (und jedes Dialogs,
                                             mit Escape geschlossen) in ORDNER speichern, dann
                                             speichern (ok) oder die Datei lassen, wie sie war
                                             (cancel)
  pilehost --help                            dieser Text
  pilehost --version                         die Version des Programms

Das Modul ist <Programmordner>/prog/libDlgPile.so; der Programmordner ist
PILE_PROGRAM_ROOT oder der Ordner über dem Ordner von pilehost.
Exit-Status: 0 erledigt (calc: jeder Nachweis erfüllt); 1 eine Datei oder ein
Ordner nicht gelesen oder nicht geschrieben, oder der Befehl abgelehnt (Modul
nicht geladen, Berechnung abgelehnt, Position schreibgeschützt oder von einem
anderen Programm geändert; show --then ok: ohne Ergebnisse gespeichert);
2 falscher Aufruf; 3 calc: berechnet und gespeichert, ein Nachweis nicht
erfüllt oder nicht geführt.
)";

// One exit status for each kind of outcome, for every command (a wrong
// call: pile::cli::kWrongCall).
constexpr int kDone = 0;
constexpr int kNotDone = 1;  // input not read, output not written, command refused
constexpr int kCheckNotMet = 3;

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
  if (!doc) Fail(kNotDone, path + ": " + why);
  return doc;
}

// Why no new file can be made in the folder that is to hold `file` (the
// folder of the file a link there leads to): "" when one can.
std::string FolderNotWritable(const fs::path& file) {
  std::error_code ec;
  fs::path place = fs::is_symlink(fs::symlink_status(file, ec)) ? fs::canonical(file, ec) : file;
  if (ec) place = file;
  const fs::path folder = fs::absolute(place, ec).parent_path();
  if (::access(folder.c_str(), W_OK | X_OK) == 0) return {};
  return "Der Ordner " + folder.string() + " nimmt keine Datei auf: " + pile::SystemReason(errno);
}

// A file a command is to create; false with a message when the name is
// taken or the file cannot be created there.
bool CheckNewFile(const std::string& path) {
  std::string why = pile::NewFileProblem(path);
  if (why == pile::kExistsAlready) why += "; bitte einen anderen Namen wählen";
  if (why.empty()) why = FolderNotWritable(path);
  if (why.empty()) return true;
  Fail(kNotDone, path + ": " + why);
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
      Fail(kNotDone, std::string(f.what) + " " + f.path.string() + ": " + why);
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

// One generic result record below "result": a series with its extremes.
struct Series {
  std::string name;  // the titles of its groups and its own, as words
  std::string unit;
  int type = 0;
  int combination = 0;  // "lkNr": the load combination it is of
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
    s.combination = TREEDOC_GetInt(element, "lkNr");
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

// Columns on a terminal: one per character, not per byte ("Δt", "ä").
std::size_t Columns(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string Padded(std::string text, std::size_t columns) {
  const std::size_t have = Columns(text);
  if (have < columns) text.append(columns - have, ' ');
  return text;
}

// The console's table of results, as the report's tables set them: a name
// (the report's words and symbol), the number aligned at its decimal point,
// its unit in a column of its own, then a note. Every column is as wide as
// its widest entry, so no name runs into its number.
class ResultTable {
 public:
  void Heading(std::string text) { rows_.push_back({std::move(text), "", "", "", true}); }
  void Row(std::string name, std::string value, std::string unit = "", std::string note = "") {
    rows_.push_back({"  " + std::move(name), std::move(value), std::move(unit), std::move(note), false});
  }

  void Print() const {
    std::size_t name = 0, whole = 0, fraction = 0, unit = 0;
    for (const Line& l : rows_) {
      if (l.heading) continue;
      name = std::max(name, Columns(l.name));
      const std::size_t point = std::min(l.value.find('.'), l.value.size());
      whole = std::max(whole, point);
      fraction = std::max(fraction, l.value.size() - point);
      unit = std::max(unit, Columns(l.unit));
    }
    for (const Line& l : rows_) {
      if (l.heading) {
        fmt::print("{}\n", l.name);
        continue;
      }
      const std::size_t point = std::min(l.value.find('.'), l.value.size());
      std::string line = Padded(l.name, name) + "  " + std::string(whole - point, ' ') +
                         Padded(l.value, point + fraction) + " " + Padded(l.unit, unit) + "  " + l.note;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      fmt::print("{}\n", line);
    }
  }

 private:
  struct Line {
    std::string name, value, unit, note;
    bool heading;
  };
  std::vector<Line> rows_;
};

std::string Fixed(double v, int decimals) { return pile::FixedText(v, decimals); }

// The console prints the records' values with the report's two decimals.
constexpr int kDecimals = 2;

// The report's names of the records the console lists: the largest and the
// smallest value of a curve, or the one value of a force.
struct RecordName {
  const char* title;
  const char* largest;
  const char* smallest;
};
constexpr RecordName kRecordNames[] = {
    {"Ankerkraft horizontal", "Ankerkraft horizontal A_h,d", nullptr},
    {"Ankerkraft in Ankerrichtung", "Ankerkraft in Ankerrichtung A_d", nullptr},
    {"Ankerkraft je Anker", "Ankerkraft je Anker", nullptr},
    {"Moment", "größtes Moment max M", "kleinstes Moment min M"},
    {"Querkraft", "größte Querkraft max V", "kleinste Querkraft min V"},
};

// Where the report lists a record: its place among kRecordNames, records
// of other load combinations and unnamed ones after them.
std::size_t ReportRank(const std::string& record) {
  for (std::size_t i = 0; i < std::size(kRecordNames); ++i)
    if (record == kRecordNames[i].title) return i;
  return std::size(kRecordNames);
}

// The name of a record's largest (or smallest) value: the report's words
// for the records it names, kept in the group of another load combination
// ("LK 3: größtes Moment max M"); the record's own title else.
std::string ExtremeName(const std::string& record, bool largest) {
  for (const RecordName& r : kRecordNames) {
    const std::string title = r.title;
    if (record.size() < title.size() || record.compare(record.size() - title.size(), title.size(), title) != 0)
      continue;
    const std::string group = record.substr(0, record.size() - title.size());
    if (!group.empty() && group.back() != ' ') continue;
    const char* name = largest || !r.smallest ? r.largest : r.smallest;
    return group.empty() ? name : group.substr(0, group.size() - 1) + ": " + name;
  }
  return record + (largest ? " max" : " min");
}

// The embedment and the wall length, named as the report names them.
// `inputCurrent`: the input is the one calculated (the wall length adds
// the height of the input to the stored embedment).
void EmbedmentRows(ResultTable& table, TD_HANDLE root, TD_HANDLE geo, bool inputCurrent) {
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  const TD_HANDLE steu = TREEDOC_FindFirstChild(input, "steu");
  const TD_HANDLE geom = TREEDOC_FindFirstChild(input, "geom");
  const bool check = TREEDOC_GetInt(steu, "berart") == 1;
  const int system = TREEDOC_GetInt(steu, "system");
  const double rounding = TREEDOC_GetDouble(geom, "rundung");
  const double tGes = TREEDOC_GetDouble(geo, "t_ges");
  const auto row = [&](const std::string& name, const char* key, const std::string& note = "") {
    table.Row(name, Fixed(TREEDOC_GetDouble(geo, key), 2), "m", note);
  };
  // A check: the needed embedment (rounded up, as every reader prints it)
  // beside the given one, and the verdict on the length as the result
  // states it: the reserve below a wall at least as long, or what a
  // shorter one lacks.
  const bool needed = TREEDOC_HasAttr(geo, "t_erforderlich");
  const bool reserve = check && TREEDOC_HasAttr(geo, "t_reserve");
  // A given embedment without equilibrium has no toe of its own.
  const bool noEquilibrium = check && TREEDOC_GetIntWithDefault(geo, "ohne_gleichgewicht", 0, 0) != 0;
  if (check) table.Row("vorhandene Einbindetiefe t", Fixed(tGes, 2), "m");
  if (!check || reserve) {
    row("Rechnerische Einbindetiefe t_cal", "t_cal");
    row("Rammtiefenzuschlag Δt", "delta_t");
  } else if (noEquilibrium) {
    table.Row("rechnerischer Fußpunkt in der vorhandenen Länge", "", "", "keine Gleichgewichtslage");
  } else {
    // A shorter wall has its toe in the given length (the free support's
    // at the given embedment), not the needed t_cal.
    if (system != 1) row("rechnerischer Fußpunkt in der vorhandenen Länge", "t_cal");
    row(system != 1 ? "Rammtiefenzuschlag dort" : "Rammtiefenzuschlag Δt", "delta_t");
  }
  const std::string symbol = system == 1 ? "t_cal" : "t_cal + Δt";
  if (check && needed) {
    if (!reserve) {
      const std::string of = fmt::format("Bemessung (LK {}): ", TREEDOC_GetInt(geo, "lk_erforderlich"));
      row(of + "rechnerische Einbindetiefe t_cal", "t_cal_erforderlich");
      row(of + "Rammtiefenzuschlag Δt", "delta_t_erforderlich");
    }
    row("erforderliche Einbindetiefe " + symbol, "t_erforderlich",
        reserve ? "die " + Fixed(TREEDOC_GetDouble(geo, "t_reserve"), 2) + " m darunter sind Reserve"
                : "es fehlen " + Fixed(TREEDOC_GetDouble(geo, "t_fehlt"), 2) + " m");
  } else if (check) {
    table.Row("erforderliche Einbindetiefe " + symbol, "", "", "nicht erreichbar (über 100 m)");
  }
  if (!check)
    row("Einbindetiefe t_ges" + (rounding > 0.0 ? " (gerundet auf " + Fixed(rounding, 1) + " cm)" : std::string(" (aufgerundet auf cm)")),
        "t_ges");
  if (inputCurrent)
    table.Row(check ? "Wandlänge h + t" : "Wandlänge h + t_ges", Fixed(TREEDOC_GetDouble(geom, "wand_hw") + tGes, 2),
              "m");
}

// The records of the forces along the wall the console lists: its curve
// (the governing combination's) and the name of its extreme in the group of
// the largest and smallest of all combinations.
struct ForceRecord {
  const char* curve;
  const char* largest;
  const char* smallest;
};
constexpr ForceRecord kForces[] = {{"Moment", "größtes Moment max M", "kleinstes Moment min M"},
                                   {"Querkraft", "größte Querkraft max V", "kleinste Querkraft min V"}};

// The stored results of a position, as the engineer wants them at a glance.
void PrintResults(TD_HANDLE root, bool inputCurrent) {
  TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
  if (!result) {
    fmt::print("Ergebnisse: keine\n");
    return;
  }
  const std::string message = TREEDOC_GetString(result, "message");
  if (!message.empty()) fmt::print("Meldung: {}\n", message);
  // A refusal's message says it all ("Berechnung abgebrochen: …").
  if (TREEDOC_GetInt(result, "abbruch") != 0) return;
  ResultTable table;
  const TD_HANDLE geo = TREEDOC_FindFirstChild(result, "geometrie");
  const int governing = geo && TREEDOC_HasAttr(geo, "massgebende_LK") ? static_cast<int>(TREEDOC_GetDouble(geo, "massgebende_LK")) : 0;
  if (TD_HANDLE summary = TREEDOC_FindFirstChild(result, "zusammenfassung")) {
    table.Heading("Nachweise (Ausnutzung)");
    for (TD_HANDLE k = TREEDOC_GetFirstChild(summary); k; k = TREEDOC_GetNextChild(k)) {
      const std::string why = TREEDOC_GetString(k, "grund");
      if (TREEDOC_GetIntWithDefault(k, "nachgewiesen", 1, 1) == 0) {
        table.Row(TREEDOC_GetString(k, "name"), "", "", "nicht nachgewiesen: " + why);
        continue;
      }
      // The combination a check was made for, and what to know beside it.
      std::string note = TREEDOC_GetInt(k, "erfuellt") ? "erfüllt" : "nicht erfüllt";
      const int lk = TREEDOC_GetInt(k, "lk");
      std::string beside = lk != 0 && lk != governing ? fmt::format("LK {}", lk) : "";
      if (!why.empty()) beside += (beside.empty() ? "" : "; ") + why;
      table.Row(TREEDOC_GetString(k, "name"),
                pile::UtilisationNumber(TREEDOC_GetDouble(k, "ausnutzung"), pile::solver::kUtilisationDecimals), "",
                beside.empty() ? note : note + " (" + beside + ")");
    }
  }
  if (governing != 0)
    table.Heading(fmt::format("Ergebnisse der maßgebenden Lastkombination {}", governing));
  else
    table.Heading("Ergebnisse");
  if (geo) EmbedmentRows(table, root, geo, inputCurrent);
  std::vector<Series> series;
  for (TD_HANDLE child = TREEDOC_GetFirstChild(result); child; child = TREEDOC_GetNextChild(child))
    CollectSeries(child, "", series);
  const std::string envelope = std::string(pile::solver::kEnvelopeGroup) + " ";
  const auto envelopeOf = [&](const char* name) -> const Series* {
    for (const Series& s : series)
      if (s.name == envelope + name) return &s;
    return nullptr;
  };
  // In the report's order: the forces at the supports, then the moments
  // and the shear forces, then the rest as stored.
  std::stable_sort(series.begin(), series.end(),
                   [](const Series& a, const Series& b) { return ReportRank(a.name) < ReportRank(b.name); });
  for (const Series& s : series) {
    // Only curves of one value over the depth: a record of two series (the
    // earth pressure with the resistance drawn negative) has no single
    // extreme worth a line; the report lists it.
    if (s.type != 0 || s.values.size() < 2 || s.name.rfind(envelope, 0) == 0) continue;
    if (s.values.size() == 2) {
      // The anchor force is the largest of all combinations: one of another
      // than the governing combination says whose it is.
      const bool other = governing != 0 && s.combination != 0 && s.combination != governing && s.name.rfind("LK ", 0) != 0;
      table.Row(ExtremeName(s.name, true), Fixed(s.values[1], kDecimals), s.unit,
                other ? fmt::format("LK {} (größte aller Lastkombinationen)", s.combination) : "");
      continue;
    }
    // Both extremes with the depth (the x of the curve) where they lie,
    // named where the report names them: the moment and the shear force
    // the largest and smallest of all combinations, with the governing
    // combination's beside where another gives them.
    const size_t points = s.values.size() / 2;
    const auto value = [&](size_t i) { return double(s.values[2 * i + 1]); };
    const size_t hi = 2 * pile::ExtremeIndex(points, value, true, kDecimals);
    const size_t lo = 2 * pile::ExtremeIndex(points, value, false, kDecimals);
    const ForceRecord* force = nullptr;
    for (const ForceRecord& f : kForces)
      if (s.name == f.curve) force = &f;
    for (const auto& [at, largest] : {std::pair{hi, true}, {lo, false}}) {
      const std::string own = Fixed(s.values[at + 1], kDecimals);
      const std::string where = "bei z = " + Fixed(s.values[at], kDecimals) + " m";
      const Series* e = force ? envelopeOf(largest ? force->largest : force->smallest) : nullptr;
      if (!e || e->values.size() != 2 || e->combination == governing) {
        table.Row(ExtremeName(s.name, largest), own, s.unit, where);
        continue;
      }
      table.Row(ExtremeName(s.name, largest), Fixed(e->values[1], kDecimals), s.unit,
                fmt::format("bei z = {} m, LK {} (maßgebend LK {}: {} {})", Fixed(e->values[0], kDecimals), e->combination,
                            governing, own, where));
    }
  }
  table.Print();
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

// A position that holds another system than its variant calculates (G3
// calculates the free support only, G2 no unanchored wall): the system
// calculated and why, "" for none.
std::string SystemCalculatedInstead(TD_HANDLE root) {
  const std::string variant = TREEDOC_GetString(root, "modulename");
  const int stored = TREEDOC_GetInt(TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(root, "input"), "steu"), "system");
  const int calculated = pile::solver::VariantSystem(variant, stored);
  if (stored == calculated) return {};
  return "Statisches System: " + pile::solver::SystemWords(calculated) + " (die Position nennt " +
         pile::solver::SystemWords(stored) + "; " + pile::host::VariantSystemsText(variant) + ")";
}

int Calc(const std::string& path) {
  const QtNoise quiet;
  Module module;
  std::string error;
  TD_HANDLE doc = OpenPosition(path, pile::host::PositionUse::Calculate);
  if (!doc) return kNotDone;
  DocCloser closer{doc};
  // What cannot be kept is not calculated: a position the user protected
  // from writing, or one in a folder that takes no new file (the save
  // writes beside it first).
  if (const std::string protectedText = pile::host::WriteProtectedText(path); !protectedText.empty())
    return Fail(kNotDone, path + ": " + protectedText + "; sie wird weder berechnet noch gespeichert.");
  for (const fs::path& file : {fs::path(path), fs::path(pile::OutputFileFor(path, ".rtf"))})
    if (const std::string why = FolderNotWritable(file); !why.empty())
      return Fail(kNotDone, path + ": " + why + "; die Position wird weder berechnet noch gespeichert.");
  if (!LoadModule(module, error)) return Fail(kNotDone, error);

  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // Read before the calculation writes the system it calculated.
  const std::string system = SystemCalculatedInstead(root);
  if (pile::host::CalculateToSave(module, doc) != 1) {
    // A run that is not kept says why where a command that is not done
    // does, first the reason (the refusal as the solver gave it, unless the
    // module already said it), then that nothing was saved; nothing that
    // reads as success.
    if (!Calculated(root)) {
      const TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
      const std::string refusal = result ? TREEDOC_GetString(result, "message") : "";
      if (!refusal.empty()) Fail(kNotDone, refusal);
    }
    return Fail(kNotDone, path + ": Die Position wurde nicht gespeichert.");
  }
  // The position and its report, in one step.
  if (!TREEDOC_SaveDoc(doc))
    return Fail(kNotDone, path + ": Die Position kann nicht gespeichert werden: " + TREEDOC_GetSaveError(doc));
  if (!system.empty()) fmt::print("{}\n", system);
  PrintResults(root, true);
  const std::string report = pile::OutputFileFor(TREEDOC_GetCompleteFileName(doc), ".rtf");
  std::error_code ec;
  if (fs::exists(report, ec)) fmt::print("Bericht: {}\n", report);
  return ChecksNotMet(root) > 0 ? kCheckNotMet : kDone;
}

// The variants of the module, as it spells them.
constexpr const char* kVariants[] = {"G1", "G2", "G3"};

// The preset of a variant ("" for the one without) in the program root.
fs::path PresetPath(const std::string& variant) {
  return pile::env::ProgramRoot() / "Vorlagen" /
         ("KV-PILE" + (variant.empty() ? "" : "_" + variant) + " Vorbelegung.kvx");
}

int New(const std::string& path, const std::string& variant) {
  if (!CheckNewFile(path)) return kNotDone;
  const fs::path presetPath = PresetPath(variant);
  if (TD_HANDLE doc = TREEDOC_OpenDoc(presetPath.c_str())) {
    DocCloser closer{doc};
    if (!TREEDOC_SaveDocAs(doc, path.c_str()))
      return Fail(kNotDone, path + " kann nicht geschrieben werden: " + TREEDOC_GetSaveError(doc));
    fmt::print("{} aus {} angelegt\n", path, presetPath.string());
    return kDone;
  }
  // No preset: the module's defaults.
  Module module;
  std::string error;
  if (!LoadModule(module, error)) return Fail(kNotDone, error);
  CallDocument create("CreateInputDlg");
  create.Add("CWnd*", 0);
  const std::intptr_t dialog = module.Call(create.Handle());
  if (!dialog) return Fail(kNotDone, kNoDialog);
  CallDocument empty("CreateEmptyDoc");
  empty.Add("CWnd*", dialog);
  const TD_HANDLE doc = static_cast<TD_HANDLE>(module.Call(empty.Handle()));
  if (!doc) return Fail(kNotDone, "Das Modul hat kein Dokument angelegt.");
  DocCloser closer{doc};
  if (!variant.empty()) TREEDOC_SetString(TREEDOC_GetRootElement(doc), "modulename", variant.c_str());
  if (!TREEDOC_SaveDocAs(doc, path.c_str()))
    return Fail(kNotDone, path + " kann nicht geschrieben werden: " + TREEDOC_GetSaveError(doc));
  fmt::print("{} mit den Vorgaben des Moduls angelegt\n", path);
  return kDone;
}

// The variants the module writes a position as ("CanExportTo").
bool ExportTargets(const Module& module, vecExportToStruct& targets) {
  std::string unused;
  CallDocument call("CanExportTo");
  call.Add("vecExportToStruct*", &targets).Add("CString*", &unused);
  return module.Call(call.Handle()) == 1;
}

// What the written position still lacks before its checks can be made, as
// its calculation says it: the calculation of a copy without a file (the
// position stays as written) refused with its reason, or the checks it
// could not make with the values missing ("q_sk (für den Nachweis
// „Herausziehen des Ankers“)").
std::vector<std::string> StillMissing(const Module& module, TD_HANDLE written) {
  std::vector<std::string> missing;
  const TD_HANDLE copy = TREEDOC_CreateDoc("");
  DocCloser closer{copy};
  TREEDOC_CloneElementTree(TREEDOC_GetRootElement(written), TREEDOC_GetRootElement(copy));
  CallDocument calc("SilentCalc");
  calc.Add("int", copy);
  module.Call(calc.Handle());
  const TD_HANDLE result = TREEDOC_FindFirstChild(TREEDOC_GetRootElement(copy), "result");
  if (!result) return missing;
  if (TREEDOC_GetIntWithDefault(result, "abbruch", 0, 0) != 0) {
    missing.push_back(TREEDOC_GetString(result, "message"));
    return missing;
  }
  const TD_HANDLE summary = TREEDOC_FindFirstChild(result, "zusammenfassung");
  for (TD_HANDLE k = summary ? TREEDOC_GetFirstChild(summary) : 0; k; k = TREEDOC_GetNextChild(k)) {
    if (TREEDOC_GetIntWithDefault(k, "nachgewiesen", 1, 1) != 0) continue;
    std::string what = TREEDOC_GetString(k, "grund");
    for (const std::string_view tail : {" fehlt", " fehlen"})
      if (what.size() > tail.size() && what.compare(what.size() - tail.size(), tail.size(), tail) == 0)
        what.resize(what.size() - tail.size());
    missing.push_back(what + " (für den Nachweis „" + TREEDOC_GetString(k, "name") + "“)");
  }
  return missing;
}

int Export(const std::string& source, std::string moduleCode, std::string variant, std::string target) {
  // The module writes the target even for a variant that is not its own;
  // a failed export must not replace a file, so the files are checked
  // before the module is loaded, and the variant before it writes.
  if (!CheckNewFile(target)) return kNotDone;
  TD_HANDLE doc = OpenPosition(source, pile::host::PositionUse::Read);
  if (!doc) return kNotDone;
  DocCloser closer{doc};
  Module module;
  std::string error;
  if (!LoadModule(module, error)) return Fail(kNotDone, error);
  vecExportToStruct targets;
  if (!ExportTargets(module, targets)) return Fail(kNotDone, kNoTargets);
  const ExportTarget* known = nullptr;
  std::string variants;
  for (const ExportTarget& t : targets) {
    if (SameText(t.module, moduleCode) && SameText(t.variant, variant)) known = &t;
    variants += (variants.empty() ? "" : ", ") + t.module + " " + t.variant;
  }
  if (!known) return pile::cli::WrongCall("pilehost", "unbekannte Variante '" + moduleCode + " " + variant + "' (" +
                                                          variants + ")");
  // As the program spells it, whatever case the call used.
  moduleCode = known->module;
  variant = known->variant;
  CallDocument call("Export");
  call.Add("int", doc).Add("CString*", &moduleCode).Add("CString*", &variant).Add("CString*", &target);
  if (module.Call(call.Handle()) != 1) return Fail(kNotDone, target + " kann nicht geschrieben werden");
  const TD_HANDLE written = TREEDOC_OpenDoc(target.c_str());
  if (!written) return Fail(kNotDone, target + " kann nach dem Schreiben nicht gelesen werden");
  DocCloser writtenCloser{written};
  // What the new variant needs and the source does not hold comes from the
  // variant's preset, so that it calculates what was given.
  const std::set<std::string> taken = pile::host::AddFromPreset(doc, written, PresetPath(variant));
  if (!taken.empty() && !TREEDOC_SaveDoc(written))
    return Fail(kNotDone, target + " kann nicht vervollständigt werden: " + TREEDOC_GetSaveError(written));
  fmt::print("{} als {} {} geschrieben\n", target, moduleCode, variant);
  // Every value the new position calculates otherwise, as the file holds it.
  for (const std::string& line :
       pile::host::ChangeLines(doc, written, pile::host::ChangedValues(doc, written, taken)))
    fmt::print("{}\n", line);
  for (const std::string& what : StillMissing(module, written)) fmt::print("Fehlt: {}\n", what);
  return kDone;
}

int CanExport() {
  Module module;
  std::string error;
  if (!LoadModule(module, error)) return Fail(kNotDone, error);
  vecExportToStruct targets;
  if (!ExportTargets(module, targets)) return Fail(kNotDone, kNoTargets);
  for (const ExportTarget& t : targets) fmt::print("{} {}\n", t.module, t.variant);
  return kDone;
}

// Which version of the program made a stored result that this one would
// not have made so: "" for this one.
std::string OtherVersion(TD_HANDLE result) {
  if (pile::solver::MadeByThisMethod(result)) return {};
  return pile::solver::StoredMethodVersion(result) > pile::solver::kMethodVersion
             ? "mit einer neueren Fassung des Programms"
             : "mit einer früheren Fassung des Programms";
}

int Info(const std::string& path) {
  TD_HANDLE doc = OpenPosition(path, pile::host::PositionUse::Read);
  if (!doc) return kNotDone;
  DocCloser closer{doc};
  TD_HANDLE root = TREEDOC_GetRootElement(doc);
  fmt::print("Programm: {}  Variante: {}  Version: {}\n", TREEDOC_GetString(root, "progname"),
             TREEDOC_GetString(root, "modulename"), TREEDOC_GetString(root, "version"));
  TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  if (input && *TREEDOC_GetString(input, "posDesc"))
    fmt::print("Position: {}\n", TREEDOC_GetString(input, "posDesc"));
  bool inputCurrent = false;
  const TD_HANDLE result = TREEDOC_FindFirstChild(root, "result");
  if (result && TREEDOC_GetIntWithDefault(result, "abbruch", 0, 0) != 0) {
    // No results: the last calculation was refused, the result says why
    // (its message names each value refused) and of which input.
    const bool known = TREEDOC_GetBinDataLength(result, "input_fingerprint") == 16;
    const std::string version = OtherVersion(result);
    fmt::print("Ergebnisse: keine, die letzte Berechnung wurde {}abgebrochen{}\n", version.empty() ? "" : version + " ",
               known && !pile::host::RecordsInputOf(doc, result, "input_fingerprint") ? "; die Eingabe wurde seither geändert"
                                                                                        : "");
    fmt::print("Meldung: {}\n", TREEDOC_GetString(result, "message"));
    return kDone;
  }
  if (result) {
    const TD_HANDLE info = TREEDOC_FindFirstChild(root, "info");
    unsigned char report[16] = {}, file[16] = {};
    inputCurrent = pile::host::RecordsInputOf(doc, info, "input_fingerprint");
    // Both reasons where both are true: the input changed since, and the
    // program calculates otherwise now.
    const std::string version = OtherVersion(result);
    std::string why = inputCurrent ? "" : "Eingabe geändert";
    if (!version.empty()) why += (why.empty() ? "" : ", ") + version + " berechnet";
    // The report is current when the position holds the fingerprint of the
    // file beside it: one that could not be written leaves none.
    TREEDOC_GetBinData(info, "output_fingerprint", report, sizeof report);
    const std::string reportFile = pile::OutputFileFor(TREEDOC_GetCompleteFileName(doc), ".rtf");
    const bool reportCurrent = TREEDOC_GetFingerPrintOfFile(reportFile.c_str(), file) == 1 &&
                               std::memcmp(report, file, sizeof report) == 0;
    fmt::print("Ergebnisse: {}\n", !why.empty()    ? "veraltet (" + why + ")"
                                    : reportCurrent ? "aktuell"
                                                    : "aktuell, der Bericht nicht");
  }
  PrintResults(root, inputCurrent);
  return kDone;
}

// The position in the module's window. `grabDir` empty: the engineer works
// until the window is closed; otherwise every tab is pictured and the run
// ends as `thenOk` says.
int Show(int argc, char** argv, const std::string& path, const std::string& grabDir, bool thenOk) {
  if (const std::string missing = pile::cli::DisplayMissing(); !missing.empty())
    return Fail(kNotDone, "show braucht eine Anzeige: " + missing);
  TD_HANDLE doc = OpenPosition(path, pile::host::PositionUse::Calculate);
  if (!doc) return kNotDone;
  DocCloser closer{doc};
  if (!grabDir.empty()) {
    std::error_code ec;
    fs::create_directories(grabDir, ec);
    if (ec) return Fail(kNotDone, grabDir + ": " + pile::SystemReason(ec));
  }
  // Only what the engineer should read reaches standard error.
  const QtNoise quiet("pilehost");
  auto app = std::make_unique<QApplication>(argc, argv);
  pile::dialogs::ApplyPinnedLook();
  auto module = std::make_unique<Module>();
  std::string error;
  if (!LoadModule(*module, error)) return Fail(kNotDone, error);
  int status = kDone;
  {
    pile::host::ShowWindow window(*module, doc, path);
    if (!grabDir.empty()) window.WatchModals(grabDir);
    if (!window.Open(error)) return Fail(kNotDone, path + ": " + error);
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

// A command: its operands (named for the message when one is missing) and
// the options it takes.
struct Command {
  std::string_view name;
  std::vector<std::string_view> operands;
  std::vector<std::string_view> options;
};

const Command kCommands[] = {
    {"calc", {"Positionsdatei"}, {}},
    {"new", {"Positionsdatei"}, {"--variant"}},
    {"export", {"Quelldatei", "Modul", "Variante", "Zieldatei"}, {}},
    {"can-export", {}, {}},
    {"info", {"Positionsdatei"}, {}},
    {"show", {"Positionsdatei"}, {"--grab", "--then"}},
};

// What is wrong with a call of `command` ("" when nothing): a missing
// operand by its name, one too many, an option of another command, a
// value it does not take.
std::string CallFault(const Command& command, const pile::cli::Call& call) {
  if (const std::string missing = pile::cli::MissingOperands(command.operands, call.operands.size() - 1);
      !missing.empty())
    return missing;
  if (const std::string surplus = pile::cli::SurplusOperand(call, command.operands.size() + 1); !surplus.empty())
    return surplus;
  for (const auto& [option, value] : call.options) {
    bool takes = false;
    for (std::string_view o : command.options) takes = takes || o == option;
    if (!takes) {
      for (const Command& other : kCommands)
        for (std::string_view o : other.options)
          if (o == option) return "'" + option + "' gilt nur für " + std::string(other.name);
    }
  }
  if (const std::string* variant = call.Option("--variant")) {
    bool known = false;
    for (const char* v : kVariants) known = known || SameText(*variant, v);
    if (!known) return "unbekannte Variante '" + *variant + "' (G1, G2 oder G3)";
  }
  const std::string* grab = call.Option("--grab");
  const std::string* then = call.Option("--then");
  if (grab && !then) return "'--grab' ohne '--then ok' oder '--then cancel'";
  if (then && !grab) return "'--then' nur mit '--grab'";
  if (then && *then != "ok" && *then != "cancel") return "'--then " + *then + "': ok oder cancel erwartet";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // Each line out as it is written, so that the lines of both streams keep
  // their order where they go to one file or pipe.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const pile::cli::Call call =
      pile::cli::Read(argc, argv, {{"--variant", "Variante"}, {"--grab", "Ordner"}, {"--then", "ok oder cancel"}});
  if (const auto settled = pile::cli::Settle(call, "pilehost", kUsage, {"Befehl"}, true)) return *settled;
  const std::string& name = call.operands.front();
  if (name == "help") {
    pile::cli::Call help;
    help.help = true;
    pile::cli::AnswerHelpOrVersion(help, "pilehost", kUsage);
    return kDone;
  }
  const Command* command = nullptr;
  for (const Command& c : kCommands)
    if (c.name == name) command = &c;
  if (!command) return pile::cli::WrongCall("pilehost", "unbekannter Befehl '" + name + "'");
  if (const std::string fault = CallFault(*command, call); !fault.empty())
    return pile::cli::WrongCall("pilehost", fault);
  if (!CheckFolders()) return kNotDone;
  const std::vector<std::string>& a = call.operands;
  if (name == "calc") return Calc(a[1]);
  if (name == "new") {
    std::string variant;
    if (const std::string* v = call.Option("--variant"))
      for (const char* known : kVariants)
        if (SameText(*v, known)) variant = known;
    return New(a[1], variant);
  }
  if (name == "export") return Export(a[1], a[2], a[3], a[4]);
  if (name == "can-export") return CanExport();
  if (name == "info") return Info(a[1]);
  const std::string* grab = call.Option("--grab");
  return Show(argc, argv, a[1], grab ? *grab : "", grab && *call.Option("--then") == "ok");
}
