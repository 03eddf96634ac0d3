// Reading the bundled catalogue's source and writing its databases.
#include "apps/mkcatalogue/CatalogueSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/materials/MATSTORE.h"
#include "platform/materials/MatText.h"
#include "platform/sections/ZPW.h"

namespace fs = std::filesystem;

namespace pile::catalogue {

// ReadSeries compares a file's "Form" and "Spalten" lines with these texts and keeps a pointer to
// the matching entry in the series. A `piles` above 0 marks a sheet pile: SheetPileValuesOf
// refuses the others and BuildMaterialTree skips them.
const ShapeKind kShapeKinds[5] = {
    {"I", "h; b; tw; tf; r", 0},     {"U", "h; b; tw; tf; r", 0},     {"L", "a; b; t; r1; r2", 0},
    {"U-Bohle", "b; h; t; s; f", 2}, {"Z-Bohle", "b; h; t; s; f", 1},
};

namespace {

// Steel's density in kg/m³.
constexpr double kSteelDensity = 7850;

// Cutting "\r" too lets files with Windows line ends, which are read in binary mode, give the same
// text.
std::string Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  // Without this return, substr would throw for text that is all blanks, as its start would be
  // npos.
  if (first == std::string_view::npos) return std::string();
  return std::string(s.substr(first, s.find_last_not_of(" \t\r") - first + 1));
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::stringstream in(line);
  std::string part;
  while (std::getline(in, part, ';')) parts.push_back(Trim(part));
  // getline yields no field after a closing ";": "a; b;" gives two parts, and this adds the empty
  // third. ReadSeries then refuses a row with one ";" too many by its count.
  if (!line.empty() && line.back() == ';') parts.emplace_back();
  return parts;
}

// The whole text must be one finite number with a decimal point, whatever the locale. "4,1" fails
// because reading stops at the comma, "inf" and "nan" parse but fail isfinite, and empty text
// fails too. On failure `*out` may already hold the part that was read.
bool Number(const std::string& text, double* out) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, *out);
  return r.ec == std::errc() && r.ptr == end && std::isfinite(*out);
}

std::string Where(const fs::path& file, int line) { return fmt::format("{}:{}", file.string(), line); }

// The row's parameters in cm.
bool Parameters(const SourceSeries& series, const SourceRow& row, std::vector<double>* cm, std::string* error) {
  cm->clear();
  for (const auto& v : row.values) {
    double mm = 0;
    if (!Number(v, &mm)) {
      *error = Where(series.file, row.line) + ": '" + v + "' ist keine Zahl";
      return false;
    }
    // The source gives mm, the section code takes cm: a height of 100 becomes 10.
    cm->push_back(mm / 10);
  }
  return true;
}

// Returns 0 when no child matches. BuildMaterialTree nests these calls, so a level that is not
// found passes 0 on as the next level's parent.
TD_HANDLE ChildNamed(TD_HANDLE parent, const char* kind, const char* name) {
  for (TD_HANDLE e = TREEDOC_FindFirstChild(parent, kind); e; e = TREEDOC_FindNextChild(e, kind))
    if (std::string(TREEDOC_GetString(e, "Name")) == name) return e;
  return 0;
}

void AddProperty(TD_HANDLE object, const char* name, const char* shortName, const std::string& value,
                 const char* unit) {
  const TD_HANDLE p = TREEDOC_AddChildElement(object, "Eigenschaft");
  TREEDOC_SetString(p, "Name", name);
  TREEDOC_SetString(p, "Kurzname", shortName);
  TREEDOC_SetString(p, "Wert01", value.c_str());
  TREEDOC_SetString(p, "Formel", "");
  TREEDOC_SetString(p, "Einheit", unit);
}

}  // namespace

// The series is gathered in a local and moved to `*out` only at the end, so a failed read leaves
// `*out` as it was.
bool ReadSeries(const fs::path& file, SourceSeries* out, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = file.string() + ": nicht lesbar";
    return false;
  }
  SourceSeries s;
  s.file = file;
  std::string columns;
  std::set<std::string> names;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    // Counted before blank lines and comments are skipped, so messages name the line as an editor
    // shows it.
    ++line;
    const std::string t = Trim(text);
    if (t.empty() || t[0] == '#') continue;
    const auto colon = t.find(':');
    // Only the four known keys make a header line. A row whose name holds a colon gets some other
    // key here and is still read as a row.
    const std::string key = colon == std::string::npos ? std::string() : t.substr(0, colon);
    if (key == "Reihe" || key == "Norm" || key == "Form" || key == "Spalten") {
      const std::string value = Trim(t.substr(colon + 1));
      if (key == "Reihe") s.folder = value;
      if (key == "Norm") s.norm = value;
      if (key == "Spalten") columns = value;
      if (key == "Form") {
        for (const ShapeKind& k : kShapeKinds)
          if (value == k.name) s.kind = &k;
        if (!s.kind) {
          *error = Where(file, line) + ": unbekannte Form '" + value + "'";
          return false;
        }
      }
      continue;
    }
    // The checks of a row need the shape kind and its columns, so all four header lines must come
    // before the first row; their order among themselves is free.
    if (!s.kind || s.folder.empty() || s.norm.empty() || columns.empty()) {
      *error = Where(file, line) + ": Reihe, Norm, Form und Spalten fehlen vor der ersten Zeile";
      return false;
    }
    // Compared character by character, blanks after ";" included: "Name;h;b" does not match "Name;
    // h; b".
    if (columns != std::string("Name; ") + s.kind->columns) {
      *error = Where(file, line) + ": die Form " + s.kind->name + " hat die Spalten Name; " + s.kind->columns;
      return false;
    }
    std::vector<std::string> parts = Split(t);
    // "Name; h; b; tw; tf; r" has five ";" and so six fields. This count is what lets BuildShape
    // read p[0] to p[4] and BuildMaterialTree index `values` without checks of their own.
    const std::size_t wanted = static_cast<std::size_t>(std::count(columns.begin(), columns.end(), ';')) + 1;
    // A backslash in a name would add a folder level to the path WriteProfileDatabase joins from
    // folder and name.
    if (parts.size() != wanted || parts[0].empty() || parts[0].find('\\') != std::string::npos) {
      *error = Where(file, line) + ": erwartet " + columns;
      return false;
    }
    // Catches doubles within one file only. Two files with the same "Reihe" can still clash, which
    // shows when WriteProfileDatabase adds the section.
    if (!names.insert(parts[0]).second) {
      *error = Where(file, line) + ": '" + parts[0] + "' steht zweimal in der Reihe";
      return false;
    }
    SourceRow row;
    row.name = parts[0];
    // Values stay text here. Whether they are numbers is found out in Parameters, which uses the
    // row's line for its message.
    row.values.assign(parts.begin() + 1, parts.end());
    row.line = line;
    s.rows.push_back(std::move(row));
  }
  if (s.rows.empty()) {
    *error = file.string() + ": keine Profile";
    return false;
  }
  *out = std::move(s);
  return true;
}

bool ReadSeriesFolder(const fs::path& folder, std::vector<SourceSeries>* out, std::string* error) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // A separate code, so that an entry whose type cannot be read is passed over and does not end
    // the walk as a folder error.
    std::error_code fileEc;
    if (it->is_regular_file(fileEc) && it->path().extension() == ".txt") files.push_back(it->path());
  }
  if (ec || files.empty()) {
    *error = folder.string() + ": keine Profilreihen";
    return false;
  }
  // A directory is listed in no fixed order. The sorted order makes builds repeatable and decides
  // the priorities in BuildMaterialTree.
  std::sort(files.begin(), files.end());
  out->clear();
  for (const auto& f : files) {
    SourceSeries s;
    if (!ReadSeries(f, &s, error)) return false;
    out->push_back(std::move(s));
  }
  return true;
}

bool BuildShape(const SourceSeries& series, const SourceRow& row, pile::sections::Shape* out, std::string* error) {
  std::vector<double> p;
  if (!Parameters(series, row, &p, error)) return false;
  const std::string kind = series.kind->name;
  if (kind == "I") *out = pile::sections::MakeISection(p[0], p[1], p[2], p[3], p[4]);
  if (kind == "U") *out = pile::sections::MakeChannel(p[0], p[1], p[2], p[3], p[4]);
  if (kind == "L") *out = pile::sections::MakeAngle(p[0], p[1], p[2], p[3], p[4]);
  if (kind == "U-Bohle") *out = pile::sections::MakeUSheetPile(p[0], p[1], p[2], p[3], p[4], series.kind->piles);
  if (kind == "Z-Bohle") *out = pile::sections::MakeZSheetPile(p[0], p[1], p[2], p[3], p[4]);
  // An empty outline is how dimensions that make no section show here, so callers pass in a fresh
  // Shape.
  if (out->outline.empty()) {
    *error = Where(series.file, row.line) + ": die Maße von '" + row.name + "' ergeben keinen Querschnitt";
    return false;
  }
  return true;
}

bool SheetPileValuesOf(const SourceSeries& series, const SourceRow& row, SheetPileValues* out, std::string* error) {
  pile::sections::Shape shape;
  if (series.kind->piles == 0 || !BuildShape(series, row, &shape, error)) return false;
  const int section = ZPW_PRO_Create();
  pile::sections::Summary sum;
  const bool ok = pile::sections::PutShape(section, shape) == 0 && ZPW_PRO_Calculate(section) == 0 &&
                  pile::sections::Summarise(section, &sum) == 0;
  // Deleted before `ok` is looked at, so the section is released on both paths.
  ZPW_PRO_Delete(section);
  if (!ok) {
    *error = Where(series.file, row.line) + ": '" + row.name + "' lässt sich nicht berechnen";
    return false;
  }
  // The repeating unit is `piles` piles of the nominal width b.
  const double width = series.kind->piles * shape.standard.bo / 100;  // m
  // With bo = 60 cm and two piles the unit is 2 * 60 / 100 = 1.2 m wide, so a sum.A of 180 cm²
  // becomes 150 cm² per metre.
  out->A = sum.A / width;
  out->Iy = sum.Iy / width;
  out->Wy = sum.Wy / width;
  // 1e-4 turns cm² into m²: 150 cm²/m is 0.015 m²/m, times 7850 gives 117.75 kg/m².
  out->g = out->A * 1e-4 * kSteelDensity;
  return true;
}

bool WriteProfileDatabase(const std::vector<SourceSeries>& series, const fs::path& target, std::string* error) {
  // For "profil.pfdb" the working file is ".profil.pfdb.neu" in the same folder.
  std::string name = ".";
  name.append(target.filename().string()).append(".neu");
  const fs::path building = target.parent_path() / name;
  std::error_code ec;
  // A working file left by an interrupted run must not be opened with its old sections.
  fs::remove(building, ec);
  const int db = ZPW_DB_Open(building.string(), 3);
  if (db == -1) {
    *error = building.string() + ": kann nicht angelegt werden";
    return false;
  }
  bool ok = true;
  for (const auto& s : series) {
    for (const auto& row : s.rows) {
      pile::sections::Shape shape;
      ok = BuildShape(s, row, &shape, error);
      // -1 stands for no section when the shape failed; the steps below are then skipped by `ok`,
      // and only the delete still sees it.
      const int section = ok ? ZPW_PRO_Create() : -1;
      ok = ok && pile::sections::PutShape(section, shape) == 0;
      if (ok && ZPW_PRO_Calculate(section) != 0) {
        *error = Where(s.file, row.line) + ": '" + row.name + "' lässt sich nicht berechnen";
        ok = false;
      }
      if (ok && ZPW_DB_AddProject(db, "\\" + s.folder + "\\" + row.name, section) != 0) {
        *error = Where(s.file, row.line) + ": '" + row.name + "' steht schon in der Datenbank";
        ok = false;
      }
      ZPW_PRO_Delete(section);
      if (!ok) break;
    }
    if (!ok) break;
  }
  // Reached with `ok` only when every row went in, so a bad row ends the build before anything is
  // saved to the target.
  if (ok && ZPW_DB_Save(db, target.string()) != 0) {
    *error = target.string() + ": kann nicht geschrieben werden";
    ok = false;
  }
  ZPW_DB_Close(db);
  // The working file goes whether or not the build succeeded, after the database on it is closed.
  fs::remove(building, ec);
  // Installed for every user of the program.
  if (ok) fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                      fs::perms::others_read, ec);
  return ok;
}

bool BuildMaterialTree(const std::string& materialText, const std::vector<SourceSeries>& series, TD_HANDLE root,
                       std::string* error) {
  if (!pile::materials::ReadTreeText(materialText, root, error)) return false;
  const TD_HANDLE norm =
      ChildNamed(ChildNamed(ChildNamed(root, "Kategorie", "Sonstige"), "Unterkategorie", "Spundwand"), "Norm",
                 "DIN 18800");
  if (!norm) {
    *error = "material.txt: \"Sonstige\" > \"Spundwand\" > \"DIN 18800\" fehlt";
    return false;
  }
  // Counts through all series, not per file: the first sheet pile of the first sheet pile file
  // gets 0 and becomes the default. Renaming source files can therefore change the default.
  int priority = 0;
  for (const auto& s : series) {
    if (s.kind->piles == 0) continue;
    for (const auto& row : s.rows) {
      SheetPileValues v;
      if (!SheetPileValuesOf(s, row, &v, error)) return false;
      // Added only once the values are computed, so a row that fails leaves no half-filled object.
      const TD_HANDLE object = TREEDOC_AddChildElement(norm, "Objekt");
      TREEDOC_SetString(object, "Name", row.name.c_str());
      TREEDOC_SetString(object, "Prioritaet", std::to_string(priority).c_str());
      TREEDOC_SetString(object, "default", priority == 0 ? "1" : "0");
      ++priority;
      AddProperty(object, "Querschnittsfläche je m Wand", "A", fmt::format("{:.1f}", v.A), "cm²/m");
      AddProperty(object, "Trägheitsmoment je m Wand", "Iy", fmt::format("{:.0f}", v.Iy), "cm⁴/m");
      AddProperty(object, "Widerstandsmoment je m Wand", "Wy", fmt::format("{:.0f}", v.Wy), "cm³/m");
      AddProperty(object, "Masse je m² Wand", "g", fmt::format("{:.1f}", v.g), "kg/m²");
      // The dimensions as the source gives them (columns b; h; t; s; f).
      AddProperty(object, "Wandhöhe", "h", row.values[1], "mm");
      // `values` has no name in it, so b is index 0 and h index 1. The text is written unchanged,
      // while the computed values above are rounded.
      AddProperty(object, "Bohlenbreite", "b", row.values[0], "mm");
      AddProperty(object, "Flanschdicke", "t", row.values[2], "mm");
      AddProperty(object, "Stegdicke", "s", row.values[3], "mm");
    }
  }
  return true;
}

bool BuildCatalogue(const fs::path& source, const fs::path& programRoot, std::string* error) {
  std::vector<SourceSeries> series;
  if (!ReadSeriesFolder(source / "profile", &series, error)) return false;
  std::ifstream in(source / "material.txt", std::ios::binary);
  if (!in) {
    *error = (source / "material.txt").string() + ": nicht lesbar";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();

  std::error_code ec;
  // Creates the program root as well, which the profile database needs next. A failure here is not
  // reported itself but shows when a database cannot be written.
  fs::create_directories(programRoot / "material", ec);
  if (!WriteProfileDatabase(series, programRoot / "profil.pfdb", error)) return false;

  const TD_HANDLE doc = TREEDOC_CreateDoc("");
  const TD_HANDLE root = TREEDOC_GetRootElement(doc);
  // The tree is built in full before the old material database is removed, so an error in the
  // source leaves that file in place. The profile database has been written by then.
  bool ok = BuildMaterialTree(text.str(), series, root, error);
  const fs::path material = programRoot / "material" / "standard.matdb";
  if (ok) {
    // Built anew each time: what an older build left is replaced.
    fs::remove(material, ec);
    ok = pile::materials::WriteDatabase(root, material, error);
  }
  // Closed on success and failure alike, and only after WriteDatabase has read from `root`, which
  // belongs to this document.
  TREEDOC_CloseDoc(doc);
  return ok;
}

}  // namespace pile::catalogue
