/*
 * Opens a position document for a command, or says in German why it cannot be used. The checks run
 * from the file to its content: path, size, document format, then the program it belongs to, and
 * for a calculation its input and the length of its lists. Each helper returns its reason as text,
 * empty when it has no objection, and the first reason ends the search. A handle that is returned
 * is the caller's to close; a refused document is closed here.
 */
#include "apps/pilehost/PositionFile.h"

#include <strings.h>

#include <filesystem>
#include <system_error>

#include "platform/base/PathEdge.h"
#include "platform/solver/WallInput.h"
#include "progdb/ProgDB.h"

namespace pile::host {
namespace {

// The module library the program database names for this module.
constexpr const char* kModuleLibrary = "DlgPile.dll";

// Looks up the pair of program and variant in the program database and compares the library it
// names, without regard to case. A known program of another module is thus refused under its
// display name, an unknown one under its raw codes.
std::string IdentityProblem(TD_HANDLE root) {
  const std::string code = TREEDOC_GetString(root, "progname");
  const std::string variant = TREEDOC_GetString(root, "modulename");
  const ProgInfo* info = g_ProgDB().FindProgram(code, variant);
  if (!info)
    return "keine Position dieses Moduls: die Programmdatenbank kennt kein Programm \"" + code + "/" + variant + "\"";
  if (strcasecmp(info->DLLName.c_str(), kModuleLibrary) != 0)
    return "keine Position dieses Moduls: eine Position von " + info->GetDisplayName();
  return {};
}

std::string InputProblem(TD_HANDLE root) {
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  if (!input) return "Die Position hat kein Element \"input\".";
  if (TREEDOC_FindNextChild(input, "input"))
    return "Die Position hat ein zweites Element \"input\", das beim Speichern verloren ginge; "
           "bitte eines davon entfernen.";
  return {};
}

// More soil layers or loads than the solver takes: counted only up to one
// beyond its limit, refused with its message before the module reads them.
std::string ListProblem(TD_HANDLE root) {
  const TD_HANDLE input = TREEDOC_FindFirstChild(root, "input");
  const auto over = [&](const char* list, std::size_t limit) {
    std::size_t n = 0;
    const TD_HANDLE parent = TREEDOC_FindFirstChild(input, list);
    // With a limit of 3 and five groups the loop stops at n = 4, which is enough to know that
    // there are too many.
    for (TD_HANDLE g = TREEDOC_FindFirstChild(parent, "gruppe"); g && n <= limit; g = TREEDOC_FindNextChild(g, "gruppe"))
      ++n;
    return n > limit;
  };
  if (over("bode", solver::kMaxLayers)) return "mehr als " + std::to_string(solver::kMaxLayers) + " Bodenschichten";
  if (over("last", solver::kMaxLoads)) return "mehr als " + std::to_string(solver::kMaxLoads) + " Lasten";
  return {};
}

}  // namespace

TD_HANDLE OpenPositionFile(const std::string& path, PositionUse use, std::string& why) {
  why = ReadableFileProblem(path);
  if (!why.empty()) return 0;
  // A command killed while saving left temporary files beside the position;
  // whatever this command does next, they go.
  RemoveStaleFilesOfPosition(path);
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), ec);
  // A size that cannot be determined is no refusal; opening the document then decides. The shift
  // by 20 turns bytes into whole megabytes for the message.
  if (!ec && size > TREEDOC_MAX_DOC_BYTES) {
    why = "größer als " + std::to_string(TREEDOC_MAX_DOC_BYTES >> 20) + " MB, mehr als eine Position enthalten darf";
    return 0;
  }
  const TD_HANDLE doc = TREEDOC_OpenDoc(path.c_str());
  if (!doc) {
    why = "kein Positionsdokument (beschädigt oder nicht vom Dokumentspeicher geschrieben)";
    return 0;
  }
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  why = IdentityProblem(root);
  if (why.empty() && use == PositionUse::Calculate) why = InputProblem(root);
  // Runs after InputProblem, because it counts in the first "input" element and relies on there
  // being exactly one.
  if (why.empty() && use == PositionUse::Calculate) why = ListProblem(root);
  if (!why.empty()) {
    TREEDOC_CloseDoc(doc);
    return 0;
  }
  return doc;
}

}  // namespace pile::host
