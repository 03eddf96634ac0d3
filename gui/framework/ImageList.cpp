#include "gui/framework/ImageList.h"

#include <QFile>

#include "progdb/ProgDB.h"

// The pictures are compiled into this static library: their registration
// must be pulled in by name (outside any namespace).
static void InitImages() { Q_INIT_RESOURCE(images); }

QIcon ProgramIcon(int iconId) {
  InitImages();
  const QString path = QStringLiteral(":/images/%1.png").arg(iconId);
  return QFile::exists(path) ? QIcon(path) : QIcon();
}

std::vector<QIcon> ProgramImageList(CProgDB& db) {
  std::vector<QIcon> images;
  // The ids the database orders; a program's own icon falls among them.
  for (int id : {104, 105, 106, 107, 163, 165, 169, 174, 521, 519, 520, 530}) {
    const int index = db.GetImageIndex(id);
    if (index < 0 || index > 1000) continue;
    if (static_cast<size_t>(index) >= images.size()) images.resize(static_cast<size_t>(index) + 1);
    images[static_cast<size_t>(index)] = ProgramIcon(id);
  }
  return images;
}
