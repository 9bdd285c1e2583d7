#pragma once

#include "scheduling/SchedulingPreferences.h"

#include <QPointer>

class KRUserDefaultsManager;

// The scheduling screens' preferences kept in the preferences store; each
// delivery of the store's rows (also another workstation's change) is
// passed on.
class ShellSchedulingPreferences : public SchedulingPreferences
{
    Q_OBJECT

public:
    explicit ShellSchedulingPreferences(KRUserDefaultsManager &preferences, QObject *parent = nullptr);

    int scheduleTimeInterval() const override;
    void setScheduleTimeInterval(int minutes) override;
    bool usesCustomScheduleColumnOrder() const override;
    bool setUsesCustomScheduleColumnOrder(bool uses) override;
    quint64 calendarModePreference() const override;
    void setCalendarModePreference(quint64 mode) override;
    quint64 calendarAuxiliaryModePreference() const override;
    void setCalendarAuxiliaryModePreference(quint64 mode) override;
    qint64 selectedReminderBackgroundType() const override;
    void setSelectedReminderBackgroundType(qint64 type) override;
    std::optional<CorvanStaff> currentUserStaff() const override;

private:
    QPointer<KRUserDefaultsManager> m_preferences;
};
