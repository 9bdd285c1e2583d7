#pragma once

#include "uilists/KRTableViewController.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class KRWindowController;
class MobileViewController;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The layout of the catalogue's list windows: the list's view fills a holder
// that fills the window, above the window's own buttons.
namespace CataloguePanelLayout {

// Puts the list's view into a new holder in the panel's window; answers the
// window's layout (for the buttons) and the holder.
QVBoxLayout *placeList(KRWindowController *panel, MobileViewController *list, QWidget **holder);

// The catalogue's small editors (popovers and sheets): the view named, its
// column with the editors' margins.
QVBoxLayout *beginEditor(QWidget *root, const QString &name);

// Cancel and OK at the end of an editor's column, as every sheet has them
// (OK the default button); each runs its action in the editor's context.
struct EditorButtons
{
    QPushButton *cancel = nullptr;
    QPushButton *accept = nullptr;
};
EditorButtons addEditorButtons(QVBoxLayout *layout, const QObject *editor, std::function<void()> onAccept,
                               std::function<void()> onCancel);
// Their titles in the current language.
void retitleEditorButtons(const EditorButtons &buttons);

// A browser's two lists side by side, filling its view: the owners on the
// left, their items on the right at itemStretch times the owners' width.
// A double click in either list is passed on as the browser's
// controllerTableViewDoubleClicked.
void placeSideBySide(QWidget *view, QWidget *owners, QWidget *items, int itemStretch);
template<class Browser>
void placeBrowserLists(Browser *browser, KRTableViewController *owners, KRTableViewController *items,
                       int itemStretch)
{
    placeSideBySide(browser->view(), owners->view(), items->view(), itemStretch);
    for (KRTableViewController *list : {owners, items})
        QObject::connect(list, &KRTableViewController::controllerTableViewDoubleClicked, browser,
                         &Browser::controllerTableViewDoubleClicked);
}

} // namespace CataloguePanelLayout
