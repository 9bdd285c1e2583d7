#pragma once

#include "documents/KRTokenDataConversion.h"
#include "documents/MergeAlerts.h"
#include "documents/MergeTokens.h"
#include "documents/MergedFileFolder.h"
#include "support/Decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class CorvanAppointment;
class CorvanInsuranceClaim;
class CorvanPatientTransaction;
class CorvanPerson;
class CorvanPriceList;
class CorvanPriceListPackage;
class CorvanPriceListPackageGroup;
class CorvanQueries;
class CorvanQuote;
class QObject;
struct MergeEnvironment;

// The one document merge engine: every printout of the client (person
// letters, transaction receipts, claim forms, invoices, quotes, ledgers,
// price lists, package lists, appointment day sheets) and the two texts of
// the appointment confirmation come out of it. Each document kind builds
// its token dictionary (and, for the table kinds, its table rows) from
// records fetched again by row ID, then merges by the template's extension,
// in process: "docx" by filling the template's merge fields (and its first
// table), "pages" (the single-file Pages '09 form) and "rtf" by replacing
// "$:key:$" tokens. The template is never changed; the merged document is a
// new file in the user's private merge folder, its path the result (empty
// when nothing was produced).
//
// An entry point runs on the caller's thread, which for a printout is a
// worker thread (mergeInBackground): it reads only the environment snapshot
// it is given and fetches through `queries` on pooled sessions.
class KRMailMergeManager
{
public:
    using TokenDictionary = MergeTokens::TokenDictionary;
    using Table = KRTokenDataConversion::Table;

    // Without alerts of its own the engine posts them to the program's
    // (setProgramAlerts); without those, it logs them.
    explicit KRMailMergeManager(CorvanQueries &queries, MergedFileFolder folder = MergedFileFolder(),
                                std::shared_ptr<MergeAlerts> alerts = nullptr);

    // Where the alerts of every engine made without alerts go; the program
    // installs its presenter at launch. Safe from any thread.
    static void setProgramAlerts(std::shared_ptr<MergeAlerts> alerts);
    static std::shared_ptr<MergeAlerts> programAlerts();

    const MergedFileFolder &mergedFileFolder() const { return m_folder; }

    // Replaces the tokens of the text in place: left to right, each value
    // inserted literally and never scanned again, unknown keys left as they
    // are.
    static void swapTokensInString(QString &string, const TokenDictionary &dictionary);

    // The merge by extension ("docx", "pages", "rtf", exactly); none and the
    // missing-data alert without a dictionary; none silently without a
    // template file; the wrong-type alert for any other extension.
    QString mailMergeTemplate(const QString &templatePath, const std::optional<TokenDictionary> &dictionary);

    // The format merges. A Word merge also fills the table of that number
    // (none for 0) with the rows.
    QString mailMergeDOCXTemplate(const QString &templatePath, const TokenDictionary &dictionary,
                                  int tableNumber = 0, const Table &rows = {});
    QString mailMergePagesTemplate(const QString &templatePath, const TokenDictionary &dictionary);
    QString mailMergeRTFTemplate(const QString &templatePath, const TokenDictionary &dictionary);

    // --- Document kinds -------------------------------------------------
    QString mailMergePersonTemplate(const QString &templatePath, const QString &languageCode,
                                    const CorvanPerson &person, const MergeEnvironment &environment,
                                    const QString &personLabel = QStringLiteral("person"),
                                    const QString &doctorLabel = QStringLiteral("doctor"),
                                    const QString &referrerLabel = QStringLiteral("referrer"),
                                    const QString &guarantorLabel = QStringLiteral("guarantor"),
                                    const QString &otherGuarantorLabel = QStringLiteral("otherGuarantor"));
    QString
    mailMergeTransactionTemplate(const QString &templatePath, const QString &languageCode,
                                 const CorvanPatientTransaction &transaction,
                                 const MergeEnvironment &environment,
                                 const QString &transactionLabel = QStringLiteral("patientTransaction"),
                                 const QString &patientLabel = QStringLiteral("patient"),
                                 const QString &doctorLabel = QStringLiteral("doctor"),
                                 const QString &productLabel = QStringLiteral("product"));
    QString mailMergeCorvanCMS1500Template(const QString &templatePath, bool icd10Format,
                                           const QString &languageCode, const CorvanInsuranceClaim &claim,
                                           const MergeEnvironment &environment);

    // The table kinds merge Word templates only; another template is
    // refused with an alert. The rows go into the first table (none for a
    // table number of 0, and then no document either).
    QString mailMergeCorvanInvoiceTemplate(const QString &templatePath, const QString &languageCode,
                                           const QList<CorvanPatientTransaction> &transactions,
                                           bool showPaymentMethod, bool showProduct,
                                           bool showRunningBalanceColumn, const MergeEnvironment &environment,
                                           int documentTableNumber = 1,
                                           const QString &patientLabel = QStringLiteral("patient"),
                                           const QString &doctorLabel = QStringLiteral("doctor"));
    QString mailMergeCorvanQuoteTemplate(const QString &templatePath, const QString &languageCode,
                                         const CorvanQuote &quote, bool showChargeBreakdownColumns,
                                         const MergeEnvironment &environment, int documentTableNumber = 1,
                                         const QString &quoteLabel = QStringLiteral("quote"));
    struct LedgerFigures
    {
        std::optional<QDate> startDate;
        std::optional<QDate> endDate;
        std::optional<Decimal> openingBalance;
        std::optional<Decimal> closingBalance;
        std::optional<Decimal> totalBilled;
        std::optional<Decimal> totalReceived;
        std::optional<Decimal> totalTax1;
        std::optional<Decimal> totalTax2;
        std::optional<QString> comment;
    };
    QString mailMergeCorvanLedgerTemplate(const QString &templatePath, const QString &languageCode,
                                          const QList<CorvanPatientTransaction> &transactions,
                                          const LedgerFigures &figures, const MergeEnvironment &environment,
                                          int documentTableNumber = 1);
    QString mailMergeCorvanPriceListTemplate(const QString &templatePath, const QString &languageCode,
                                             const CorvanPriceList &priceList,
                                             const MergeEnvironment &environment, int documentTableNumber = 1,
                                             const QString &priceListLabel = QStringLiteral("priceList"));
    QString mailMergeCorvanPriceListPackageTemplate(const QString &templatePath, const QString &languageCode,
                                                    const QList<CorvanPriceListPackage> &packages,
                                                    const CorvanPriceListPackageGroup *group,
                                                    const MergeEnvironment &environment,
                                                    int documentTableNumber = 1);
    QString mailMergeCorvanAppointmentDaySheetTemplate(const QString &templatePath,
                                                       const QString &languageCode, const QList<QDate> &dates,
                                                       const KRTokenDataConversion::DaySheetOptions &options,
                                                       const MergeEnvironment &environment,
                                                       int documentTableNumber = 1);

    // The confirmation texts of an appointment; none for an appointment
    // without row ID or that cannot be read.
    std::optional<QString>
    mailMergeAppointmentEmailConfirmationSubjectForAppointment(const CorvanAppointment &appointment,
                                                               const QString &languageCode,
                                                               const MergeEnvironment &environment);
    std::optional<QString>
    mailMergeAppointmentEmailConfirmationMessageForAppointment(const CorvanAppointment &appointment,
                                                               const QString &languageCode,
                                                               const MergeEnvironment &environment);

    // Removes the merged files past their keeping time (at launch and at
    // every day change).
    bool cleanupMergedFiles() const { return m_folder.cleanUp(); }

    // Runs a merge on a worker thread and hands its result to `done` on the
    // thread of `context` (the main thread for a screen), unless the
    // context is gone by then.
    static void mergeInBackground(std::function<QString()> merge, QObject *context,
                                  std::function<void(const QString &)> done);

private:
    void postAlert(const QString &titleKey, const QString &textKey, const QStringList &arguments = {}) const;
    // While debugging: the dictionary's keys under the comment, and for a
    // Word template each key that holds a period.
    void logKeysFromDictionary(const TokenDictionary &dictionary, const QString &comment,
                               const MergeEnvironment &environment, const QString &templatePath) const;
    // The common checks of the table kinds: a Word template that exists.
    bool acceptsTableTemplate(const QString &templatePath) const;
    // Logs the dictionary's keys under the comment, then merges the table the
    // rows make (made only for a positive table number) into the template.
    QString mergeTableDocument(const QString &templatePath, const TokenDictionary &dictionary,
                               const QString &comment, const MergeEnvironment &environment,
                               int documentTableNumber, const std::function<std::optional<Table>()> &rows);
    // The confirmation's subject, or with `message` its text, with the
    // appointment's tokens put in; none for an appointment not found.
    std::optional<QString> confirmationText(const CorvanAppointment &appointment, const QString &languageCode,
                                            const MergeEnvironment &environment, bool message);

    CorvanQueries &m_queries;
    MergedFileFolder m_folder;
    std::shared_ptr<MergeAlerts> m_alerts;
};
