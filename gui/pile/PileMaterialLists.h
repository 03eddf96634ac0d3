// The sheet pile profiles and steel grades a wall position chooses from, and
// their drop-down cells. A stored profile or grade the lists do not hold is
// kept: the profile is shown as an extra entry marked "(nicht vorhanden)",
// the grade as no choice, and neither is stored over until the user picks
// one of the list.
#pragma once
#include <string>

#include "foundation/ChoiceList.h"

class CTEVOGridCtrl;

namespace pile::dialogs {

// The material database's sheet piles (category "Sonstige", sub-category
// "Spundwand", the norm of code 7), sorted ascending; id = position.
ChoiceList SheetPileProfiles();
// The five steel grades, id 0 to 4: the texts shown and the short texts a
// position stores.
void SteelGrades(ChoiceList& shown, ChoiceList& shortTexts);

// Profile cells: options and choice of the stored name.
void WriteProfileCell(const ChoiceList& profiles, CTEVOGridCtrl* grid, int row, int col, const std::string& stored);
// The chosen profile's name into *stored; unchanged while the extra entry
// or nothing is chosen.
void ReadProfileCell(const ChoiceList& profiles, CTEVOGridCtrl* grid, int row, int col, std::string* stored);

// Grade cells: the stored grade's entry, or none for an unknown id.
void WriteGradeCell(const ChoiceList& grades, CTEVOGridCtrl* grid, int row, int col, int id);
// The chosen grade's id and short text; both unchanged while none is
// chosen.
void ReadGradeCell(const ChoiceList& grades, const ChoiceList& shortTexts, CTEVOGridCtrl* grid, int row, int col,
                   int* id, std::string* shortText);

}  // namespace pile::dialogs
