#pragma once

#include <QList>

class QAction;
class QMenuBar;
class QPoint;
class QWidget;

// The menu bar of a window stays within reach of what is shown over it. A
// popover holds the pointer and the keys while it is open, and a sheet takes
// the keys of the window under it: without help the bar's menus would not
// open, and their keys would do nothing, until the popover or sheet closed.
namespace MenuBarReach {

// The menu bars of the window and of the windows it is shown over (a
// sheet's parent, a popover's host), nearest first.
QList<QMenuBar *> menuBarsUnder(const QWidget *window);

// The bar under the global point, if a shown bar of those windows is there.
QMenuBar *menuBarAt(const QWidget *window, const QPoint &globalPosition);

// Opens the menu of the bar item at the global point, when one of those bars
// has an enabled menu there; false when there is none.
bool openMenuAt(const QWidget *window, const QPoint &globalPosition);

// Lends every item of those bars that has a key to the window shown over
// them, so that the keys work while it is the front window; take them back
// with takeBack.
void lendKeyedItems(QWidget *over, const QWidget *window);
void takeBackKeyedItems(QWidget *over);

} // namespace MenuBarReach
