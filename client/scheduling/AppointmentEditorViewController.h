#pragma once

#include "access/CorvanAppointmentResult.h"
#include "access/CorvanAppointmentTemplateResult.h"
#include "access/CorvanScheduleDateInfoResult.h"
#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentTemplate.h"
#include "records/CorvanPerson.h"
#include "records/CorvanScheduleDateInfo.h"
#include "records/CorvanStaff.h"
#include "results/CorvanAppointmentEmailRowsWithAppointmentIDResult.h"
#include "scheduling/AppointmentFormRows.h"
#include "ui/KRViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class CorvanQueries;
class DatePopoverController;
class EmailSenderPopoverController;
class KRPopUpButton;
class PersonSmallContactViewController;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class SMSSenderPopoverController;

// The editor of one stored appointment: staff member, date and start time,
// duration, reason (typed or from an appointment template), colour, status
// and notes, with the patient's contact pane, the row's creation and last
// change, and whether a confirmation went out by e-mail or text message.
//
// The stored row is followed live. While the editor is open a change made
// elsewhere replaces the working copy, except for the reason, duration,
// colour and notes the user has changed here; a deleted row clears it. A
// save writes only the columns that differ from the row as read, guarded by
// those values, so a row changed meanwhile is not overwritten: the write is
// refused with "Execution Error" and the edits stay for another try.
//
// Two hosts show it: the editor panel (a window run as a sheet) and the
// editor popover. Main thread only.
class AppointmentEditorViewController : public KRViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariant editedStatus READ editedStatus WRITE setEditedStatus NOTIFY editedAppointmentChanged)

public:
    explicit AppointmentEditorViewController(QObject *parent = nullptr);
    ~AppointmentEditorViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The appointment to edit (a copy is kept); the working copy is made when
    // its row arrives from the database. Another appointment than the one
    // held drops the working copy at once.
    const std::optional<CorvanAppointment> &currentAppointment() const { return m_currentAppointment; }
    void setCurrentAppointment(const std::optional<CorvanAppointment> &appointment);
    // The row as last delivered, and the copy the controls edit.
    const std::optional<CorvanAppointment> &fetchedAppointment() const { return m_fetchedAppointment; }
    const std::optional<CorvanAppointment> &editedAppointment() const { return m_editedAppointment; }
    void setEditedAppointment(const std::optional<CorvanAppointment> &appointment);
    // True while the working copy differs from the row as read.
    bool hasUnsavedChanges() const;
    // The working copy becomes the row as read again.
    void discardChanges();

    // Derived values.
    const CorvanPerson *currentPerson() const;
    std::optional<CorvanStaff> currentStaff() const;
    std::optional<CorvanScheduleDateInfo> scheduleDateInfo() const;
    bool hasSelectedColor() const { return m_colorButtonState; }
    void setColorButtonState(bool on);
    static constexpr int minDuration() { return 5; }
    // The date's closing minute less the start time, when all three are
    // known; 1440 otherwise (negative when the start lies after the close).
    int maxDuration() const;
    std::optional<QString> staffButtonTitle() const;
    QString timestampString() const;
    QString durationString() const;
    QString createdModifiedString() const;
    QString commentString() const;
    void setCommentString(const QString &text);
    QColor appointmentColor() const;
    void setAppointmentColor(const QColor &color);
    QVariant editedStatus() const;
    void setEditedStatus(const QVariant &status);
    void setReason(const QString &reason);
    void setDuration(std::optional<qint32> minutes);
    void setDateAndStartTime(const QDateTime &moment);
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    // "email_sent_green_image" or "email_send_template"; "sms_sent_green" or
    // "sms_template": whether the appointment has a confirmation record.
    QString appointmentEmailStatusImageName() const;
    QString appointmentSMSStatusImageName() const;
    bool hasConfirmationRecords() const;
    bool emailAddressAvailable() const;
    bool smsNumberAvailable() const;
    QColor reasonLabelColor() const;
    bool canAccept() const override;

    // The template menu: the templates in order, each enabled while its
    // duration (at least 5) fits before the close of the day.
    QList<QAction *> templateActions() const;
    bool templateIsEnabled(const CorvanAppointmentTemplate &appointmentTemplate) const;
    void chooseAppointmentTemplate(const CorvanAppointmentTemplate &appointmentTemplate);

    // The pickers and composers, attached to the sender view. The date and
    // staff pickers need a working copy, the composers also its row ID.
    void showDatePickerPopover(QWidget *sender);
    void showStaffPickerPopover(QWidget *sender);
    void showEmailSenderPopover(QWidget *sender);
    void showSMSSenderPopover(QWidget *sender);
    DatePopoverController *datePopoverController() const;
    EmailSenderPopoverController *emailSenderPopoverController() const;
    SMSSenderPopoverController *smsSenderPopoverController() const;

    // Writes the working copy; true on success and when nothing changed.
    bool saveChangesToDatabase();
    // Saves, and only on success passes the acceptance to the host.
    void acceptPressed();

    PersonSmallContactViewController *personSmallContactViewController() const { return m_contactPane; }
    QWidget *headerViewSpace() const { return m_headerViewSpace; }
    QPushButton *staffButton() const { return m_form.staffButton; }
    QPushButton *dateButton() const { return m_form.dateButton; }
    QSpinBox *durationField() const { return m_form.durationField; }
    QLineEdit *reasonField() const { return m_form.reasonField; }
    QLabel *reasonLabel() const { return m_form.reasonLabel; }
    QPushButton *appointmentTemplatePopUpButton() const { return m_form.templateButton; }
    KRPopUpButton *appointmentStatusPopUpButton() const { return m_form.statusButton; }
    QCheckBox *colorCheckBox() const { return m_form.colorCheckBox; }
    QPlainTextEdit *notesField() const { return m_form.notesField; }
    QToolButton *emailButton() const { return m_emailButton; }
    QToolButton *smsButton() const { return m_smsButton; }
    QLabel *createdModifiedLabel() const { return m_createdModifiedLabel; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void editedAppointmentChanged();

protected:
    void loadView() override;

private:
    void startAppointmentQueries();
    void startStaffQuery(std::optional<qint32> staffID);
    void startScheduleQuery();
    void takeStoredRow();
    void editWorkingCopy(const std::function<void(CorvanAppointment &)> &edit);
    void showAppointment();
    // The view grown to its form once the patient's pane has laid out.
    void fitHeightSoon();
    void retranslate();

    std::optional<CorvanAppointment> m_currentAppointment;
    std::optional<CorvanAppointment> m_fetchedAppointment;
    std::optional<CorvanAppointment> m_editedAppointment;
    QDTypedQuery<CorvanAppointmentResult> m_viewQuery;
    QDTypedQuery<CorvanAppointmentEmailRowsWithAppointmentIDResult> m_appointmentEmailQuery;
    QDTypedQuery<CorvanScheduleDateInfoResult> m_scheduleDateInfoQuery;
    std::optional<QDate> m_scheduleQueryDate;
    CorvanQueries *m_scheduleQueryQueries = nullptr;
    QDTypedQuery<CorvanStaffResult> m_staffQuery;
    std::optional<qint32> m_staffQueryStaffID;
    bool m_colorButtonState = false;
    bool m_showing = false;

    PersonSmallContactViewController *m_contactPane = nullptr;
    QWidget *m_headerViewSpace = nullptr;
    AppointmentFormRows m_form;
    QToolButton *m_emailButton = nullptr;
    QToolButton *m_smsButton = nullptr;
    QLabel *m_createdModifiedLabel = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPointer<DatePopoverController> m_datePopover;
    QPointer<EmailSenderPopoverController> m_emailPopover;
    QPointer<SMSSenderPopoverController> m_smsPopover;
};
