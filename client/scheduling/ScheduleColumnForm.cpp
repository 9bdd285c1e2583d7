/*
 * Edits a schedule column's label and location in a two-row form. showRecord fills the widgets
 * from a column, edited tells the owner that something changed, and applyTo then writes both
 * values into the owner's column; the form itself keeps no copy of the record.
 */
#include "scheduling/ScheduleColumnForm.h"

#include "contacts/ContactPickerButton.h"
#include "scheduling/ScheduleSetupForms.h"
#include "uiimages/CorvanColors.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

using namespace ScheduleSetupForms;
using Column = CorvanScheduleColumn;

namespace {
// The contact kind of locations.
constexpr quint32 LocationContactType = 2;
} // namespace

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
    // Uses textEdited rather than textChanged, because setText in showRecord would set off the
    // latter.
    connect(m_labelField, &QLineEdit::textEdited, this, &ScheduleColumnForm::edited);
    connect(m_locationButton, &ContactPickerButton::currentContactRowIDChanged, this,
            &ScheduleColumnForm::edited);
    // Gives the captions their first text; they were created empty.
    retranslate();
}

void ScheduleColumnForm::retranslate()
{
    m_labelLabel->setText(text("labelLabel"));
    m_locationLabel->setText(text("locationLabel"));
}

void ScheduleColumnForm::showRecord(const Column *column)
{
    // Disabling the form disables the field and the picker inside it too.
    setEnabled(column != nullptr);
    const QString label = column ? column->label.value_or(QString()) : QString();
    // Setting an equal text again would still move the cursor to the end, in the middle of the
    // person's typing.
    if (m_labelField->text() != label)
        m_labelField->setText(label);
    const std::optional<qint32> location = column ? column->locationID : std::nullopt;
    if (m_locationButton->currentContactRowID() != location)
        m_locationButton->setCurrentContactRowID(location);
    CorvanColors::markMissingEssentialData(m_labelLabel, !column || !isFilled(column->label));
    CorvanColors::markMissingEssentialData(m_locationLabel, !column || !column->locationID);
}

void ScheduleColumnForm::applyTo(Column &column) const
{
    // The column's former label goes into typedValue together with the text, so the caller must
    // pass the record being edited, not a blank one.
    column.label = typedValue(m_labelField->text(), column.label);
    column.locationID = m_locationButton->currentContactRowID();
}
