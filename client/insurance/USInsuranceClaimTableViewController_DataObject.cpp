/*
 * Turns one row of the claim list's query into what a list shows: names, money texts, a status
 * picture and the flags behind them. A new result enters through setDataResult, which stores it
 * and then points m_printout at the printout the claim names. Flags, sums and texts are worked out
 * from the current result on request, not stored, so they change with it; the charge rows are
 * handed in separately. Lists draw through the typed getters, while valueForKey gives access to
 * many of the same values by name.
 */
#include "insurance/USInsuranceClaimTableViewController_DataObject.h"

#include "insurance/InsuranceListTexts.h"
#include "media/MetablobDataObject.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/ConnectionAware.h"
#include "uicontrols/Globals.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"
#include "uistrings/KRDataToString.h"

#include <QHash>

using namespace InsuranceListTexts;

USInsuranceClaimTableViewController_DataObject::USInsuranceClaimTableViewController_DataObject() = default;

USInsuranceClaimTableViewController_DataObject::~USInsuranceClaimTableViewController_DataObject() = default;

void USInsuranceClaimTableViewController_DataObject::setDataResult(std::shared_ptr<const QDResult> result)
{
    // The base class takes the result first, because followPrintout reads it back through
    // result(). The parameter is moved from here and must not be used afterwards.
    KRDataObjectOf::setDataResult(std::move(result));
    followPrintout();
}

// Brings m_printout in line with the claim's printout ID: no ID drops the view model, the same ID
// keeps it along with its thumbnail, and another ID replaces it. A new result that still names
// printout 5 therefore rebuilds nothing.
void USInsuranceClaimTableViewController_DataObject::followPrintout()
{
    // Having no result is treated like a claim without a printout.
    const std::optional<qint32> printoutID =
        result() ? result()->insuranceClaim.cms1500PrintoutMetablobID : std::nullopt;
    if (!printoutID) {
        m_printout.reset();
        return;
    }
    if (m_printout && m_printout->metablobRowID() == printoutID)
        return;
    // A connection-aware object of its own; it dies on the main thread.
    m_printout = std::shared_ptr<MetablobDataObject>(
        create<MetablobDataObject>(), [](MetablobDataObject *object) { object->deleteLater(); });
    // The settings and the connection come before setMetablobRowID, so that naming the media item
    // cannot start work under other settings or bring a change that nobody hears.
    m_printout->setNeedsBestImageWithShadow(true);
    // The printout's files are fetched when its picture is first drawn, so
    // that a list of many printed claims does not fetch every printout.
    m_printout->setAutomaticallyFetchBlobs(false);
    // The list draws the row again when the thumbnail arrives; the view
    // model lives no longer than the row, and its connection with it.
    QObject::connect(m_printout.get(), &MetablobDataObject::imageVersionChanged, m_printout.get(),
                     [this] { announce(KRDataObjectObserver::Change::UnsortedValues); });
    // The office's media items are followed by one shared watch, not a
    // query of each row.
    m_printout->setMetablobRowID(printoutID);
}

// Recolours template pictures alone. Other pictures keep their colours, and a null picture is
// passed on as it is, so callers can still test for it.
QImage USInsuranceClaimTableViewController_DataObject::processStatusImageInInk(const QColor &ink) const
{
    const QImage image = processStatusImage();
    return !image.isNull() && ImageResources::isTemplateImage(image)
               ? ImageBadge::imageWithTintColor(image, ink)
               : image;
}

// A printout takes precedence over electronic sending: a claim with both shows its page, and until
// the thumbnail exists the answer is a null image, not the electronic picture. The thumbnail list
// relies on that null to draw an empty sheet instead.
QImage USInsuranceClaimTableViewController_DataObject::processStatusImage() const
{
    if (hasPrintout()) {
        if (!m_printout)
            return QImage();
        const QImage thumbnail = m_printout->bestImageWithShadow();
        // Asked again until the picture is made; the media item row may
        // arrive after the first drawing, and only then names its files.
        if (thumbnail.isNull())
            m_printout->refreshBlobsIfNeededIncludingImages(true);
        // Still null on the call that asks for the files. When the picture arrives,
        // imageVersionChanged has the row drawn again and a later call can return it.
        return thumbnail;
    }
    return ImageResources::imageNamed(sentElectronically() ? QStringLiteral("electric_template")
                                                           : QStringLiteral("status_none_image"));
}

// Prefers the ID inside the claim record and falls back on the result's separate insuranceClaimID.
// With neither, the result has no row ID.
std::optional<qint64> USInsuranceClaimTableViewController_DataObject::rowIDForResult(
    const CorvanUsInsuranceClaimTableViewDataResult &result)
{
    if (result.insuranceClaim.rowID)
        return *result.insuranceClaim.rowID;
    if (result.insuranceClaimID)
        return *result.insuranceClaimID;
    return std::nullopt;
}

// Answers a copy, so a caller may keep the claim after the row has taken a new result.
std::optional<CorvanInsuranceClaim> USInsuranceClaimTableViewController_DataObject::insuranceClaim() const
{
    return result() ? std::optional(result()->insuranceClaim) : std::nullopt;
}

// Stores the rows without announcing a change. The caller has to do that, as handChargesToRows in
// the fat claim list does after comparing old and new rows.
void USInsuranceClaimTableViewController_DataObject::setCorvanUsInsuranceClaimChargeRowsResults(
    const ChargeRows &rows)
{
    m_chargeRows = rows;
}

QString USInsuranceClaimTableViewController_DataObject::text(const char *key) const
{
    return InsuranceListTexts::text(sharedLocalizedStrings(), key);
}

// Tests that an ID is present, not what its value is.
bool USInsuranceClaimTableViewController_DataObject::hasPrintout() const
{
    return result() && result()->insuranceClaim.cms1500PrintoutMetablobID.has_value();
}

// A missing alreadybatched counts as not sent, and so does a missing result.
bool USInsuranceClaimTableViewController_DataObject::sentElectronically() const
{
    return result() && result()->alreadybatched.value_or(false);
}

bool USInsuranceClaimTableViewController_DataObject::isPaid() const
{
    // Any payment counts, a partial one too; payments that cancel each other
    // out leave the claim unpaid.
    const std::optional<Decimal> paid = sumChargesAmountPaid();
    // Payments of -50 and 50 sum to zero and read as unpaid; a payment of -20 towards a charge of
    // 100 reads as paid. A missing sum reads as unpaid.
    return paid && *paid != Decimal();
}

// Like the three sums after it, this is none both without a result and when the result carries no
// value, which keeps an unknown sum apart from a sum of zero.
std::optional<Decimal> USInsuranceClaimTableViewController_DataObject::sumChargesTotalCharge() const
{
    return result() ? result()->sumChargesTotalCharge : std::nullopt;
}

std::optional<Decimal> USInsuranceClaimTableViewController_DataObject::sumChargesAmountPaid() const
{
    return result() ? result()->sumChargesAmountPaid : std::nullopt;
}

std::optional<Decimal> USInsuranceClaimTableViewController_DataObject::sumChargesAdjustment() const
{
    return result() ? result()->sumChargesAdjustment : std::nullopt;
}

std::optional<Decimal> USInsuranceClaimTableViewController_DataObject::sumChargesTransferred() const
{
    return result() ? result()->sumChargesTransferred : std::nullopt;
}

// With a charge of 200, payments of -80, an adjustment of -20 and 30 transferred, the balance is
// 200 - 80 - 20 - 30 = 70. One missing sum makes the whole balance none, because counting it as
// zero would show a wrong amount owed.
std::optional<Decimal> USInsuranceClaimTableViewController_DataObject::outstandingBalance() const
{
    const auto total = sumChargesTotalCharge();
    const auto paid = sumChargesAmountPaid();
    const auto adjustment = sumChargesAdjustment();
    const auto transferred = sumChargesTransferred();
    if (!total || !paid || !adjustment || !transferred)
        return std::nullopt;
    // Payments are stored negative and adjustments signed: what is left is
    // plain addition, never rounded.
    return *total + *paid + *adjustment - *transferred;
}

// QString::number adds no group separators whatever the locale, so claim 1042 is shown, and can be
// searched for, as 1042.
std::optional<QString> USInsuranceClaimTableViewController_DataObject::claimNumberString() const
{
    const std::optional<qint64> id = rowID();
    if (!id)
        return std::nullopt;
    return PlaceholderFormatter::format(QStringLiteral("%@: %@"),
                                        {text("claimHeaderTitle"), QString::number(*id)});
}

QString USInsuranceClaimTableViewController_DataObject::staffLabelString() const
{
    return result() ? result()->staff.label.value_or(QString()) : QString();
}

// The patient goes through a different formatter from the location and the insurance company
// below, which share the one that asks for the company name first.
QString USInsuranceClaimTableViewController_DataObject::patientNameString() const
{
    return result() ? KRDataToString::fullNameStringOrCompanyNameForCorvanContact(result()->person)
                    : QString();
}

QString USInsuranceClaimTableViewController_DataObject::locationNameString() const
{
    return result() ? KRDataToString::companyNameOrFullNameStringForCorvanContact(result()->location)
                    : QString();
}

QString USInsuranceClaimTableViewController_DataObject::insuranceCompanyNameString() const
{
    return result() ? KRDataToString::companyNameOrFullNameStringForCorvanContact(result()->insuranceCompany)
                    : QString();
}

std::optional<QString> USInsuranceClaimTableViewController_DataObject::createdString() const
{
    return result()
               ? InsuranceListTexts::createdOnByString(result()->insuranceClaim, sharedLocalizedStrings())
               : std::nullopt;
}

std::optional<QString> USInsuranceClaimTableViewController_DataObject::modifiedString() const
{
    return result()
               ? InsuranceListTexts::modifiedOnByString(result()->insuranceClaim, sharedLocalizedStrings())
               : std::nullopt;
}

QString USInsuranceClaimTableViewController_DataObject::claimChargesTitle() const
{
    return text("claimChargesTitle");
}

QString USInsuranceClaimTableViewController_DataObject::paymentButtonTitle() const
{
    return text("editPaymentInfoTitle");
}

// Follows the precedence of processStatusImage but differs at the end: with neither state the name
// is empty, although the picture shown is status_none_image. For a printout the picture is the
// thumbnail, not an image resource loaded under this name.
QString USInsuranceClaimTableViewController_DataObject::processStatusImageName() const
{
    if (hasPrintout())
        return QStringLiteral("printout");
    if (sentElectronically())
        return QStringLiteral("electric_template");
    return QString();
}

// The plain money texts pass a null prefixKey and the prefixed ones the key of their label, so
// both forms go through the same formatting.
std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::money(const char *prefixKey,
                                                      const std::optional<Decimal> &value) const
{
    return labelledMoney(sharedLocalizedStrings(), prefixKey, value);
}

namespace {

// Subtracts from zero, so -80 becomes 80; none stays none.
std::optional<Decimal> negated(const std::optional<Decimal> &value)
{
    if (!value)
        return std::nullopt;
    return Decimal() - *value;
}

} // namespace

std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::sumChargesTotalChargeAttrString() const
{
    return money(nullptr, sumChargesTotalCharge());
}

// Turns the sign for display alone. outstandingBalance adds the stored sign, so negating the sum
// in sumChargesAmountPaid instead would make payments increase the debt.
std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::sumChargesAmountPaidAttrString() const
{
    return money(nullptr, negated(sumChargesAmountPaid()));
}

std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::sumChargesAdjustmentAttrString() const
{
    return money(nullptr, sumChargesAdjustment());
}

std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::sumChargesTransferredAttrString() const
{
    return money(nullptr, sumChargesTransferred());
}

std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::outstandingBalanceAttrString() const
{
    return money(nullptr, outstandingBalance());
}

std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::prefixedSumChargesTotalChargeAttrString() const
{
    return money("totalCharge", sumChargesTotalCharge());
}

std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::prefixedSumChargesAmountPaidAttrString() const
{
    return money("paidTitle", negated(sumChargesAmountPaid()));
}

std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::prefixedSumChargesAdjustmentAttrString() const
{
    return money("adjustmentsHeaderTitle", sumChargesAdjustment());
}

std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::prefixedSumChargesTransferredAttrString() const
{
    return money("transferredHeaderTitle", sumChargesTransferred());
}

std::optional<AttributedString>
USInsuranceClaimTableViewController_DataObject::prefixedOutstandingBalanceAttrString() const
{
    return money("outstandingHeaderTitle", outstandingBalance());
}

std::optional<AttributedString> USInsuranceClaimTableViewController_DataObject::
    multilineSumChargesTotalChargePrefixedOutstandingBalanceAttrString() const
{
    return InsuranceListTexts::joinedOrNone(
        {prefixedSumChargesTotalChargeAttrString(), prefixedOutstandingBalanceAttrString()});
}

// Looks a property up by name, under names that the fat claim list's search templates also use.
// The tables hold member functions, not values, so one set built on the first call serves every
// row. A new property to be found by name needs an entry here unless the base class answers it.
QVariant USInsuranceClaimTableViewController_DataObject::valueForKey(const QString &key) const
{
    using Row = USInsuranceClaimTableViewController_DataObject;
    using Flag = bool (Row::*)() const;
    using Text = QString (Row::*)() const;
    using OptionalText = std::optional<QString> (Row::*)() const;
    using Money = std::optional<AttributedString> (Row::*)() const;
    // The getters are grouped by return type, since a member pointer's type includes it. A getter
    // that returns something else needs a table or a branch of its own, as outstandingBalance has.
    static const QHash<QString, Flag> flags {
        {QStringLiteral("hasPrintout"), &Row::hasPrintout},
        {QStringLiteral("sentElectronically"), &Row::sentElectronically},
        {QStringLiteral("isProcessed"), &Row::isProcessed},
        {QStringLiteral("isPaid"), &Row::isPaid},
        {QStringLiteral("isProcessedAndUnpaid"), &Row::isProcessedAndUnpaid},
        {QStringLiteral("isProcessedAndPaid"), &Row::isProcessedAndPaid},
        {QStringLiteral("canEdit"), &Row::canEdit},
    };
    static const QHash<QString, Text> texts {
        {QStringLiteral("staffLabelString"), &Row::staffLabelString},
        {QStringLiteral("patientNameString"), &Row::patientNameString},
        {QStringLiteral("locationNameString"), &Row::locationNameString},
        {QStringLiteral("insuranceCompanyNameString"), &Row::insuranceCompanyNameString},
    };
    static const QHash<QString, OptionalText> optionalTexts {
        {QStringLiteral("claimNumberString"), &Row::claimNumberString},
        {QStringLiteral("createdString"), &Row::createdString},
        {QStringLiteral("modifiedString"), &Row::modifiedString},
    };
    // The plain texts of the money are the characters of their attributed
    // texts.
    static const QHash<QString, Money> money {
        {QStringLiteral("sumChargesTotalChargeString"), &Row::sumChargesTotalChargeAttrString},
        {QStringLiteral("sumChargesAmountPaidString"), &Row::sumChargesAmountPaidAttrString},
        {QStringLiteral("sumChargesAdjustmentString"), &Row::sumChargesAdjustmentAttrString},
        {QStringLiteral("sumChargesTransferredString"), &Row::sumChargesTransferredAttrString},
        {QStringLiteral("outstandingBalanceString"), &Row::outstandingBalanceAttrString},
        {QStringLiteral("multilineSumChargesTotalChargePrefixedOutstandingBalanceString"),
         &Row::multilineSumChargesTotalChargePrefixedOutstandingBalanceAttrString},
    };
    // The parentheses around this->*flag.value() are required, because a call binds tighter than
    // ->*.
    if (const auto flag = flags.constFind(key); flag != flags.cend())
        return (this->*flag.value())();
    if (const auto entry = texts.constFind(key); entry != texts.cend())
        return (this->*entry.value())();
    if (const auto entry = optionalTexts.constFind(key); entry != optionalTexts.cend())
        return optionalText((this->*entry.value())());
    // In this function money names the table above and hides the member function of the same name.
    if (const auto entry = money.constFind(key); entry != money.cend())
        return optionalText(plain((this->*entry.value())()));
    // Gives the exact number, where outstandingBalanceString gives the formatted text. Without a
    // balance the answer is an invalid QVariant.
    if (key == QLatin1String("outstandingBalance")) {
        const std::optional<Decimal> balance = outstandingBalance();
        return balance ? QVariant::fromValue(*balance) : QVariant();
    }
    return KRDataObject::valueForKey(key);
}
