#include "apps/pilehost/PositionFile.h"

#include <strings.h>

#include "platform/base/PathEdge.h"
#include "progdb/ProgDB.h"

namespace pile::host {
namespace {

// The module library the program database names for this module.
constexpr const char* kModuleLibrary = "DlgPile.dll";

std::string IdentityProblem(TD_HANDLE root) {
  const std::string code = TREEDOC_GetString(root, "progname");
  const std::string variant = TREEDOC_GetString(root, "modulename");
  const ProgInfo* info = g_ProgDB().FindProgram(code, variant);
  if (!info)
    return "no position of this module: the program database knows no program \"" + code + "/" + variant + "\"";
  if (strcasecmp(info->DLLName.c_str(), kModuleLibrary) != 0)
    return "no position of this module: a position of " + info->GetDisplayName();
  return {};
}

std::string InputProblem(TD_HANDLE root) {
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  if (!input) return "the position has no \"input\" element";
  if (TREEDOC_FindNextChild(input, "input"))
    return "the position has a second \"input\" element, which a save would drop; remove one of them";
  return {};
}

}  // namespace

TD_HANDLE OpenPositionFile(const std::string& path, PositionUse use, std::string& why) {
  why = ReadableFileProblem(path);
  if (!why.empty()) return 0;
  const TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  if (!doc) {
    why = "not a position document (damaged or not written by the document store)";
    return 0;
  }
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  why = IdentityProblem(root);
  if (why.empty() && use == PositionUse::Calculate) why = InputProblem(root);
  if (!why.empty()) {
    TREEDOC_CloseDoc(doc);
    return 0;
  }
  return doc;
}

}  // namespace pile::host
