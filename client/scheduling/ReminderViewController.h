#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRViewController.h"
#include "uicontrols/DatePopoverController.h"

#include <QList>
#include <QPointer>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class ReminderAttachmentViewController;
class ReminderTableViewController;
class ReminderThumbnailTableViewController;

// The reminders screen of the main window: the notes, the compact list
// beside them with the selected reminder's attachments below it, and above them the type buttons, the end
// date (a day stepper, a popover and fixed ranges, used once "every reminder" is turned off), the background
// menu kept per user, and the buttons that add and delete reminders. Only superusers see the control that
// shows other staff members' personal reminders, and only while there are some.
class ReminderViewController : public KRViewController
{
    Q_OBJECT

public:
    // The background choices, in the order of the menu; the tag is the index.
    static constexpr int BackgroundCount = 7;

    explicit ReminderViewController(QObject *parent = nullptr);
    ~ReminderViewController() override;

    void refreshInterface() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    ReminderTableViewController *reminderTableViewController() const { return m_list; }
    ReminderThumbnailTableViewController *reminderThumbnailTableViewController() const
    {
        return m_thumbnails;
    }
    ReminderAttachmentViewController *reminderAttachmentViewController() const { return m_attachments; }

    void reminderTypeSelectionDidChange(int tag);
    void backgroundSelectionDidChange(int tag);
    // A background preference that arrives after the screen was built is
    // applied once; after that only the user's own choices count.
    void setSelectedReminderBackgroundType(qint64 type);
    int selectedBackgroundTag() const;
    void showEndDatePickerPopover(QWidget *sender);
    int dayStepperValue() const { return m_dayStepperValue; }
    void setDayStepperValue(int value);
    QString endDateString() const;

    QList<QAbstractButton *> reminderTypeButtons() const { return m_typeButtons; }
    QMenu *backgroundPickerMenu() const { return m_backgroundMenu; }
    QMenu *rangeMenu() const { return m_rangeMenu; }
    QCheckBox *showOtherPrivateRemindersCheckBox() const { return m_showPrivateBox; }
    QCheckBox *ignoreDateRangeCheckBox() const { return m_allDatesBox; }
    QSpinBox *dayStepper() const { return m_dayStepper; }
    QToolButton *endDateButton() const { return m_endDateButton; }
    QToolButton *newReminderButton() const { return m_newButton; }
    QToolButton *deleteReminderButton() const { return m_deleteButton; }
    DatePopoverController *endDatePopover() const { return m_endDatePopover; }

signals:
    // Open the patient's chart in the main window.
    void goToPatientChartRequested(const CorvanPerson &person);

protected:
    void loadView() override;

private:
    void showEndDate();
    void showPrivacyControl();

    ReminderTableViewController *m_list = nullptr;
    ReminderThumbnailTableViewController *m_thumbnails = nullptr;
    ReminderAttachmentViewController *m_attachments = nullptr;
    QList<QAbstractButton *> m_typeButtons;
    QMenu *m_backgroundMenu = nullptr;
    QPushButton *m_backgroundButton = nullptr;
    QMenu *m_rangeMenu = nullptr;
    QPushButton *m_rangeButton = nullptr;
    QCheckBox *m_showPrivateBox = nullptr;
    QCheckBox *m_allDatesBox = nullptr;
    QSpinBox *m_dayStepper = nullptr;
    QToolButton *m_endDateButton = nullptr;
    QToolButton *m_newButton = nullptr;
    QToolButton *m_deleteButton = nullptr;
    QPointer<DatePopoverController> m_endDatePopover;
    int m_dayStepperValue = 100;
    bool m_didLoadSelectedReminderBackgroundType = false;
};
