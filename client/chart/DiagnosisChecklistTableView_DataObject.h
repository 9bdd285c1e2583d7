#pragma once

#include "chart/ChecklistRowOf.h"
#include "records/CorvanDiagnosis.h"
#include "results/CorvanAllMetablobDiagnosisCountResult.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// A row of the diagnosis check list.
class DiagnosisChecklistTableView_DataObject
    : public ChecklistRowOf<DiagnosisChecklistTableView_DataObject, CorvanAllMetablobDiagnosisCountResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanAllMetablobDiagnosisCountResult &result);
    const CorvanAllMetablobDiagnosisCountResult *allMetablobDiagnosisCountResult() const { return result(); }
    std::optional<CorvanDiagnosis> diagnosis() const;
    std::optional<QString> diagnosisNameString() const;
    std::optional<QString> unaccentedDiagnosisNameString() const;
    std::optional<qint64> count() const;
    // diagnosisNameString, unaccentedDiagnosisNameString, count,
    // checkboxSelected.
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;
};
