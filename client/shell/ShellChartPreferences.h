#pragma once

#include "chart/ChartPreferences.h"

#include <QPointer>

class KRUserDefaultsManager;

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
    bool transcriptionAutosaveAlertSuppressPreference() const override;
    void setTranscriptionAutosaveAlertSuppressPreference(bool value) override;

private:
    void announceChanges();

    QPointer<KRUserDefaultsManager> m_preferences;
    bool m_hideHeaders = false;
    bool m_ascending = true;
};
