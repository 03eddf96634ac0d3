/*
 * Tells whether the results in a position belong to its present input, and runs the module's
 * calculation before a save. The test compares the 16-byte fingerprint recorded with the results
 * against one taken now from the "input" element. The calculation works on the caller's document
 * and leaves the saving to the caller. The remaining functions put the system's reason for a write
 * protection into words.
 */
#include "apps/pilehost/SaveCalculation.h"

#include <cstring>
#include <filesystem>
#include <string>

#include <cerrno>

#include "module/HostCalls.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/PathEdge.h"
#include "platform/base/SystemReason.h"
#include "platform/solver/MethodVersion.h"

namespace pile::host {

bool RecordsInputOf(TD_HANDLE doc, TD_HANDLE element, const char* key) {
  unsigned char stored[16] = {}, now[16] = {};
  // A record that is missing or of another length counts as not matching, so the results are then
  // treated as out of date.
  if (TREEDOC_GetBinData(element, key, stored, sizeof stored) != sizeof stored) return false;
  TREEDOC_GetFingerPrint(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), now);
  return std::memcmp(stored, now, sizeof now) == 0;
}

bool ResultsCurrent(TD_HANDLE doc) {
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  return pile::solver::MadeByThisMethod(TREEDOC_FindFirstChild(root, "result")) &&
         RecordsInputOf(doc, TREEDOC_FindFirstChild(root, "info"), "input_fingerprint");
}

namespace {

void ForgetSketchesOfAnotherInput(TD_HANDLE doc) {
  if (ResultsCurrent(doc)) return;
  const TD_HANDLE steu =
      TREEDOC_FindFirstChild(TREEDOC_FindFirstChild(TREEDOC_GetRootElement(doc), "input"), "steu");
  const std::filesystem::path folder =
      std::filesystem::path(pile::OutputFileFor(TREEDOC_GetCompleteFileName(doc), ".rtf")).parent_path();
  for (const char* key : {"skizze2d_datei", "skizze3d_datei"}) {
    const std::string name = TREEDOC_GetString(steu, key);
    if (name.empty()) continue;
    // The waiting picture is found by the name stored in the position, so it is dropped before
    // that name is cleared.
    if (!folder.empty()) TREEDOC_DropDocFile(doc, (folder / name).c_str());
    TREEDOC_SetString(steu, key, "");
  }
}

}  // namespace

std::intptr_t CalculateToSave(const Module& module, TD_HANDLE doc) {
  // Has to come before the calculation, which renews the very records that show whether the
  // pictures fit the input.
  ForgetSketchesOfAnotherInput(doc);
  CallDocument call("SilentCalc", false);
  call.Add("int", doc);
  return module.Call(call.Handle());
}

// Compares the texts of the reasons: on a read-only file system every name in the folder fails
// alike. A path without protection also gives true.
bool AnotherNameHelps(const std::string& path) { return pile::WriteProtection(path) != pile::SystemReason(EROFS); }

std::string WriteProtectedText(const std::string& path) {
  const std::string reason = pile::WriteProtection(path);
  if (reason.empty()) return {};
  return (AnotherNameHelps(path) ? "Die Position ist schreibgeschützt (" : "Die Position kann nicht geschrieben werden (") +
         reason + ")";
}

}  // namespace pile::host
