// What a sheet pile wall is made of: the profile, a sheet pile of the
// material database, and the steel grade, one of five the window offers by
// the number a position stores ("stahlguete"), whose name ("stahlguete_txt")
// follows from it; and why a position's choice is none a wall can take.
#pragma once
#include <span>
#include <string>

namespace pile {

// Where the material database keeps the sheet piles (their values per
// metre of wall) and the steel grades, under the design code of index 7.
inline constexpr const char* kSheetPileCategory = "Sonstige";
inline constexpr const char* kSheetPileGroup = "Spundwand";
inline constexpr const char* kSteelCategory = "Stahl";
inline constexpr const char* kSteelGroup = "Baustahl";
inline constexpr int kWallMaterialNorm = 7;

struct SteelGrade {
  const char* shown;  // as the window's list shows it
  const char* name;   // the material database's object, as stored
};
// The grades by their number, 0 to 4.
std::span<const SteelGrade> SteelGrades();
// The name of a grade's number; null for a number of none.
const char* SteelGradeName(int number);

// Why a wall cannot be of the profile: none given, one of the section
// catalogue that is no sheet pile (named with its series), one neither
// holds; "" for a sheet pile of the material database.
std::string SheetPileRefusal(const std::string& profile);
// Why a wall cannot be of the steel grade: one the material database does
// not hold; "" otherwise.
std::string SteelGradeRefusal(const std::string& name);

}  // namespace pile
