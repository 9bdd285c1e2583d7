#pragma once

#include "ui/KRWindowController.h"

class QLabel;
class QRadioButton;

// The sheet the periodic reminders check shows when reminders are due: it
// asks when to check again (in an hour, or tomorrow at 08:00); accepted, the
// program shows the reminders. One shared instance; every showing starts at
// "in an hour".
class RemindersNotificationPanelController : public KRWindowController
{
    Q_OBJECT

public:
    // The choices' tags.
    enum TimeTag { TomorrowMorningTag = 0, InOneHourTag = 1 };

    explicit RemindersNotificationPanelController(QObject *parent = nullptr);
    ~RemindersNotificationPanelController() override;

    int selectedTimeTag() const { return m_selectedTimeTag; }
    void setSelectedTimeTag(int tag);
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    QRadioButton *inOneHourButton() const { return m_inOneHourButton; }
    QRadioButton *tomorrowMorningButton() const { return m_tomorrowMorningButton; }

protected:
    void loadWindow() override;

private:
    int m_selectedTimeTag = InOneHourTag;
    QLabel *m_titleLabel = nullptr;
    QRadioButton *m_inOneHourButton = nullptr;
    QRadioButton *m_tomorrowMorningButton = nullptr;
};
