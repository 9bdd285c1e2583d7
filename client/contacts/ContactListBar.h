#pragma once

#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/Predicate.h"

#include <QList>
#include <QStringList>

#include <initializer_list>

class KRTableViewController;
class QLineEdit;
class QToolButton;

// The bar above the contact lists' tables: the search field the list
// filters by, the sort button whose order the list follows, and, where the
// list offers one, the add button.
namespace ContactListBar {

struct Bar
{
    QLineEdit *searchField = nullptr;
    KRSortTypeAndOrderPopUpButton *sortButton = nullptr;
    QToolButton *addButton = nullptr;
    QToolButton *removeButton = nullptr;
};

// Puts the bar above the list's table (with an add button, and a remove
// button beside it, when asked).
Bar install(KRTableViewController *list, bool withAddButton, bool withRemoveButton = false);
// Refills the sort button's choices (on every change of language), keeping
// the one the user chose, without a group item, and sorts the list by it.
void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          const QList<KRSortingTitleAndKey> &choices);
// The search templates "<key path> like[c] $VALUE", one per key path.
QList<Predicate> searchTemplates(std::initializer_list<const char *> keyPaths);
QList<Predicate> searchTemplates(const QStringList &keyPaths);

} // namespace ContactListBar
