#pragma once

#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include <QList>

class KRTableViewController;

// A list and the sort button of its screen (the staff, permission, contact
// and recipient lists among others): the button's choice sorts the list, and
// the list refills the button in its loadSortButton hook.
namespace SortButtonBinding {

// The list follows the button's sort descriptors from now on.
void bind(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button);
// Refills the button's choices (on every change of language), keeping the
// one the user chose, without a group item, and sorts the list by it.
void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          const QList<KRSortingTitleAndKey> &choices);

} // namespace SortButtonBinding
