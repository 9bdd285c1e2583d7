#include "ui/MenuBarReach.h"

#include <QAction>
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

} // namespace

QList<QMenuBar *> MenuBarReach::menuBarsUnder(const QWidget *window)
{
    QList<QMenuBar *> bars;
    for (const QWidget *each = window ? window->window() : nullptr; each;) {
        for (QMenuBar *bar : each->findChildren<QMenuBar *>()) {
            if (bar->window() == each && !bars.contains(bar))
                bars << bar;
        }
        const QWidget *under = each->parentWidget();
        each = under ? under->window() : nullptr;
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
    if (!bar || !bar->isEnabled())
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
        if (bar->window() != over)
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
