/*
 * Holds the chosen media grouping of a popover and announces each change of it. The choice follows
 * the selection of the list set as content, and replacing the content moves the ties to the new
 * list.
 */
#pragma once

#include "records/CorvanGrouping.h"
#include "ui/KRPopoverController.h"

#include <QMetaObject>
#include <QPointer>

#include <optional>

class GroupingTableViewController;

// A popover that picks one media grouping, as
// EventGroupingPickerPopoverController picks an event grouping.
class GroupingPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit GroupingPickerPopoverController(QObject *parent = nullptr);
    ~GroupingPickerPopoverController() override;

    void setPopoverViewController(MobileViewController *controller);
    GroupingTableViewController *groupingTableViewController() const;

    const std::optional<CorvanGrouping> &selectedGrouping() const { return m_selectedGrouping; }
    void setSelectedGrouping(const std::optional<CorvanGrouping> &grouping);

signals:
    void selectedGroupingChanged();

private:
    std::optional<CorvanGrouping> m_selectedGrouping;
    // Kept so that the ties to the old list can be cut when the content changes.
    QMetaObject::Connection m_binding;
    QMetaObject::Connection m_doubleClick;
};
