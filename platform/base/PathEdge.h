// The one edge between stored paths and native ones.
// Documents, the registry and the host write paths with backslashes and
// perhaps a drive letter ("C:\Projekte\a.kvx"). Inside, paths are
// std::filesystem paths. There is one drive here: "/". A drive letter is
// dropped, so "C:\a\b" names "/a/b".
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace pile {

// Stored form to native: "\" becomes "/", a leading "X:" names the root.
std::filesystem::path FromStoredPath(std::string_view stored);

// Native to the stored form with backslashes ("/a/b" gives "\a\b").
std::string ToStoredPath(const std::filesystem::path& native);

// Native path as text with forward slashes, for messages and texts that
// the system builds by concatenation.
std::string PathText(const std::filesystem::path& native);

// Wildcard match as the system's patterns ("*.kvx", "pi*.pi", "*.*") expect:
// "*" any run, "?" one character, letters compared without regard to case;
// "*.*" matches every name, with or without a point.
bool MatchWildcard(std::string_view pattern, std::string_view name);

// A file that belongs to a position document: the document's path with its
// final extension replaced when it is ".kvx" (in any case), else with the
// extension appended; the rest of the path keeps its spelling. Never the
// document's own path. OutputFileFor("/P/Wand 1.KVX", ".rtf") gives
// "/P/Wand 1.rtf".
std::string OutputFileFor(std::string_view documentPath, std::string_view extension);

// The bare name of a sketch picture of a position: its output file's last
// path part without its last suffix, then the suffix. The picture lies
// beside the output file. SketchFileName("/P/Wand 1.rtf", "2D.png") gives
// "Wand 12D.png"; "wand.v1.rtf" and "wand.v2.rtf" keep their pictures apart.
// A name longer than the folder's file system takes is cut before a
// character and ends in "~" and a checksum of the whole name before the
// suffix, so that names that differ only past the cut stay apart.
std::string SketchFileName(std::string_view outputFile, std::string_view suffix);

// Removes what saves left when their writer died (ClearStaleTemporaryFiles)
// from the folders where the position, its report and its 2D and 3D sketch
// pictures are saved: beside each, or beside the file a link in its place
// leads to. Every command on a position calls it first.
void RemoveStaleFilesOfPosition(const std::filesystem::path& position);

}  // namespace pile

namespace pile {

// Checks of paths from outside (command line, environment) that never
// throw. Each returns "" when the path is fit for its use, else the reason
// in German ("ist ein Ordner", "keine gewöhnliche Datei", "nicht
// vorhanden", "keine Berechtigung": SystemReason).

// An existing regular file that can be read.
std::string ReadableFileProblem(const std::filesystem::path& path);
// A file that may be written: a regular file (or a link to one), or no
// entry at all, in an existing folder.
std::string WritableFileProblem(const std::filesystem::path& path);
// A name a new file may take: as above, and nothing there yet
// (kExistsAlready).
inline constexpr const char* kExistsAlready = "existiert bereits";
std::string NewFileProblem(const std::filesystem::path& path);
// An existing folder that can be read, or with `mayBeMissing`, a name where
// one can be created.
std::string FolderProblem(const std::filesystem::path& path, bool mayBeMissing);

}  // namespace pile
