// The sketch pictures of the report: the pictures the module saved beside
// the output file and named in "skizze2d_datei" and "skizze3d_datei" of the
// input's "steu", as RTF pictures.
#pragma once
#include <string>
#include <string_view>

#include "platform/docstore/TREEDOC.h"

namespace pile::solver {

// The RTF groups of the position's sketch pictures, each centred in a
// paragraph of its own, at most 16 cm wide; a picture that waits to be put
// in place with the position (TREEDOC_WriteDocFileAfter) is read where it
// waits. Only a bare file name (no
// folder, no "..", no drive) of a PNG file beside `reportPath` is taken;
// any other name, or a missing or damaged file, is left out with a log line.
std::string SketchPicturesRtf(TD_HANDLE doc, const std::string& reportPath);

// The RTF group of one PNG picture; empty for bytes that are no PNG.
std::string PngPictureRtf(const std::string& png);
// The same group appended to `out`; false, with nothing appended, for bytes
// that are no PNG.
bool AppendPngPictureRtf(std::string& out, std::string_view png);

}  // namespace pile::solver
