#pragma once

#include "ui/SharedHost.h"

#include <QObject>
#include <QString>

#include <optional>

class InMemoryChartPreferences;

// The preferences the patient history reads and writes: the office-wide
// switches of the history's page headers and fixed page height, and the
// user's sort direction, and the office-wide order of the diagnosis and
// product check-lists. They belong to the preferences store of the shell,
// above this folder; the program installs an object that reaches it. Until
// it does (and in tests) an object of this folder keeps them in memory with
// their defaults. Main thread.
class ChartPreferences : public QObject, public SharedHost<ChartPreferences, InMemoryChartPreferences>
{
    Q_OBJECT

public:
    ~ChartPreferences() override;

    // "KEY_HIDE_PATIENT_HISTORY_HEADERS_PREFERENCE": false when missing. The
    // installed object sends hidePatientHistoryHeadersPreferenceChanged also
    // when another workstation changes it.
    virtual bool hidePatientHistoryHeadersPreference() const = 0;
    virtual void setHidePatientHistoryHeadersPreference(bool value) = 0;
    // "KEY_FIXED_PATIENT_HISTORY_PDF_HEIGHT_PREFERENCE": false when missing.
    virtual bool fixedPatientHistoryPDFHeightPreference() const = 0;
    virtual void setFixedPatientHistoryPDFHeightPreference(bool value) = 0;
    // "patientEventTableSortDirectionAscending": true when missing.
    virtual bool patientEventTableSortDirectionAscendingPreference() const = 0;
    virtual void setPatientEventTableSortDirectionAscendingPreference(bool value) = 0;
    // The user's "TranscriptionAutosaveAlertSuppress": false when missing.
    virtual bool transcriptionAutosaveAlertSuppressPreference() const = 0;
    virtual void setTranscriptionAutosaveAlertSuppressPreference(bool value) = 0;

    // The office-wide order of a check-list, so that every workstation sorts
    // it alike: the key of its sort choice ("DiagnosisHistorySortKeyPreference",
    // "ProductHistorySortKeyPreference"; none when missing) and its direction
    // ("DiagnosisHistorySortAscendingPreference",
    // "ProductHistorySortAscendingPreference"; true when missing). The
    // installed object sends checklistSortPreferencesChanged also when
    // another workstation changes them.
    enum class Checklist { Diagnosis, Product };
    virtual std::optional<QString> checklistSortKeyPreference(Checklist list) const = 0;
    virtual void setChecklistSortKeyPreference(Checklist list, const QString &key) = 0;
    virtual bool checklistSortAscendingPreference(Checklist list) const = 0;
    virtual void setChecklistSortAscendingPreference(Checklist list, bool ascending) = 0;

signals:
    void hidePatientHistoryHeadersPreferenceChanged(bool value);
    void patientEventTableSortDirectionAscendingPreferenceChanged(bool value);
    void checklistSortPreferencesChanged(ChartPreferences::Checklist list);
};

// The fallback that shared() makes, complete wherever the host is.
#include "chart/InMemoryChartPreferences.h"
