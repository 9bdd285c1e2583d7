#include "chart/InMemoryChartPreferences.h"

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
