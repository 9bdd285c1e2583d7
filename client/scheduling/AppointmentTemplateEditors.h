#pragma once

#include "access/CorvanAppointmentTemplateResult.h"
#include "records/CorvanAppointmentTemplate.h"
#include "results/CorvanMaximumAppointmentTemplateOrderNumberResult.h"
#include "scheduling/ScheduleSetupEditors.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;

// The fields of one appointment template, shared by the insert sheet and
// the editor: the reason, the default duration in minutes (with its hours
// and minutes beside it) and the colour.
class AppointmentTemplateForm : public QWidget
{
    Q_OBJECT

public:
    explicit AppointmentTemplateForm(QWidget *parent = nullptr);

    // Shows the template (none: empty and disabled) without reporting an edit.
    void showRecord(const CorvanAppointmentTemplate *record);
    // Copies the person's fields into the record.
    void applyTo(CorvanAppointmentTemplate &record) const;
    void retranslate();

    QLineEdit *reasonField() const { return m_reasonField; }
    QSpinBox *durationField() const { return m_durationField; }
    QLabel *durationText() const { return m_durationText; }
    QLabel *reasonLabel() const { return m_reasonLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }
    // The colour well (the colour dialog, without alpha) and the button that
    // takes the colour away; the colour as the person left it.
    QToolButton *colorWell() const { return m_colorWell; }
    QToolButton *clearColorButton() const { return m_clearColorButton; }
    const std::optional<QColor> &color() const { return m_color; }
    void setColor(const std::optional<QColor> &color);

signals:
    void edited();

private:
    void showLabelColors(const CorvanAppointmentTemplate *record);

    QLabel *m_reasonLabel;
    QLabel *m_durationLabel;
    QLineEdit *m_reasonField;
    QSpinBox *m_durationField;
    QLabel *m_durationText;
    QLabel *m_colorLabel;
    QToolButton *m_colorWell;
    QToolButton *m_clearColorButton;
    std::optional<QColor> m_color;
    bool m_showing = false;
};

// Whether a template may be stored: a reason that is not blank and a
// duration of at least 5 minutes.
bool appointmentTemplateCanBeStored(const CorvanAppointmentTemplate &record);

// What the template's sheet and editor share (ScheduleSetupEditors.h).
struct AppointmentTemplateSetup
{
    using Record = CorvanAppointmentTemplate;
    using Form = AppointmentTemplateForm;
    using RowResult = CorvanAppointmentTemplateResult;
    using MaximumResult = CorvanMaximumAppointmentTemplateOrderNumberResult;
    static constexpr char InsertPanelName[] = "AppointmentTemplateInsertPanelController";
    static constexpr char EditorName[] = "AppointmentTemplateEditorViewController";

    // Reason "Reason", 15 minutes, no colour.
    static Record newRecord();
    static bool canBeStored(const Record &record) { return appointmentTemplateCanBeStored(record); }
    static QDTypedQuery<MaximumResult> maximumOrderNumber(CorvanQueries &queries);
    static bool insert(CorvanQueries &queries, const Record &record);
    static QDTypedQuery<RowResult> rowWithID(CorvanQueries &queries, qint32 rowID);
    static std::optional<Record> recordOf(const RowResult &row);
    // The person's reason, duration and colour stay over a newer row.
    static void takeDelivered(const std::optional<Record> &stored, std::optional<Record> &fetched,
                              std::optional<Record> &edited);
    static std::optional<Record> update(CorvanQueries &queries, const Record &before, const Record &after);
};

// The sheet that adds one template at the end of the office's order. One
// shared instance, reset by every caller before use; the appointment entry
// sheet fills it for its "Save As New Template".
class AppointmentTemplateInsertPanelController : public RecordInsertPanelOf<AppointmentTemplateSetup>
{
    Q_OBJECT

public:
    explicit AppointmentTemplateInsertPanelController(QObject *parent = nullptr);
    ~AppointmentTemplateInsertPanelController() override;

    const CorvanAppointmentTemplate &appointmentTemplate() const { return record(); }
    void setAppointmentTemplate(const CorvanAppointmentTemplate &template_) { setRecord(template_); }
};

// The editor of one stored template. It follows the row live: a new
// delivery keeps what the person changed here and takes every other field
// from the row; saving writes guarded by the values read.
class AppointmentTemplateEditorViewController : public RecordEditorOf<AppointmentTemplateSetup>
{
    Q_OBJECT

public:
    explicit AppointmentTemplateEditorViewController(QObject *parent = nullptr);
    ~AppointmentTemplateEditorViewController() override;

    const std::optional<CorvanAppointmentTemplate> &currentAppointmentTemplate() const
    {
        return currentRecord();
    }
    void setCurrentAppointmentTemplate(const std::optional<CorvanAppointmentTemplate> &record)
    {
        setCurrentRecord(record);
    }
    const std::optional<CorvanAppointmentTemplate> &fetchedAppointmentTemplate() const
    {
        return fetchedRecord();
    }
    const std::optional<CorvanAppointmentTemplate> &editedAppointmentTemplate() const
    {
        return editedRecord();
    }
};

// The editor in a popover attached to a template's row.
class AppointmentTemplateEditorPopoverController
    : public RecordEditorPopoverOf<AppointmentTemplateEditorViewController>
{
    Q_OBJECT

public:
    explicit AppointmentTemplateEditorPopoverController(QObject *parent = nullptr);
    ~AppointmentTemplateEditorPopoverController() override;

    void setCurrentAppointmentTemplate(const std::optional<CorvanAppointmentTemplate> &record)
    {
        setCurrentRecord(record);
    }
    AppointmentTemplateEditorViewController *popoverAppointmentTemplateEditorViewController() const
    {
        return editor();
    }
};
