/*
 * Builds the text tables behind printed invoices, quotes, ledgers, price lists, price list
 * packages and appointment day sheets. Each builder settles its columns first, writes the header
 * row, then appends rows whose cells follow the same conditions in the same order, because nothing
 * but position ties a cell to its title. The money documents read most cells by label-prefixed key
 * from token dictionaries, made by stringTokenDictionaryForTransaction or by a KRTokenGenerator,
 * while totals and balances are added up here as Decimal. The day sheet uses no tokens: it
 * fetches, sorts and filters appointments, prepares the phone numbers, then formats the rows.
 */
#include "documents/KRTokenDataConversion.h"
#include "uistrings/PhoneAggregate.h"

#include "documents/KRDataToLocale.h"
#include "documents/KRTokenGenerator.h"
#include "documents/MergeEnvironment.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "money/MoneyCalculator.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanProduct.h"
#include "records/CorvanQuote.h"
#include "records/CorvanQuoteCharge.h"
#include "results/CorvanDaySheetAppointmentRowResult.h"
#include "results/CorvanPriceListItemSummariesAssociatedResult.h"
#include "results/CorvanPriceListItemTableViewDataResult.h"
#include "support/ArrayAdditions.h"
#include "support/QDError.h"
#include "support/ShareOut.h"
#include "support/Timestamp.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"
#include "vocabulary/CorvanStrings.h"

#include <QDebug>
#include <QHash>
#include <QVariantList>

#include <algorithm>
#include <vector>

namespace KRTokenDataConversion {

namespace {

// A dictionary value, or empty text with the log line of a missing value.
QString valueOf(const TokenDictionary &dictionary, const QString &key, bool logMissing = true)
{
    const auto found = dictionary.constFind(key);
    // A key that is present with empty text returns here without a log line; only an absent key
    // counts as missing.
    if (found != dictionary.constEnd())
        return *found;
    // Callers pass false for logMissing where an absent token is expected, so the log is not
    // filled with it.
    if (logMissing)
        qDebug().noquote() << QStringLiteral("No value for key %1").arg(key);
    return {};
}

// Formats in the workstation's locale, whatever the document's language, so amounts computed here
// do not change their format with languageCode.
QString money(const std::optional<Decimal> &value, const MergeEnvironment &environment)
{
    return KRDataToString::moneyStringWithPrefix(QString(), value, environment.workstationLocale);
}

std::optional<Decimal> transactionTotal(const CorvanPatientTransaction &transaction)
{
    // Missing units count as zero here, not as one. The result can be none, so callers test it
    // before adding it to a balance.
    return MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitTax1Amount(
        transaction.amount, transaction.tax1, transaction.tax2, transaction.units.value_or(0));
}

// The labels passed here become the prefixes of the keys the tables read, such as
// patientTransaction_date_medium or product_name; changing a label means changing each of those
// keys. The two false arguments leave out the contact details of patient and doctor, which no
// table prints.
TokenDictionary transactionDictionary(const CorvanPatientTransaction &transaction,
                                      const QString &languageCode, const MergeEnvironment &environment,
                                      CorvanQueries &queries)
{
    const std::optional<TokenDictionary> dictionary = stringTokenDictionaryForTransaction(
        transaction, QStringLiteral("patientTransaction"), QStringLiteral("patient"), false,
        QStringLiteral("doctor"), false, QStringLiteral("product"), languageCode, environment, queries);
    if (dictionary && environment.debuggingState) {
        QStringList keys = dictionary->keys();
        keys.sort(Qt::CaseInsensitive);
        qDebug().noquote()
            << QStringLiteral("stringTokenDictionaryForTransaction dict keys are:\n%1").arg(keys.join(u'\n'));
    }
    // Without a dictionary the row is still built at full width: its token cells come out empty,
    // while total and balance are computed from the transaction itself.
    return dictionary.value_or(TokenDictionary());
}

// A missing value counts as zero, so a column that depends on this test appears only when some row
// has a real amount for it.
bool differsFromZero(const std::optional<Decimal> &value)
{
    return value && !value->isZero();
}

// The generic word a payment method's transaction type prints as when the
// method is not to be shown.
std::optional<QString> genericTransactionWordKey(qint32 type)
{
    // Both ends of each range belong to it: type 11 gives the payment word, type 12 falls through
    // to none. None tells the caller to keep the type's own text.
    if (type >= 6 && type <= 11)
        return QStringLiteral("paymentTitle");
    if (type == 20)
        return QStringLiteral("paymentStatusLabel");
    if (type >= 21 && type <= 23)
        return QStringLiteral("depositTitle");
    if (type >= 80 && type <= 85)
        return QStringLiteral("reimbursementTitle");
    return std::nullopt;
}

QStringList blankRow(qsizetype width, const QString &cell = QString())
{
    // Builds a row of `width` equal cells. Passing the header's size keeps placeholder rows as
    // wide as the titles.
    return QStringList(width, cell);
}

// Products are printed, and so ordered, under their names in the
// document's language (their own names where none is given).
QString printedName(const CorvanProduct &product, const QString &languageCode,
                    const MergeEnvironment &environment)
{
    return KRDataToLocale::localizedNameForProduct(product, languageCode, environment);
}

// Rows must hold pointer-like elements with a `product`. The sort is stable, so products printed
// under the same name keep the order in which they were fetched.
template<class Rows>
void sortByPrintedName(Rows &rows, const QString &languageCode, const MergeEnvironment &environment)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) {
        // QString's operator< compares character codes, not the language's alphabet: "Zinc" sorts
        // before "aspirin" because Z is 90 and a is 97.
        return printedName(a->product, languageCode, environment)
               < printedName(b->product, languageCode, environment);
    });
}

} // namespace

// Prints one row per transaction, then a spacer and three totals rows. The header has five columns
// at least and eight with both taxes and the running balance. An empty list still gives the
// header, the spacer and totals of zero.
std::optional<Table> corvanInvoicePrintoutTableDataForCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions, bool showPaymentMethod, bool showProduct,
    bool showRunningBalance, const QString &languageCode, const MergeEnvironment &environment,
    CorvanQueries &queries)
{
    const auto title = [&](const char *key) { return environment.text(QLatin1String(key), languageCode); };
    // The tax columns depend on the amounts stored in these transactions, not on the configured
    // rates, so an old invoice keeps its tax column after a rate is set to zero. All transactions
    // are scanned before the header is built because one taxed row widens every row.
    const bool hasTax1 =
        std::any_of(transactions.begin(), transactions.end(),
                    [](const CorvanPatientTransaction &t) { return differsFromZero(t.tax1); });
    const bool hasTax2 =
        std::any_of(transactions.begin(), transactions.end(),
                    [](const CorvanPatientTransaction &t) { return differsFromZero(t.tax2); });
    QStringList header {title("dateLabel"), title("transaction"), title("amountLabel")};
    if (hasTax1)
        header.append(environment.tax1.name.value_or(QString()));
    if (hasTax2)
        header.append(environment.tax2.name.value_or(QString()));
    header << title("unitsHeaderTitle") << title("total");
    if (showRunningBalance)
        header.append(title("balanceHeaderTitle"));
    Table table {header};

    // Charges and payments are told apart by sign alone. Totals of 100, 50 and -120 give
    // totalCharges 150, totalPayments -120 and balance 30, so balance is always the sum of the
    // other two.
    Decimal balance(0), totalCharges(0), totalPayments(0);
    for (const CorvanPatientTransaction &transaction : transactions) {
        const TokenDictionary d = transactionDictionary(transaction, languageCode, environment, queries);
        QString type = valueOf(d, QStringLiteral("patientTransaction_transactionType_string"));
        // A transaction without a type keeps the text from its dictionary, since there is no code
        // to map to a generic word.
        if (!showPaymentMethod && transaction.transactionType) {
            // The generic words follow the workstation's language, as on
            // screen, not the document's.
            if (const auto key = genericTransactionWordKey(*transaction.transactionType))
                type = environment.text(*key, environment.workstationLanguageCode);
        }
        if (showProduct) {
            const QString name = valueOf(d, QStringLiteral("product_name"));
            const QString original = valueOf(d, QStringLiteral("patientTransaction_productOriginalName"));
            // If the product's present name equals the one kept with the transaction, the
            // translated name is printed. If they differ, the kept name wins, so the invoice shows
            // the product as it was named on the transaction.
            const QString product =
                name == original ? valueOf(d, QStringLiteral("product_localizedName")) : original;
            // The product goes on a second line of the same cell. The line break is added only
            // when there is a type text to separate it from.
            if (!product.isEmpty())
                type = type.isEmpty() ? product : type + u'\n' + product;
        }
        QStringList row {valueOf(d, QStringLiteral("patientTransaction_date_medium")), type,
                         valueOf(d, QStringLiteral("patientTransaction_amount_money"))};
        // These conditions repeat the header's. A cell appended under any other test would shift
        // the rest of the row under the wrong titles.
        if (hasTax1)
            row.append(valueOf(d, QStringLiteral("patientTransaction_tax1_money")));
        if (hasTax2)
            row.append(valueOf(d, QStringLiteral("patientTransaction_tax2_money")));
        row.append(valueOf(d, QStringLiteral("patientTransaction_units_unit")));
        const std::optional<Decimal> total = transactionTotal(transaction);
        if (!total)
            qDebug().noquote() << "No value for total";
        row.append(money(total, environment));
        // A transaction without an amount adds nothing to the totals.
        if (total) {
            // The balance is raised before its cell is written, so each row shows the balance
            // after its own transaction. When total is none, the previous balance is printed
            // again.
            balance += *total;
            if (*total < Decimal(0))
                totalPayments += *total;
            else
                totalCharges += *total;
        }
        if (showRunningBalance)
            row.append(money(balance, environment));
        table.append(row);
    }
    const qsizetype width = header.size();
    // The cells of this spacer row hold a single space rather than empty text.
    table.append(blankRow(width, QStringLiteral(" ")));
    // The totals go through a token generator so that they come out as money tokens like the cells
    // above. Each label given here is the prefix of a key read by totalsRow.
    KRTokenGenerator totals(environment, &queries);
    totals.addTokensForNumber(totalCharges, QStringLiteral("totalCharges"), languageCode);
    totals.addTokensForNumber(totalPayments, QStringLiteral("totalPayments"), languageCode);
    totals.addTokensForNumber(balance, QStringLiteral("balance"), languageCode);
    const auto totalsRow = [&](const char *labelKey, const char *valueKey) {
        // Pads with width - 2 cells so that label and value land in the last two columns: three
        // blanks for five columns, six for eight. The header's minimum of five keeps the count
        // positive.
        QStringList row = blankRow(width - 2, QStringLiteral(" "));
        row << title(labelKey) << valueOf(totals.tokenDictionary(), QLatin1String(valueKey));
        table.append(row);
    };
    totalsRow("totalCharge", "totalCharges_money");
    // totalPayments is kept as a negative sum, so this row reads the negated token, unlike the
    // other two.
    totalsRow("totalPaid", "totalPayments_money_negated");
    totalsRow("balance", "balance_money");
    return table;
}

// Prints one row per charge of the quote, read again from the database by the quote's row ID.
// Without the breakdown columns the table is just product and total.
std::optional<Table> corvanQuoteChargesPrintoutTableDataForCorvanQuote(const CorvanQuote &quote,
                                                                       bool showChargeBreakdownColumns,
                                                                       const QString &languageCode,
                                                                       const MergeEnvironment &environment,
                                                                       CorvanQueries &queries)
{
    // A quote without a row ID has no stored charges to look up, so there is no table at all, as
    // opposed to the dash row of a stored quote without charges.
    if (!quote.rowID)
        return std::nullopt;
    const CorvanQueryAdditions fetches(queries);
    QDError error;
    std::optional<QList<CorvanQuoteCharge>> charges =
        fetches.corvanQuoteChargeRowsWithQuoteID(quote.rowID, &error);
    if (!charges) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    // Sorting by row ID makes the printed order independent of the order the query returns; a
    // charge without an ID counts as 0.
    std::sort(charges->begin(), charges->end(), [](const CorvanQuoteCharge &a, const CorvanQuoteCharge &b) {
        return a.rowID.value_or(0) < b.rowID.value_or(0);
    });
    const auto any = [&](auto test) { return std::any_of(charges->begin(), charges->end(), test); };
    // Two conditions must hold: some charge carries a rate, and the configured rate is not zero. A
    // charge rate of zero still counts as carried, because only its presence is tested.
    const bool showTax1 = any([](const CorvanQuoteCharge &c) { return c.tax1Rate.has_value(); })
                          && differsFromZero(environment.tax1.rate);
    const bool showTax2 = any([](const CorvanQuoteCharge &c) { return c.tax2Rate.has_value(); })
                          && differsFromZero(environment.tax2.rate);
    const bool hasRebate = any([](const CorvanQuoteCharge &c) { return differsFromZero(c.unitRebate); });
    const auto title = [&](const char *key) { return environment.text(QLatin1String(key), languageCode); };
    QStringList header {title("productHeaderTitle")};
    if (showChargeBreakdownColumns) {
        header.append(title("unitChargeLabel"));
        if (hasRebate)
            header.append(title("unitRebateLabel"));
        if (showTax1)
            header.append(environment.tax1.name.value_or(QString()));
        if (showTax2)
            header.append(environment.tax2.name.value_or(QString()));
        header.append(title("unitsHeaderTitle"));
    }
    header.append(title("total"));
    Table table {header};
    for (const CorvanQuoteCharge &charge : *charges) {
        // The error, not the missing product, decides whether to give up. A product that is simply
        // not found leaves the name cell empty and the table goes on.
        const std::optional<CorvanProduct> product = fetches.productWithRowID(charge.productID, &error);
        if (!error.isNull()) {
            qWarning().noquote() << brokenConnection;
            return std::nullopt;
        }
        QString name;
        if (product && product->name)
            name = KRDataToLocale::localizedNameForProduct(*product, languageCode, environment);
        else
            qDebug().noquote() << "No value for key product_name";
        // Each charge gets its own generator. All of them use the label "charge", so a shared one
        // would mix the keys of one row with those of the next.
        KRTokenGenerator generator(environment, &queries);
        generator.addTokensForQuoteCharge(charge, QStringLiteral("charge"), languageCode);
        const TokenDictionary &d = generator.tokenDictionary();
        QStringList row {name};
        if (showChargeBreakdownColumns) {
            row.append(valueOf(d, QStringLiteral("charge_unitCharge_money")));
            // The column exists as soon as one charge has a rebate; the others print a space
            // instead of a zero amount.
            if (hasRebate)
                row.append(differsFromZero(charge.unitRebate)
                               ? valueOf(d, QStringLiteral("charge_unitRebate_money"))
                               : QStringLiteral(" "));
            // A charge without a rate skips the lookup and prints empty. For one with a rate, a
            // missing token is logged only in the debugging state.
            if (showTax1)
                row.append(charge.tax1Rate ? valueOf(d, QStringLiteral("charge_tax1UnitAmount_money"),
                                                     environment.debuggingState)
                                           : QString());
            if (showTax2)
                row.append(charge.tax2Rate ? valueOf(d, QStringLiteral("charge_tax2UnitAmount_money"),
                                                     environment.debuggingState)
                                           : QString());
            row.append(valueOf(d, QStringLiteral("charge_units_unit")));
        }
        row.append(valueOf(d, QStringLiteral("charge_totalAmount_money")));
        table.append(row);
    }
    // A quote without charges prints a row of dashes, so the table has a body under its titles.
    if (charges->isEmpty())
        table.append(blankRow(header.size(), QStringLiteral("-")));
    return table;
}

// Prints transactions of possibly many patients and doctors with a running balance. Its ten
// columns are fixed, so both tax columns stay even when no row has tax. Rows keep the caller's
// order, which therefore decides what each balance means.
std::optional<Table> corvanLedgerPrintoutTableDataForCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions, const std::optional<Decimal> &openingBalance,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries)
{
    const auto title = [&](const char *key) { return environment.text(QLatin1String(key), languageCode); };
    const QStringList header {title("dateLabel"),
                              title("doctorHeaderTitle"),
                              title("patientHeaderTitle"),
                              title("transaction"),
                              title("amountLabel"),
                              environment.tax1.name.value_or(QString()),
                              environment.tax2.name.value_or(QString()),
                              title("unitsHeaderTitle"),
                              title("total"),
                              title("balanceHeaderTitle")};
    Table table {header};
    const CorvanQueryAdditions fetches(queries);
    // The opening balance only sets the starting value and gets no row of its own. Opening at 200,
    // a first transaction of -50 prints a balance of 150.
    Decimal balance = openingBalance.value_or(Decimal(0));
    for (const CorvanPatientTransaction &transaction : transactions) {
        const TokenDictionary d = transactionDictionary(transaction, languageCode, environment, queries);
        QString doctor;
        // The doctor comes from the staff held by the environment, without a query, while the
        // patient is fetched for each transaction.
        if (const CorvanStaff *staff = environment.staffWithRowID(transaction.doctorID);
            staff && staff->label)
            doctor = *staff->label;
        else
            qDebug().noquote() << "No value for staff label";
        QString patient;
        if (const auto person = fetches.personRowWithRowID(transaction.patientID))
            patient = KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(*person);
        if (patient.isEmpty())
            qDebug().noquote() << "No value for patient name";
        QString type = valueOf(d, QStringLiteral("patientTransaction_transactionType_string"));
        const QString product = valueOf(d, QStringLiteral("product_name"));
        if (!product.isEmpty())
            type += u'\n' + product;
        const std::optional<Decimal> total = transactionTotal(transaction);
        // A transaction without a total leaves the balance as it was, and its row repeats the one
        // before.
        if (total)
            balance += *total;
        table.append(QStringList {valueOf(d, QStringLiteral("patientTransaction_date_medium")), doctor,
                                  patient, type,
                                  valueOf(d, QStringLiteral("patientTransaction_amount_money")),
                                  valueOf(d, QStringLiteral("patientTransaction_tax1_money")),
                                  valueOf(d, QStringLiteral("patientTransaction_tax2_money")),
                                  valueOf(d, QStringLiteral("patientTransaction_units_unit")),
                                  money(total, environment), money(balance, environment)});
    }
    if (transactions.isEmpty())
        table.append(blankRow(header.size()));
    return table;
}

// Prints one row per item of the list, ordered by the product name the reader sees. A price list
// without a row ID gives no table.
std::optional<Table> corvanPriceListPrintoutTableDataForCorvanPriceList(const CorvanPriceList &priceList,
                                                                        const QString &languageCode,
                                                                        const MergeEnvironment &environment,
                                                                        CorvanQueries &queries)
{
    if (!priceList.rowID)
        return std::nullopt;
    QDError error;
    auto items = CorvanQueryAdditions(queries).corvanPriceListItemTableViewDataResultsWithPriceListID(
        priceList.rowID, &error);
    if (!items) {
        qWarning().noquote() << brokenConnection;
        return std::nullopt;
    }
    // Sorting comes before the rows are built because they are appended in this order. It runs on
    // the names in the document's language, so the same list can be ordered differently in another
    // language.
    sortByPrintedName(*items, languageCode, environment);
    const auto any = [&](auto test) { return std::any_of(items->begin(), items->end(), test); };
    // A missing tax status counts as 0, that is, not taxed. As with quotes, the column also needs
    // a configured rate other than zero.
    const bool showTax1 = any([](const auto &r) { return r->priceListItem.tax1Status.value_or(0) != 0; })
                          && differsFromZero(environment.tax1.rate);
    const bool showTax2 = any([](const auto &r) { return r->priceListItem.tax2Status.value_or(0) != 0; })
                          && differsFromZero(environment.tax2.rate);
    const auto title = [&](const char *key) { return environment.text(QLatin1String(key), languageCode); };
    QStringList header {title("productHeaderTitle"), title("amountLabel")};
    if (showTax1)
        header.append(environment.tax1.name.value_or(QString()));
    if (showTax2)
        header.append(environment.tax2.name.value_or(QString()));
    header.append(title("total"));
    Table table {header};
    for (const auto &item : *items) {
        if (!item->product.name)
            qDebug().noquote() << "No value for key product_name";
        // A new generator for each item keeps the shared "item" keys of one row out of the next.
        KRTokenGenerator generator(environment, &queries);
        generator.addTokensForPriceListItem(item->priceListItem, QStringLiteral("item"), languageCode);
        const TokenDictionary &d = generator.tokenDictionary();
        QStringList row {printedName(item->product, languageCode, environment),
                         valueOf(d, QStringLiteral("item_unitCharge_money"))};
        if (showTax1)
            row.append(valueOf(d, QStringLiteral("item_tax1Amount_money")));
        if (showTax2)
            row.append(valueOf(d, QStringLiteral("item_tax2Amount_money")));
        row.append(valueOf(d, QStringLiteral("item_totalAmount_money")));
        table.append(row);
    }
    if (items->isEmpty())
        table.append(blankRow(header.size()));
    return table;
}

// Prints one row per package in the caller's order, with its products listed line by line in one
// cell and their charges summed. One failed query drops the whole table rather than leaving a
// package out.
std::optional<Table> corvanPriceListPackagePrintoutTableDataForPriceListPackages(
    const QList<CorvanPriceListPackage> &packages, const QString &languageCode,
    const MergeEnvironment &environment, CorvanQueries &queries)
{
    const auto title = [&](const char *key) { return environment.text(QLatin1String(key), languageCode); };
    const QStringList header {title("packageLabel"), title("productHeaderTitle"), title("total")};
    Table table {header};
    const CorvanQueryAdditions fetches(queries);
    for (const CorvanPriceListPackage &package : packages) {
        if (!package.name)
            qDebug().noquote() << "No value for key package_name";
        QDError error;
        auto items = fetches.corvanPriceListItemSummariesAssociatedResultsWithPriceListPackageID(
            package.rowID, &error);
        if (!items) {
            qWarning().noquote() << brokenConnection;
            return std::nullopt;
        }
        sortByPrintedName(*items, languageCode, environment);
        QStringList names;
        Decimal total(0);
        for (const auto &item : *items) {
            // Missing units count as 0: the product is still listed, but adds nothing to the
            // total.
            const qint32 units = item->priceListPackageItem.units.value_or(0);
            QString name = printedName(item->product, languageCode, environment);
            // The count is shown from two units up, so a single unit prints as the bare name.
            // Passing both texts to one arg call fills the places together, so a "%2" inside a
            // product name is not replaced.
            if (units >= 2)
                name = QStringLiteral("%1 (%2)").arg(
                    name, KRDataToString::unitsStringWithPrefix(QString(), Decimal(units),
                                                                environment.workstationLocale));
            names.append(name);
            // A missing charge counts as zero. Three units at 20 and one at 15 make 75, listed as
            // the first name with its count and the second without.
            total += item->totalCharge.value_or(Decimal(0)) * Decimal(units);
        }
        const QString productCell = names.join(u'\n');
        if (productCell.isEmpty())
            qDebug().noquote() << "No value for product names";
        table.append(QStringList {package.name.value_or(QString()), productCell, money(total, environment)});
    }
    if (packages.isEmpty())
        table.append(blankRow(header.size()));
    return table;
}

// Prints the appointments of the given dates, one row each, ordered by time. Fetching, sorting,
// filtering and phone formatting are finished before the first row is written, so the slow work is
// done once per distinct value.
std::optional<Table> corvanAppointmentDaySheetPrintoutTableDataForDates(const QList<QDate> &dates,
                                                                        const DaySheetOptions &options,
                                                                        const QString &languageCode,
                                                                        const MergeEnvironment &environment,
                                                                        CorvanQueries &queries)
{
    QVariantList days;
    // Invalid dates are dropped before the query is built. If none is left, the result is none and
    // the database is not asked.
    for (const QDate &date : dates) {
        if (date.isValid())
            days.append(date);
    }
    if (days.isEmpty())
        return std::nullopt;
    const auto title = [&](const char *key) { return environment.text(QLatin1String(key), languageCode); };
    QStringList header;
    if (options.showDate)
        header.append(title("dateHeaderTitle"));
    header.append(title("timeHeaderTitle"));
    // The order here is the order of the columns, and the row loop appends its cells in the same
    // order. A new or moved column has to change in both places; time is always shown and so
    // stands outside the list.
    const std::pair<bool, const char *> columns[] = {{options.showStaff, "staffHeaderTitle"},
                                                     {options.showPatientName, "patientHeaderTitle"},
                                                     {options.showPatientPhone, "phoneHeaderTitle"},
                                                     {options.showAppointmentLocation, "locationHeaderTitle"},
                                                     {options.showAppointmentReason, "reasonHeaderTitle"},
                                                     {options.showAppointmentNotes, "commentHeaderTitle"},
                                                     {options.showAppointmentStatus, "statusHeaderTitle"}};
    for (const auto &[shown, key] : columns) {
        if (shown)
            header.append(title(key));
    }
    Table table {header};

    QDError error;
    const std::optional<QDResultList> results =
        queries.daySheetAppointmentRowWithDates(ArrayAdditions::corvanSQLBracketedStringFromDates(days))
            ->executeWithAvailableSessionUsingError(&error);
    if (!results)
        return std::nullopt;
    // These are plain pointers into `results`, which owns the rows and must outlive `rows` and
    // `printed`. The cast is unchecked and relies on this query yielding that result class.
    QList<const CorvanDaySheetAppointmentRowResult *> rows;
    for (const auto &result : *results)
        rows.append(static_cast<const CorvanDaySheetAppointmentRowResult *>(result.get()));
    // Equal times keep a fixed order, so two printings of a day agree.
    std::stable_sort(rows.begin(), rows.end(), [](const auto *a, const auto *b) {
        if (a->appointmentTimestamp != b->appointmentTimestamp)
            return a->appointmentTimestamp < b->appointmentTimestamp;
        return a->appointment.rowID.value_or(0) < b->appointment.rowID.value_or(0);
    });
    // A day's appointments share a few dozen start times: each moment is
    // turned into local time and formatted once, not once per appointment
    // (each turn asks the system's zone data and the formatter again).
    struct MomentTexts
    {
        QString date, time;
    };
    QHash<Timestamp, MomentTexts> momentTexts;
    // Returns a reference into the hash, which a later insert can invalidate. The row loop is done
    // with one moment before it asks for the next.
    const auto textsOf = [&](const std::optional<Timestamp> &read) -> const MomentTexts & {
        // Appointments without a time share the null timestamp as their key and are formatted from
        // an invalid QDateTime.
        const Timestamp timestamp = read.value_or(Timestamp());
        auto found = momentTexts.find(timestamp);
        if (found == momentTexts.end()) {
            const QDateTime moment = timestamp.isNull() ? QDateTime() : timestamp.toLocalDateTime();
            found = momentTexts.insert(
                timestamp,
                {options.showDate ? KRDataToString::mediumStyleDateStringForDate(moment, languageCode)
                                  : QString(),
                 KRDataToString::shortStyleTimeStringForDate(moment, languageCode)});
        }
        return *found;
    };
    // The statuses and phone types are a handful of codes shared by hundreds
    // of rows: each is looked up in the catalogue once per sheet.
    QHash<std::pair<QString, qint64>, std::optional<QString>> codeNames;
    // The category is part of the key, so phone type 1 and status 1 stay apart. A code without a
    // name is stored as none and not looked up again. The reference holds only until the next
    // insert.
    const auto codeName = [&](const QString &category, qint64 tag) -> const std::optional<QString> & {
        const std::pair<QString, qint64> key(category, tag);
        auto found = codeNames.find(key);
        if (found == codeNames.end())
            found = codeNames.insert(key, environment.codeTableName(category, tag, languageCode));
        return *found;
    };
    // Filtering comes before the phone step, so numbers of rows that will not be printed are never
    // formatted.
    std::vector<const CorvanDaySheetAppointmentRowResult *> printed;
    printed.reserve(size_t(rows.size()));
    for (const CorvanDaySheetAppointmentRowResult *row : rows) {
        const CorvanAppointment &appointment = row->appointment;
        // The staff filter drops only appointments assigned to someone else. With target 5, staff
        // 7 is left out, while an appointment without staff stays on the sheet.
        if (options.targetStaffID && appointment.staffID && appointment.staffID != options.targetStaffID)
            continue;
        // The same rule for places: a schedule column without a location passes any location
        // filter.
        if (options.targetLocationID && row->scheduleColumn.locationID
            && row->scheduleColumn.locationID != options.targetLocationID)
            continue;
        if (appointment.trash.value_or(false) && !options.showTrashedAppointments)
            continue;
        printed.push_back(row);
    }
    // The patients' phones, in the order they were entered, each number
    // written for display once. Writing a number (the phone library's
    // parse and format) costs about as much as the rest of a row, so a
    // day's numbers are shared out among a few threads.
    std::vector<QList<PhoneAggregate::Entry>> phonesOf;
    // phonesOf runs parallel to `printed`, while numberIndex maps each distinct number to its
    // place in `numbers`. Rows with A, B and A again give numbers {A, B}, and both A rows point to
    // place 0.
    QHash<QString, qsizetype> numberIndex;
    std::vector<QString> numbers;
    if (options.showPatientPhone) {
        phonesOf.reserve(printed.size());
        for (const CorvanDaySheetAppointmentRowResult *row : printed) {
            QList<PhoneAggregate::Entry> entered =
                PhoneAggregate::entries(row->patientPhoneAggString.value_or(QString()));
            std::stable_sort(entered.begin(), entered.end(),
                             [](const auto &a, const auto &b) { return a.rowID < b.rowID; });
            for (const PhoneAggregate::Entry &phone : std::as_const(entered)) {
                if (!phone.number.isEmpty() && !numberIndex.contains(phone.number)) {
                    numberIndex.insert(phone.number, qsizetype(numbers.size()));
                    numbers.push_back(phone.number);
                }
            }
            phonesOf.push_back(std::move(entered));
        }
    }
    // Sized in full before the work is shared out, so threads only assign to existing elements and
    // nothing moves under them. `numbers` is only read meanwhile.
    std::vector<QString> displayedNumbers(numbers.size());
    ShareOut::shareOut(numbers.size(), 64, [&](size_t first, size_t last, size_t) {
        // The lambda runs on several threads at once, so phoneNumberForDisplay must stay callable
        // in parallel. Each index belongs to one range and is written once, which is why no lock
        // is needed. A number that cannot be formatted is printed as stored.
        for (size_t index = first; index < last; ++index)
            displayedNumbers[index] =
                environment.phoneNumberForDisplay(numbers[index]).value_or(numbers[index]);
    });
    // Walks by index because phonesOf[index] belongs to printed[index]; the two must keep the same
    // order and length.
    for (size_t index = 0; index < printed.size(); ++index) {
        const CorvanDaySheetAppointmentRowResult *row = printed[index];
        const CorvanAppointment &appointment = row->appointment;
        const bool trashed = appointment.trash.value_or(false);
        const MomentTexts &moment = textsOf(row->appointmentTimestamp);
        QStringList cells;
        if (options.showDate)
            cells.append(moment.date);
        QString time = moment.time;
        // Trashed appointments reach this point only when the options ask for them; the prefix on
        // the time cell, as in "XX-9:30", marks them.
        if (trashed)
            time.prepend(QStringLiteral("XX-"));
        cells.append(time);
        if (options.showStaff)
            cells.append(row->staff.label.value_or(QString()));
        if (options.showPatientName)
            cells.append(KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(row->person));
        if (options.showPatientPhone) {
            QStringList phones;
            for (const PhoneAggregate::Entry &phone : phonesOf[index]) {
                // Empty numbers were not entered in numberIndex. Looking one up would return 0 and
                // print the first number of the sheet instead.
                if (phone.number.isEmpty())
                    continue;
                QString type = phone.customName;
                bool isNumber = false;
                // A custom name goes before the catalogue's type name. toInt returns 0 for text
                // that is not a number, so isNumber keeps such a type from being looked up as code
                // 0.
                const int tag = phone.type.toInt(&isNumber);
                if (type.isEmpty() && isNumber)
                    type = codeName(CorvanStrings_PhoneType, tag).value_or(QString());
                phones.append(QStringLiteral("%1: %2").arg(
                    type, displayedNumbers[size_t(numberIndex.value(phone.number))]));
            }
            cells.append(phones.join(u'\n'));
        }
        if (options.showAppointmentLocation) {
            // The place and the schedule column's label share one cell. Collecting the parts first
            // means the line break appears only when both exist.
            QStringList parts;
            const QString location =
                KRDataToString::companyNameOrFullNameStringForCorvanContact(row->location);
            if (!location.isEmpty())
                parts.append(location);
            if (row->scheduleColumn.label && !row->scheduleColumn.label->isEmpty())
                parts.append(*row->scheduleColumn.label);
            cells.append(parts.join(u'\n'));
        }
        if (options.showAppointmentReason) {
            if (!appointment.reason)
                qDebug().noquote() << "No value for key reason";
            cells.append(appointment.reason.value_or(QString()));
        }
        if (options.showAppointmentNotes) {
            if (!appointment.notes)
                qDebug().noquote() << "No value for key notes";
            cells.append(appointment.notes.value_or(QString()));
        }
        if (options.showAppointmentStatus) {
            QString status;
            // An appointment without a status prints empty with no log line; only a code the
            // catalogue has no name for is logged.
            if (appointment.status) {
                const std::optional<QString> &name =
                    codeName(CorvanStrings_AppointmentStatus, *appointment.status);
                if (name)
                    status = *name;
                else
                    qDebug().noquote() << "No value for key status";
            }
            cells.append(status);
        }
        table.append(cells);
    }
    // Tests the table rather than the fetched rows, since the filters may have removed all of
    // them. The sheet then shows one blank row under its titles.
    if (table.size() == 1)
        table.append(blankRow(header.size()));
    return table;
}

} // namespace KRTokenDataConversion
