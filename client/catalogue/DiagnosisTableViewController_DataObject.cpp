/*
 * Adapts one summarized diagnosis result to a list row, giving its row ID, its diagnosis and its
 * values by key.
 */
#include "catalogue/DiagnosisTableViewController_DataObject.h"

std::optional<qint64>
DiagnosisTableViewController_DataObject::rowIDForResult(const CorvanSummarizedDiagnosisDataResult &result)
{
    return result.diagnosis.rowID ? std::optional<qint64>(*result.diagnosis.rowID) : std::nullopt;
}

std::optional<CorvanDiagnosis> DiagnosisTableViewController_DataObject::corvanDiagnosis() const
{
    return result() ? std::optional<CorvanDiagnosis>(result()->diagnosis) : std::nullopt;
}

QVariant DiagnosisTableViewController_DataObject::valueForKey(const QString &key) const
{
    // Built once and shared by all rows, as the keys depend on the kind and not on the row.
    static const KindKeys keys(QStringLiteral("Diagnosis"));
    return namedRowValueForKey(key, keys);
}
