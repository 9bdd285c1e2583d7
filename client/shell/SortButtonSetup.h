#pragma once

#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include <QList>

class KRTableViewController;

// The sort button of the staff and permission lists: the list follows the
// order the button produces, and the button's choices are refilled (on
// every change of language) keeping the one the user chose.
namespace SortButtonSetup {
void follow(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button);
void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          const QList<KRSortingTitleAndKey> &choices);
} // namespace SortButtonSetup
