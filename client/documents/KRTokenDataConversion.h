#pragma once

#include "documents/DaySheetOptions.h"
#include "documents/MergeTokens.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

class CorvanInsuranceClaim;
class CorvanLocation;
class CorvanPatientTransaction;
class CorvanPerson;
class CorvanPriceList;
class CorvanPriceListPackage;
class CorvanQueries;
class CorvanQuote;
class CorvanStaff;
class Decimal;
struct MergeEnvironment;

// The token dictionaries and printout tables of the printed documents. The
// printed record is fetched again by row ID and every related record with
// it, so a document shows the stored state; a missing related record is
// replaced by an empty record of its class, so its tokens still exist and
// print empty. Everything runs on the caller's thread with its fetches
// synchronous on `queries`; nothing is kept between calls.
//
// A table is a list of rows of plain texts: the first row holds the column
// titles in the document's language, every row is as wide as it, no cell is
// absent, a cell may hold line breaks.
namespace KRTokenDataConversion {

// The log line of a fetch that found the database connection gone.
inline constexpr char brokenConnection[] = "The connection to the database is broken";

using TokenDictionary = MergeTokens::TokenDictionary;
using Table = QList<QStringList>;

// None when the person (or the doctor it names) cannot be found.
std::optional<TokenDictionary> stringTokenDictionaryForPerson(
    const CorvanPerson &person, const QString &personLabel, const QString &doctorLabel,
    const QString &referrerLabel, const QString &guarantorLabel, const QString &otherGuarantorLabel,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries);
// None when a query fails.
std::optional<TokenDictionary> stringTokenDictionaryForTransaction(
    const CorvanPatientTransaction &transaction, const QString &transactionLabel, const QString &patientLabel,
    bool showPatientContactInfo, const QString &doctorLabel, bool showDoctorContactInfo,
    const QString &productLabel, const QString &languageCode, const MergeEnvironment &environment,
    CorvanQueries &queries);
std::optional<TokenDictionary>
stringTokenDictionaryForQuote(const CorvanQuote &quote, const QString &quoteLabel,
                              const QString &patientLabel, const QString &doctorLabel,
                              const QString &appointmentLabel, const QString &languageCode,
                              const MergeEnvironment &environment, CorvanQueries &queries);
std::optional<TokenDictionary> stringTokenDictionaryCMS1500Claim(
    const CorvanInsuranceClaim &claim, bool icd10Format, const QString &claimLabel,
    const QString &patientLabel, const QString &doctorLabel, const QString &referrerLabel,
    const QString &guarantorLabel, const QString &otherGuarantorLabel, const QString &facilityLabel,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries);

// The tables; none where a query fails.
std::optional<Table> corvanInvoicePrintoutTableDataForCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions, bool showPaymentMethod, bool showProduct,
    bool showRunningBalance, const QString &languageCode, const MergeEnvironment &environment,
    CorvanQueries &queries);
std::optional<Table> corvanQuoteChargesPrintoutTableDataForCorvanQuote(const CorvanQuote &quote,
                                                                       bool showChargeBreakdownColumns,
                                                                       const QString &languageCode,
                                                                       const MergeEnvironment &environment,
                                                                       CorvanQueries &queries);
std::optional<Table> corvanLedgerPrintoutTableDataForCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions, const std::optional<Decimal> &openingBalance,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries);
std::optional<Table> corvanPriceListPrintoutTableDataForCorvanPriceList(const CorvanPriceList &priceList,
                                                                        const QString &languageCode,
                                                                        const MergeEnvironment &environment,
                                                                        CorvanQueries &queries);
std::optional<Table> corvanPriceListPackagePrintoutTableDataForPriceListPackages(
    const QList<CorvanPriceListPackage> &packages, const QString &languageCode,
    const MergeEnvironment &environment, CorvanQueries &queries);

std::optional<Table> corvanAppointmentDaySheetPrintoutTableDataForDates(const QList<QDate> &dates,
                                                                        const DaySheetOptions &options,
                                                                        const QString &languageCode,
                                                                        const MergeEnvironment &environment,
                                                                        CorvanQueries &queries);

} // namespace KRTokenDataConversion
