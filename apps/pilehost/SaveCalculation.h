// The calculation a position is saved with: the module's calculation
// without a window ("SilentCalc") on the position's own document, so that
// its report waits to be saved with it, as "calc" and the window's "OK"
// run it.
#pragma once
#include <cstdint>
#include <string>

#include "platform/docstore/TREEDOC.h"

namespace pile::host {

class Module;

// Whether `element` records, as `key`, the fingerprint of the position's
// input as it now stands (false where it records none).
bool RecordsInputOf(TD_HANDLE doc, TD_HANDLE element, const char* key);

// Whether the position's results are those of its input: the calculation's
// record of the input it calculated is the input's fingerprint, and this
// version of the method made them.
bool ResultsCurrent(TD_HANDLE doc);

// Calculates the position and makes its report, which waits to be saved
// with it; 1 when the position then holds current results and the report.
// Only the window draws sketch pictures: the pictures a position names
// were drawn for the input of its results. Where those are not the
// input's, the pictures show another input: their names go from the
// position (and what of them waits to be saved with it), so that neither
// the position nor its report shows them.
std::intptr_t CalculateToSave(const Module& module, TD_HANDLE doc);

// Why the position cannot be written in its place, with the system's
// reason: protected from writing for this user ("Die Position ist
// schreibgeschützt (keine Berechtigung)"), or on a file system mounted
// read-only ("Die Position kann nicht geschrieben werden (Datenträger
// schreibgeschützt)"); empty where it can.
std::string WriteProtectedText(const std::string& path);
// Whether another name in the position's own folder would take it (a
// file protected by its mode), rather than another folder only.
bool AnotherNameHelps(const std::string& path);

}  // namespace pile::host
