/*
 * Holds the form for a schedule column's label and location, and the functions through which the
 * insert sheet and the editor create, check, read and save columns. showRecord copies a column
 * into the widgets and applyTo copies the widgets back into a column, while the edited signal
 * reports changes. Database work is handed to CorvanQueries, and the controllers' constructors at
 * the end only pass the parent on.
 */
#include "scheduling/ScheduleColumnEditors.h"

#include "access/CorvanQueries.h"
#include "access/CorvanScheduleColumnResult.h"
#include "contacts/ContactPickerButton.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanMaximumScheduleColumnOrderNumberResult.h"
#include "scheduling/ScheduleSetupForms.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ScheduleSetupForms;
using Column = CorvanScheduleColumn;

namespace {

// The contact kind of locations.
constexpr quint32 LocationContactType = 2;

} // namespace

// Form.

ScheduleColumnForm::ScheduleColumnForm(QWidget *parent)
    : QWidget(parent)
    , m_labelLabel(new QLabel(this))
    , m_locationLabel(new QLabel(this))
    , m_labelField(new QLineEdit(this))
    , m_locationButton(::create<ContactPickerButton>(this))
{
    m_labelField->setObjectName(QStringLiteral("labelField"));
    m_labelField->setMinimumWidth(220);
    m_locationButton->setObjectName(QStringLiteral("locationButton"));
    m_locationButton->setContactType(LocationContactType);
    // A column always stands somewhere: the picker offers no "none".
    m_locationButton->setCanSelectNilValue(false);
    for (QLabel *label : {m_labelLabel, m_locationLabel})
        label->setTextFormat(Qt::PlainText);
    auto *layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(m_labelLabel, m_labelField);
    layout->addRow(m_locationLabel, m_locationButton);
    // textEdited fires for typing but not for setText, so filling the label field from showRecord
    // doesn't count as an edit.
    connect(m_labelField, &QLineEdit::textEdited, this, &ScheduleColumnForm::edited);
    connect(m_locationButton, &ContactPickerButton::currentContactRowIDChanged, this,
            &ScheduleColumnForm::edited);
    // The two captions were created without text. A later change of language needs another call.
    retranslate();
}

void ScheduleColumnForm::retranslate()
{
    m_labelLabel->setText(text("labelLabel"));
    m_locationLabel->setText(text("locationLabel"));
}

void ScheduleColumnForm::showRecord(const Column *column)
{
    setEnabled(column != nullptr);
    const QString label = column ? column->label.value_or(QString()) : QString();
    // setText moves the cursor to the end and drops the undo history, so a text that already
    // matches is left alone, such as when the same column is shown again during typing.
    if (m_labelField->text() != label)
        m_labelField->setText(label);
    const std::optional<qint32> location = column ? column->locationID : std::nullopt;
    if (m_locationButton->currentContactRowID() != location)
        m_locationButton->setCurrentContactRowID(location);
    // Without a column, both captions are marked as well.
    CorvanColors::markMissingEssentialData(m_labelLabel, !column || !isFilled(column->label));
    CorvanColors::markMissingEssentialData(m_locationLabel, !column || !column->locationID);
}

void ScheduleColumnForm::applyTo(Column &column) const
{
    // Only these two fields are written; the column's row ID and order number stay as the caller
    // had them.
    column.label = typedValue(m_labelField->text(), column.label);
    column.locationID = m_locationButton->currentContactRowID();
}

bool scheduleColumnCanBeStored(const Column &column)
{
    // A location ID of 0 or below counts as none: a column labelled "Room" with location 0 is
    // refused, with location 5 it passes.
    return isFilled(column.label) && column.locationID && *column.locationID > 0;
}

// What the sheet and the editor share.

ScheduleColumnSetup::Record ScheduleColumnSetup::newRecord()
{
    // The location stays unset, so scheduleColumnCanBeStored refuses the new column until one is
    // picked.
    Column column;
    column.label = text("defaultScheduleColumnLabel");
    return column;
}

QDTypedQuery<ScheduleColumnSetup::MaximumResult>
ScheduleColumnSetup::maximumOrderNumber(CorvanQueries &queries)
{
    return queries.typedMaximumScheduleColumnOrderNumber();
}

bool ScheduleColumnSetup::insert(CorvanQueries &queries, const Column &column)
{
    // Only success is reported; the value the insert returns is not passed on.
    return queries.insertRowForScheduleColumn(column).has_value();
}

QDTypedQuery<ScheduleColumnSetup::RowResult> ScheduleColumnSetup::rowWithID(CorvanQueries &queries,
                                                                            qint32 rowID)
{
    return queries.typedScheduleColumnWithRowID(rowID, false);
}

std::optional<Column> ScheduleColumnSetup::recordOf(const RowResult &row)
{
    return row.scheduleColumn();
}

void ScheduleColumnSetup::takeDelivered(const std::optional<Column> &stored, std::optional<Column> &fetched,
                                        std::optional<Column> &edited)
{
    // The fields named here are the ones kept for the person over a newer row. A further field in
    // the form would have to be named here as well as in showRecord and applyTo.
    takeDeliveredRow(stored, fetched, edited, &Column::label, &Column::locationID);
}

std::optional<Column> ScheduleColumnSetup::update(CorvanQueries &queries, const Column &before,
                                                  const Column &after)
{
    // Takes the row as read besides the edited one, because the save is guarded by the values in
    // before.
    return queries.updateExistingScheduleColumn(before, after);
}

ScheduleColumnInsertPanelController::ScheduleColumnInsertPanelController(QObject *parent)
    : RecordInsertPanelOf(parent)
{ }

ScheduleColumnInsertPanelController::~ScheduleColumnInsertPanelController() = default;

ScheduleColumnEditorViewController::ScheduleColumnEditorViewController(QObject *parent)
    : RecordEditorOf(parent)
{ }

ScheduleColumnEditorViewController::~ScheduleColumnEditorViewController() = default;

ScheduleColumnEditorPopoverController::ScheduleColumnEditorPopoverController(QObject *parent)
    : RecordEditorPopoverOf(parent)
{ }

ScheduleColumnEditorPopoverController::~ScheduleColumnEditorPopoverController() = default;
