/*
 * Builds and drives the widget that edits one template's reason, duration and colour. showRecord
 * fills the widgets from a record, and applyTo later puts the form's values back into a record the
 * caller supplies. In between, the colour lives in m_color, which setColor keeps in step with the
 * swatch and the clear button. Changes made by the person come out as edited(), while m_showing
 * keeps the spin box quiet during a load.
 */
#include "scheduling/AppointmentTemplateForm.h"

#include "scheduling/ColorWells.h"
#include "scheduling/ScheduleSetupForms.h"
#include "text/LocalizedStrings.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/KRDataToString.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace ScheduleSetupForms;
using Template = CorvanAppointmentTemplate;

AppointmentTemplateForm::AppointmentTemplateForm(QWidget *parent)
    : QWidget(parent)
    , m_reasonLabel(new QLabel(this))
    , m_durationLabel(new QLabel(this))
    , m_reasonField(new QLineEdit(this))
    , m_durationField(new QSpinBox(this))
    , m_durationText(new QLabel(this))
    , m_colorLabel(new QLabel(this))
    , m_colorWell(new QToolButton(this))
    , m_clearColorButton(new QToolButton(this))
{
    m_colorWell->setObjectName(QStringLiteral("colorWell"));
    m_clearColorButton->setText(QStringLiteral("\u2715"));
    m_colorWell->setIconSize(QSize(28, 14));
    m_colorLabel->setTextFormat(Qt::PlainText);
    m_reasonField->setObjectName(QStringLiteral("reasonField"));
    m_durationField->setObjectName(QStringLiteral("durationField"));
    // Zero has to stay in the range because showRecord uses it for a missing duration. The top,
    // 1440 minutes, is 24 hours, and QSpinBox clamps values set from code to these limits.
    m_durationField->setRange(0, 1440);
    m_reasonField->setMinimumWidth(220);
    for (QLabel *label : {m_reasonLabel, m_durationLabel, m_durationText})
        label->setTextFormat(Qt::PlainText);
    auto *durationRow = new QHBoxLayout;
    durationRow->addWidget(m_durationField);
    durationRow->addWidget(m_durationText, 1);
    auto *layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(m_reasonLabel, m_reasonField);
    layout->addRow(m_durationLabel, durationRow);
    auto *colorRow = new QHBoxLayout;
    colorRow->addWidget(m_colorWell);
    colorRow->addWidget(m_clearColorButton);
    colorRow->addStretch(1);
    layout->addRow(m_colorLabel, colorRow);
    connect(m_colorWell, &QToolButton::clicked, this, [this] {
        // An empty result leaves the colour alone and reports nothing. setColor itself does not
        // emit, so the signal is sent here and showRecord can call setColor silently.
        if (const std::optional<QColor> chosen = ColorWells::chooseColor(this, m_color)) {
            setColor(chosen);
            emit edited();
        }
    });
    connect(m_clearColorButton, &QToolButton::clicked, this, [this] {
        setColor(std::nullopt);
        emit edited();
    });
    // textEdited fires for typing but not for setText, so this connection needs no guard.
    // valueChanged also fires for setValue, which is why the next one checks m_showing.
    connect(m_reasonField, &QLineEdit::textEdited, this, &AppointmentTemplateForm::edited);
    connect(m_durationField, &QSpinBox::valueChanged, this, [this] {
        if (!m_showing)
            emit edited();
    });
    retranslate();
}

void AppointmentTemplateForm::retranslate()
{
    m_reasonLabel->setText(text("reasonLabel"));
    m_durationLabel->setText(text("durationLabel"));
    m_colorLabel->setText(text("colorLabel"));
    m_durationField->setSuffix(QLatin1Char(' ') + text("abbreviatedMinuteSuffix"));
}

void AppointmentTemplateForm::setColor(const std::optional<QColor> &color)
{
    m_color = color;
    m_colorWell->setIcon(ColorWells::swatch(color));
    m_clearColorButton->setEnabled(color.has_value());
}

void AppointmentTemplateForm::showRecord(const Template *record)
{
    m_showing = true;
    setEnabled(record != nullptr);
    const QString reason = record ? record->reason.value_or(QString()) : QString();
    // setText moves the cursor to the end and drops the undo history, so an unchanged reason is
    // not set again when the same record is shown once more.
    if (m_reasonField->text() != reason)
        m_reasonField->setText(reason);
    m_durationField->setValue(record && record->duration ? *record->duration : 0);
    m_durationText->setText(record ? KRDataToString::stringFromDurationInMinutes(
                                         record->duration.value_or(0), false,
                                         LocalizedStrings::sharedInstance()->currentLanguageCode())
                                         .value_or(QString())
                                   : QString());
    // As in the appointment forms: beside the minutes field the hours and
    // minutes add something only from an hour on ("15 min" would read twice).
    m_durationText->setVisible(m_durationField->value() >= 60);
    setColor(ColorForAppointmentTemplate(record));
    showLabelColors(record);
    m_showing = false;
}

void AppointmentTemplateForm::applyTo(Template &record) const
{
    record.reason = typedValue(m_reasonField->text(), record.reason);
    // A missing duration counts as 0 here, as it does in showRecord. With no duration and the
    // field left at 0 the record stays without one; with the field at 30 it becomes 30.
    if (m_durationField->value() != record.duration.value_or(0))
        record.duration = m_durationField->value();
    // Compared first, so a colour that is already the same is not written into the record again.
    if (ColorForAppointmentTemplate(&record) != m_color)
        SetColorForAppointmentTemplate(m_color, &record);
}

void AppointmentTemplateForm::showLabelColors(const Template *record)
{
    // The marks follow the record passed in, not the live fields. Without a record both labels are
    // marked.
    CorvanColors::markMissingEssentialData(m_reasonLabel, !record || !isFilled(record->reason));
    // The same limit as appointmentTemplateCanBeStored: 4 minutes is marked, 5 is not.
    CorvanColors::markMissingEssentialData(m_durationLabel,
                                           !record || !record->duration || *record->duration <= 4);
}
