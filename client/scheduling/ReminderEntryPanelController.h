#pragma once

#include "records/CorvanPerson.h"
#include "records/CorvanReminder.h"
#include "records/CorvanStaff.h"
#include "ui/KRWindowController.h"
#include "uicontrols/DatePopoverController.h"

#include <QPointer>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The sheet that makes one new staff reminder: when it falls due, for whom
// (a staff member, by default the logged-in one, or all staff), the chart it
// concerns if any, its text and whether it is personal. A personal reminder
// is for one staff member: the sheet refuses one for all staff. Accept
// stores it and closes only when the insert worked; the reminder list shows
// it through its live query. One shared instance; every showing starts from
// a new record.
class ReminderEntryPanelController : public KRWindowController
{
    Q_OBJECT

public:
    explicit ReminderEntryPanelController(QObject *parent = nullptr);
    ~ReminderEntryPanelController() override;

    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    bool canAccept() const override;

    const std::optional<CorvanReminder> &reminder() const { return m_reminder; }
    void setRemindOn(const std::optional<QDateTime> &remindOn);
    const std::optional<CorvanStaff> &selectedStaff() const { return m_selectedStaff; }
    void setSelectedStaff(const std::optional<CorvanStaff> &staff);
    const std::optional<CorvanPerson> &selectedPerson() const { return m_selectedPerson; }
    void setSelectedPerson(const std::optional<CorvanPerson> &person);
    QString stringValue() const;
    void setStringValue(const QString &text);
    bool isPrivateReminder() const { return m_isPrivateReminder; }
    // Either way, the reminder goes back to the logged-in staff member.
    void setIsPrivateReminder(bool isPrivate);

    QString dateButtonTitle() const;
    QString staffButtonTitle() const;
    QString personButtonTitle() const;
    QString personalReminderCheckboxTitle() const;

    void showDatePickerPopover(QWidget *sender);
    void showStaffPickerPopover(QWidget *sender);
    void showPersonPickerPanel();
    // Stores the reminder: true when it was inserted.
    bool saveToDatabase();

    QPushButton *dateButton() const { return m_dateButton; }
    QPushButton *staffButton() const { return m_staffButton; }
    QPushButton *personButton() const { return m_personButton; }
    QPlainTextEdit *noteField() const { return m_noteField; }
    QCheckBox *personalCheckBox() const { return m_personalCheckBox; }
    DatePopoverController *datePopover() const { return m_datePopover; }

protected:
    void loadWindow() override;

private:
    void showValues();
    std::optional<CorvanStaff> currentUserStaff() const;

    std::optional<CorvanReminder> m_reminder;
    std::optional<CorvanStaff> m_selectedStaff;
    std::optional<CorvanPerson> m_selectedPerson;
    bool m_isPrivateReminder = false;
    bool m_showing = false;

    QLabel *m_remindOnLabel = nullptr;
    QPushButton *m_dateButton = nullptr;
    QLabel *m_staffLabel = nullptr;
    QPushButton *m_staffButton = nullptr;
    QLabel *m_personLabel = nullptr;
    QPushButton *m_personButton = nullptr;
    QLabel *m_noteLabel = nullptr;
    QPlainTextEdit *m_noteField = nullptr;
    QCheckBox *m_personalCheckBox = nullptr;
    QPointer<DatePopoverController> m_datePopover;
};
