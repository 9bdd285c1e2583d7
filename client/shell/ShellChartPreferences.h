#pragma once

#include "chart/ChartPreferences.h"

#include <QPointer>
#include <QString>

#include <optional>

class KRUserDefaultsManager;

// The history's preferences kept in the preferences store: the office's two
// page switches, the user's sort direction and the office's order of the
// two check-lists. Each change the store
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
    std::optional<QString> checklistSortKeyPreference(Checklist list) const override;
    void setChecklistSortKeyPreference(Checklist list, const QString &key) override;
    bool checklistSortAscendingPreference(Checklist list) const override;
    void setChecklistSortAscendingPreference(Checklist list, bool ascending) override;

private:
    struct ChecklistOrder
    {
        std::optional<QString> key;
        bool ascending = true;
        friend bool operator==(const ChecklistOrder &, const ChecklistOrder &) = default;
    };
    void announceChanges();
    ChecklistOrder storedOrder(Checklist list) const;

    QPointer<KRUserDefaultsManager> m_preferences;
    bool m_hideHeaders = false;
    bool m_ascending = true;
    ChecklistOrder m_checklistOrders[2];
};
