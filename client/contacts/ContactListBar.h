#pragma once

#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/Predicate.h"

#include <QList>
#include <QStringList>

#include <initializer_list>

class KRTableViewController;
class QLineEdit;
class QToolButton;
class QWidget;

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
// Puts controls of the list's own at the start of its bar, then space, then
// the search field and what follows it; the bar breaks into further lines
// when the list is too narrow for them all in one, so a bar of many
// buttons never widens the window.
void putControlsFirst(const Bar &bar, const QList<QWidget *> &controls);
// Refills the sort button's choices (on every change of language), keeping
// the one the user chose, without a group item, and sorts the list by it.
void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          const QList<KRSortingTitleAndKey> &choices);
// The search templates "<key path> like[c] $VALUE", one per key path.
QList<Predicate> searchTemplates(std::initializer_list<const char *> keyPaths);
QList<Predicate> searchTemplates(const QStringList &keyPaths);

} // namespace ContactListBar
