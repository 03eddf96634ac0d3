// The one look every window of the module is shown in, by the host program
// and in the tests' pictures: Fusion style, its standard palette and
// DejaVu Sans at 12 pixels.
#pragma once

namespace pile::dialogs {

void ApplyPinnedLook();

}  // namespace pile::dialogs
