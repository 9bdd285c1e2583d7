/*
 * Answers the patient search list from the preferences store, the login manager and the
 * application delegate, and passes its requests on to the delegate and the insurance panel.
 * Nothing is cached here: an answer is fetched when it is asked for. The store is held weakly, so
 * the preference getters have a fallback for when it is gone, while the delegate is a plain
 * reference and has to outlive this object.
 */
#include "shell/ShellPersonSearchHost.h"

#include "insurance/InsuranceSettingsPanelController.h"
#include "shell/CorvanAppDelegate.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LoginManager.h"

ShellPersonSearchHost::ShellPersonSearchHost(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences)
    : m_delegate(delegate)
    , m_preferences(&preferences)
{ }

QVariantMap ShellPersonSearchHost::personSearchTableViewControllerSearchSettings() const
{
    return m_preferences ? m_preferences->personSearchTableViewControllerSearchSettings() : QVariantMap();
}

std::optional<qint64> ShellPersonSearchHost::lastCurrentPersonRowID() const
{
    return m_preferences ? m_preferences->lastCurrentPersonRowID() : std::nullopt;
}

std::optional<QString> ShellPersonSearchHost::practiceDatabaseUUID() const
{
    // The login manager's record, while its database is the published one:
    // a saved search is applied only where it can run.
    LoginManager *login = m_delegate.loginManager();
    // Without a queries instance no UUID is given, even if the login manager still holds a
    // practice record.
    if (!login || !login->queriesInstance())
        return std::nullopt;
    const std::optional<CorvanPracticeData> practice = login ? login->practiceData() : std::nullopt;
    return practice ? practice->databaseUUID : std::nullopt;
}

bool ShellPersonSearchHost::isDemo() const
{
    return m_delegate.isDemo();
}

quint64 ShellPersonSearchHost::defaultBirthdayDayRangeIndicator() const
{
    // 10 is the answer once the store is gone.
    return m_preferences ? m_preferences->defaultBirthdayDayRangeIndicator() : 10;
}

bool ShellPersonSearchHost::enableUSInsurancePreference() const
{
    return m_preferences && m_preferences->enableUSInsurancePreference();
}

bool ShellPersonSearchHost::automaticallyFormatPhoneNumbersPreference() const
{
    // Formatting stays on without a store, the reverse of the insurance preference above, which
    // then reads as off.
    return !m_preferences || m_preferences->automaticallyFormatPhoneNumbersPreference();
}

void ShellPersonSearchHost::updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person)
{
    m_delegate.updateMainViewPersonSelectionTo(person);
}

void ShellPersonSearchHost::exportContactDataForCorvanPersons(const QList<CorvanPerson> &persons)
{
    m_delegate.exportContactDataForCorvanPersons(persons);
}

void ShellPersonSearchHost::runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person)
{
    InsuranceSettingsPanelController::runInsuranceSettingsSheet(window, person);
}
