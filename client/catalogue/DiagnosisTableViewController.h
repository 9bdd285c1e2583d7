#pragma once

#include "catalogue/CatalogueListOf.h"
#include "catalogue/DiagnosisTableViewController_DataObject.h"
#include "records/CorvanDiagnosis.h"

#include <optional>

// The list of every diagnosis of the office, following the database: name,
// code and, when asked, the names per language. Its add button runs the new
// diagnosis sheet on the list's window.
class DiagnosisTableViewController : public CatalogueListOf<DiagnosisTableViewController_DataObject>
{
    Q_OBJECT

public:
    explicit DiagnosisTableViewController(QObject *parent = nullptr);
    ~DiagnosisTableViewController() override;

    void refreshInterface() override;
    void loadSortButton() override;
    QList<Predicate> predicateTemplates() const override;

    // The diagnosis of the selected row; none without a selection.
    std::optional<CorvanDiagnosis> selectedDiagnosis() const;

    // Runs the window of the names per language of the row that holds the
    // sender (the selected row for the button below the list) as a sheet on
    // the sender's window, for a user who may edit them.
    void showLocalizationPanel(QWidget *sender) override;

signals:
    void selectedDiagnosisChanged();

protected:
    QList<KRTableColumn> columnsForFlags() const override;
    QStringList multiLineKeys() const override;
    void addButtonPressed(QWidget *sender) override;
    void announceSelection() override { emit selectedDiagnosisChanged(); }
};
