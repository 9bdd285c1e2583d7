/*
 * Turns one query result, holding a charge, its claim and a transfer total, into the texts and
 * flags a charge list shows. Values are read from result() on each call and nothing is cached
 * here; a missing result gives no value, false, zero or a "not set" text, depending on the method.
 * The single-value methods build labelled money and unit strings, the multiline ones combine
 * values into longer texts, and valueForKey() hands finished texts and flags out by name.
 */
#include "insurance/InsuranceClaimChargeTableViewController_DataObject.h"

#include "insurance/InsuranceListTexts.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/KRDataToString.h"

#include <QStringList>

using namespace InsuranceListTexts;

// The row is identified by the charge, not by the claim that comes in the same result: two charges
// of one claim are two rows, and the claim's ID would not tell them apart.
std::optional<qint64> InsuranceClaimChargeTableViewController_DataObject::rowIDForResult(
    const CorvanUsInsuranceClaimChargeRowsResult &result)
{
    return result.insuranceClaimCharge.rowID;
}

// Hands out a copy, so a caller may keep it after the result is gone.
std::optional<CorvanInsuranceClaimCharge>
InsuranceClaimChargeTableViewController_DataObject::insuranceClaimCharge() const
{
    return result() ? std::optional(result()->insuranceClaimCharge) : std::nullopt;
}

// The call is qualified because the plain name would find this member first, which does not take
// the strings.
QString InsuranceClaimChargeTableViewController_DataObject::text(const char *key) const
{
    return InsuranceListTexts::text(sharedLocalizedStrings(), key);
}

QString InsuranceClaimChargeTableViewController_DataObject::prefix(const char *key) const
{
    return labelPrefix(sharedLocalizedStrings(), key);
}

// Goes by the presence of the printout's ID alone; the printout itself is not fetched.
bool InsuranceClaimChargeTableViewController_DataObject::hasPrintout() const
{
    return result() && result()->insuranceClaim.cms1500PrintoutMetablobID.has_value();
}

// An absent flag counts as not sent.
bool InsuranceClaimChargeTableViewController_DataObject::sentElectronically() const
{
    return result() && result()->alreadybatched.value_or(false);
}

// A payment of exactly zero counts as unpaid, the same as no amount. The sign does not matter, so
// a stored -60.00 is paid.
bool InsuranceClaimChargeTableViewController_DataObject::isPaid() const
{
    return result() && result()->insuranceClaimCharge.amountPaid
           && *result()->insuranceClaimCharge.amountPaid != Decimal();
}

Decimal InsuranceClaimChargeTableViewController_DataObject::outstandingBalance() const
{
    Decimal balance;
    if (!result())
        return balance;
    const CorvanInsuranceClaimCharge &charge = result()->insuranceClaimCharge;
    // The units become a Decimal before the multiplication, so no floating-point step can round
    // the product. A charge without units, or units without a charge, adds nothing.
    if (charge.charge && charge.daysUnits)
        balance += *charge.charge * Decimal(qint64(*charge.daysUnits));
    if (charge.amountPaid)
        balance += *charge.amountPaid;
    if (charge.adjustment)
        balance += *charge.adjustment;
    // The transferred total is the one part that is subtracted; amount paid and adjustment carry
    // their own sign and are added as they are.
    if (result()->totalChargesTransferred)
        balance -= *result()->totalChargesTransferred;
    return balance;
}

// An absent charge gives no value rather than an empty text, which keeps it distinct from a charge
// of zero; that one is still formatted.
std::optional<AttributedString> InsuranceClaimChargeTableViewController_DataObject::chargeAttrString() const
{
    if (!result() || !result()->insuranceClaimCharge.charge)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix("charge"),
                                                                  result()->insuranceClaimCharge.charge);
}

std::optional<AttributedString> InsuranceClaimChargeTableViewController_DataObject::unitsAttrString() const
{
    if (!result() || !result()->insuranceClaimCharge.daysUnits)
        return std::nullopt;
    return KRDataToString::sharedInstance().unitsStringWithPrefix(
        prefix("units"), Decimal(qint64(*result()->insuranceClaimCharge.daysUnits)));
}

// Goes by the date alone, not by isPaid(). No result gives no value, while a result without a date
// gives the unpaid title.
std::optional<QString> InsuranceClaimChargeTableViewController_DataObject::datePaidString() const
{
    if (!result())
        return std::nullopt;
    const std::optional<QDate> &paid = result()->insuranceClaimCharge.datePaid;
    if (!paid)
        return text("unpaidTitle");
    // The shared strings may be null, in which case the formatter gets an empty language code.
    // Noon is attached because the record has a day without a time; a shift of less than twelve
    // hours either way would still land on the same day.
    LocalizedStrings *strings = sharedLocalizedStrings();
    return KRDataToString::mediumStyleDateAndTimeStringForDate(
        QDateTime(*paid, QTime(12, 0)), strings ? strings->currentLanguageCode() : QString());
}

// Subtracting from zero turns the sign, so -60.00 is shown as 60.00. outstandingBalance() works
// with the stored sign instead.
std::optional<AttributedString>
InsuranceClaimChargeTableViewController_DataObject::amountPaidAttrString() const
{
    if (!result() || !result()->insuranceClaimCharge.amountPaid)
        return std::nullopt;
    // Stored negative; shown as the payment it is.
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        prefix("paidTitle"), Decimal() - *result()->insuranceClaimCharge.amountPaid);
}

std::optional<AttributedString>
InsuranceClaimChargeTableViewController_DataObject::adjustmentAttrString() const
{
    if (!result() || !result()->insuranceClaimCharge.adjustment)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix("adjustmentsHeaderTitle"),
                                                                  result()->insuranceClaimCharge.adjustment);
}

// This total sits beside the charge in the result, not in the charge record. It is shown with its
// own sign although outstandingBalance() subtracts it.
std::optional<AttributedString>
InsuranceClaimChargeTableViewController_DataObject::transferredAttrString() const
{
    if (!result() || !result()->totalChargesTransferred)
        return std::nullopt;
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix("transferredHeaderTitle"),
                                                                  result()->totalChargesTransferred);
}

// Not optional, unlike its neighbours: a balance of 0 is formatted as well, even without a result.
AttributedString InsuranceClaimChargeTableViewController_DataObject::outstandingBalanceAttrString() const
{
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix("outstandingHeaderTitle"),
                                                                  outstandingBalance());
}

std::optional<QString> InsuranceClaimChargeTableViewController_DataObject::createdString() const
{
    return result() ? InsuranceListTexts::createdOnByString(result()->insuranceClaimCharge,
                                                            sharedLocalizedStrings())
                    : std::nullopt;
}

std::optional<QString> InsuranceClaimChargeTableViewController_DataObject::modifiedString() const
{
    return result() ? InsuranceListTexts::modifiedOnByString(result()->insuranceClaimCharge,
                                                             sharedLocalizedStrings())
                    : std::nullopt;
}

// With a code and modifiers 1 and 3 set, this gives three lines: the procedure, then the modifiers
// numbered 1 and 3.
QString InsuranceClaimChargeTableViewController_DataObject::multilineProcedureString() const
{
    const std::optional<CorvanInsuranceClaimCharge> charge = insuranceClaimCharge();
    QStringList lines {PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {text("procedureLabel"),
         charge && charge->interventionCode ? *charge->interventionCode : text("notSet")})};
    if (charge) {
        const std::optional<QString> modifiers[] = {
            charge->interventionModifier1, charge->interventionModifier2, charge->interventionModifier3,
            charge->interventionModifier4};
        // The number is the modifier's slot, not a running count, so a gap stays visible.
        for (int i = 0; i < 4; ++i)
            if (modifiers[i])
                lines << PlaceholderFormatter::format(
                    QStringLiteral("%@%@: %@"),
                    {text("procedureModifierLabel"), QString::number(i + 1), *modifiers[i]});
    }
    return lines.join(QLatin1Char('\n'));
}

QString InsuranceClaimChargeTableViewController_DataObject::multilineDiagnosisString() const
{
    const std::optional<CorvanInsuranceClaimCharge> charge = insuranceClaimCharge();
    QStringList lines;
    if (charge) {
        const std::optional<QString> codes[] = {charge->diagnosisCode1, charge->diagnosisCode2,
                                                charge->diagnosisCode3, charge->diagnosisCode4};
        // Numbered by slot like the modifiers: with codes 2 and 4 set, the lines carry the numbers
        // 2 and 4.
        for (int i = 0; i < 4; ++i)
            if (codes[i])
                lines << PlaceholderFormatter::format(
                    QStringLiteral("%@%@: %@"), {text("diagnosisLabel"), QString::number(i + 1), *codes[i]});
    }
    // Reached with no result as well as with four absent codes, so the text is never empty.
    if (lines.isEmpty())
        lines << PlaceholderFormatter::format(QStringLiteral("%@: %@"),
                                              {text("diagnosisLabel"), text("notSet")});
    return lines.join(QLatin1Char('\n'));
}

std::optional<AttributedString>
InsuranceClaimChargeTableViewController_DataObject::multilineChargeAttrString() const
{
    return joinedOrNone({chargeAttrString(), unitsAttrString()});
}

// The balance is there in any case, so this returns a plain value where
// multilineChargeAttrString() can return none.
AttributedString InsuranceClaimChargeTableViewController_DataObject::multilinePaymentAttrString() const
{
    return joined({amountPaidAttrString(), adjustmentAttrString(), transferredAttrString(),
                   outstandingBalanceAttrString()});
}

// The charge and payment keys lack the "Attr" of the methods behind them, because they return the
// bare string without its attributes. A key not listed here goes to the base class.
QVariant InsuranceClaimChargeTableViewController_DataObject::valueForKey(const QString &key) const
{
    // No value becomes an invalid QVariant, which a caller can tell from an empty text.
    const auto optionalText = [](const std::optional<QString> &text) {
        return text ? QVariant(*text) : QVariant();
    };
    if (key == QLatin1String("multilineProcedureString"))
        return multilineProcedureString();
    if (key == QLatin1String("multilineDiagnosisString"))
        return multilineDiagnosisString();
    if (key == QLatin1String("multilineChargeString")) {
        const auto charge = multilineChargeAttrString();
        return charge ? QVariant(charge->string()) : QVariant();
    }
    if (key == QLatin1String("multilinePaymentString"))
        return multilinePaymentAttrString().string();
    if (key == QLatin1String("datePaidString"))
        return optionalText(datePaidString());
    if (key == QLatin1String("canEdit"))
        return canEdit();
    if (key == QLatin1String("isPaid"))
        return isPaid();
    if (key == QLatin1String("isProcessed"))
        return isProcessed();
    return KRDataObject::valueForKey(key);
}
