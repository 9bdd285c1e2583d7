/*
 * Turns one query result into the texts that the policy list shows, searches and exports. The
 * small getters take the policy, person and company out of the result, and the text methods build
 * on them instead of reading the result themselves. A null string means that there is no value,
 * and valueForKey passes this on as an invalid QVariant. Texts are put together on each call and
 * nothing is cached, so labels are looked up anew each time.
 */
#include "insurance/InsurancePolicyTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "insurance/InsuranceListTexts.h"
#include "insurance/InsurancePolicyTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ConnectionAware.h"
#include "ui/KRWindowController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"
#include <QHeaderView>
#include <QLayout>
#include <QToolButton>

// The row.

std::optional<qint64> InsurancePolicyTableViewController_DataObject::rowIDForResult(
    const CorvanInsurancePolicyTableViewDataResult &result)
{
    // The policy record's own row ID wins; the separate ID of the result is used only when the
    // record has none. With neither, the row has no ID.
    if (result.insurancePolicy.rowID)
        return *result.insurancePolicy.rowID;
    if (result.insurancePolicyID)
        return *result.insurancePolicyID;
    return std::nullopt;
}

std::optional<CorvanInsurancePolicy> InsurancePolicyTableViewController_DataObject::insurancePolicy() const
{
    // Unlike the person and the company below, the policy is returned even when its record has no
    // row ID.
    return result() ? std::optional(result()->insurancePolicy) : std::nullopt;
}

std::optional<CorvanPerson> InsurancePolicyTableViewController_DataObject::guarantor() const
{
    // A person record without a row ID counts as no guarantor, so callers get nullopt rather than
    // a blank person.
    if (!result() || !result()->person.rowID)
        return std::nullopt;
    return result()->person;
}

std::optional<CorvanInsuranceCompany> InsurancePolicyTableViewController_DataObject::insuranceCompany() const
{
    // The same rule as for the guarantor; the summary depends on it to say that no company was
    // found.
    if (!result() || !result()->insuranceCompany.rowID)
        return std::nullopt;
    return result()->insuranceCompany;
}

QString InsurancePolicyTableViewController_DataObject::text(const char *key) const
{
    return InsuranceListTexts::text(sharedLocalizedStrings(), key);
}

QString InsurancePolicyTableViewController_DataObject::absolutePolicyNameString() const
{
    const std::optional<CorvanInsurancePolicy> policy = insurancePolicy();
    if (!policy)
        return QString();
    // Only a missing name gets the replacement text; a name that is set but empty is returned as
    // it is.
    if (policy->policyName)
        return *policy->policyName;
    return text("policyLabel") + QStringLiteral(": ") + text("nameNotSet");
}

QString InsurancePolicyTableViewController_DataObject::guarantorNameString() const
{
    const std::optional<CorvanPerson> person = guarantor();
    return person ? KRDataToString::fullNameStringOrCompanyNameForCorvanContact(*person) : QString();
}

QString InsurancePolicyTableViewController_DataObject::insuranceCompanyNameString() const
{
    const std::optional<CorvanInsuranceCompany> company = insuranceCompany();
    return company ? KRDataToString::companyNameOrFullNameStringForCorvanContact(*company) : QString();
}

QString InsurancePolicyTableViewController_DataObject::expiryDateString() const
{
    const std::optional<CorvanInsurancePolicy> policy = insurancePolicy();
    if (!policy || !policy->expiryDate)
        return QString();
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Uses the same noon as isExpired, so the moment shown is the one the expiry test compares
    // with.
    return KRDataToString::mediumStyleDateAndTimeStringForDate(QDateTime(*policy->expiryDate, QTime(12, 0)),
                                                               strings->currentLanguageCode());
}

// The comparison is strict: a policy expiring on 10 May is not yet expired at 12:00 that day, but
// is at 12:01. Without a policy or an expiry date the answer is false.
bool InsurancePolicyTableViewController_DataObject::isExpired(const QDateTime &now) const
{
    const std::optional<CorvanInsurancePolicy> policy = insurancePolicy();
    // A calendar date stands for noon of that day.
    return policy && policy->expiryDate && QDateTime(*policy->expiryDate, QTime(12, 0)) < now;
}

// The number, company and expiry lines are always present, the other two only when set. A policy
// with number 123 and nothing else gives three lines: the number, company not found, and expiry
// date unknown. Even a row without a policy gives three lines, so the result is never null.
QString InsurancePolicyTableViewController_DataObject::multilinePolicySummaryString() const
{
    const std::optional<CorvanInsurancePolicy> policy = insurancePolicy();
    const QString separator = QStringLiteral(": ");
    QStringList lines;
    lines << text("policyNumberLabel") + separator
                 + (policy && policy->policyNumber ? *policy->policyNumber : text("notFound"));
    if (policy && policy->guarantorNumber)
        lines << text("guarantorIDLabel") + separator + *policy->guarantorNumber;
    const QString company = insuranceCompanyNameString();
    // Tests for null, not for empty: a company whose name is an empty string does not count as not
    // found.
    lines << text("insuranceCompanyHeaderTitle") + separator
                 + (company.isNull() ? text("notFound") : company);
    if (policy && policy->expiryDate)
        lines << text("expiresLabel") + separator + expiryDateString();
    else
        lines << text("expiryDateUnknownTitle");
    if (policy && policy->employer)
        lines << text("employerLabel") + separator + *policy->employer;
    return lines.join(QLatin1Char('\n'));
}

QVariant InsurancePolicyTableViewController_DataObject::valueForKey(const QString &key) const
{
    // Keeps "no value" apart from an empty text, which stays a valid QVariant.
    const auto textOrNull = [](const QString &value) {
        return value.isNull() ? QVariant() : QVariant(value);
    };
    if (key == QLatin1String("absolutePolicyNameString"))
        return textOrNull(absolutePolicyNameString());
    if (key == QLatin1String("guarantorNameString"))
        return textOrNull(guarantorNameString());
    if (key == QLatin1String("insuranceCompanyNameString"))
        return textOrNull(insuranceCompanyNameString());
    if (key == QLatin1String("expiryDateString"))
        return textOrNull(expiryDateString());
    // Needs no null check, since the summary always has lines.
    if (key == QLatin1String("multilinePolicySummaryString"))
        return multilinePolicySummaryString();
    if (key == QLatin1String("policyNumber")) {
        const auto policy = insurancePolicy();
        return policy && policy->policyNumber ? QVariant(*policy->policyNumber) : QVariant();
    }
    // Compared with the clock at the time of the call, so the answer can change while the stored
    // policy stays the same.
    if (key == QLatin1String("isExpired"))
        return isExpired();
    // Keys not handled above are left to the base class.
    return KRDataObjectOf::valueForKey(key);
}

std::optional<QStringList> InsurancePolicyTableViewController_DataObject::csvFriendlyStringData() const
{
    const auto policy = insurancePolicy();
    // Five fields in fixed order: row ID, name, number, company, expiry. A missing value still
    // takes its place as an empty text, so later fields do not shift into the wrong column.
    return QStringList {prefixedRowIDString().value_or(QString()), absolutePolicyNameString(),
                        policy && policy->policyNumber ? *policy->policyNumber : QString(),
                        insuranceCompanyNameString(), expiryDateString()};
}
