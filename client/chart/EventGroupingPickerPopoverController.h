#pragma once

#include "records/CorvanEventGrouping.h"
#include "ui/KRPopoverController.h"

#include <QMetaObject>

#include <optional>

class EventGroupingTableViewController;

// A popover that picks one event grouping from the list of all of them
// (without the list's add button and per-language names button). The
// completion hears 1 when the user accepted (OK of the list's close button
// row, or a double click) and selectedEventGrouping is then the choice, none
// when no row was selected; 0 when cancelled. The same picker and list are
// reused, so reopening shows the previous selection, and the list follows
// other workstations' groupings while open.
class EventGroupingPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit EventGroupingPickerPopoverController(QObject *parent = nullptr);
    ~EventGroupingPickerPopoverController() override;

    // Installs the content; the picker's choice follows the content's
    // selection whenever the content is a history grouping list.
    void setPopoverViewController(MobileViewController *controller);
    EventGroupingTableViewController *eventGroupingTableViewController() const;

    const std::optional<CorvanEventGrouping> &selectedEventGrouping() const
    {
        return m_selectedEventGrouping;
    }
    void setSelectedEventGrouping(const std::optional<CorvanEventGrouping> &grouping);

signals:
    void selectedEventGroupingChanged();

private:
    std::optional<CorvanEventGrouping> m_selectedEventGrouping;
    QMetaObject::Connection m_binding;
    QMetaObject::Connection m_doubleClick;
};
