/*
 * Declares the adapter through which the patient search list reads preferences and login state,
 * and sends a selection, an export or an insurance sheet request back to the program.
 */
#pragma once

#include "contacts/PersonSearchHost.h"

#include <QPointer>

class CorvanAppDelegate;
class KRUserDefaultsManager;

// What the patient search list asks of the program, answered by the
// application delegate and the preferences store.
class ShellPersonSearchHost : public PersonSearchHost
{
public:
    ShellPersonSearchHost(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences);

    QVariantMap personSearchTableViewControllerSearchSettings() const override;
    std::optional<qint64> lastCurrentPersonRowID() const override;
    // No value while the login has no queries instance or no practice record.
    std::optional<QString> practiceDatabaseUUID() const override;
    bool isDemo() const override;
    quint64 defaultBirthdayDayRangeIndicator() const override;
    bool enableUSInsurancePreference() const override;
    bool automaticallyFormatPhoneNumbersPreference() const override;
    void updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person) override;
    void exportContactDataForCorvanPersons(const QList<CorvanPerson> &persons) override;
    void runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person) override;

private:
    CorvanAppDelegate &m_delegate;
    // Becomes null when the store is destroyed, which the preference getters test before using it.
    QPointer<KRUserDefaultsManager> m_preferences;
};
