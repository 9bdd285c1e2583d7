#include "insurance/InsuranceCompanyStaffTableViewController_DataObject.h"

#include "insurance/InsuranceListTexts.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"
#include "vocabulary/CorvanStrings.h"

std::optional<qint64> InsuranceCompanyStaffTableViewController_DataObject::rowIDForResult(
    const CorvanInsuranceCompanyStaffTableViewDataResult &result)
{
    return result.insuranceCompanyStaff.rowID;
}

std::optional<CorvanInsuranceCompanyStaff>
InsuranceCompanyStaffTableViewController_DataObject::insuranceCompanyStaff() const
{
    return result() ? std::optional(result()->insuranceCompanyStaff) : std::nullopt;
}

std::optional<CorvanPerson> InsuranceCompanyStaffTableViewController_DataObject::staff() const
{
    return result() ? std::optional(result()->person) : std::nullopt;
}

std::optional<CorvanInsuranceCompany>
InsuranceCompanyStaffTableViewController_DataObject::insuranceCompany() const
{
    return result() ? std::optional(result()->insuranceCompany) : std::nullopt;
}

QString InsuranceCompanyStaffTableViewController_DataObject::staffNameString() const
{
    return result() ? KRDataToString::fullNameStringOrCompanyNameForCorvanContact(result()->person)
                    : QString();
}

QString InsuranceCompanyStaffTableViewController_DataObject::insuranceCompanyNameString() const
{
    return result() ? KRDataToString::companyNameOrFullNameStringForCorvanContact(result()->insuranceCompany)
                    : QString();
}

std::optional<QString>
InsuranceCompanyStaffTableViewController_DataObject::secondaryReferenceTypeString() const
{
    if (!result() || !result()->insuranceCompanyStaff.referenceIdentifierType)
        return std::nullopt;
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        strings = LocalizedStrings::sharedInstance();
    return strings->stringForCorvanStringKey(CorvanStrings_HIPAAReferenceIDType,
                                             *result()->insuranceCompanyStaff.referenceIdentifierType,
                                             strings->currentLanguageCode());
}

QString InsuranceCompanyStaffTableViewController_DataObject::multilineIDSummaryString() const
{
    if (!result())
        return QString();
    const CorvanInsuranceCompanyStaff &ids = result()->insuranceCompanyStaff;
    QString summary = QStringLiteral("%1: %2").arg(text("etinTitle"), ids.etin.value_or(text("notFound")));
    if (ids.referenceIdentifier)
        summary += QStringLiteral("\n%1: %2")
                       .arg(secondaryReferenceTypeString().value_or(text("secondaryIdentifierTitle")),
                            *ids.referenceIdentifier);
    return summary;
}

QString InsuranceCompanyStaffTableViewController_DataObject::text(const char *key) const
{
    return InsuranceListTexts::text(sharedLocalizedStrings(), key);
}

QVariant InsuranceCompanyStaffTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("staffNameString"))
        return staffNameString();
    if (key == QLatin1String("insuranceCompanyNameString"))
        return insuranceCompanyNameString();
    if (key == QLatin1String("multilineIDSummaryString"))
        return multilineIDSummaryString();
    if (key == QLatin1String("secondaryReferenceTypeString")) {
        const std::optional<QString> type = secondaryReferenceTypeString();
        return type ? QVariant(*type) : QVariant();
    }
    return KRDataObject::valueForKey(key);
}
