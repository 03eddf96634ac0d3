// Choice lists in combo boxes.
#include "foundation/qt/ChoiceCombo.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QString>

namespace {

// A combo box without editing selects its first item by itself when items
// arrive; the list's "no choice" must stay visible as an empty box.
void ShowIndex(QComboBox* box, int sel) {
  box->setCurrentIndex(sel >= 0 && sel < box->count() ? sel : -1);
}

}  // namespace

void FillComboBox(const ChoiceList& list, QComboBox* box, int sel) {
  if (!box) return;
  // Filling is the program's doing, not the engineer's choice: pages react
  // to changes of the selection, and none happened yet.
  const QSignalBlocker quiet(box);
  box->clear();
  for (const std::string& text : list.GetTextVector()) box->addItem(QString::fromStdString(text));
  ShowIndex(box, sel);
}

void ExchangeComboIndex(QComboBox* box, ChoiceList* list, bool save) {
  if (!box || !list) return;
  if (save) {
    list->selection = box->currentIndex();
    return;
  }
  const QSignalBlocker quiet(box);
  ShowIndex(box, list->selection);
}
