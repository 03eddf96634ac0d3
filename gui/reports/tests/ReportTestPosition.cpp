/*
 * Builds fixture position documents on disk and stands in for the user at popup menus. A position
 * object first puts the report template in place, then writes a bare document if its file is
 * missing, and keeps that document open until it is destroyed. Separately, a menu recorder
 * installs itself as the menu runner for its lifetime, and a recursive walk turns each menu into
 * text lines and finds the entry to pick.
 */
#include "gui/reports/tests/ReportTestPosition.h"

#include <algorithm>

#include "progdb/ProgDB.h"
#include "testsupport/TestSupport.h"

namespace pile::test {

void InstallReportTemplate() {
  const std::filesystem::path target = ProgramRoot() / "Vorlagen" / "Freie Textvorlage.rtf";
  // An existing template is kept as it is, so a changed source template does not reach a program
  // tree that already has one.
  if (std::filesystem::exists(target)) return;
  WriteFile(target, ReadFile(SourceDir() / ".." / ".." / "resources" / "Vorlagen" / "Freie Textvorlage.rtf"));
}

ReportPosition::ReportPosition(const std::filesystem::path& file) {
  InstallReportTemplate();
  m_strProgName = "PILE";
  m_strModuleName = "G2";
  if (!std::filesystem::exists(file)) WritePosition(file, {}, false);
  m_hDoc = TREEDOC_OpenDoc(file.c_str());
}

ReportPosition::~ReportPosition() {
  if (m_hDoc) TREEDOC_CloseDoc(m_hDoc);
  // The base destructor runs after this body and so finds no handle to the closed document.
  m_hDoc = 0;
}

void RegisterTestModule() {
  if (g_ProgDB().FindProgram("PILE", "G2")) return;
  ProgInfo info;
  info.shortProgName = "PILE";
  info.shortModuleName = "G2";
  info.icon = 104;
  g_ProgDB().AddProgram("PILE", "G2", info);
}

void WritePosition(const std::filesystem::path& file, const std::vector<Export>& exports, bool withExports) {
  std::filesystem::create_directories(file.parent_path());
  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  TREEDOC_SetString(root, "progname", "PILE");
  TREEDOC_SetString(root, "modulename", "G2");
  TREEDOC_SetString(root, "version", "1.00");
  TREEDOC_AddChildElement(root, "input");
  // An empty list with the flag set still writes an "exports" element, just without children.
  if (withExports) {
    const TD_HANDLE top = TREEDOC_AddChildElement(root, "exports");
    for (const Export& e : exports) {
      TD_HANDLE parent = top;
      std::string rest = e.folders;
      // Takes one folder level per pass: "A\B" gives "A" with "B" left, then "B" with nothing
      // left. An empty path skips the loop, and the value lands directly under "exports".
      while (!rest.empty()) {
        const std::size_t slash = rest.find('\\');
        const std::string desc = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        // Looking first lets exports with the same path share one folder.
        TD_HANDLE folder = TREEDOC_FindFirstChildWithAttr(parent, "desc", desc.c_str());
        if (!folder) {
          folder = TREEDOC_AddChildElement(parent, "folder");
          TREEDOC_SetString(folder, "desc", desc.c_str());
        }
        parent = folder;
      }
      const TD_HANDLE v = TREEDOC_AddChildElement(parent, "value");
      TREEDOC_SetString(v, "desc", e.desc.c_str());
      TREEDOC_SetString(v, "varName", e.varName.c_str());
      TREEDOC_SetString(v, "unit", e.unit.c_str());
      TREEDOC_SetDouble(v, "val", e.value);
    }
  }
  TREEDOC_SaveDocAs(doc, file.c_str());
  TREEDOC_CloseDoc(doc);
}

std::string PicturePath(const std::string& name) { return std::string(PILE_BINARY_DIR) + "/" + name; }

}  // namespace pile::test

namespace pile::test {

namespace {

unsigned Walk(const CMenuCreator::Entries& level, const std::string& prefix, const std::string& pick,
              std::vector<std::string>& lines) {
  unsigned chosen = 0;
  for (const auto& e : level) {
    const std::string path = prefix.empty() ? e->strText : prefix + "\\" + e->strText;
    if (!e->children.empty()) {
      // The walk goes on after a match so that the record covers the whole menu; if a path occurs
      // twice, the later entry wins.
      if (const unsigned id = Walk(e->children, path, pick, lines)) chosen = id;
      continue;
    }
    if (e->nFlags & CMenuCreator::kSeparator) {
      lines.push_back(prefix + "---");
      continue;
    }
    lines.push_back(path + "=" + std::to_string(e->nID) + ((e->nFlags & CMenuCreator::kChecked) ? " [x]" : ""));
    if (path == pick) chosen = e->nID;
  }
  return chosen;
}

}  // namespace

// Recorders may nest if they are destroyed in reverse order, as each restores the runner it
// replaced.
MenuRecorder::MenuRecorder(std::string path) : pick(std::move(path)), m_previous(CMenuCreator::SetRunner(this)) {}

MenuRecorder::~MenuRecorder() { CMenuCreator::SetRunner(m_previous); }

unsigned MenuRecorder::Run(const CMenuCreator::Entries& topLevel, int, int, void*) {
  ++calls;
  // Only the latest menu stays in the record, while the call count keeps growing.
  lines.clear();
  return Walk(topLevel, "", pick, lines);
}

bool MenuRecorder::Has(const std::string& line) const {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace pile::test
