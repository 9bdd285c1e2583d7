/*
 * Keeps what a menu item stands for and whom it acts for as dynamic properties on the QAction, so
 * that an item can be copied from menu to menu with its meaning. Writers wrap the value in a
 * QVariant; readers check its type before unwrapping, so an item that was never given one reads as
 * empty. Items made here are wired to send, which looks up target and action only when the item is
 * triggered, so both may be set or replaced after the item is made.
 */
#include "officefiles/OfficeFileMenuItems.h"

#include "officefiles/FilesNavigationRepresentedObject.h"
#include "results/CorvanSummarizedOfficeFileNodeDescendentsResult.h"

#include <QAction>
#include <QMenu>

namespace {

const char *const RepresentedObjectProperty = "corvanRepresentedObject";
const char *const TargetActionProperty = "corvanTargetAction";

// The item must not be null here, whereas representedObject accepts null.
OfficeFileMenuTargetAction targetActionOf(const QAction *item)
{
    const QVariant value = item->property(TargetActionProperty);
    if (value.metaType() != QMetaType::fromType<OfficeFileMenuTargetAction>())
        return {};
    return value.value<OfficeFileMenuTargetAction>();
}

} // namespace

namespace OfficeFileMenuItems {

QAction *newItem(const QString &title, QObject *parent)
{
    auto *item = new QAction(title, parent);
    // The item is also the context of the connection, so the lambda goes with it and its captured
    // pointer cannot outlive it.
    QObject::connect(item, &QAction::triggered, item, [item] { send(item); });
    return item;
}

OfficeFileMenuObject representedObject(const QAction *item)
{
    const QVariant value = item ? item->property(RepresentedObjectProperty) : QVariant();
    if (value.metaType() != QMetaType::fromType<OfficeFileMenuObject>())
        return {};
    return value.value<OfficeFileMenuObject>();
}

void setRepresentedObject(QAction *item, const OfficeFileMenuObject &object)
{
    item->setProperty(RepresentedObjectProperty, QVariant::fromValue(object));
}

std::optional<CorvanOfficeFileNode> officeFileNode(const OfficeFileMenuObject &object)
{
    if (const auto *node = std::get_if<CorvanOfficeFileNode>(&object))
        return *node;
    // The shared pointers in the variant may themselves be null; that gives no node.
    if (const auto *row = std::get_if<OfficeFileMenuRow>(&object))
        return *row ? std::optional((*row)->officeFileNode) : std::nullopt;
    if (const auto *navigation = std::get_if<std::shared_ptr<FilesNavigationRepresentedObject>>(&object))
        return *navigation ? (*navigation)->officeFileNode : std::nullopt;
    return std::nullopt;
}

QObject *target(const QAction *item)
{
    return targetActionOf(item).target.data();
}

bool hasAction(const QAction *item)
{
    return bool(targetActionOf(item).action);
}

void setTargetAndAction(QAction *item, QObject *target, OfficeFileMenuAction action)
{
    item->setProperty(TargetActionProperty, QVariant::fromValue(OfficeFileMenuTargetAction {target, action}));
}

void send(QAction *item)
{
    // Held as a local copy, so the running function survives if the action sets another one on the
    // item or deletes it.
    const OfficeFileMenuTargetAction targetAction = targetActionOf(item);
    // A target that is gone takes its action with it.
    if (targetAction.target && targetAction.action)
        targetAction.action(item);
}

QAction *copyItem(const QAction *item, QMenu *into)
{
    if (item->isSeparator())
        return into->addSeparator();
    // The copy sends for itself: the action receives the copy as its argument, not the item it was
    // copied from.
    QAction *copy = newItem(item->text(), into);
    copy->setIcon(item->icon());
    copy->setEnabled(item->isEnabled());
    copy->setVisible(item->isVisible());
    copy->setProperty(RepresentedObjectProperty, item->property(RepresentedObjectProperty));
    copy->setProperty(TargetActionProperty, item->property(TargetActionProperty));
    if (const QMenu *submenu = item->menu()) {
        // Owned by the receiving menu, because setMenu does not make the action the submenu's
        // owner.
        auto *subcopy = new QMenu(item->text(), into);
        for (const QAction *each : submenu->actions())
            copyItem(each, subcopy);
        copy->setMenu(subcopy);
    }
    into->addAction(copy);
    return copy;
}

} // namespace OfficeFileMenuItems
