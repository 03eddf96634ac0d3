// The tips of the module's pages: the module names a tip file (an RTF file
// such as "PileGeomDlg.rtf") for the page or entry shown; the window's
// status line shows its text where the file is installed in the program
// folder, and nothing of it where it is not.
#pragma once
#include <filesystem>
#include <string>

namespace pile::host {

// The text of the tip file `name` in `folder` (only the name's last part
// counts: a tip never leads out of the folder), its paragraphs and table
// cells on one line, blanks run together; empty when the file is missing,
// unreadable, larger than a tip (64 KiB) or holds no text.
std::string TipText(const std::filesystem::path& folder, const std::string& name);

}  // namespace pile::host
