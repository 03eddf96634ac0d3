// The popup menu of soil stiffness moduli: seventeen soils with the middle
// of their range in MN/m².
#pragma once

class CMenuCreator;

// Adds the seventeen entries (ids 1 to 17) to the menu.
void BuildSoilStiffnessMenu(CMenuCreator& menu);

// Shows the menu at the screen point (x, y) with the parent window and
// returns the chosen modulus in MN/m², 0 when nothing was chosen.
double ShowSoilStiffnessMenu(int x, int y, void* parent);
