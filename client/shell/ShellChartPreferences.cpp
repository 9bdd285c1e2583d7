#include "shell/ShellChartPreferences.h"

#include "shell/KRUserDefaultsManager.h"

ShellChartPreferences::ShellChartPreferences(KRUserDefaultsManager &preferences, QObject *parent)
    : m_preferences(&preferences)
{
    setParent(parent);
    m_hideHeaders = preferences.hidePatientHistoryHeadersPreference();
    m_ascending = preferences.patientEventTableSortDirectionAscendingPreference();
    for (const Checklist list : {Checklist::Diagnosis, Checklist::Product})
        m_checklistOrders[int(list)] = storedOrder(list);
    connect(&preferences, &KRUserDefaultsManager::integerDefaultsChanged, this,
            &ShellChartPreferences::announceChanges);
    connect(&preferences, &KRUserDefaultsManager::userPreferencesChanged, this,
            &ShellChartPreferences::announceChanges);
    connect(&preferences, &KRUserDefaultsManager::stringDefaultsChanged, this,
            &ShellChartPreferences::announceChanges);
}

void ShellChartPreferences::announceChanges()
{
    if (!m_preferences)
        return;
    // The store announces every delivery of its rows; the history hears
    // only a value that changed.
    if (const bool hide = m_preferences->hidePatientHistoryHeadersPreference(); hide != m_hideHeaders) {
        m_hideHeaders = hide;
        emit hidePatientHistoryHeadersPreferenceChanged(hide);
    }
    if (const bool ascending = m_preferences->patientEventTableSortDirectionAscendingPreference();
        ascending != m_ascending) {
        m_ascending = ascending;
        emit patientEventTableSortDirectionAscendingPreferenceChanged(ascending);
    }
    for (const Checklist list : {Checklist::Diagnosis, Checklist::Product}) {
        if (const ChecklistOrder order = storedOrder(list); !(order == m_checklistOrders[int(list)])) {
            m_checklistOrders[int(list)] = order;
            emit checklistSortPreferencesChanged(list);
        }
    }
}

ShellChartPreferences::ChecklistOrder ShellChartPreferences::storedOrder(Checklist list) const
{
    if (!m_preferences)
        return {};
    return list == Checklist::Diagnosis
               ? ChecklistOrder {m_preferences->diagnosisHistorySortKeyPreference(),
                                 m_preferences->diagnosisHistorySortAscendingPreference()}
               : ChecklistOrder {m_preferences->productHistorySortKeyPreference(),
                                 m_preferences->productHistorySortAscendingPreference()};
}

std::optional<QString> ShellChartPreferences::checklistSortKeyPreference(Checklist list) const
{
    return storedOrder(list).key;
}

void ShellChartPreferences::setChecklistSortKeyPreference(Checklist list, const QString &key)
{
    if (!m_preferences)
        return;
    if (list == Checklist::Diagnosis)
        m_preferences->setDiagnosisHistorySortKeyPreference(key);
    else
        m_preferences->setProductHistorySortKeyPreference(key);
    announceChanges();
}

bool ShellChartPreferences::checklistSortAscendingPreference(Checklist list) const
{
    return storedOrder(list).ascending;
}

void ShellChartPreferences::setChecklistSortAscendingPreference(Checklist list, bool ascending)
{
    if (!m_preferences)
        return;
    if (list == Checklist::Diagnosis)
        m_preferences->setDiagnosisHistorySortAscendingPreference(ascending);
    else
        m_preferences->setProductHistorySortAscendingPreference(ascending);
    announceChanges();
}

bool ShellChartPreferences::transcriptionAutosaveAlertSuppressPreference() const
{
    return m_preferences ? m_preferences->transcriptionAutosaveAlertSuppressPreference() : false;
}

void ShellChartPreferences::setTranscriptionAutosaveAlertSuppressPreference(bool value)
{
    if (m_preferences)
        m_preferences->setTranscriptionAutosaveAlertSuppressPreference(value);
}

bool ShellChartPreferences::hidePatientHistoryHeadersPreference() const
{
    return m_preferences ? m_preferences->hidePatientHistoryHeadersPreference() : false;
}

void ShellChartPreferences::setHidePatientHistoryHeadersPreference(bool value)
{
    if (m_preferences)
        m_preferences->setHidePatientHistoryHeadersPreference(value);
    announceChanges();
}

bool ShellChartPreferences::fixedPatientHistoryPDFHeightPreference() const
{
    return m_preferences ? m_preferences->fixedPatientHistoryPDFHeightPreference() : false;
}

void ShellChartPreferences::setFixedPatientHistoryPDFHeightPreference(bool value)
{
    if (m_preferences)
        m_preferences->setFixedPatientHistoryPDFHeightPreference(value);
}

bool ShellChartPreferences::patientEventTableSortDirectionAscendingPreference() const
{
    return m_preferences ? m_preferences->patientEventTableSortDirectionAscendingPreference() : true;
}

void ShellChartPreferences::setPatientEventTableSortDirectionAscendingPreference(bool value)
{
    if (m_preferences)
        m_preferences->setPatientEventTableSortDirectionAscendingPreference(value);
    announceChanges();
}
