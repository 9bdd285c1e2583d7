#pragma once

#include "access/CorvanScheduleColumnResult.h"
#include "records/CorvanScheduleColumn.h"
#include "results/CorvanMaximumScheduleColumnOrderNumberResult.h"
#include "scheduling/ScheduleSetupEditors.h"

#include <QWidget>

#include <optional>

class ContactPickerButton;
class QLabel;
class QLineEdit;

// The fields of one schedule column, shared by the insert sheet and the
// editor: its label and its location, chosen with the location picker.
class ScheduleColumnForm : public QWidget
{
    Q_OBJECT

public:
    explicit ScheduleColumnForm(QWidget *parent = nullptr);

    // Shows the column (none: empty and disabled) without reporting an edit.
    void showRecord(const CorvanScheduleColumn *column);
    // Copies the person's fields into the column.
    void applyTo(CorvanScheduleColumn &column) const;
    void retranslate();

    QLineEdit *labelField() const { return m_labelField; }
    // The location picker's button (contact kind 2); its title follows the
    // chosen location's row.
    ContactPickerButton *locationButton() const { return m_locationButton; }
    QLabel *labelLabel() const { return m_labelLabel; }
    QLabel *locationLabel() const { return m_locationLabel; }

signals:
    void edited();

private:
    QLabel *m_labelLabel;
    QLabel *m_locationLabel;
    QLineEdit *m_labelField;
    ContactPickerButton *m_locationButton;
};

// Whether a column may be stored: a label that is not blank and a location.
bool scheduleColumnCanBeStored(const CorvanScheduleColumn &column);

// What the column's sheet and editor share (ScheduleSetupEditors.h).
struct ScheduleColumnSetup
{
    using Record = CorvanScheduleColumn;
    using Form = ScheduleColumnForm;
    using RowResult = CorvanScheduleColumnResult;
    using MaximumResult = CorvanMaximumScheduleColumnOrderNumberResult;
    static constexpr char InsertPanelName[] = "ScheduleColumnInsertPanelController";
    static constexpr char EditorName[] = "ScheduleColumnEditorViewController";

    // Labelled "Resource", without a location.
    static Record newRecord();
    static bool canBeStored(const Record &column) { return scheduleColumnCanBeStored(column); }
    static QDTypedQuery<MaximumResult> maximumOrderNumber(CorvanQueries &queries);
    static bool insert(CorvanQueries &queries, const Record &column);
    static QDTypedQuery<RowResult> rowWithID(CorvanQueries &queries, qint32 rowID);
    static std::optional<Record> recordOf(const RowResult &row);
    // The person's label and location stay over a newer row; the order
    // number follows it.
    static void takeDelivered(const std::optional<Record> &stored, std::optional<Record> &fetched,
                              std::optional<Record> &edited);
    static std::optional<Record> update(CorvanQueries &queries, const Record &before, const Record &after);
};

// The sheet that adds one column at the end of the office's order (and, in
// every user's own order, after the columns they ordered). One shared
// instance, reset before every use.
class ScheduleColumnInsertPanelController : public RecordInsertPanelOf<ScheduleColumnSetup>
{
    Q_OBJECT

public:
    explicit ScheduleColumnInsertPanelController(QObject *parent = nullptr);
    ~ScheduleColumnInsertPanelController() override;

    const CorvanScheduleColumn &scheduleColumn() const { return record(); }
};

// The editor of one stored column: it follows the row live, keeps the
// person's label and location over a newer row, and saves guarded by the
// values read.
class ScheduleColumnEditorViewController : public RecordEditorOf<ScheduleColumnSetup>
{
    Q_OBJECT

public:
    explicit ScheduleColumnEditorViewController(QObject *parent = nullptr);
    ~ScheduleColumnEditorViewController() override;

    const std::optional<CorvanScheduleColumn> &currentScheduleColumn() const { return currentRecord(); }
    void setCurrentScheduleColumn(const std::optional<CorvanScheduleColumn> &column)
    {
        setCurrentRecord(column);
    }
    const std::optional<CorvanScheduleColumn> &fetchedScheduleColumn() const { return fetchedRecord(); }
    const std::optional<CorvanScheduleColumn> &editedScheduleColumn() const { return editedRecord(); }
};

// The editor in a popover attached to a column's row.
class ScheduleColumnEditorPopoverController : public RecordEditorPopoverOf<ScheduleColumnEditorViewController>
{
    Q_OBJECT

public:
    explicit ScheduleColumnEditorPopoverController(QObject *parent = nullptr);
    ~ScheduleColumnEditorPopoverController() override;

    void setCurrentScheduleColumn(const std::optional<CorvanScheduleColumn> &column)
    {
        setCurrentRecord(column);
    }
    ScheduleColumnEditorViewController *popoverScheduleColumnEditorViewController() const { return editor(); }
};
