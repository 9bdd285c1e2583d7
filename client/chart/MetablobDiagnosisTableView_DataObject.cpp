/*
 * Reads a row's values out of its query result: the link record supplies the row ID, the diagnosis
 * record the name. The lookup by key and the CSV export both take the name from
 * diagnosisNameString.
 */
#include "chart/MetablobDiagnosisTableView_DataObject.h"
#include "chart/OptionalRowValues.h"

#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

using namespace CorvanStringAdditions;

using namespace OptionalRowValues;

std::optional<qint64> MetablobDiagnosisTableView_DataObject::rowIDForResult(
    const CorvanMetablobDiagnosisTableViewDataResult &result)
{
    // The row ID is that of the link, not of the diagnosis, so it names the attachment to this
    // media item.
    return optionalRowID(result.metablobDiagnosis.rowID);
}

std::optional<CorvanMetablobDiagnosis> MetablobDiagnosisTableView_DataObject::metablobDiagnosis() const
{
    return result() ? std::optional<CorvanMetablobDiagnosis>(result()->metablobDiagnosis) : std::nullopt;
}

std::optional<QString> MetablobDiagnosisTableView_DataObject::diagnosisNameString() const
{
    return result() ? result()->diagnosis.name : std::nullopt;
}

QVariant MetablobDiagnosisTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("diagnosisNameString"))
        return optionalText(diagnosisNameString());
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> MetablobDiagnosisTableView_DataObject::csvFriendlyStringData() const
{
    // A missing row ID or name becomes an empty string, which keeps the row at two columns.
    return QStringList {prefixedRowIDString().value_or(QString()), diagnosisNameString().value_or(QString())};
}
