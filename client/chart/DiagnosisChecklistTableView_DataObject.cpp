#include "chart/DiagnosisChecklistTableView_DataObject.h"
#include "chart/OptionalRowValues.h"

#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

using namespace CorvanStringAdditions;

using namespace OptionalRowValues;

std::optional<qint64>
DiagnosisChecklistTableView_DataObject::rowIDForResult(const CorvanAllMetablobDiagnosisCountResult &result)
{
    return optionalRowID(result.diagnosis.rowID);
}

std::optional<CorvanDiagnosis> DiagnosisChecklistTableView_DataObject::diagnosis() const
{
    return result() ? std::optional<CorvanDiagnosis>(result()->diagnosis) : std::nullopt;
}

std::optional<QString> DiagnosisChecklistTableView_DataObject::diagnosisNameString() const
{
    return result() ? result()->diagnosis.name : std::nullopt;
}

std::optional<QString> DiagnosisChecklistTableView_DataObject::unaccentedDiagnosisNameString() const
{
    return corvanUnaccentedStringFromString(diagnosisNameString());
}

std::optional<qint64> DiagnosisChecklistTableView_DataObject::count() const
{
    return result() ? result()->count : std::nullopt;
}

QVariant DiagnosisChecklistTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("diagnosisNameString"))
        return optionalText(diagnosisNameString());
    if (key == QLatin1String("unaccentedDiagnosisNameString"))
        return optionalText(unaccentedDiagnosisNameString());
    if (key == QLatin1String("count"))
        return optionalNumber(count());
    if (key == QLatin1String("checkboxSelected"))
        return checkboxSelected();
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> DiagnosisChecklistTableView_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), diagnosisNameString().value_or(QString()),
                        count() ? QString::number(*count()) : QString()};
}
