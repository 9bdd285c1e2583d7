#pragma once

#include "chart/ChecklistOf.h"
#include "chart/DiagnosisChecklistTableView_DataObject.h"
#include "records/CorvanDiagnosis.h"

#include <QList>

#include <memory>

class DiagnosisChecklistTableViewController
    : public ChecklistOf<DiagnosisChecklistTableView_DataObject, CorvanDiagnosis>
{
    Q_OBJECT

public:
    explicit DiagnosisChecklistTableViewController(QObject *parent = nullptr);
    ~DiagnosisChecklistTableViewController() override;

    QList<CorvanDiagnosis> selectedCorvanDiagnosisArray() const { return selectedRecords(); }
    void setSelectedCorvanDiagnosisArray(const QList<CorvanDiagnosis> &diagnoses)
    {
        setSelectedRecords(diagnoses);
    }

signals:
    void selectedCorvanDiagnosisArrayChanged();

protected:
    void announceCheckedArray() override { emit selectedCorvanDiagnosisArrayChanged(); }
    std::shared_ptr<QDQuery> countQuery() override;
};
