#include "ui/MenuBarReach.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVariant>

namespace {

// The items a window was lent, so that they are taken back and no others.
constexpr const char *LentItemsProperty = "corvanLentMenuBarItems";

void collectKeyedItems(const QList<QAction *> &actions, QList<QAction *> &into)
{
    for (QAction *action : actions) {
        if (QMenu *menu = action->menu())
            collectKeyedItems(menu->actions(), into);
        else if (!action->shortcuts().isEmpty() && !into.contains(action))
            into << action;
    }
}

// The window and the windows it is shown over, nearest first.
QList<const QWidget *> windowAndThoseUnder(const QWidget *window)
{
    QList<const QWidget *> windows;
    for (const QWidget *each = window ? window->window() : nullptr; each;) {
        windows << each;
        const QWidget *under = each->parentWidget();
        each = under ? under->window() : nullptr;
    }
    return windows;
}

// Whether a modal window keeps the window's input from it, as Qt decides
// it: an application-modal window blocks every window but those shown over
// it; a window-modal one blocks the windows it is shown over, and the
// others shown over those.
bool isBlockedByModalWindow(const QWidget *window)
{
    const QList<const QWidget *> chain = windowAndThoseUnder(window);
    for (const QWidget *modal : QApplication::topLevelWidgets()) {
        if (!modal->isVisible() || modal->windowModality() == Qt::NonModal)
            continue;
        if (chain.contains(modal))
            continue;
        if (modal->windowModality() == Qt::ApplicationModal)
            return true;
        const QList<const QWidget *> modalChain = windowAndThoseUnder(modal);
        for (const QWidget *each : chain) {
            if (modalChain.contains(each))
                return true;
        }
    }
    return false;
}

} // namespace

QList<QMenuBar *> MenuBarReach::menuBarsUnder(const QWidget *window)
{
    QList<QMenuBar *> bars;
    for (const QWidget *each : windowAndThoseUnder(window)) {
        for (QMenuBar *bar : each->findChildren<QMenuBar *>()) {
            if (bar->window() == each && !bars.contains(bar))
                bars << bar;
        }
    }
    return bars;
}

QMenuBar *MenuBarReach::menuBarAt(const QWidget *window, const QPoint &globalPosition)
{
    for (QMenuBar *bar : menuBarsUnder(window)) {
        if (bar->isVisible() && bar->rect().contains(bar->mapFromGlobal(globalPosition)))
            return bar;
    }
    return nullptr;
}

bool MenuBarReach::openMenuAt(const QWidget *window, const QPoint &globalPosition)
{
    QMenuBar *bar = menuBarAt(window, globalPosition);
    if (!bar || !bar->isEnabled() || isBlockedByModalWindow(bar->window()))
        return false;
    QAction *item = bar->actionAt(bar->mapFromGlobal(globalPosition));
    if (!item || !item->isEnabled() || !item->isVisible() || !item->menu())
        return false;
    bar->setActiveAction(item);
    return true;
}

void MenuBarReach::lendKeyedItems(QWidget *over, const QWidget *window)
{
    if (!over)
        return;
    takeBackKeyedItems(over);
    QList<QAction *> items;
    for (QMenuBar *bar : menuBarsUnder(window)) {
        // A bar that a modal window blocks (the login sheet's window's, say)
        // lends nothing: its items are out of reach until the modal goes.
        if (bar->window() != over && !isBlockedByModalWindow(bar->window()))
            collectKeyedItems(bar->actions(), items);
    }
    // Items the window has of its own stay its own.
    const QList<QAction *> own = over->actions();
    QList<QPointer<QAction>> lent;
    for (QAction *item : std::as_const(items)) {
        if (own.contains(item))
            continue;
        over->addAction(item);
        lent << item;
    }
    over->setProperty(LentItemsProperty, QVariant::fromValue(lent));
}

void MenuBarReach::takeBackKeyedItems(QWidget *over)
{
    if (!over)
        return;
    const auto lent = over->property(LentItemsProperty).value<QList<QPointer<QAction>>>();
    for (const QPointer<QAction> &item : lent) {
        if (item)
            over->removeAction(item);
    }
    over->setProperty(LentItemsProperty, QVariant());
}
