/*
 * Setters that store a changed preference and then signal it. An unchanged value returns early, so
 * listeners are not woken for nothing, and storing first means a listener that reads back sees the
 * new value.
 */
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

void InMemoryChartPreferences::setChecklistSortKeyPreference(Checklist list, const QString &key)
{
    // The stored key is optional: while unset it differs from any string, so even an empty key is
    // stored and signalled the first time.
    if (m_checklistOrders[index(list)].key == key)
        return;
    m_checklistOrders[index(list)].key = key;
    emit checklistSortPreferencesChanged(list);
}

void InMemoryChartPreferences::setChecklistSortAscendingPreference(Checklist list, bool ascending)
{
    if (m_checklistOrders[index(list)].ascending == ascending)
        return;
    m_checklistOrders[index(list)].ascending = ascending;
    emit checklistSortPreferencesChanged(list);
}
