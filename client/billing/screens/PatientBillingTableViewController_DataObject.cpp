/*
 * Turns one result of the ledger query into the texts, amounts, sort values and flags that a
 * ledger row shows, and writes two of its fields back, the comment and the check mark. The getters
 * work out their values from the current result at the time of the call and give none, or a
 * fallback text, when it is absent. Small getters feed the composed ones: the cell texts, the CSV
 * fields and the key lookup that the columns go through. Two things come from outside the result,
 * the reimbursed fee's result and the flag hiding the balance, and setting either announces a
 * change. Both writes end in one guarded update, which puts the stored values back on display when
 * it fails.
 */
#include "billing/screens/PatientBillingTableViewController_DataObject.h"

#include "access/CorvanQueries.h"
#include "billing/screens/BillingScreensHost.h"
#include "billing/screens/LedgerRowText.h"
#include "money/DecimalAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/KRDataToString.h"

#include <QHash>

#include <functional>

namespace {

// Product reimbursements are stored negated, against the fee; what the
// office took back reads as the amount it was.
std::optional<Decimal> reimbursedAmount(const std::optional<Decimal> &total)
{
    // A stored total of -40 comes back as 40. An absent total stays absent and does not turn into
    // zero, so callers can still tell "nothing recorded" from an amount.
    return total ? std::optional(DecimalAdditions::corvanAbsoluteValue(*total)) : std::nullopt;
}

} // namespace

// The row is identified by the transaction's own ID and not by the ID of the fee it reimburses, so
// a fee and its reimbursements stay separate rows. A result without an ID has no identity.
std::optional<qint64> PatientBillingTableViewController_DataObject::rowIDForResult(
    const CorvanPatientBillingTableViewDataResult &result)
{
    if (result.patientTransaction.rowID)
        return *result.patientTransaction.rowID;
    return std::nullopt;
}

// Hands out a copy: changing it leaves the row as it is. Changes reach the database through
// setCommentString and setCheckedState.
std::optional<CorvanPatientTransaction>
PatientBillingTableViewController_DataObject::patientTransaction() const
{
    return result() ? std::optional(result()->patientTransaction) : std::nullopt;
}

void PatientBillingTableViewController_DataObject::setReimbursedTransactionDataResult(
    std::shared_ptr<const CorvanPatientBillingTableViewDataResult> result)
{
    // Compares the pointers, not the contents: a freshly loaded result with equal values still
    // counts as a change, while setting the same object twice announces nothing.
    if (result == m_reimbursed)
        return;
    // Stored before the announcement, because an observer may read productString at once, and that
    // falls back on this result. A null pointer clears it.
    m_reimbursed = std::move(result);
    announce(KRDataObjectObserver::Change::DataResult);
}

void PatientBillingTableViewController_DataObject::setHideRunningBalance(bool hide)
{
    if (hide == m_hideRunningBalance)
        return;
    // The flag has to change first, since whoever reacts to the announcement reads runningBalance,
    // which checks it.
    m_hideRunningBalance = hide;
    // The ledgers sort by date and row ID, never by the balance.
    announce(KRDataObjectObserver::Change::UnsortedValues);
}

// Asked anew on each call instead of being kept in the row, so texts built after a change of
// language come out in the new one. Empty while there are no shared strings.
QString PatientBillingTableViewController_DataObject::language() const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->currentLanguageCode() : QString();
}

// Without the shared strings the key itself becomes the text, so a label is still there to build
// on. Keys are read as Latin-1 and must stay within it.
QString PatientBillingTableViewController_DataObject::text(const char *key) const
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    return strings ? strings->localizedStringForProperty(QString::fromLatin1(key), language())
                   : QString::fromLatin1(key);
}

// Decides which side of a reimbursement the row is on: with an ID it is a reimbursement of that
// transaction, without one it may be a fee. canReimburseProduct, reimburseString and productString
// all branch on it or on the field behind it.
std::optional<qint32> PatientBillingTableViewController_DataObject::reimbursesID() const
{
    return result() ? result()->patientTransaction.reimbursesID : std::nullopt;
}

std::optional<QString> PatientBillingTableViewController_DataObject::transactionNumberString() const
{
    // A transaction that has no ID yet gets no number line at all, not a label with nothing behind
    // it. With the ID 1207 the text is the localized label followed by ": 1207".
    if (!result() || !result()->patientTransaction.rowID)
        return std::nullopt;
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {text("transaction"), QString::number(*result()->patientTransaction.rowID)});
}

std::optional<Timestamp> PatientBillingTableViewController_DataObject::date() const
{
    return result() ? result()->patientTransaction.date : std::nullopt;
}

QString PatientBillingTableViewController_DataObject::dateString() const
{
    const std::optional<Timestamp> when = date();
    const QString shown =
        when ? LedgerRowText::dateText(*when, DateFormatter::Style::Medium, language()) : QString();
    // Two cases end in the title for an unknown date: a row without a date, and a date whose
    // formatted text is empty.
    return shown.isEmpty() ? text("dateUnknownTitle") : shown;
}

std::optional<QString> PatientBillingTableViewController_DataObject::createdBy() const
{
    return result() ? result()->patientTransaction.createdBy : std::nullopt;
}

std::optional<QString> PatientBillingTableViewController_DataObject::transactionTypeString() const
{
    if (!result() || !result()->patientTransaction.transactionType)
        return std::nullopt;
    // Unlike text(), this has no fallback: without the shared strings the type is absent, and the
    // raw code is not shown in its place.
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings)
        return std::nullopt;
    return strings->stringForCorvanStringKey(QStringLiteral("CorvanStrings_TransactionType"),
                                             *result()->patientTransaction.transactionType, language());
}

std::optional<QString> PatientBillingTableViewController_DataObject::doctorLabel() const
{
    return result() ? result()->doctorLabel : std::nullopt;
}

// A further reimbursement needs both units and money left on the fee. With 3 units for 60, of
// which 1 unit for -20 is reimbursed, 1 is below 3 and 20 is below 60, so it is allowed; once 3
// units are back it is refused, whatever the money says.
bool PatientBillingTableViewController_DataObject::canReimburseProduct() const
{
    if (!result())
        return false;
    const CorvanPatientTransaction &transaction = result()->patientTransaction;
    // Only a row with a product qualifies, and a reimbursement cannot be reimbursed in its turn.
    if (!transaction.productID || transaction.reimbursesID)
        return false;
    // Missing counts are taken as zero. A fee without units therefore gives 0 >= 0 and is refused.
    if (unitsAlreadyReimbursed().value_or(0) >= transaction.units.value_or(0))
        return false;
    const Decimal total = result()->total.value_or(Decimal(0));
    const Decimal reimbursed = totalAlreadyReimbursed().value_or(Decimal(0));
    // Signs are dropped on both sides because reimbursed totals are stored negated: compared as
    // they are, -60 would always lie below a total of 60 and a fully repaid fee would still
    // qualify. A fee with a zero total fails here, as 0 is not below 0.
    return DecimalAdditions::corvanAbsoluteValue(reimbursed) < DecimalAdditions::corvanAbsoluteValue(total);
}

std::optional<QString> PatientBillingTableViewController_DataObject::reimbursesString() const
{
    const std::optional<qint32> id = reimbursesID();
    if (!id)
        return std::nullopt;
    return PlaceholderFormatter::format(QStringLiteral("%@ %@"),
                                        {text("reimbursesTransactionTitle"), QString::number(*id)});
}

std::optional<QString> PatientBillingTableViewController_DataObject::reimbursementString() const
{
    const std::optional<qint64> units = unitsAlreadyReimbursed();
    const std::optional<Decimal> total = totalAlreadyReimbursed();
    // Both figures must be there and differ from zero, so a fee with nothing reimbursed leaves its
    // cell empty. alreadyReimbursedAttrString makes no such test and gives a text for each row
    // with a result.
    if (!units || !total || *units == 0 || *total == Decimal(0))
        return std::nullopt;
    const KRDataToString &strings = KRDataToString::sharedInstance();
    return PlaceholderFormatter::format(QStringLiteral("%@: "), {text("reimbursedTitle")})
           + strings.unitsStringWithPrefix(QString(), LedgerRowText::decimalOf(units)).string()
           + PlaceholderFormatter::format(QStringLiteral(" %@ / "), {text(*units == 1 ? "unit" : "units")})
           + strings.moneyStringWithPrefix(QString(), reimbursedAmount(total)).string();
}

// One cell serves both directions. A reimbursement names the transaction it pays back; any other
// row tells how much of it has been paid back, if anything.
std::optional<QString> PatientBillingTableViewController_DataObject::reimburseString() const
{
    return reimbursesID() ? reimbursesString() : reimbursementString();
}

// The first name present wins: the one the query found for the product, then the one kept on the
// transaction, then the same two of the reimbursed fee. The test is for presence only, so a
// present but empty name stops the search as well.
std::optional<QString> PatientBillingTableViewController_DataObject::productString() const
{
    if (!result())
        return std::nullopt;
    if (result()->productName)
        return result()->productName;
    if (result()->patientTransaction.productOriginalName)
        return result()->patientTransaction.productOriginalName;
    // Reached by a reimbursement that carries no name of its own. It needs
    // setReimbursedTransactionDataResult to have been called with the fee's result; until then the
    // product stays unnamed.
    if (reimbursesID() && m_reimbursed) {
        if (m_reimbursed->productName)
            return m_reimbursed->productName;
        return m_reimbursed->patientTransaction.productOriginalName;
    }
    return std::nullopt;
}

// Shows the transaction's own amount, apart from taxes, units and the total, which have getters of
// their own. multilineChargesAttrString and the CSV row use this labelled form.
std::optional<AttributedString> PatientBillingTableViewController_DataObject::amountAttrString() const
{
    if (!result())
        return std::nullopt;
    return LedgerRowText::moneyOrNone(text("receivableTitle") + QStringLiteral(": "),
                                      result()->patientTransaction.amount);
}

// The billed and received columns take the debit and credit of the query's result, not the sign of
// the transaction's amount, so what counts as billed is settled before the row gets here.
std::optional<AttributedString>
PatientBillingTableViewController_DataObject::standardAmountBilledAttrString() const
{
    return result() ? LedgerRowText::moneyOrNone(QString(), result()->debit) : std::nullopt;
}

std::optional<AttributedString>
PatientBillingTableViewController_DataObject::standardAmountReceivedAttrString() const
{
    return result() ? LedgerRowText::moneyOrNone(QString(), result()->credit) : std::nullopt;
}

std::optional<AttributedString> PatientBillingTableViewController_DataObject::standardTax1AttrString() const
{
    const std::optional<Decimal> tax = result() ? result()->patientTransaction.tax1 : std::nullopt;
    // The unlabelled form drops a zero tax as well as a missing one. tax1AttrString differs: it
    // still gives a text for a stored zero.
    return tax && *tax != Decimal(0) ? std::optional(LedgerRowText::money(QString(), *tax)) : std::nullopt;
}

std::optional<AttributedString> PatientBillingTableViewController_DataObject::standardTax2AttrString() const
{
    const std::optional<Decimal> tax = result() ? result()->patientTransaction.tax2 : std::nullopt;
    return tax && *tax != Decimal(0) ? std::optional(LedgerRowText::money(QString(), *tax)) : std::nullopt;
}

std::optional<AttributedString> PatientBillingTableViewController_DataObject::standardUnitsAttrString() const
{
    const std::optional<qint32> units = result() ? result()->patientTransaction.units : std::nullopt;
    return LedgerRowText::unitsOrNone(QString(), units ? std::optional<qint64>(*units) : std::nullopt);
}

std::optional<AttributedString>
PatientBillingTableViewController_DataObject::standardTotalChargeAttrString() const
{
    return result() ? LedgerRowText::moneyOrNone(QString(), result()->total) : std::nullopt;
}

// Every balance text and the balance's sort value come through here, so this one test of the flag
// hides the balance everywhere. Reading result()->runningBalance directly elsewhere would go round
// it.
std::optional<Decimal> PatientBillingTableViewController_DataObject::runningBalance() const
{
    if (hideRunningBalance() || !result())
        return std::nullopt;
    return result()->runningBalance;
}

AttributedString PatientBillingTableViewController_DataObject::standardRunningBalanceAttrString() const
{
    const std::optional<Decimal> balance = runningBalance();
    // Always gives a text: a centred dash stands for a hidden or unknown balance. The test is for
    // presence, so a balance of exactly zero is shown as money and not as the dash.
    return balance ? LedgerRowText::money(QString(), *balance) : LedgerRowText::centred(QStringLiteral("-"));
}

std::optional<AttributedString> PatientBillingTableViewController_DataObject::runningBalanceAttrString() const
{
    return LedgerRowText::moneyOrNone(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("newBalance")}), runningBalance());
}

std::optional<AttributedString> PatientBillingTableViewController_DataObject::tax1AttrString() const
{
    // Tests only whether a tax is stored. A tax of 0 still gives its labelled text, which the CSV
    // row keeps and multilineChargesAttrString leaves out.
    if (!result() || !result()->patientTransaction.tax1)
        return std::nullopt;
    // The office's tax name as the ledger query read it from the defaults.
    return LedgerRowText::money(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {result()->tax1Name.value_or(QString())}),
        *result()->patientTransaction.tax1);
}

std::optional<AttributedString> PatientBillingTableViewController_DataObject::tax2AttrString() const
{
    if (!result() || !result()->patientTransaction.tax2)
        return std::nullopt;
    return LedgerRowText::money(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {result()->tax2Name.value_or(QString())}),
        *result()->patientTransaction.tax2);
}

std::optional<AttributedString> PatientBillingTableViewController_DataObject::unitsAttrString() const
{
    const std::optional<qint32> units = result() ? result()->patientTransaction.units : std::nullopt;
    return LedgerRowText::unitsOrNone(PlaceholderFormatter::format(QStringLiteral("%@: "), {text("units")}),
                                      units ? std::optional<qint64>(*units) : std::nullopt);
}

std::optional<AttributedString> PatientBillingTableViewController_DataObject::totalChargeAttrString() const
{
    if (!result())
        return std::nullopt;
    return LedgerRowText::moneyOrNone(PlaceholderFormatter::format(QStringLiteral("%@: "), {text("total")}),
                                      result()->total);
}

std::optional<AttributedString>
PatientBillingTableViewController_DataObject::multilineChargesAttrString() const
{
    QList<AttributedString> lines;
    if (const auto amount = amountAttrString())
        lines << *amount;
    // A tax line shows only for a tax (its text exists only with the row's
    // result).
    if (const auto tax1 = tax1AttrString(); tax1 && *result()->patientTransaction.tax1 != Decimal(0))
        lines << *tax1;
    // The order of the tests matters: the text exists only if the result and its tax2 do, so the
    // dereference after it has something to read.
    if (const auto tax2 = tax2AttrString(); tax2 && *result()->patientTransaction.tax2 != Decimal(0))
        lines << *tax2;
    if (const auto units = unitsAttrString())
        lines << *units;
    // Has to come before the padding. Afterwards the list would hold four blank lines and a row
    // without charges could no longer be told from one with them.
    if (lines.isEmpty())
        return std::nullopt;
    // Four lines in all, blank ones on top, so that the charges of every
    // row stand at the foot of their cell.
    while (lines.size() < 4)
        lines.prepend(AttributedString(QStringLiteral(" ")));
    // A row with an amount and units but no taxes has two lines, so two blank ones go on top; with
    // both taxes it has four and gets none.
    return AttributedString::joinedLines(lines);
}

// Taken from the attributed lines, blank ones included, so the plain text has the same number of
// lines as the styled one.
std::optional<QString> PatientBillingTableViewController_DataObject::multilineChargesStringValue() const
{
    const auto lines = multilineChargesAttrString();
    return lines ? std::optional(lines->string()) : std::nullopt;
}

std::optional<AttributedString> PatientBillingTableViewController_DataObject::multilineTotalAttrString() const
{
    const std::optional<AttributedString> total = totalChargeAttrString();
    if (!total)
        return std::nullopt;
    // A blank line above the total.
    return AttributedString::joinedLines({AttributedString(QStringLiteral(" ")), *total});
}

std::optional<QString> PatientBillingTableViewController_DataObject::multilineTotalStringValue() const
{
    const auto lines = multilineTotalAttrString();
    return lines ? std::optional(lines->string()) : std::nullopt;
}

// Used with its sign as it is, unlike the reimbursed total: canReimburseProduct compares it
// directly with the units sold. Absent when the query gave no count, which callers treat as none
// or as zero.
std::optional<qint64> PatientBillingTableViewController_DataObject::unitsAlreadyReimbursed() const
{
    return result() ? result()->unitsReimbursed : std::nullopt;
}

std::optional<AttributedString>
PatientBillingTableViewController_DataObject::unitsAlreadyReimbursedAttrString() const
{
    return LedgerRowText::unitsOrNone(QString(), unitsAlreadyReimbursed());
}

// Keeps the stored sign. Whoever shows or compares it has to drop the sign first, as the two
// reimbursement texts and canReimburseProduct do.
std::optional<Decimal> PatientBillingTableViewController_DataObject::totalAlreadyReimbursed() const
{
    return result() ? result()->totalAmountReimbursed : std::nullopt;
}

std::optional<AttributedString>
PatientBillingTableViewController_DataObject::totalAlreadyReimbursedAttrString() const
{
    return LedgerRowText::moneyOrNone(QString(), reimbursedAmount(totalAlreadyReimbursed()));
}

std::optional<AttributedString>
PatientBillingTableViewController_DataObject::alreadyReimbursedAttrString() const
{
    if (!result())
        return std::nullopt;
    const std::optional<qint64> units = unitsAlreadyReimbursed();
    // The count may be absent here. An empty optional is not equal to 1, so the plural word is
    // chosen both for no count and for 0, and the singular for exactly 1.
    const QString whole =
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text("alreadyReimbursedTitle")})
        + LedgerRowText::plain(unitsAlreadyReimbursedAttrString())
        + PlaceholderFormatter::format(QStringLiteral(" %@ / "), {text(units == 1 ? "unit" : "units")})
        + LedgerRowText::plain(totalAlreadyReimbursedAttrString());
    return LedgerRowText::centred(whole);
}

std::optional<QString> PatientBillingTableViewController_DataObject::createdString() const
{
    if (!result())
        return std::nullopt;
    const CorvanPatientTransaction &transaction = result()->patientTransaction;
    // A missing creation date is passed on as an invalid date-time, and staff rows that are not
    // available as an empty list, so the call is made for every row with a result.
    return KRDataToString::createdOnCreatedByStringForCreationDate(
        transaction.dateCreated ? transaction.dateCreated->toLocalDateTime() : QDateTime(),
        transaction.createdBy, transaction.rowID, language(),
        Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

std::optional<QString> PatientBillingTableViewController_DataObject::modifiedString() const
{
    if (!result())
        return std::nullopt;
    const CorvanPatientTransaction &transaction = result()->patientTransaction;
    // Passes no row ID, where createdString passes the transaction's; otherwise both hand over
    // their date, user, language and staff rows in the same way.
    return KRDataToString::modifiedOnModifiedByStringForModificationDate(
        transaction.dateModified ? transaction.dateModified->toLocalDateTime() : QDateTime(),
        transaction.modifiedBy, std::nullopt, language(),
        Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

std::optional<QString> PatientBillingTableViewController_DataObject::transactionCreationString() const
{
    QStringList pieces;
    if (const auto number = transactionNumberString())
        pieces << *number + QStringLiteral("\n");
    if (const auto created = createdString())
        pieces << *created;
    if (pieces.isEmpty())
        return std::nullopt;
    // Keeps the text two lines high. The number brings its own line break; when it is missing, a
    // lone break takes its place and the creation text still stands on the second line. With
    // neither piece the method has already returned none.
    while (pieces.size() < 2)
        pieces.prepend(QStringLiteral("\n"));
    return pieces.join(QString());
}

std::optional<QString> PatientBillingTableViewController_DataObject::commentString() const
{
    return result() ? result()->patientTransaction.comment : std::nullopt;
}

// The last step of both edits. The old transaction carries the row ID and the value the user saw,
// the changed one the same ID and the new value. The rights are tested first, so without any of
// the three no query is attempted. On success this method does not put the new value into the row
// itself.
bool PatientBillingTableViewController_DataObject::writeGuarded(const CorvanPatientTransaction &old,
                                                                const CorvanPatientTransaction &changed)
{
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    CorvanQueries *queries = queriesInstance();
    const bool written = (rights.superuser || rights.deleteBillingRows || rights.accessOfficeBillingView)
                         && queries && queries->updateExistingPatientTransaction(old, changed).has_value();
    if (!written) {
        // Every bound control shows the stored value again.
        setDataResult(dataResult());
    }
    return written;
}

bool PatientBillingTableViewController_DataObject::setCommentString(const std::optional<QString> &comment)
{
    // Without an ID there is no stored row to update, so nothing is tried and the shown result is
    // left alone.
    if (!result() || !result()->patientTransaction.rowID)
        return false;
    // Guarded by the comment as shown only: a change of another column made
    // elsewhere does not refuse it.
    CorvanPatientTransaction old;
    old.rowID = result()->patientTransaction.rowID;
    old.comment = result()->patientTransaction.comment;
    // Starts as a copy of old, so the two differ in the comment at most and the fields left unset
    // are the same in both.
    CorvanPatientTransaction changed = old;
    changed.comment = comment;
    // An unchanged comment counts as success and costs no query. This comes before the rights are
    // tested, so leaving the field untouched does not fail for a user who may not edit.
    if (old == changed)
        return true;
    return writeGuarded(old, changed);
}

bool PatientBillingTableViewController_DataObject::checkedState() const
{
    // The mark is stored as a number: a missing value or 0 reads as unchecked, any other number as
    // checked.
    return result() && result()->patientTransaction.isChecked.value_or(0) != 0;
}

bool PatientBillingTableViewController_DataObject::setCheckedState(bool checked)
{
    if (!result() || !result()->patientTransaction.rowID)
        return false;
    // Stricter than writeGuarded, which also accepts the right to delete billing rows: that right
    // alone does not let a user change the mark. Setting the same result again brings a control
    // that has already flipped back to the stored state.
    if (!canEditCheckedState()) {
        setDataResult(dataResult());
        return false;
    }
    CorvanPatientTransaction old;
    old.rowID = result()->patientTransaction.rowID;
    // Takes the stored value itself, which may be absent, and not checkedState(), which would turn
    // an absent value into false and lose the difference from a stored 0.
    old.isChecked = result()->patientTransaction.isChecked;
    CorvanPatientTransaction changed = old;
    changed.isChecked = checked ? 1 : 0;
    if (old == changed)
        return true;
    return writeGuarded(old, changed);
}

// Asks for the rights on each call, so a change of them counts from the next question on.
bool PatientBillingTableViewController_DataObject::canEditCheckedState() const
{
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    return rights.superuser || rights.accessOfficeBillingView;
}

// Shown only on a selected row, and only to a superuser or a user who may delete billing rows.
// Access to the office billing view alone lets a user change the check mark but does not bring up
// this button.
bool PatientBillingTableViewController_DataObject::editButtonHidden() const
{
    const BillingScreensHost::Rights rights = BillingScreensHost::shared().rights();
    return !(isSelected() && (rights.superuser || rights.deleteBillingRows));
}

QVariant PatientBillingTableViewController_DataObject::valueForKey(const QString &key) const
{
    using Row = PatientBillingTableViewController_DataObject;
    // Built once, at the first call, and shared by all rows: the functions capture nothing and get
    // their row as an argument. A new column needs its key here, spelled exactly as the column
    // asks for it.
    static const QHash<QString, std::function<QVariant(const Row &)>> values {
        {QStringLiteral("transactionNumberString"),
         [](const Row &row) { return LedgerRowText::textValue(row.transactionNumberString()); }},
        {QStringLiteral("dateString"), [](const Row &row) { return QVariant(row.dateString()); }},
        {QStringLiteral("date"),
         [](const Row &row) { return row.date() ? QVariant(row.date()->toLocalDateTime()) : QVariant(); }},
        // The wall clock as one integer, in the order of the dates: a local
        // date-time costs a look into the zone file, a ledger of a year sorts
        // tens of thousands of them.
        {QStringLiteral("dateSortKey"),
         [](const Row &row) {
             // Whole days times the microseconds in a day, plus the time within the day. That time
             // is always less than a day, so 23:59 sorts before the next midnight, and 09:00 and
             // 10:00 of one day lie 3,600,000,000 apart. Today's dates give about 2.1 x 10^17,
             // well within 64 bits. A row without a date has an invalid value as its key.
             const std::optional<Timestamp> when = row.date();
             return when ? QVariant(when->date().toJulianDay() * Timestamp::MicrosecondsPerDay
                                    + when->microsecondsOfDay())
                         : QVariant();
         }},
        {QStringLiteral("transactionTypeString"),
         [](const Row &row) { return LedgerRowText::textValue(row.transactionTypeString()); }},
        {QStringLiteral("doctorLabel"),
         [](const Row &row) { return LedgerRowText::textValue(row.doctorLabel()); }},
        {QStringLiteral("productString"),
         [](const Row &row) { return LedgerRowText::textValue(row.productString()); }},
        {QStringLiteral("reimburseString"),
         [](const Row &row) { return LedgerRowText::textValue(row.reimburseString()); }},
        {QStringLiteral("commentString"),
         [](const Row &row) { return LedgerRowText::textValue(row.commentString()); }},
        {QStringLiteral("transactionCreationString"),
         [](const Row &row) { return LedgerRowText::textValue(row.transactionCreationString()); }},
        {QStringLiteral("multilineChargesStringValue"),
         [](const Row &row) { return LedgerRowText::textValue(row.multilineChargesStringValue()); }},
        {QStringLiteral("multilineTotalStringValue"),
         [](const Row &row) { return LedgerRowText::textValue(row.multilineTotalStringValue()); }},
        {QStringLiteral("standardAmountBilledAttrString"),
         [](const Row &row) { return LedgerRowText::attrValue(row.standardAmountBilledAttrString()); }},
        {QStringLiteral("standardAmountReceivedAttrString"),
         [](const Row &row) { return LedgerRowText::attrValue(row.standardAmountReceivedAttrString()); }},
        {QStringLiteral("standardTotalChargeAttrString"),
         [](const Row &row) { return LedgerRowText::attrValue(row.standardTotalChargeAttrString()); }},
        {QStringLiteral("standardRunningBalanceAttrString"),
         [](const Row &row) { return QVariant(row.standardRunningBalanceAttrString().string()); }},
        {QStringLiteral("runningBalance"),
         [](const Row &row) { return LedgerRowText::decimalValue(row.runningBalance()); }},
        {QStringLiteral("checkedState"), [](const Row &row) { return QVariant(row.checkedState()); }},
        {QStringLiteral("editButtonHidden"), [](const Row &row) { return QVariant(row.editButtonHidden()); }},
    };
    // Keys not in the table are left to the base class, so a key listed here takes precedence over
    // one of the same name there.
    const auto found = values.constFind(key);
    if (found != values.constEnd())
        return (*found)(*this);
    return KRDataObjectOf::valueForKey(key);
}

std::optional<QStringList> PatientBillingTableViewController_DataObject::csvFriendlyStringData() const
{
    // Nine fields in a fixed order, one for each column of the export. A missing value becomes an
    // empty text instead of being left out, as otherwise the fields after it would move one column
    // to the left. The amount, taxes and units come from the labelled getters, so their labels are
    // part of the text.
    return QStringList {prefixedRowIDString().value_or(QString()),   dateString(),
                        transactionTypeString().value_or(QString()), doctorLabel().value_or(QString()),
                        productString().value_or(QString()),         LedgerRowText::plain(amountAttrString()),
                        LedgerRowText::plain(tax1AttrString()),      LedgerRowText::plain(tax2AttrString()),
                        LedgerRowText::plain(unitsAttrString())};
}
