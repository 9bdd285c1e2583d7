#pragma once

#include "chart/ChartPreferences.h"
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
    std::optional<QString> practiceDatabaseUUID() const override;
    bool isDemo() const override;
    quint64 defaultBirthdayDayRangeIndicator() const override;
    bool enableUSInsurancePreference() const override;
    void updateMainViewPersonSelectionTo(const std::optional<CorvanPerson> &person) override;
    void exportContactDataForCorvanPersons(const QList<CorvanPerson> &persons) override;
    void runInsuranceSettingsSheet(QWidget *window, const CorvanPerson &person) override;

private:
    CorvanAppDelegate &m_delegate;
    QPointer<KRUserDefaultsManager> m_preferences;
};

// The history's preferences kept in the preferences store: the office's two
// page switches and the user's sort direction. Each change the store
// delivers (also from another workstation) is announced once.
class ShellChartPreferences : public ChartPreferences
{
    Q_OBJECT

public:
    explicit ShellChartPreferences(KRUserDefaultsManager &preferences, QObject *parent = nullptr);

    bool hidePatientHistoryHeadersPreference() const override;
    void setHidePatientHistoryHeadersPreference(bool value) override;
    bool fixedPatientHistoryPDFHeightPreference() const override;
    void setFixedPatientHistoryPDFHeightPreference(bool value) override;
    bool patientEventTableSortDirectionAscendingPreference() const override;
    void setPatientEventTableSortDirectionAscendingPreference(bool value) override;

private:
    void announceChanges();

    QPointer<KRUserDefaultsManager> m_preferences;
    bool m_hideHeaders = false;
    bool m_ascending = true;
};

// The services the shell lends the screens below it: the search list's
// host, the history's preferences, the office's switch for translating
// grouping names and the merge of person printouts. Installed once by the
// application delegate, taken back when it goes.
namespace ScreenServices {
void install(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences);
void uninstall();
} // namespace ScreenServices
