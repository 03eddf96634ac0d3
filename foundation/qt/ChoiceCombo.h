// A choice list in a combo box: filling the box with the list's texts and
// exchanging the list's selection with the box by index, as a page's data
// exchange does.
#pragma once
#include "foundation/ChoiceList.h"

class QComboBox;

// The box is emptied and receives every text in entry order; sel >= 0 then
// becomes the current item, otherwise (or when sel is beyond the items) no
// item is current. Nothing for a null box. The box sends no change signal.
void FillComboBox(const ChoiceList& list, QComboBox* box, int sel);

// save: the list's selection becomes the box's current item (-1 when none).
// Otherwise the box shows the list's selection (none when it is -1 or not
// an item of the box), without a change signal. Nothing for a null box or
// list.
void ExchangeComboIndex(QComboBox* box, ChoiceList* list, bool save);
