// The sheet piles and steel grades of a wall.
#include "catalogues/WallMaterial.h"

#include <vector>

#include "catalogues/MaterialSelection.h"
#include "catalogues/StdProfile.h"
#include "platform/solver/InputRule.h"

namespace pile {
namespace {

constexpr SteelGrade kGrades[] = {{"St37-2  (S235 JR)", "St37-2"},
                                  {"USt37-2 (S235 JRG)", "USt37-2"},
                                  {"RSt37-2 (S235 JRG2)", "RSt37-2"},
                                  {"St37-3  (S235 JO)", "St37-3"},
                                  {"St52-3  (S355 JO)", "St52-3"}};

// The series of the section catalogue that hold the profile; "" for none.
std::string SeriesOf(const std::string& profile) {
  std::vector<std::string> series;
  g_StdProfile().GetSeriesNames(series);
  for (const std::string& s : series)
    if (g_StdProfile().HasProfile(s, profile)) return s;
  return {};
}

}  // namespace

std::span<const SteelGrade> SteelGrades() { return kGrades; }

const char* SteelGradeName(int number) {
  return number >= 0 && number < static_cast<int>(std::size(kGrades)) ? kGrades[number].name : nullptr;
}

std::string SheetPileRefusal(const std::string& profile) {
  if (profile.empty()) return solver::kValueMissing;
  if (HasMaterialObject(kWallMaterialNorm, kSheetPileCategory, kSheetPileGroup, profile)) return {};
  // A profile of another kind is named where it is; the sheet piles are
  // found by their name, whatever series a position names.
  if (const std::string series = SeriesOf(profile); !series.empty() && series.rfind("Spundwandprofile", 0) != 0)
    return "„" + profile + "“ ist kein Spundwandprofil (Reihe „" + series + "“)";
  return "„" + profile + "“ ist im Katalog „Spundwandprofile“ nicht vorhanden";
}

std::string SteelGradeRefusal(const std::string& name) {
  if (HasMaterialObject(kWallMaterialNorm, kSteelCategory, kSteelGroup, name)) return {};
  return "„" + name + "“ ist im Katalog „" + std::string(kSteelCategory) + "\\" + kSteelGroup + "“ nicht vorhanden";
}

}  // namespace pile
