#pragma once

#include "records/CorvanOfficeFileNode.h"

#include <QMetaType>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class CorvanSummarizedOfficeFileNodeDescendentsResult;
class FilesNavigationRepresentedObject;
class QAction;
class QMenu;
class QObject;

// What an item of an office file menu stands for (its represented object):
// nothing, a row of a template folder's query (a file or a subfolder), the
// navigation object of the "Edit Template File" command, or a folder node
// (the download commands). Copies of an item share the row and the
// navigation object.
using OfficeFileMenuRow = std::shared_ptr<const CorvanSummarizedOfficeFileNodeDescendentsResult>;
using OfficeFileMenuObject =
    std::variant<std::monostate, OfficeFileMenuRow, std::shared_ptr<FilesNavigationRepresentedObject>,
                 CorvanOfficeFileNode>;

// An item's action: what choosing it does, given the item chosen. It runs
// only while the item's target (the object the action belongs to) lives.
using OfficeFileMenuAction = std::function<void(QAction *item)>;

// The target and action of an item, as one value on the item.
struct OfficeFileMenuTargetAction
{
    QPointer<QObject> target;
    OfficeFileMenuAction action;
};

Q_DECLARE_METATYPE(OfficeFileMenuObject)
Q_DECLARE_METATYPE(OfficeFileMenuTargetAction)

// Menu items that carry a represented object and a target with an action,
// the way the print buttons' menus are put together from the template
// menus: a button copies the items and gives those without an action its
// own. Choosing an item (or QAction::trigger) sends the action to the target.
namespace OfficeFileMenuItems {

// A new item with the title, owned by the parent, that sends its action when
// chosen.
QAction *newItem(const QString &title, QObject *parent);

OfficeFileMenuObject representedObject(const QAction *item);
void setRepresentedObject(QAction *item, const OfficeFileMenuObject &object);
// The node the represented object stands for: the node itself, the row's
// node or the navigation object's node; none for anything else.
std::optional<CorvanOfficeFileNode> officeFileNode(const OfficeFileMenuObject &object);

// The item's target (null when it has none or it is gone) and whether it
// has an action.
QObject *target(const QAction *item);
bool hasAction(const QAction *item);
void setTargetAndAction(QAction *item, QObject *target, OfficeFileMenuAction action);
// Sends the item's action to its target; nothing without either.
void send(QAction *item);

// A copy of the item appended to the menu: title, icon, enabled state,
// separator, represented object, target and action, and a copy of its
// submenu (owned by the new item's menu).
QAction *copyItem(const QAction *item, QMenu *into);

} // namespace OfficeFileMenuItems
