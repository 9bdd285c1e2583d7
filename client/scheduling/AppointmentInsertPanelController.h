#pragma once

#include "access/CorvanAppointmentTemplateResult.h"
#include "access/CorvanScheduleDateInfoResult.h"
#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanAppointmentTemplate.h"
#include "records/CorvanPerson.h"
#include "records/CorvanQuote.h"
#include "records/CorvanScheduleDateInfo.h"
#include "records/CorvanStaff.h"
#include "scheduling/AppointmentFormRows.h"
#include "ui/KRWindowController.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QTimeZone>
#include <QVariant>

#include <optional>

class DatePopoverController;
class KRPopUpButton;
class PersonSmallContactViewController;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPropertyAnimation;
class QPushButton;
class QSpinBox;
class QToolButton;

// The sheet in which a new appointment placed on the calendar is completed
// and stored: whether it belongs to a patient and which one (or a new
// patient), the staff member, date and start time, duration, reason (typed
// or from a template), colour, status and notes.
//
// Accept inserts the appointment, links the quote the sheet was opened for
// and deletes the patient's recalls, in one transaction scope whose commit
// is checked: a refused insert or quote link stores nothing, says so and
// keeps the sheet open; a refused deletion of the recalls is undone alone
// (its savepoint) and logged, the appointment stays. The recalls are
// deleted in the database, every one of the patient's, whatever a list on
// screen shows. One shared instance; every close resets it.
class AppointmentInsertPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit AppointmentInsertPanelController(QObject *parent = nullptr);
    ~AppointmentInsertPanelController() override;

    void setUp() override;
    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // The unsaved appointment to complete: its patient (read at once), its
    // staff member or else the patient's doctor, and its date's schedule.
    const std::optional<CorvanAppointment> &appointment() const { return m_appointment; }
    void setAppointment(const std::optional<CorvanAppointment> &appointment);
    const std::optional<CorvanQuote> &quote() const { return m_quote; }
    void setQuote(const std::optional<CorvanQuote> &quote) { m_quote = quote; }

    // The patient chosen in the contact pane (none without one).
    const CorvanPerson *currentPerson() const;
    void setCurrentPerson(const std::optional<CorvanPerson> &person);
    const std::optional<CorvanStaff> &currentStaff() const { return m_currentStaff; }
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    std::optional<CorvanStaff> fetchedStaff() const;
    std::optional<CorvanScheduleDateInfo> scheduleDateInfo() const;

    bool patientButtonState() const { return m_patientButtonState; }
    void setPatientButtonState(bool on);
    bool colorButtonState() const { return m_colorButtonState; }
    void setColorButtonState(bool on);

    static constexpr int minDuration() { return 5; }
    // The close of the date's schedule less the start time when all are
    // known (negative for a start after the close); 1440 otherwise.
    int maxDuration() const;
    bool canCreateNewPatient() const { return m_patientButtonState; }
    bool needsToSelectPatient() const;
    std::optional<QString> staffButtonTitle() const;
    QColor staffColor() const;
    QString timestampString() const;
    QString durationString() const;
    QColor appointmentColor() const;
    void setAppointmentColor(const QColor &color);
    void setReason(const QString &reason);
    void setNotes(const QString &text);
    void setDuration(std::optional<qint32> minutes);
    void setStatus(std::optional<qint32> status);
    // The day and the wall-clock time picked: the day at 00:00 and the
    // clock's minutes (see startTimeForWallClock).
    void setDateAndStartTime(const QDate &day, const QTime &wallClock);
    bool canAccept() const override;

    // The start of an appointment as the clock on the wall shows it: hour ×
    // 60 + minute. A time that the zone skips that day (clocks put forward)
    // is the time the clocks show once moved forward, 02:30 becoming 03:30;
    // a time the zone passes twice counts once. Minutes since midnight would
    // be off by the change on either day.
    static qint32 startTimeForWallClock(const QDate &day, const QTime &wallClock,
                                        const QTimeZone &zone = QTimeZone::systemTimeZone());

    // Templates: the menu's template items (in order) and their rule.
    QList<QAction *> templateActions() const;
    bool templateIsEnabled(const CorvanAppointmentTemplate &appointmentTemplate) const;
    void chooseAppointmentTemplate(const CorvanAppointmentTemplate &appointmentTemplate);
    void saveAppointmentTemplate();

    void showDatePickerPopover(QWidget *sender);
    void showStaffPickerPopover(QWidget *sender);
    void showNewPatientPanel();
    DatePopoverController *datePopoverController() const;

    // Writes the appointment; true when it is stored.
    bool saveToDatabase();
    void acceptWithSave();

    PersonSmallContactViewController *personSmallContactViewController() const { return m_contactPane; }
    QWidget *headerViewSpace() const { return m_headerViewSpace; }
    QCheckBox *patientCheckBox() const { return m_patientCheckBox; }
    QPushButton *newPatientButton() const { return m_newPatientButton; }
    QPushButton *staffButton() const { return m_form.staffButton; }
    QPushButton *dateButton() const { return m_form.dateButton; }
    QSpinBox *durationField() const { return m_form.durationField; }
    QLineEdit *reasonField() const { return m_form.reasonField; }
    QPushButton *appointmentTemplatePopUpButton() const { return m_form.templateButton; }
    KRPopUpButton *appointmentStatusPopUpButton() const { return m_form.statusButton; }
    QCheckBox *colorCheckBox() const { return m_form.colorCheckBox; }
    QToolButton *colorButton() const { return m_form.colorButton; }
    QPlainTextEdit *notesField() const { return m_form.notesField; }

signals:
    void appointmentChanged();

protected:
    void loadWindow() override;

private:
    void startStaffQuery();
    void startScheduleQuery();
    void slideHeader(bool animated);
    void showAppointment();
    void retranslate();
    QWidget *sheetParent() const;

    std::optional<CorvanAppointment> m_appointment;
    std::optional<CorvanQuote> m_quote;
    std::optional<CorvanStaff> m_currentStaff;
    bool m_patientButtonState = false;
    bool m_colorButtonState = false;
    bool m_showing = false;
    QDTypedQuery<CorvanStaffResult> m_staffQuery;
    QDTypedQuery<CorvanScheduleDateInfoResult> m_scheduleDateInfoQuery;

    PersonSmallContactViewController *m_contactPane = nullptr;
    QWidget *m_headerViewSpace = nullptr;
    QPropertyAnimation *m_headerAnimation = nullptr;
    QCheckBox *m_patientCheckBox = nullptr;
    QPushButton *m_newPatientButton = nullptr;
    AppointmentFormRows m_form;
    QPointer<DatePopoverController> m_datePopover;
};
