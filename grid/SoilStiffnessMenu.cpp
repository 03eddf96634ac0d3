// The soil stiffness menu over the modulus table.
#include "grid/SoilStiffnessMenu.h"

#include "foundation/CodeTables.h"
#include "grid/MenuCreator.h"

// Fills a popup menu from the soil stiffness table and turns the id picked in it into that soil's
// modulus.
void BuildSoilStiffnessMenu(CMenuCreator& menu) {
  for (const SoilStiffnessEntry& e : SoilStiffnessEntries()) menu.AddEntry(e.text, e.id, false, false);
}

double ShowSoilStiffnessMenu(int x, int y, void* parent) {
  CMenuCreator menu;
  BuildSoilStiffnessMenu(menu);
  // A dismissed menu gives id 0, which goes through the same lookup.
  return SoilStiffnessValue(menu.TrackPopup(x, y, parent));
}
