#pragma once

#include "access/CorvanStaffResult.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanAppointmentRecall.h"
#include "records/CorvanStaff.h"
#include "scheduling/AppointmentFormRows.h"
#include "ui/KRViewController.h"

#include <QPointer>
#include <QString>

#include <optional>

class CorvanPerson;
class DatePopoverController;
class PersonSmallContactViewController;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The editor of one recall: the patient (shown, not changed here), the staff
// member, the recall date, the expected duration, the reason and the notes.
// It edits a new record made from the recall it is loaded with; the list
// that opened it stores that record when it is accepted. Empty values get
// the defaults of a new recall: six months from today, 15 minutes.
class AppointmentRecallEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    static constexpr int minDuration() { return 5; }
    static constexpr int maxDuration() { return 1440; }
    static constexpr int defaultDuration() { return 15; }

    explicit AppointmentRecallEditorViewController(QObject *parent = nullptr);
    ~AppointmentRecallEditorViewController() override;

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    // Starts a new edit from the recall (none: a new recall with defaults).
    void loadWithValuesFromAppointmentRecall(const std::optional<CorvanAppointmentRecall> &recall);
    const std::optional<CorvanAppointmentRecall> &editedRecall() const { return m_editedRecall; }

    // The patient as the contact pane read him.
    const CorvanPerson *fetchedPerson() const;
    // The staff member the staff query delivered last; none before.
    std::optional<CorvanStaff> currentStaff() const;
    void setCurrentStaff(const std::optional<CorvanStaff> &staff);
    // Hours and minutes, "duration not set" without a duration.
    QString durationString() const;
    // None without an edited recall; "Select Staff" without a staff member;
    // the member's label, "name not set" when it is blank.
    std::optional<QString> staffButtonTitle() const;
    QString commentString() const;
    void setCommentString(const QString &text);
    void setRecallDate(const std::optional<QDate> &date);
    void setDuration(int minutes);
    void setReason(const QString &reason);

    // The active staff, the current member chosen; a choice becomes the
    // current staff member.
    void showStaffPickerPopover(QWidget *sender);
    void showDatePickerPopover(QWidget *sender);

    PersonSmallContactViewController *personSmallContactViewController() const { return m_contactPane; }
    QWidget *headerViewSpace() const { return m_headerViewSpace; }
    QPushButton *staffButton() const { return m_form.staffButton; }
    QPushButton *dateButton() const { return m_form.dateButton; }
    QSpinBox *durationField() const { return m_form.durationField; }
    QLabel *durationText() const { return m_form.durationText; }
    QLineEdit *reasonField() const { return m_form.reasonField; }
    QPlainTextEdit *notesField() const { return m_form.notesField; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void editedRecallChanged();

protected:
    void loadView() override;

private:
    void startStaffQuery(std::optional<qint32> staffID);
    void takeFetchedPerson();
    void takeFetchedStaff();
    void showRecall();
    void retranslate();
    // Grows the editor to its layout's height.
    void fitHeight();

    std::optional<CorvanAppointmentRecall> m_editedRecall;
    std::optional<qint32> m_staffQueryStaffID;
    QDTypedQuery<CorvanStaffResult> m_staffQuery;
    bool m_showing = false;

    PersonSmallContactViewController *m_contactPane = nullptr;
    QWidget *m_headerViewSpace = nullptr;
    AppointmentFormRows m_form;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPointer<DatePopoverController> m_datePopover;
};
