/*
 * Holds chart preferences in plain members, so they last only as long as the object. Getters read
 * the members directly; setters whose change is announced are defined in the source file, while
 * the two inline ones store silently. Sort key and direction are kept separately for each
 * checklist.
 */
#pragma once

#include "chart/ChartPreferences.h"

// The preferences kept in memory, starting from their defaults.
class InMemoryChartPreferences : public ChartPreferences
{
    Q_OBJECT

public:
    bool hidePatientHistoryHeadersPreference() const override { return m_hideHeaders; }
    void setHidePatientHistoryHeadersPreference(bool value) override;
    bool fixedPatientHistoryPDFHeightPreference() const override { return m_fixedHeight; }
    // No signal is sent here, so a reader has to ask again to notice a change.
    void setFixedPatientHistoryPDFHeightPreference(bool value) override { m_fixedHeight = value; }
    bool patientEventTableSortDirectionAscendingPreference() const override { return m_ascending; }
    void setPatientEventTableSortDirectionAscendingPreference(bool value) override;
    bool transcriptionAutosaveAlertSuppressPreference() const override { return m_suppressAutosaveAlert; }
    void setTranscriptionAutosaveAlertSuppressPreference(bool value) override
    {
        m_suppressAutosaveAlert = value;
    }
    std::optional<QString> checklistSortKeyPreference(Checklist list) const override
    {
        return m_checklistOrders[index(list)].key;
    }
    void setChecklistSortKeyPreference(Checklist list, const QString &key) override;
    bool checklistSortAscendingPreference(Checklist list) const override
    {
        return m_checklistOrders[index(list)].ascending;
    }
    void setChecklistSortAscendingPreference(Checklist list, bool ascending) override;

private:
    struct ChecklistOrder
    {
        // Unset until a key is chosen, which lets a caller tell "no preference" from a chosen key.
        std::optional<QString> key;
        bool ascending = true;
    };
    // Diagnosis uses slot 0 and any other value slot 1, so a further checklist would share slot 1
    // until this and the array size are extended.
    static int index(Checklist list) { return list == Checklist::Diagnosis ? 0 : 1; }

    bool m_hideHeaders = false;
    bool m_fixedHeight = false;
    bool m_ascending = true;
    bool m_suppressAutosaveAlert = false;
    ChecklistOrder m_checklistOrders[2];
};
