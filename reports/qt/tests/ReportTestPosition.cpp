#include "ReportTestPosition.h"

#include "ProgDB.h"
#include "TestSupport.h"

namespace pile::test {

ReportPosition::ReportPosition(const std::filesystem::path& file) {
  m_strProgName = "PILE";
  m_strModuleName = "G2";
  if (!std::filesystem::exists(file)) WritePosition(file, {}, false);
  m_hDoc = TREEDOC_OpenDoc(file.c_str());
}

ReportPosition::~ReportPosition() {
  if (m_hDoc) TREEDOC_CloseDoc(m_hDoc);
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
  if (withExports) {
    const TD_HANDLE top = TREEDOC_AddChildElement(root, "exports");
    for (const Export& e : exports) {
      TD_HANDLE parent = top;
      std::string rest = e.folders;
      while (!rest.empty()) {
        const std::size_t slash = rest.find('\\');
        const std::string desc = rest.substr(0, slash);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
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
