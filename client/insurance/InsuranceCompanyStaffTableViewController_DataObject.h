#pragma once

#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyStaff.h"
#include "records/CorvanPerson.h"
#include "results/CorvanInsuranceCompanyStaffTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QString>

#include <optional>

// One doctor's identifiers at one insurance company: the ETIN the doctor
// submits claims under there and, optionally, one secondary identifier of
// a declared type, with the doctor's and the company's names.
class InsuranceCompanyStaffTableViewController_DataObject
    : public KRDataObjectOf<InsuranceCompanyStaffTableViewController_DataObject,
                            CorvanInsuranceCompanyStaffTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanInsuranceCompanyStaffTableViewDataResult &result);

    const CorvanInsuranceCompanyStaffTableViewDataResult *insuranceCompanyStaffTableViewDataResult() const
    {
        return result();
    }
    std::optional<CorvanInsuranceCompanyStaff> insuranceCompanyStaff() const;
    // The staff member's person record.
    std::optional<CorvanPerson> staff() const;
    std::optional<CorvanInsuranceCompany> insuranceCompany() const;

    QString staffNameString() const;
    QString insuranceCompanyNameString() const;
    // The secondary identifier's type in the current language; none
    // without a type.
    std::optional<QString> secondaryReferenceTypeString() const;
    // "ETIN: <etin>" (or "Not Found"), and, when there is a secondary
    // identifier, a second line "<type>: <identifier>".
    QString multilineIDSummaryString() const;

    std::optional<QStringList> csvFriendlyStringData() const override { return std::nullopt; }
    QVariant valueForKey(const QString &key) const override;

private:
    QString text(const char *key) const;
};
