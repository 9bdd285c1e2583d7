#pragma once

#include "catalogue/CatalogueNamedRowOf.h"
#include "results/CorvanSummarizedDiagnosisDataResult.h"

#include <QString>
#include <QVariant>

#include <optional>

// One row of the diagnosis list: a diagnosis with its names in every
// language, as the list's summary query gives it.
class DiagnosisTableViewController_DataObject
    : public CatalogueNamedRowOf<DiagnosisTableViewController_DataObject, CorvanSummarizedDiagnosisDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanSummarizedDiagnosisDataResult &result);
    static const CorvanDiagnosis &record(const CorvanSummarizedDiagnosisDataResult &result)
    {
        return result.diagnosis;
    }
    static std::optional<QString> localizedString(const CorvanSummarizedDiagnosisDataResult &result)
    {
        return result.localizedDiagnosisString;
    }
    static bool mayEdit(const CatalogueHost::Rights &rights) { return rights.editOfficeDiagnosis; }
    using CatalogueNamedRowOf::localizedString;

    const CorvanSummarizedDiagnosisDataResult *summarizedDiagnosisDataResult() const { return result(); }
    // The diagnosis; none without a result.
    std::optional<CorvanDiagnosis> corvanDiagnosis() const;
    std::optional<QString> localizedDiagnosisString() const { return localizedString(); }

    QVariant valueForKey(const QString &key) const override;
};
