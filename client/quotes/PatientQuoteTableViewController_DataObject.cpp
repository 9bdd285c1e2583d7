/*
 * Turns one quote's query result into the texts, amounts and dates that its card, the search and
 * the export read. The getters compute from the result on each call, so a new result needs no
 * further update here. The charges arrive separately through setCorvanQuoteChargeRowsResults and
 * feed the duration and the search text. For the height cache the row also holds on to the result
 * it was measured with, and compares it with the present one to tell whether the measured height
 * still fits.
 */
#include "quotes/PatientQuoteTableViewController_DataObject.h"

#include "quotes/QuoteChargeSummaryTableViewController.h"
#include "quotes/QuoteChargeTableViewController_DataObject.h"
#include "quotes/QuoteText.h"
#include "results/CorvanQuoteChargeRowsResult.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/KRDataToString.h"

#include <QHash>

#include <functional>

using QuoteRow = PatientQuoteTableViewController_DataObject;

// Lists the fields that count for the card's look. A field of the result left out here can change
// without the row being measured again, so a new text on the card needs its field added. The
// charges are not compared, as they are no part of this result; only their count is.
bool QuoteRow::showTheSameCard(const CorvanPatientQuoteViewDataResult &a,
                               const CorvanPatientQuoteViewDataResult &b)
{
    return a.quote == b.quote && a.staffLabel == b.staffLabel
           && a.appointmentTimestamp == b.appointmentTimestamp && a.grandTotal == b.grandTotal
           && a.grandTotalToCollect == b.grandTotalToCollect && a.receivablesBalance == b.receivablesBalance
           && a.quoteChargeRowCount == b.quoteChargeRowCount;
}

// Call this while the row still holds the result that was measured, because that result is pinned
// here for the later comparison. A negative width drops the pinned result, and
// showsTheCardMeasured then answers false until the next measurement.
void QuoteRow::setMeasuredWidth(int width)
{
    m_measuredWidth = width;
    m_measuredResult = width >= 0 ? dataResult() : nullptr;
}

bool QuoteRow::showsTheCardMeasured() const
{
    const auto *measured = dynamic_cast<const CorvanPatientQuoteViewDataResult *>(m_measuredResult.get());
    const CorvanPatientQuoteViewDataResult *now = result();
    // The same result object needs no field comparison. A row never measured, or one without a
    // result, fails the first two tests and counts as not measured.
    return measured && now && (measured == now || showTheSameCard(*measured, *now));
}

std::optional<QString> QuoteRow::quoteNumberString() const
{
    return numberString(QStringLiteral("%@: %@"));
}

QDateTime QuoteRow::date() const
{
    return createdDateTime();
}

QString QuoteRow::dateString() const
{
    return createdDateString();
}

QString QuoteRow::staffLabelString() const
{
    return staffLabel();
}

std::optional<QDate> QuoteRow::expiryDate() const
{
    return expiryDay();
}

QString QuoteRow::expiryDateString() const
{
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"), {QuoteText::text("expiresLabel"),
                                   expiryDayString().value_or(QuoteText::text("expiryDateUnknownTitle"))});
}

// Without a valid appointment the text is the booking title, not an empty date.
QString QuoteRow::appointmentDateString() const
{
    const QDateTime booked = appointmentDate();
    if (!booked.isValid())
        return QuoteText::text("bookAppointmentTitle");
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {QuoteText::text("bookedLabel"), KRDataToString::mediumStyleDateStringForDate(booked, language())});
}

// The two figures are added, so a credit lowers the sum by being negative: 200 to collect with a
// balance of -50 leaves 150. A missing figure counts as 0.
Decimal QuoteRow::outstandingAmount() const
{
    return grandTotalToCollect().value_or(Decimal(0)) + receivablesBalance().value_or(Decimal(0));
}

qint64 QuoteRow::quoteChargeRowCount() const
{
    return result() ? result()->quoteChargeRowCount.value_or(0) : 0;
}

AttributedString QuoteRow::totalAmountAttrString() const
{
    return QuoteText::moneyText("totalLabel", grandTotal().value_or(Decimal(0)));
}

AttributedString QuoteRow::totalAmountToCollectAttrString() const
{
    return QuoteText::moneyText("officeToCollect", grandTotalToCollect().value_or(Decimal(0)));
}

AttributedString QuoteRow::receivablesBalanceAttrString() const
{
    return QuoteText::moneyText("currentReceivablesBalanceLabel", receivablesBalance().value_or(Decimal(0)));
}

AttributedString QuoteRow::outstandingAmountAttrString() const
{
    // The label takes the amount's colour too.
    const Decimal outstanding = outstandingAmount();
    AttributedString shown = QuoteText::moneyText("outstandingAmountLabel", outstanding);
    shown.mergeFormat(
        KRDataToString::sharedInstance().textAttributesForMoneyValue(outstanding).characterFormat);
    return shown;
}

// No charges gives no text at all, while charges without durations still give the text for 0
// minutes. Durations of 30, none and 15 add up to 45.
std::optional<QString> QuoteRow::totalDurationString() const
{
    if (m_charges.isEmpty())
        return std::nullopt;
    qint64 minutes = 0;
    for (const auto &result : m_charges)
        if (const auto *charge = dynamic_cast<const CorvanQuoteChargeRowsResult *>(result.get()))
            minutes += charge->quoteCharge.duration.value_or(0);
    return QuoteText::durationText(minutes);
}

// The held charges are wrapped in row objects made for this call, because the charge summary takes
// rows and not query results. Parts without text are left out, so the search text gets no blank
// lines from them.
QString QuoteRow::auxiliaryDataString() const
{
    KRDataObjectList charges;
    for (const auto &result : m_charges) {
        auto charge = std::make_shared<QuoteChargeTableViewController_DataObject>();
        charge->setDataResult(result);
        charges << charge;
    }
    QStringList lines {totalAmountAttrString().string(), totalAmountToCollectAttrString().string(),
                       receivablesBalanceAttrString().string(), outstandingAmountAttrString().string()};
    if (const std::optional<QString> duration = totalDurationString())
        lines << *duration;
    if (const QString chargeLines = QuoteChargeSummaryTableViewController::visibleDataStringOfRows(charges);
        !chargeLines.isEmpty())
        lines << chargeLines;
    return lines.join(QLatin1Char('\n'));
}

bool QuoteRow::setCorvanQuoteChargeRowsResults(const QDResultList &charges)
{
    // Comparing the sizes first keeps the index within both lists. The comparison goes by
    // position, so the same charges in another order count as a change.
    bool same = charges.size() == m_charges.size();
    // Identical pointers are settled without looking inside; otherwise the contents decide, so a
    // rerun query with equal rows leaves the row as it is. The loop ends at the first difference.
    for (qsizetype i = 0; same && i < charges.size(); ++i)
        same = charges.at(i) == m_charges.at(i)
               || (charges.at(i) && charges.at(i)->isEqual(m_charges.at(i).get()));
    if (same)
        return false;
    m_charges = charges;
    // The search text contains the charges' lines, so a copy kept from the former charges would go
    // on matching them.
    forgetFoldedSearchText();
    return true;
}

std::optional<QString> QuoteRow::createdString() const
{
    if (!result())
        return std::nullopt;
    const CorvanQuote &record = result()->quote;
    return KRDataToString::createdOnCreatedByStringForCreationDate(
        record.dateCreated ? record.dateCreated->toLocalDateTime() : QDateTime(), record.createdBy,
        std::nullopt, language(), Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

std::optional<QString> QuoteRow::modifiedString() const
{
    if (!result())
        return std::nullopt;
    const CorvanQuote &record = result()->quote;
    return KRDataToString::modifiedOnModifiedByStringForModificationDate(
        record.dateModified ? record.dateModified->toLocalDateTime() : QDateTime(), record.modifiedBy,
        std::nullopt, language(), Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

std::optional<QString> QuoteRow::bookingStatusString() const
{
    QDateTime shown = appointmentDate();
    // The expiry is a day without a time, so it is given noon to become a date and time like the
    // appointment's. A quote with neither has no status text.
    if (!shown.isValid() && expiryDate())
        shown = QDateTime(*expiryDate(), QTime(12, 0));
    if (!shown.isValid())
        return std::nullopt;
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {QuoteText::text("expiresLabel"), KRDataToString::mediumStyleDateStringForDate(shown, language())});
}

// An expiry of 10 March is not yet late at 12:00 local time that day, but is late just after. A
// valid appointment makes the answer false however old the expiry is.
bool QuoteRow::bookingStatusIsLate(const QDateTime &now) const
{
    // A date stands for that day at noon.
    return !appointmentDate().isValid() && expiryDate() && QDateTime(*expiryDate(), QTime(12, 0)) < now;
}

QVariant QuoteRow::valueForKey(const QString &key) const
{
    using Getter = std::function<QVariant(const QuoteRow &)>;
    // A missing text becomes an invalid QVariant, which readers can tell from a text that is
    // empty.
    const auto optionalText = [](const std::optional<QString> &value) {
        return value ? QVariant(*value) : QVariant();
    };
    // Built once, at the first call, and shared by all rows. The getters therefore take the row as
    // an argument; capturing this would tie the table to the first row that asked. They copy
    // optionalText, since that local is gone when later calls run them.
    static const QHash<QString, Getter> getters {
        {QStringLiteral("quoteNumberString"),
         [optionalText](const QuoteRow &r) { return optionalText(r.quoteNumberString()); }},
        {QStringLiteral("date"), [](const QuoteRow &r) { return QVariant(r.date()); }},
        {QStringLiteral("dateString"), [](const QuoteRow &r) { return QVariant(r.dateString()); }},
        {QStringLiteral("staffLabelString"),
         [](const QuoteRow &r) { return QVariant(r.staffLabelString()); }},
        {QStringLiteral("expiryDateString"),
         [](const QuoteRow &r) { return QVariant(r.expiryDateString()); }},
        {QStringLiteral("appointmentDateString"),
         [](const QuoteRow &r) { return QVariant(r.appointmentDateString()); }},
        {QStringLiteral("createdString"),
         [optionalText](const QuoteRow &r) { return optionalText(r.createdString()); }},
        {QStringLiteral("modifiedString"),
         [optionalText](const QuoteRow &r) { return optionalText(r.modifiedString()); }},
        {QStringLiteral("comment"),
         [optionalText](const QuoteRow &r) {
             return optionalText(r.result() ? r.result()->quote.comment : std::nullopt);
         }},
        {QStringLiteral("auxiliaryDataString"),
         [](const QuoteRow &r) { return QVariant(r.auxiliaryDataString()); }},
        {QStringLiteral("grandTotalString"),
         [](const QuoteRow &r) {
             // The optional total is passed on as it is, whereas the card's total text puts 0 for
             // a missing one.
             return QVariant(
                 KRDataToString::sharedInstance().moneyStringWithPrefix(QString(), r.grandTotal()).string());
         }},
        {QStringLiteral("outstandingAmountString"),
         [](const QuoteRow &r) {
             return QVariant(KRDataToString::sharedInstance()
                                 .moneyStringWithPrefix(QString(), r.outstandingAmount())
                                 .string());
         }},
    };
    if (const auto getter = getters.find(key); getter != getters.end())
        return (*getter)(*this);
    // Keys outside the table are left to the base class.
    return KRDataObject::valueForKey(key);
}

// Missing values become empty strings, so the six columns keep their places in every line.
std::optional<QStringList> QuoteRow::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()),
                        quoteNumberString().value_or(QString()),
                        dateString(),
                        staffLabelString(),
                        expiryDateString(),
                        appointmentDateString()};
}
