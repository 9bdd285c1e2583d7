#pragma once

#include "ui/ConnectionAware.h"
#include "ui/KRPopoverController.h"
#include "uilists/KRTableViewController.h"

#include <QMetaObject>
#include <QObject>

// What the event grouping picker and the grouping picker share.
namespace GroupingPickerSupport {

// A new grouping list for a picker, without its add and localisation
// buttons, owned by the picker.
template<class List> List *newPickerList(QObject *picker)
{
    List *list = create<List>();
    list->setParent(picker);
    list->setShowAddButton(false);
    list->setShowLocalizationButton(false);
    list->view()->resize(300, 340);
    return list;
}

// What both pickers do when their content changes: the old content's ties
// go; a grouping list as content ties the picker's choice to the list's
// selection, and a double click in it accepts. list is the content as a
// grouping list (null for other content); choose stores a choice.
template<class List, class Choose>
void tieToList(KRPopoverController *picker, List *list, QMetaObject::Connection &selection,
               QMetaObject::Connection &doubleClick, void (List::*selectionChanged)(), Choose choose)
{
    if (!list)
        return;
    selection = QObject::connect(list, selectionChanged, picker, [list, choose] { choose(list); });
    doubleClick = QObject::connect(
        list, &KRTableViewController::controllerTableViewDoubleClicked, picker,
        [picker](KRTableViewController *sender) { picker->controllerTableViewDoubleClicked(sender); });
    choose(list);
}

} // namespace GroupingPickerSupport
