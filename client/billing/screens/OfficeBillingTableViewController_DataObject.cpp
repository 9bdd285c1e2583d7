/*
 * Turns one ledger result into the texts the office list shows, searches and exports. Free helpers
 * format single values; cachedTextsForResult gathers them into an immutable CachedTexts, either
 * from nothing or from the texts of the row's earlier result. The row keeps that object beside the
 * result it was made for, and texts() returns it while both still belong together, making it again
 * otherwise. The plain string getters for date, type, amounts and units, and the ready search
 * text, go through texts(), while the attributed getters format the result directly. A Vocabulary
 * carries the localized words in, so that the formatting does not look them up itself.
 */
#include "billing/screens/OfficeBillingTableViewController_DataObject.h"

#include "billing/screens/LedgerRowText.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

#include <QHash>
#include <QLocale>

#include <functional>
#include <utility>

namespace {

// A tax of one unit; "-" centred when there is none or it is zero.
AttributedString officeTaxText(const std::optional<Decimal> &tax)
{
    // Only a missing or zero tax gives the dash, so a negative one is still written as money.
    if (!tax || *tax == Decimal(0))
        return LedgerRowText::centred(QStringLiteral("-"));
    return LedgerRowText::money(QString(), *tax);
}

std::optional<AttributedString> officeUnitsText(const std::optional<qint32> &units)
{
    // Missing units go in as an empty optional and no text comes out, unlike a tax, which shows
    // "-" instead.
    std::optional<AttributedString> text =
        LedgerRowText::unitsOrNone(QString(), units ? std::optional<qint64>(*units) : std::nullopt);
    if (text)
        text->setParagraphStyle(ParagraphStyle {Qt::AlignHCenter, false});
    return text;
}

// Last name first, with missing or empty parts dropped before the join so that no stray comma
// appears: "Doe" and "Jane" give "Doe, Jane", "Doe" alone gives "Doe", and neither gives no text
// at all.
std::optional<QString> patientNameOf(const CorvanPatientBillingTableViewDataResult &row)
{
    QStringList parts;
    for (const std::optional<QString> &part : {row.person.nameLast, row.person.nameFirst})
        if (part && !part->isEmpty())
            parts << *part;
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

// What the search folds its texts with (its templates are like[c]).
constexpr Predicate::Options SearchOptions = Predicate::CaseInsensitive;

// The text alone, without the attributed text the cells draw.
QString balanceText(const std::optional<Decimal> &balance)
{
    // A row without a balance gets the same "-" that stands for a hidden one, so its two whole
    // search texts come out equal.
    return balance ? KRDataToString::moneyStringWithPrefix(QString(), balance, QLocale())
                   : QStringLiteral("-");
}

// Needs search and balance to be final: both joined texts are copies, so this has to run again
// after either of the two changes.
void completeSearchTexts(OfficeBillingTableViewController_DataObject::CachedTexts &texts)
{
    texts.searchWithBalance = texts.search + Predicate::foldedText(texts.balance, SearchOptions);
    texts.searchWithoutBalance = texts.search + Predicate::foldedText(QStringLiteral("-"), SearchOptions);
}

} // namespace

// The type names and texts of the current language, looked up once on the
// main thread for the rows that make their texts there.
const OfficeBillingTableViewController_DataObject::Vocabulary &
OfficeBillingTableViewController_DataObject::mainThreadVocabulary(
    const CorvanPatientBillingTableViewDataResult &result)
{
    // These statics are changed without a lock, so calls must stay on one thread. The reference
    // returned is to this one object, whose content a later call may replace.
    static Vocabulary vocabulary;
    static bool made = false;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString language = strings ? strings->currentLanguageCode() : QString();
    const std::optional<qint32> type = result.patientTransaction.transactionType;
    // Looks words up again on the first call, after a change of language, or for a type not met
    // before. With types 1 and 2 known, a row of type 3 looks up 3 alone and the merge below
    // leaves 1, 2 and 3.
    if (!made || vocabulary.languageCode != language || (type && !vocabulary.typeNames.contains(*type))) {
        Vocabulary more = vocabularyForResults({&result});
        // Names are carried over only within one language; after a change the old ones are dropped
        // and come back as rows ask for them.
        if (made && more.languageCode == vocabulary.languageCode)
            more.typeNames.insert(vocabulary.typeNames);
        vocabulary = more;
        made = true;
    }
    return vocabulary;
}

// makeFoldedSearchText uses the cached search text only for exactly this list in this order. A
// path added, removed or moved here needs the same change in the texts joined by
// cachedTextsForResult, or the ready text no longer stands for these columns.
const QStringList &OfficeBillingTableViewController_DataObject::searchKeyPaths()
{
    static const QStringList keyPaths {QStringLiteral("self.officeDateString"),
                                       QStringLiteral("self.officeStaffString"),
                                       QStringLiteral("self.officePatientNameString"),
                                       QStringLiteral("self.officeProductString"),
                                       QStringLiteral("self.officeTransactionTypeString"),
                                       QStringLiteral("self.officeAmountReceivedStringValue"),
                                       QStringLiteral("self.officeAmountBilledStringValue"),
                                       QStringLiteral("self.officeTax1StringValue"),
                                       QStringLiteral("self.officeTax2StringValue"),
                                       QStringLiteral("self.officeUnitsStringValue"),
                                       QStringLiteral("self.officeTotalChargeStringValue"),
                                       QStringLiteral("self.officeRunningBalanceStringValue"),
                                       QStringLiteral("self.officeCommentString")};
    return keyPaths;
}

// Collects the words for a whole batch of rows, so that one vocabulary can serve them all. Null
// entries and rows without a type add nothing.
OfficeBillingTableViewController_DataObject::Vocabulary
OfficeBillingTableViewController_DataObject::vocabularyForResults(
    const QList<const CorvanPatientBillingTableViewDataResult *> &results)
{
    Vocabulary vocabulary;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // Without localized strings the language code stays empty and no type has a name; only the
    // unknown date has a text.
    if (!strings) {
        vocabulary.dateUnknown = QStringLiteral("Date Unknown");
        return vocabulary;
    }
    vocabulary.languageCode = strings->currentLanguageCode();
    vocabulary.dateUnknown =
        strings->localizedStringForProperty(QStringLiteral("dateUnknownTitle"), vocabulary.languageCode);
    for (const CorvanPatientBillingTableViewDataResult *result : results) {
        const std::optional<qint32> type = result ? result->patientTransaction.transactionType : std::nullopt;
        // Rows share few types, so each type is looked up once however many rows have it.
        if (type && !vocabulary.typeNames.contains(*type))
            vocabulary.typeNames.insert(
                *type, strings->stringForCorvanStringKey(QStringLiteral("CorvanStrings_TransactionType"),
                                                         *type, vocabulary.languageCode));
    }
    return vocabulary;
}

// Makes all texts from nothing. It touches no member of the row, just its two arguments and the
// formatting helpers.
OfficeBillingTableViewController_DataObject::CachedTexts
OfficeBillingTableViewController_DataObject::cachedTextsForResult(
    const CorvanPatientBillingTableViewDataResult &result, const Vocabulary &vocabulary)
{
    const CorvanPatientTransaction &transaction = result.patientTransaction;
    // Filled by position: credit is received and debit is billed. Most fields are QStrings, so
    // reordering the struct without reordering these values would still compile and put texts
    // under the wrong names.
    CachedTexts texts {LedgerRowText::plain(LedgerRowText::moneyOrNone(QString(), result.credit)),
                       LedgerRowText::plain(LedgerRowText::moneyOrNone(QString(), result.debit)),
                       officeTaxText(transaction.tax1).string(),
                       officeTaxText(transaction.tax2).string(),
                       LedgerRowText::plain(officeUnitsText(transaction.units)),
                       LedgerRowText::plain(LedgerRowText::moneyOrNone(QString(), result.total)),
                       transaction.date ? LedgerRowText::dateText(
                           *transaction.date, DateFormatter::Style::Short, vocabulary.languageCode)
                                        : QString(),
                       std::nullopt,
                       balanceText(result.runningBalance),
                       QString(),
                       vocabulary.languageCode,
                       QString(),
                       QString()};
    // Covers both a transaction without a date and a date that formats to nothing.
    if (texts.date.isEmpty())
        texts.date = vocabulary.dateUnknown;
    // A type the vocabulary lacks gives an empty text, not an absent one; type stays absent only
    // when the transaction has none.
    if (transaction.transactionType)
        texts.type = vocabulary.typeNames.value(*transaction.transactionType);
    // The result's product name wins whenever it is present, even if empty; the transaction's own
    // name stands in only when it is absent.
    const std::optional<QString> product =
        result.productName ? result.productName : transaction.productOriginalName;
    // The search's texts in the order of searchKeyPaths, the running balance
    // left out.
    for (const std::optional<QString> &each :
         {std::optional<QString>(texts.date), result.doctorLabel, patientNameOf(result), product, texts.type,
          std::optional<QString>(texts.received), std::optional<QString>(texts.billed),
          std::optional<QString>(texts.tax1), std::optional<QString>(texts.tax2),
          std::optional<QString>(texts.units), std::optional<QString>(texts.total), transaction.comment}) {
        if (each)
            texts.search += Predicate::foldedText(*each, SearchOptions);
        // The separator follows an absent text too, so there are twelve of them in every row. A
        // search word without a NUL cannot run from one column into the next: "1" received beside
        // "2" billed does not match "12".
        texts.search += QChar(0);
    }
    // The balance joins at the very end, after the comment, though searchKeyPaths names it before
    // the comment. That way it can be exchanged without taking the rest apart.
    completeSearchTexts(texts);
    return texts;
}

// Reuses the previous texts when nothing but the running balance differs. previousTexts must have
// been made from previousResult, since the results are compared and not the texts.
OfficeBillingTableViewController_DataObject::CachedTexts
OfficeBillingTableViewController_DataObject::cachedTextsForResult(
    const CorvanPatientBillingTableViewDataResult &result, const Vocabulary &vocabulary,
    const CachedTexts &previousTexts, const CorvanPatientBillingTableViewDataResult &previousResult)
{
    const CorvanPatientTransaction &now = result.patientTransaction;
    const CorvanPatientTransaction &before = previousResult.patientTransaction;
    // Names every input of the texts except the running balance, with the language code standing
    // for the vocabulary's words. A new text in CachedTexts needs its source compared here too, or
    // rows would keep showing the old value.
    const bool sameTexts =
        vocabulary.languageCode == previousTexts.languageCode && result.credit == previousResult.credit
        && result.debit == previousResult.debit && result.total == previousResult.total
        && result.doctorLabel == previousResult.doctorLabel
        && result.productName == previousResult.productName
        && result.person.nameLast == previousResult.person.nameLast
        && result.person.nameFirst == previousResult.person.nameFirst && now.tax1 == before.tax1
        && now.tax2 == before.tax2 && now.units == before.units && now.date == before.date
        && now.transactionType == before.transactionType && now.comment == before.comment
        && now.productOriginalName == before.productOriginalName;
    if (!sameTexts)
        return cachedTextsForResult(result, vocabulary);
    // Works on a copy, because the previous texts are shared and may be read elsewhere meanwhile.
    CachedTexts texts = previousTexts;
    // If the balance goes from 100 to 150, one amount is formatted and the two whole search texts
    // are joined again; the other texts and the folded search part stay as they were.
    if (result.runningBalance != previousResult.runningBalance) {
        texts.balance = balanceText(result.runningBalance);
        completeSearchTexts(texts);
    }
    return texts;
}

std::optional<std::pair<std::shared_ptr<const OfficeBillingTableViewController_DataObject::CachedTexts>,
                        std::shared_ptr<const QDResult>>>
OfficeBillingTableViewController_DataObject::previousCachedTexts() const
{
    // The two can part: invalidateCachedTexts drops the texts but leaves the result, and a result
    // without texts is of no use as a starting point. The pair returned may belong to an older
    // result than the row's current one.
    if (!m_cache || !m_cacheFor)
        return std::nullopt;
    return std::pair(m_cache, m_cacheFor);
}

void OfficeBillingTableViewController_DataObject::updateValuesForPredicate()
{
    // Without the reset texts() would return a cache that is still current. With it gone, texts()
    // also has no previous texts to start from and formats everything anew.
    m_cache.reset();
    texts();
}

std::optional<std::pair<std::shared_ptr<const OfficeBillingTableViewController_DataObject::CachedTexts>,
                        std::shared_ptr<const QDResult>>>
OfficeBillingTableViewController_DataObject::assignCachedTexts(
    const std::shared_ptr<const QDResult> &forResult, std::shared_ptr<const CachedTexts> texts)
{
    // Compares the result objects by identity, not by content. A refusal leaves the row's own
    // cache untouched.
    if (forResult != dataResult() || !texts)
        return std::nullopt;
    // Texts and result are exchanged together, so they always match. On the first assignment the
    // returned pair holds null pointers, which still differs from the empty optional of a refusal.
    auto held = std::pair(std::exchange(m_cache, std::move(texts)), std::exchange(m_cacheFor, forResult));
    return held;
}

const OfficeBillingTableViewController_DataObject::CachedTexts &
OfficeBillingTableViewController_DataObject::texts() const
{
    // Checks the result only, not the language, so a change of language has to come through
    // invalidateCachedTexts. The reference returned here and below holds until the row's cache is
    // next replaced or reset.
    if (hasCurrentCachedTexts())
        return *m_cache;
    // A row without a billing result gets these empty texts; they are not stored as its cache, so
    // a result that arrives later is formatted as usual.
    static const CachedTexts none;
    const auto *row = billingDataResult();
    if (!row)
        return none;
    // Read before the worker's texts came: kept, since a search reads every
    // text of every row on each keystroke.
    const Vocabulary &vocabulary = mainThreadVocabulary(*row);
    // Points into the object m_cacheFor keeps alive, so m_cacheFor may be replaced only after the
    // new texts are made.
    const auto *previous = dynamic_cast<const CorvanPatientBillingTableViewDataResult *>(m_cacheFor.get());
    m_cache = std::make_shared<const CachedTexts>(
        m_cache && previous ? cachedTextsForResult(*row, vocabulary, *m_cache, *previous)
                            : cachedTextsForResult(*row, vocabulary));
    m_cacheFor = dataResult();
    return *m_cache;
}

QString OfficeBillingTableViewController_DataObject::officeDateString() const
{
    return texts().date;
}

QString OfficeBillingTableViewController_DataObject::officeRunningBalanceStringValue() const
{
    // Asks runningBalance(), not the cached text, whether there is a balance to show: the cache
    // keeps the balance's text even while the list hides it.
    return runningBalance() ? texts().balance : QStringLiteral("-");
}

QString OfficeBillingTableViewController_DataObject::makeFoldedSearchText(const QStringList &keyPaths,
                                                                          Predicate::Options options) const
{
    // Any other options or key paths, or a row without a billing result, take the base's general
    // way, since the ready texts are folded for this one search alone.
    if (options != SearchOptions || keyPaths != searchKeyPaths() || !billingDataResult())
        return PatientBillingTableViewController_DataObject::makeFoldedSearchText(keyPaths, options);
    // Picks between two finished texts, so showing or hiding the balance needs no new formatting.
    return runningBalance() ? texts().searchWithBalance : texts().searchWithoutBalance;
}

std::optional<QString> OfficeBillingTableViewController_DataObject::officePatientNameString() const
{
    const auto *row = billingDataResult();
    return row ? patientNameOf(*row) : std::nullopt;
}

// Formats from the result on each call, through the same helper as the cached plain text, so the
// cell and the search agree. The other attributed amounts work alike.
std::optional<AttributedString>
OfficeBillingTableViewController_DataObject::officeAmountReceivedAttrString() const
{
    const auto *row = billingDataResult();
    return row ? LedgerRowText::moneyOrNone(QString(), row->credit) : std::nullopt;
}

std::optional<AttributedString>
OfficeBillingTableViewController_DataObject::officeAmountBilledAttrString() const
{
    const auto *row = billingDataResult();
    return row ? LedgerRowText::moneyOrNone(QString(), row->debit) : std::nullopt;
}

// Returns "-" even for a row without a billing result, where the amounts received and billed
// return nothing.
AttributedString OfficeBillingTableViewController_DataObject::officeTax1AttrString() const
{
    const auto *row = billingDataResult();
    return officeTaxText(row ? row->patientTransaction.tax1 : std::nullopt);
}

AttributedString OfficeBillingTableViewController_DataObject::officeTax2AttrString() const
{
    const auto *row = billingDataResult();
    return officeTaxText(row ? row->patientTransaction.tax2 : std::nullopt);
}

std::optional<AttributedString> OfficeBillingTableViewController_DataObject::officeUnitsAttrString() const
{
    const auto *row = billingDataResult();
    return row ? officeUnitsText(row->patientTransaction.units) : std::nullopt;
}

std::optional<AttributedString>
OfficeBillingTableViewController_DataObject::officeTotalChargeAttrString() const
{
    const auto *row = billingDataResult();
    return row ? LedgerRowText::moneyOrNone(QString(), row->total) : std::nullopt;
}

AttributedString OfficeBillingTableViewController_DataObject::officeRunningBalanceAttrString() const
{
    // As in the plain text, runningBalance() decides, so a hidden balance draws as a centred "-".
    const std::optional<Decimal> balance = runningBalance();
    return balance ? LedgerRowText::money(QString(), *balance) : LedgerRowText::centred(QStringLiteral("-"));
}

QVariant OfficeBillingTableViewController_DataObject::valueForKey(const QString &key) const
{
    using Row = OfficeBillingTableViewController_DataObject;
    // Built once for all rows: the functions capture nothing and are handed the row to read. The
    // keys are the searchKeyPaths names without "self.", and a column added there needs its entry
    // here as well.
    static const QHash<QString, std::function<QVariant(const Row &)>> values {
        {QStringLiteral("officeDateString"), [](const Row &row) { return QVariant(row.officeDateString()); }},
        {QStringLiteral("officeStaffString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officeStaffString()); }},
        {QStringLiteral("officePatientNameString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officePatientNameString()); }},
        {QStringLiteral("officeTransactionTypeString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officeTransactionTypeString()); }},
        {QStringLiteral("officeProductString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officeProductString()); }},
        {QStringLiteral("officeAmountReceivedStringValue"),
         [](const Row &row) { return QVariant(row.officeAmountReceivedStringValue()); }},
        {QStringLiteral("officeAmountBilledStringValue"),
         [](const Row &row) { return QVariant(row.officeAmountBilledStringValue()); }},
        {QStringLiteral("officeTax1StringValue"),
         [](const Row &row) { return QVariant(row.officeTax1StringValue()); }},
        {QStringLiteral("officeTax2StringValue"),
         [](const Row &row) { return QVariant(row.officeTax2StringValue()); }},
        {QStringLiteral("officeUnitsStringValue"),
         [](const Row &row) { return QVariant(row.officeUnitsStringValue()); }},
        {QStringLiteral("officeTotalChargeStringValue"),
         [](const Row &row) { return QVariant(row.officeTotalChargeStringValue()); }},
        {QStringLiteral("officeRunningBalanceStringValue"),
         [](const Row &row) { return QVariant(row.officeRunningBalanceStringValue()); }},
        {QStringLiteral("officeCommentString"),
         [](const Row &row) { return LedgerRowText::textValue(row.officeCommentString()); }},
    };
    const auto found = values.constFind(key);
    if (found != values.constEnd())
        return (*found)(*this);
    // Keys that are not among these texts, the attributed ones included, are left to the base.
    return PatientBillingTableViewController_DataObject::valueForKey(key);
}

std::optional<QStringList> OfficeBillingTableViewController_DataObject::csvFriendlyStringData() const
{
    // A copy, so the amounts below all come from one set of texts whatever the getters called in
    // between do to the cache.
    const CachedTexts shown = texts();
    // Twelve columns in fixed order. Absent values become empty strings instead of being left out,
    // so later columns do not shift. The total and the running balance are not exported.
    return QStringList {prefixedRowIDString().value_or(QString()),
                        officeDateString(),
                        officeStaffString().value_or(QString()),
                        officePatientNameString().value_or(QString()),
                        officeTransactionTypeString().value_or(QString()),
                        officeProductString().value_or(QString()),
                        shown.received,
                        shown.billed,
                        shown.tax1,
                        shown.tax2,
                        shown.units,
                        officeCommentString().value_or(QString())};
}
