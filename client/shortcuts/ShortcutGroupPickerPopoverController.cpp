/*
 * Hosts the group picker as the content of a popover and passes reading and setting the selection
 * on to it. The picker is made in the constructor and deleted in the destructor. The other methods
 * reach it through the popover's current content, so they give none or do nothing when that is not
 * a group picker.
 */
#include "shortcuts/ShortcutGroupPickerPopoverController.h"

#include "shortcuts/ShortcutGroupPickerViewController.h"
#include "shortcuts/ShortcutGroupTableViewController.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRDataObject.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

// Popover.

ShortcutGroupPickerPopoverController::ShortcutGroupPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
    , m_picker(create<ShortcutGroupPickerViewController>())
{
    setCanResizeHeight(true);
    setPopoverViewController(m_picker);
}

ShortcutGroupPickerPopoverController::~ShortcutGroupPickerPopoverController()
{
    // The base lets go of the content first; the content is this
    // controller's own.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    // A QPointer, so a picker already destroyed elsewhere leaves null here and the delete does
    // nothing.
    delete m_picker.data();
}

ShortcutGroupPickerViewController *
ShortcutGroupPickerPopoverController::shortcutGroupPickerViewController() const
{
    return qobject_cast<ShortcutGroupPickerViewController *>(popoverViewController());
}

std::optional<CorvanShortcutGroup> ShortcutGroupPickerPopoverController::selectedShortcutGroup() const
{
    ShortcutGroupPickerViewController *picker = shortcutGroupPickerViewController();
    return picker ? picker->selectedShortcutGroup() : std::nullopt;
}

void ShortcutGroupPickerPopoverController::selectItemWithRowID(const std::optional<qint64> &rowID)
{
    ShortcutGroupPickerViewController *picker = shortcutGroupPickerViewController();
    ShortcutGroupTableViewController *groups = picker ? picker->shortcutGroupTableViewController() : nullptr;
    if (!groups)
        return;
    if (rowID) {
        // With groups 3 and 7 listed, asking for 7 goes straight to the selection, while asking
        // for 9 first reruns the query and waits for it.
        const KRDataObjectList &listed = groups->items();
        if (std::none_of(listed.cbegin(), listed.cend(), [&rowID](const std::shared_ptr<KRDataObject> &row) {
                return row->rowID() == *rowID;
            }))
            groups->synchronouslyUpdateQueryResults();
    }
    groups->selectItemsWithRowIDs(rowID ? QList<qint64> {*rowID} : QList<qint64> {}, false);
}
