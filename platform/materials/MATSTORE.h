// The material database: a standard database below the program root
// ("material/standard.matdb", read only) and a user database below the
// user folder ("material/user.matdb"), each an SQLite file of our own
// schema that opens as the root element of a new in-memory document of
// the document store.
//
// The tree: "Kategorie" > "Unterkategorie" > "Norm" > "Objekt", each with
// "Name", "Prioritaet" (objects also "default"); "Eigenschaft" elements
// ("Name", "Kurzname", "Wert01", "Formel", "Einheit") on any level.
// Attributes keep their stored order and their text.
//
// The documents have no file name, so a TREEDOC_SaveDoc on them writes
// nothing; the user database is written by MATSTORE_SaveUser only.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/docstore/TREEDOC.h"

// The standard database's tree; 0 when the file is missing, damaged,
// foreign or of a newer version.
TD_HANDLE MATSTORE_OpenStandard();

// The user database's tree. A missing file opens as an empty tree (the
// file is created by the first MATSTORE_SaveUser); a damaged, foreign or
// newer file gives 0 and is left as it is. The flag has no meaning here.
TD_HANDLE MATSTORE_OpenUser(int flag);

// Releases a tree opened above (its document and every handle in it);
// 1 when `root` was such a tree, 0 for any other handle.
int MATSTORE_Close(TD_HANDLE root);

// Writes a tree opened by MATSTORE_OpenUser back to the user database in
// one transaction: a failure or a kill leaves the file as it was. 1 on
// success; 0 for any other handle, a foreign or newer file, or an error.
int MATSTORE_SaveUser(TD_HANDLE root);

namespace pile::materials {

std::filesystem::path StandardDatabasePath();
std::filesystem::path UserDatabasePath();

// A database file as a tree, in a new in-memory document that the caller
// closes (TREEDOC_CloseDoc of its document). 0 on failure with the reason
// in `error`; with `missingIsEmpty` a missing file gives an empty tree.
// Reading never writes the file.
TD_HANDLE ReadDatabase(const std::filesystem::path& path, bool missingIsEmpty, std::string* error = nullptr);

// The same from the bytes of a database file.
TD_HANDLE ReadDatabaseBytes(std::string_view bytes, std::string* error = nullptr);

// Replaces the database's content with the tree below `root` in one
// transaction, creating the file (not its folder) when it is missing.
// A foreign or newer file is refused and left as it is.
bool WriteDatabase(TD_HANDLE root, const std::filesystem::path& path, std::string* error = nullptr);

// Where the lines about skipped rows of a damaged database go (rows whose
// parent is missing, names the tree cannot hold); none by default.
void SetLogSink(std::function<void(const std::string&)> sink);

}  // namespace pile::materials
