// The converters of position documents of older modules.
#include "progdb/Converters.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "platform/base/Env.h"
#include "foundation/Folders.h"
#include "foundation/Log.h"
#include "platform/base/PathEdge.h"
#include "platform/process/Process.h"
#include "platform/docstore/TREEDOC.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMissing = -999999;  // what a missing attribute reads as

// Records in the user's log why a position file keeps its old form.
void LogUnconverted(const std::string& path, const std::string& identity, const std::string& reason) {
  const fs::path dir = pile::env::UserDir();
  std::error_code ec;
  fs::create_directories(dir, ec);
  AppendLogLine((dir / "pile.log").string(), "Position nicht umgestellt (" + reason + "): " + identity + " " +
                                                 pile::PathText(pile::FromStoredPath(path)));
}

// A position document opened for conversion. Setters note whether a value
// really changes, so that a document that needs nothing is never written.
class PosDoc {
 public:
  explicit PosDoc(const std::string& path)
      : path_(path), doc_(TREEDOC_OpenDoc(path.c_str())), root_(TREEDOC_GetRootElement(doc_)) {}
  ~PosDoc() { Close(); }
  PosDoc(const PosDoc&) = delete;
  PosDoc& operator=(const PosDoc&) = delete;

  explicit operator bool() const { return doc_ != 0 && root_ != 0; }
  TD_HANDLE Handle() const { return doc_; }

  int Int(const char* path, const char* name) const { return TREEDOC_GetIntByPath(doc_, path, name, kMissing); }
  std::string Root(const char* name) const { return TREEDOC_GetString(root_, name); }
  std::string Identity() const { return Root("progname") + Root("modulename"); }

  void SetRoot(const char* name, const std::string& value) {
    if (TREEDOC_HasAttr(root_, name) && Root(name) == value) return;
    TREEDOC_SetString(root_, name, value.c_str());
    changed_ = true;
  }
  void SetInt(const char* path, const char* name, int value) {
    if (Int(path, name) == value) return;
    TREEDOC_SetIntByPath(doc_, path, name, value);
    changed_ = true;
  }
  void SetModuleName(const std::string& name) { SetRoot("modulename", name); }
  void MarkModular() { SetInt("info", "bModularisieren", 1); }

  // A position without a module name could never be identified again: such
  // a document is not touched, and the log says why.
  bool KnowsModule(const std::string& name) const {
    if (!name.empty()) return true;
    LogUnconverted(path_, Identity(), "kein Modulname");
    return false;
  }

  // Saves (atomically, by the document store) only what changed.
  void SaveIfChanged() {
    if (changed_) TREEDOC_SaveDoc(doc_);
    changed_ = false;
  }
  void Close() {
    if (doc_) TREEDOC_CloseDoc(doc_);
    doc_ = 0;
    root_ = 0;
  }

 private:
  std::string path_;
  TD_HANDLE doc_;
  TD_HANDLE root_;
  bool changed_ = false;
};

// The common shape of most converters: the new module name, optionally the
// modular mark, one save.
void Rename(const std::string& path, const std::string& module, bool modular) {
  PosDoc doc(path);
  if (!doc || !doc.KnowsModule(module)) return;
  if (modular) doc.MarkModular();
  doc.SetModuleName(module);
  doc.SaveIfChanged();
}

// As Rename, with the module name taken from the open document.
template <class NameOf>
void RenameBy(const std::string& path, bool modular, NameOf nameOf) {
  PosDoc doc(path);
  if (!doc) return;
  const std::string module = nameOf(doc);
  if (!doc.KnowsModule(module)) return;
  if (modular) doc.MarkModular();
  doc.SetModuleName(module);
  doc.SaveIfChanged();
}

// "dachtyp" of the roof programs to the module name.
std::string RoofModule(int dachtyp) {
  switch (dachtyp) {
    case 0: return "H4";
    case 1: return "H2";
    case 2: return "H3";
    case 3:
    case 4: return "H1";
    case 5: return "H5";
    case 6: return "H6";
    default: return "";
  }
}

// The roof program of 1988 ("DlgRoof1988.dll" in the program folder below
// the program root, a shared object here) takes over the old roof modules.
bool RoofProgramInstalled() {
  const fs::path library =
      pile::process::ResolveLibraryPath((fs::path(GetProgramRootDir()) / "prog" / "DlgRoof1988.dll").string());
  std::error_code ec;
  return !library.empty() && fs::exists(library, ec);
}

void ConvertToRoof1988(PosDoc& doc) {
  const std::string module = RoofModule(doc.Int("input\\steu", "dachtyp"));
  if (!doc.KnowsModule(module)) return;
  doc.SetRoot("progname", "ROOF1988");
  doc.SetInt("info", "norm", 5);
  doc.SetModuleName(module);
  doc.SaveIfChanged();
}

// A name that is taken already, also by a dangling link or something that
// cannot be examined.
bool NameTaken(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  return status.type() != fs::file_type::not_found;
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  const bool same = fs::equivalent(a, b, ec);
  return same || ec;  // when in doubt, the same
}

// A beam with a corbel becomes two positions, one per component. The new
// names replace only the final ".kvx" of the file name (in any case); the
// original goes only when both new files are saved and neither is the
// original itself. Names already taken are never overwritten.
void SplitCorbel(PosDoc& doc, const std::string& path) {
  const std::string identity = doc.Identity();
  const std::string corbelPath = pile::OutputFileFor(path, " (konsole).kvx");
  const std::string beamPath = pile::OutputFileFor(path, " (balken).kvx");
  const fs::path original = pile::FromStoredPath(path);
  const fs::path corbel = pile::FromStoredPath(corbelPath);
  const fs::path beam = pile::FromStoredPath(beamPath);
  if (NameTaken(corbel) || NameTaken(beam)) {
    LogUnconverted(path, identity, "Zieldatei vorhanden");
    return;
  }

  doc.SetModuleName("B1");
  if (TREEDOC_SaveDocAs(doc.Handle(), corbelPath.c_str()) != 1) {
    LogUnconverted(path, identity, "nicht gespeichert");
    return;
  }
  doc.SetModuleName("B2");
  if (TREEDOC_SaveDocAs(doc.Handle(), beamPath.c_str()) != 1) {
    // Back to the state before: the original stays the only copy.
    std::error_code ec;
    fs::remove(corbel, ec);
    LogUnconverted(path, identity, "nicht gespeichert");
    return;
  }
  doc.Close();
  if (SameFile(corbel, original) || SameFile(beam, original)) return;
  std::error_code ec;
  fs::remove(original, ec);
}

// The leading number of a text as the C runtime's atof reads it, in any
// locale; 0 when there is none.
double LeadingNumber(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double value = 0.0;
  const char* first = text.data() + i;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) return 0.0;  // far outside any version
  return end == first ? 0.0 : value;
}

}  // namespace

void CPosConverter::CGirdColmSTConverter::Convert(const std::string& path) { Rename(path, "S2", false); }

void CPosConverter::CPadsConverter::Convert(const std::string& path) {
  RenameBy(path, false, [](const PosDoc& doc) -> std::string {
    switch (doc.Int("input\\geom", "form")) {
      case 0: return "G3";
      case 1: return "G4";
      case 2: return "G2";
      case 3: return "G1";
      default: return "";
    }
  });
}

void CPosConverter::CPadsKRConverter::Convert(const std::string& path) { Rename(path, "G5", false); }

void CPosConverter::CPadsMSConverter::Convert(const std::string& path) { Rename(path, "G6", false); }

void CPosConverter::CBandConverter::Convert(const std::string& path) {
  PosDoc doc(path);
  if (!doc) return;
  std::string module;
  switch (doc.Int("input\\steu", "system")) {
    case 0: module = "G7"; break;
    case 1: module = "G9"; break;
    case 2: module = "G8"; break;
    default: break;
  }
  if (!doc.KnowsModule(module)) return;
  doc.SetRoot("progname", "PADS");
  doc.SetModuleName(module);
  doc.SaveIfChanged();
}

void CPosConverter::CCantConverter::Convert(const std::string& path) {
  RenameBy(path, false, [](const PosDoc& doc) -> std::string {
    switch (doc.Int("input\\steu", "berart")) {
      case 3: return "G2";
      case 0:
      case 1:
      case 2:
      case 4: return "G1";
      default: return "";
    }
  });
}

void CPosConverter::CFlytConverter::Convert(const std::string& path) { Rename(path, "B1", false); }

void CPosConverter::CRoofConverter::Convert(const std::string& path) {
  if (!RoofProgramInstalled()) return;
  PosDoc doc(path);
  if (!doc) return;
  const int norm = doc.Int("info", "norm");
  if (norm == 3 || norm == 4 || norm == 5 || norm == 32) return;
  ConvertToRoof1988(doc);
}

void CPosConverter::CRoof88Converter::Convert(const std::string& path) {
  PosDoc doc(path);
  if (doc) ConvertToRoof1988(doc);
}

void CPosConverter::CCorbConverter::Convert(const std::string& path) {
  PosDoc doc(path);
  if (!doc) return;
  const int corbel = doc.Int("input\\geom", "mitkonsole");
  const int beam = doc.Int("input\\geom", "mitbalken");
  // Without both answers the components are unknown; guessing could split
  // a position into two.
  if (corbel == kMissing || beam == kMissing) {
    LogUnconverted(path, doc.Identity(), "Bauteile unbekannt");
    return;
  }
  if (corbel != 0 && beam != 0) {
    SplitCorbel(doc, path);
    return;
  }
  if (corbel != 0)
    doc.SetModuleName("B1");
  else if (beam != 0)
    doc.SetModuleName("B2");
  doc.SaveIfChanged();
}

void CPosConverter::CMasnConverter::Convert(const std::string& path) {
  RenameBy(path, false, [](const PosDoc& doc) -> std::string {
    switch (doc.Int("input\\nago", "vereinfacht")) {
      case 0: return "M2";
      case 1: return "M1";
      default: return "";
    }
  });
}

void CPosConverter::CAugrConverter::Convert(const std::string&) {}

void CPosConverter::CColmSBConverter::Convert(const std::string& path) { Rename(path, "B2", true); }

void CPosConverter::CColmHOConverter::Convert(const std::string& path) { Rename(path, "H2", true); }

void CPosConverter::CGirdSBConverter::Convert(const std::string& path) { Rename(path, "B2", true); }

void CPosConverter::CGirdHOConverter::Convert(const std::string& path) { Rename(path, "H3", true); }

namespace {

// Converts only a document that is not marked modular yet: with `zeroOnly`
// its mark must read 0 (a missing one does not count), else anything but 1.
void RenameUnmarked(const std::string& path, const std::string& module, bool zeroOnly) {
  PosDoc doc(path);
  if (!doc) return;
  const int mark = doc.Int("info", "bModularisieren");
  if (zeroOnly ? mark != 0 : mark == 1) return;
  doc.MarkModular();
  doc.SetModuleName(module);
  doc.SaveIfChanged();
}

}  // namespace

void CPosConverter::CColmB1Converter::Convert(const std::string& path) { RenameUnmarked(path, "B1", true); }

void CPosConverter::CColmH1Converter::Convert(const std::string& path) { RenameUnmarked(path, "H1", false); }

void CPosConverter::CColmS1Converter::Convert(const std::string& path) { RenameUnmarked(path, "S1", false); }

void CPosConverter::CMasnB1Converter::Convert(const std::string& path) { RenameUnmarked(path, "B1", false); }

void CPosConverter::CRcdsConverter::Convert(const std::string& path) {
  RenameBy(path, true, [](const PosDoc& doc) -> std::string {
    return doc.Int("input\\system", "Querschnitt") > 1 ? "B2" : "B1";
  });
}

void CPosConverter::CPnchConverter::Convert(const std::string& path) {
  RenameBy(path, true,
           [](const PosDoc& doc) -> std::string { return doc.Int("input\\system", "Typ") != 0 ? "B2" : "B1"; });
}

void CPosConverter::CSlabConverter::Convert(const std::string& path) { Rename(path, "B1", true); }

void CPosConverter::CFlexConverter::Convert(const std::string& path) { Rename(path, "MNUL", true); }

void CPosConverter::CKnotConverter::Convert(const std::string& path) {
  RenameBy(path, true, [](const PosDoc& doc) -> std::string {
    static const struct {
      const char* old;
      const char* module;
    } kModules[] = {{"AH", "H1"}, {"BL", "H2"}, {"DK", "H3"}, {"LA", "H4"},
                    {"SB", "H5"}, {"VE", "H6"}, {"ZA", "H7"}};
    const std::string old = doc.Root("modulename");
    for (const auto& m : kModules)
      if (old == m.old) return m.module;
    return "";
  });
}

void CPosConverter::CRailConverter::Convert(const std::string& path) {
  const double version = LeadingNumber(m_strVersion);
  if (!(version > 1.0 && version < 2012.019)) return;
  PosDoc doc(path);
  if (!doc) return;
  doc.SetModuleName(doc.Root("modulename") + "DIN");
  doc.SaveIfChanged();
}

void CPosConverter::CModularMarkConverter::Convert(const std::string& path) {
  PosDoc doc(path);
  if (!doc) return;
  doc.MarkModular();
  doc.SaveIfChanged();
}

void CPosConverter::CNormConverter::Convert(const std::string& path) {
  PosDoc doc(path);
  if (!doc) return;
  const int norm = doc.Int("info", "norm");
  if (norm != 9 && norm != 10) doc.SetInt("info", "norm", 9);
  doc.SaveIfChanged();
}
