#pragma once

#include "records/CorvanShortcutGroup.h"
#include "ui/KRPopoverController.h"

#include <QPointer>

#include <optional>

class ShortcutGroupPickerViewController;

// The popover of the group picker.
class ShortcutGroupPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit ShortcutGroupPickerPopoverController(QObject *parent = nullptr);
    ~ShortcutGroupPickerPopoverController() override;

    // The content when it is a group picker.
    ShortcutGroupPickerViewController *shortcutGroupPickerViewController() const;
    std::optional<CorvanShortcutGroup> selectedShortcutGroup() const;
    // Selects that group alone; none clears the selection. A group the list
    // has not received yet (its first run still queued when the picker is
    // first opened, or a group another workstation has just made) is read at
    // once, so that the picker opens on the shortcut's group.
    void selectItemWithRowID(const std::optional<qint64> &rowID);

private:
    QPointer<ShortcutGroupPickerViewController> m_picker;
};
