#pragma once

#include "records/CorvanStaff.h"
#include "results/CorvanScheduleColumnTableViewDataResult.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QColor>
#include <QPointer>

#include <optional>

class QComboBox;
class ScheduleColumnEditorPopoverController;

// One row of the schedule column list: a column with its location and its
// place in the logged-in user's own order.
class ScheduleColumnTableViewController_DataObject
    : public KRDataObjectOf<ScheduleColumnTableViewController_DataObject,
                            CorvanScheduleColumnTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanScheduleColumnTableViewDataResult &result);

    const CorvanScheduleColumnTableViewDataResult *scheduleColumnTableViewDataResult() const
    {
        return result();
    }
    std::optional<CorvanScheduleColumn> scheduleColumn() const;
    // None when the column's location row is missing.
    std::optional<CorvanLocation> location() const;

    // The label, "name not set" without one; its unaccented form.
    QString labelString() const;
    std::optional<QString> unaccentedLabelString() const;
    // The location's company name, else its full name; "Location Unknown"
    // without a location row.
    QString locationNameString() const;
    std::optional<QString> unaccentedlocationNameString() const;

    // The location's colour (none: a transparent well); setting it recolours
    // the location (every column there) at once, guarded by the values
    // read, and reports nothing. Without a location row nothing is written.
    std::optional<QColor> locationColor() const;
    void setLocationColor(const std::optional<QColor> &color);

    QVariant valueForKey(const QString &key) const override;
    // Record number, label, location.
    std::optional<QStringList> csvFriendlyStringData() const override;
};

// The office's schedule columns (the calendar's rooms or chairs) in the
// order the logged-in user sees them: the office-wide order, or the user's
// own (usesCustomSortOrdering). Add, edit in a popover, delete, group by
// location, or move one by dragging it between two rows; a new order is
// written in one transaction, to the office's order numbers or to the
// user's own order, and moves the whole list (rows the search hides keep
// their places around the moved one).
//
// The window that embeds the list gives it the logged-in staff member and
// the user's choice of order; the list asks the window to store a new choice
// of order (sortOrderingChangeRequested) and follows the stored choice when
// the window sets it again. Deleting a column asks the calendar right
// (SchedulingPermissions) at that moment, so a change of rights while the
// list is open counts.
class ScheduleColumnTableViewController
    : public KRTableViewControllerOf<ScheduleColumnTableViewController_DataObject>
{
    Q_OBJECT

public:
    static inline const QString DragType = QStringLiteral("ScheduleColumnTableViewDragAndDropDataType");

    explicit ScheduleColumnTableViewController(QObject *parent = nullptr);
    ~ScheduleColumnTableViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    QList<Predicate> predicateTemplates() const override;

    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    // Stores the staff member and, when the row ID changed, a new query.
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    bool usesCustomSortOrdering() const { return m_usesCustomSortOrdering; }
    // Sorts by the user's own order numbers or the office's.
    void setUsesCustomSortOrdering(bool uses);

    std::optional<CorvanScheduleColumn> selectedScheduleColumn() const;

    void showScheduleColumnInsertPanel();
    void showScheduleColumnEditorPopoverForMyRow(QWidget *sender);
    // Deletes the selected column after the permission check and the
    // confirmations (a second one when appointments stand in it). The
    // database orphans its appointments and takes its weekday, date and
    // per-staff rows with it. A refused deletion is reported. True when
    // deleted.
    bool deleteSelectedScheduleColumn();
    // After a confirmation, orders every column by location, then label.
    bool setOrderByLocation();
    // Writes the order of the rows, to the user's own order while
    // usesCustomSortOrdering, else to the office's; false (reported), with
    // nothing changed, when a write failed.
    bool saveOrderNumberStateForDataObjects(const KRDataObjectList &rows);
    bool saveDefaultOrderNumberStateForDataObjects(const KRDataObjectList &rows);
    bool saveCustomOrderNumberStateForDataObjects(const KRDataObjectList &rows);
    // A drop of the dragged column before the shown row at dropRow (past the
    // last: after it); the whole order is written around it.
    bool acceptDrop(qint64 draggedRowID, int dropRow);
    // Every column in the order shown, the search aside.
    KRDataObjectList itemsInShownOrder() const;

    ScheduleColumnEditorPopoverController *editorPopover() const;
    const ShortcutListSupport::ListControls &controls() const { return m_controls; }
    QComboBox *orderChoice() const { return m_orderChoice; }
    QPushButton *groupByLocationButton() const { return m_groupByLocationButton; }

signals:
    void selectedScheduleColumnChanged();
    // The user chose the office's order (false) or their own (true).
    void sortOrderingChangeRequested(bool custom);

protected:
    void loadView() override;
    KRDataSourceArrayController *createDataSource() override;

private:
    void retitle();
    void updateQuery();
    void updateSortDescriptors();
    void showEditorForRow(const std::shared_ptr<KRDataObject> &row, QWidget *anchor);

    std::optional<CorvanStaff> m_currentStaff;
    bool m_usesCustomSortOrdering = false;
    ShortcutListSupport::ListControls m_controls;
    QComboBox *m_orderChoice = nullptr;
    QPushButton *m_groupByLocationButton = nullptr;
    QPointer<ScheduleColumnEditorPopoverController> m_editorPopover;
};
