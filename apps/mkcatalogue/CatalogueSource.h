// The bundled catalogue's text source and what is built from it: the
// standard profile database ("profil.pfdb") and the standard material
// database ("material/standard.matdb").
//
// Source folder:
//   profile/*.txt   one profile series a file, read in the order of the
//                   file names:
//                     # comment
//                     Reihe: Walzprofile\IPE       the series' folder path
//                     Norm: DIN 1025-5             the standard it follows
//                     Form: I                      the shape kind
//                     Spalten: Name; h; b; tw; tf; r
//                     IPE 100; 100; 55; 4.1; 5.7; 7
//                   one row a section: its name, then the shape's
//                   parameters in mm, separated by ";". The "Spalten" line
//                   must name the columns of the shape kind (kShapeKinds).
//   material.txt    the material tree as indented text (MatText.h); the
//                   sheet piles are added below "Sonstige" > "Spundwand" >
//                   "DIN 18800", one object each, in source order.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sections/Shapes.h"
#include "platform/docstore/TREEDOC.h"

namespace pile::catalogue {

struct ShapeKind {
  const char* name;     // "Form"
  const char* columns;  // "Spalten", without "Name"
  int piles;            // sheet piles: piles in the wall's repeating unit; else 0
};
extern const ShapeKind kShapeKinds[5];

struct SourceRow {
  std::string name;
  std::vector<std::string> values;  // as written, in mm
  int line = 0;
};

struct SourceSeries {
  std::filesystem::path file;
  std::string folder;  // "Walzprofile\IPE"
  std::string norm;
  const ShapeKind* kind = nullptr;
  std::vector<SourceRow> rows;
};

// Reads one series file; false with "file:line: reason" in `error`.
bool ReadSeries(const std::filesystem::path& file, SourceSeries* out, std::string* error);

// Reads every series of the source folder in file-name order.
bool ReadSeriesFolder(const std::filesystem::path& folder, std::vector<SourceSeries>* out, std::string* error);

// The section of a row (cm); false when the dimensions do not make one.
bool BuildShape(const SourceSeries& series, const SourceRow& row, pile::sections::Shape* out, std::string* error);

// Values of a sheet pile per metre of wall, from its section.
struct SheetPileValues {
  double A = 0;   // cm²/m
  double Iy = 0;  // cm⁴/m
  double Wy = 0;  // cm³/m
  double g = 0;   // kg/m²
};
bool SheetPileValuesOf(const SourceSeries& series, const SourceRow& row, SheetPileValues* out, std::string* error);

// Writes the profile database: a new file beside the target, renamed over
// it when complete.
bool WriteProfileDatabase(const std::vector<SourceSeries>& series, const std::filesystem::path& target,
                          std::string* error);

// Reads the material text below `root` and adds the sheet piles' objects.
bool BuildMaterialTree(const std::string& materialText, const std::vector<SourceSeries>& series, TD_HANDLE root,
                       std::string* error);

// Everything: the source folder into the program root.
bool BuildCatalogue(const std::filesystem::path& source, const std::filesystem::path& programRoot,
                    std::string* error);

}  // namespace pile::catalogue
