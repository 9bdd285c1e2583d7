#pragma once

#include "catalogue/LocalizedDiagnosisNameTableViewController_DataObject.h"
#include "chart/LocalizedNameListOf.h"

// The names of one diagnosis in further languages.
class LocalizedDiagnosisNameTableViewController
    : public LocalizedNameListOf<LocalizedDiagnosisNameKind,
                                 LocalizedDiagnosisNameTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit LocalizedDiagnosisNameTableViewController(QObject *parent = nullptr);
    ~LocalizedDiagnosisNameTableViewController() override;

    const std::optional<CorvanDiagnosis> &currentDiagnosis() const { return currentOwner(); }
    void setCurrentDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis) { setCurrentOwner(diagnosis); }
    QString diagnosisButtonTitle() const { return ownerButtonTitle(); }
    void showDiagnosisPickerPopover(QWidget *sender) { showOwnerPickerPopover(sender); }
    std::optional<CorvanLocalizedDiagnosisName> selectedLocalizedDiagnosisName() const
    {
        return selectedLocalizedNameRecord();
    }
    void showLocalizedDiagnosisNameEditorPopover(QWidget *sender) { showLocalizedNameEditorPopover(sender); }

signals:
    void currentDiagnosisChanged();

protected:
    void announceCurrentOwner() override { emit currentDiagnosisChanged(); }
};
