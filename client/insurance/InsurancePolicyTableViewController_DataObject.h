#pragma once

#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsurancePolicy.h"
#include "records/CorvanPerson.h"
#include "results/CorvanInsurancePolicyTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// One policy of a guarantor's list, with the names of its insurance company
// and of its holder.
class InsurancePolicyTableViewController_DataObject
    : public KRDataObjectOf<InsurancePolicyTableViewController_DataObject,
                            CorvanInsurancePolicyTableViewDataResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanInsurancePolicyTableViewDataResult &result);

    std::optional<CorvanInsurancePolicy> insurancePolicy() const;
    std::optional<CorvanPerson> guarantor() const;
    std::optional<CorvanInsuranceCompany> insuranceCompany() const;

    // The policy's name; "Policy: name not set" for one without a name; a
    // null string without a policy.
    QString absolutePolicyNameString() const;
    QString guarantorNameString() const;
    // A null string without a company.
    QString insuranceCompanyNameString() const;
    // The expiry date with its time of day (a date stands for noon); a null
    // string without one.
    QString expiryDateString() const;
    // The expiry date (noon of that day) lies before now.
    bool isExpired(const QDateTime &now = QDateTime::currentDateTime()) const;
    // Number, guarantor number (when set), company, expiry, employer (when
    // set), one a line.
    QString multilinePolicySummaryString() const;

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    QString text(const char *key) const;
};
