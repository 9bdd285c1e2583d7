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
    void setFixedPatientHistoryPDFHeightPreference(bool value) override { m_fixedHeight = value; }
    bool patientEventTableSortDirectionAscendingPreference() const override { return m_ascending; }
    void setPatientEventTableSortDirectionAscendingPreference(bool value) override;
    bool transcriptionAutosaveAlertSuppressPreference() const override { return m_suppressAutosaveAlert; }
    void setTranscriptionAutosaveAlertSuppressPreference(bool value) override
    {
        m_suppressAutosaveAlert = value;
    }

private:
    bool m_hideHeaders = false;
    bool m_fixedHeight = false;
    bool m_ascending = true;
    bool m_suppressAutosaveAlert = false;
};
