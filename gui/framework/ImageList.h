// The module's 16 x 16 icon list in the order the program database gives
// its images (CProgDB::GetImageIndex); an icon without a picture here is
// an empty one.
#pragma once
#include <QIcon>
#include <vector>

class CProgDB;

std::vector<QIcon> ProgramImageList(CProgDB& db);
// The picture of an icon id (empty when there is none).
QIcon ProgramIcon(int iconId);
