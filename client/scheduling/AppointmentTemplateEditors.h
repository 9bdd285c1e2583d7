#pragma once

#include "records/CorvanAppointmentTemplate.h"
#include "ui/KRPopoverController.h"
#include "ui/KRViewController.h"
#include "ui/KRWindowController.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
template<class R> class QDTypedQuery;
class CorvanAppointmentTemplateResult;
class CorvanMaximumAppointmentTemplateOrderNumberResult;

// The fields of one appointment template, shared by the insert sheet and
// the editor: the reason, the default duration in minutes (with its hours
// and minutes beside it) and the colour.
class AppointmentTemplateForm : public QWidget
{
    Q_OBJECT

public:
    explicit AppointmentTemplateForm(QWidget *parent = nullptr);

    // Shows the template (none: empty and disabled) without reporting an edit.
    void showTemplate(const CorvanAppointmentTemplate *record);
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

// The sheet that adds one template at the end of the office's order. One
// shared instance, reset by every caller before use; the appointment entry
// sheet fills it for its "Save As New Template".
class AppointmentTemplateInsertPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit AppointmentTemplateInsertPanelController(QObject *parent = nullptr);
    ~AppointmentTemplateInsertPanelController() override;

    void setUp() override;
    // A new template: reason "Reason", 15 minutes, no colour.
    void resetPanel() override;
    // A new query of the greatest order number.
    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const CorvanAppointmentTemplate &appointmentTemplate() const { return m_appointmentTemplate; }
    void setAppointmentTemplate(const CorvanAppointmentTemplate &record);
    // 0 until the greatest order number is known, then one more (1 for the
    // first template).
    qint32 nextOrderNumber() const;

    bool canAccept() const override;
    // Validates and inserts the template; a refused insert shows "Execution
    // Error" and keeps the sheet open.
    bool saveToDatabase();
    void acceptPressed();

    AppointmentTemplateForm *form() const { return m_form; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadWindow() override;

private:
    void showTemplate();

    CorvanAppointmentTemplate m_appointmentTemplate;
    std::unique_ptr<QDTypedQuery<CorvanMaximumAppointmentTemplateOrderNumberResult>> m_maxOrderNumberQuery;
    AppointmentTemplateForm *m_form = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// The editor of one stored template. It follows the row live: a new
// delivery keeps what the person changed here and takes every other field
// from the row; saving writes guarded by the values read.
class AppointmentTemplateEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit AppointmentTemplateEditorViewController(QObject *parent = nullptr);
    ~AppointmentTemplateEditorViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    const std::optional<CorvanAppointmentTemplate> &currentAppointmentTemplate() const
    {
        return m_currentAppointmentTemplate;
    }
    void setCurrentAppointmentTemplate(const std::optional<CorvanAppointmentTemplate> &record);
    const std::optional<CorvanAppointmentTemplate> &fetchedAppointmentTemplate() const
    {
        return m_fetchedAppointmentTemplate;
    }
    const std::optional<CorvanAppointmentTemplate> &editedAppointmentTemplate() const
    {
        return m_editedAppointmentTemplate;
    }

    bool canAccept() const override;
    // Saves (nothing to write when unchanged); a refused update shows
    // "Execution Error" and keeps the popover open.
    bool saveChangesToDatabase();
    void acceptPressed();

    AppointmentTemplateForm *form() const { return m_form; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    void rowDelivered();
    void showTemplate();

    std::optional<CorvanAppointmentTemplate> m_currentAppointmentTemplate;
    std::optional<CorvanAppointmentTemplate> m_fetchedAppointmentTemplate;
    std::optional<CorvanAppointmentTemplate> m_editedAppointmentTemplate;
    std::unique_ptr<QDTypedQuery<CorvanAppointmentTemplateResult>> m_viewQuery;
    AppointmentTemplateForm *m_form = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// The editor in a popover attached to a template's row.
class AppointmentTemplateEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit AppointmentTemplateEditorPopoverController(QObject *parent = nullptr);
    ~AppointmentTemplateEditorPopoverController() override;

    void setCurrentAppointmentTemplate(const std::optional<CorvanAppointmentTemplate> &record);
    AppointmentTemplateEditorViewController *popoverAppointmentTemplateEditorViewController() const;
};
