#include "chart/ChartPreferences.h"

namespace {

ChartPreferences *installedPreferences = nullptr;

} // namespace

ChartPreferences::~ChartPreferences()
{
    if (installedPreferences == this)
        installedPreferences = nullptr;
}

ChartPreferences &ChartPreferences::shared()
{
    if (installedPreferences)
        return *installedPreferences;
    static InMemoryChartPreferences inMemory;
    return inMemory;
}

void ChartPreferences::setShared(ChartPreferences *preferences)
{
    installedPreferences = preferences;
}

void InMemoryChartPreferences::setHidePatientHistoryHeadersPreference(bool value)
{
    if (m_hideHeaders == value)
        return;
    m_hideHeaders = value;
    emit hidePatientHistoryHeadersPreferenceChanged(value);
}

void InMemoryChartPreferences::setPatientEventTableSortDirectionAscendingPreference(bool value)
{
    if (m_ascending == value)
        return;
    m_ascending = value;
    emit patientEventTableSortDirectionAscendingPreferenceChanged(value);
}
