/*
 * Fills Word, Pages and RTF templates with values from a token dictionary and writes the result to
 * a newly reserved file. The methods for single records build a dictionary and let
 * mailMergeTemplate choose the merge by file extension. The table printouts go through
 * acceptsTableTemplate and mergeTableDocument instead, which lead to the Word merge alone. An
 * empty returned path means that the merge gave no document. The confirmation texts involve no
 * file: they swap tokens in a string. Alerts go to the object chosen when the manager is
 * constructed.
 */
#include "documents/KRMailMergeManager.h"

#include "documents/KRTokenGenerator.h"
#include "documents/MergeEnvironment.h"
#include "documents/OfficeArchive.h"
#include "documents/OfficeXml.h"
#include "documents/RtfText.h"
#include "documents/WordDocument.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "money/MoneyCalculator.h"
#include "records/CorvanAppointment.h"
#include "records/CorvanInsuranceClaim.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPriceList.h"
#include "records/CorvanPriceListPackage.h"
#include "records/CorvanPriceListPackageGroup.h"
#include "records/CorvanQuote.h"
#include "results/CorvanSummarizedAppointmentRowResult.h"
#include "support/QDError.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>

namespace {

// The parts of a Word document that hold text with fields.
bool isWordStoryPart(const QString &name)
{
    // Anchored at both ends: word/header2.xml matches, word/comments.xml does not. Fields are
    // merged only in parts that match, so a field elsewhere stays as the template has it.
    static const QRegularExpression story(
        QStringLiteral("^word/(document|header\\d*|footer\\d*|footnotes|endnotes)\\.xml$"));
    return story.match(name).hasMatch();
}

// Relationship files end in .rels but are XML too. Images and other binary members have to be left
// out, since the check in allPartsWellFormed would fail on them and stop the merge.
bool isXmlPart(const QString &name)
{
    return name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"));
}

// The relationships that tie a mail-merge main document to its data
// source: the merged document is a plain document.
QByteArray withoutMailMergeRelationships(const QByteArray &relationships)
{
    XmlDocument document;
    // Bytes that do not parse, or that lack the expected root, come back unchanged instead of
    // ending the merge here; allPartsWellFormed still judges the part before anything is written.
    if (!document.parse(relationships))
        return relationships;
    XmlNode *root = document.root.child(u"Relationships");
    if (!root)
        return relationships;
    auto &kids = root->children;
    // The type is a long URI, so a part of it is matched: this covers both mailMergeSource and
    // mailMergeHeaderSource. All other relationships stay, in their order.
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [](const XmlNode &n) {
                                  return n.isElement(u"Relationship")
                                         && n.attribute(u"Type").contains(QLatin1String("mailMerge"));
                              }),
               kids.end());
    return document.serialize();
}

// Every XML part of the archive must be well-formed before the file is
// written: a word processor refuses a document with one broken part.
bool allPartsWellFormed(const OfficeArchive &archive, const QString &templatePath)
{
    // Looks at the members as they are in memory, so it has to run after the last change to the
    // archive. Parts the merge did not touch are checked as well. A failure is logged here without
    // an alert, and the callers return an empty path.
    for (const OfficeArchive::Member &member : archive.members()) {
        if (member.isDirectory || !isXmlPart(member.name))
            continue;
        QString error;
        if (!OfficeXml::isWellFormed(member.data, &error)) {
            qWarning().noquote() << QStringLiteral("ERROR: The merged part %1 of %2 is not well-formed: %3")
                                        .arg(member.name, templatePath, error);
            return false;
        }
    }
    return true;
}

QString extensionOf(const QString &path)
{
    // Gives what follows the last dot, in the case it is written in: "a.b.docx" gives "docx". The
    // callers compare it with lower-case names, and the comparison heeds case.
    return QFileInfo(path).suffix();
}

} // namespace

namespace {

// Guards programAlertsSlot, which one thread may replace while another constructs a manager. The
// slot is touched only in setProgramAlerts and programAlerts, and both take the lock.
QMutex programAlertsMutex;
std::shared_ptr<MergeAlerts> programAlertsSlot;

} // namespace

// Alerts passed in win over the program-wide ones. The slot is read once, here, so a later
// setProgramAlerts reaches only managers constructed after it.
KRMailMergeManager::KRMailMergeManager(CorvanQueries &queries, MergedFileFolder folder,
                                       std::shared_ptr<MergeAlerts> alerts)
    : m_queries(queries)
    , m_folder(std::move(folder))
    , m_alerts(alerts ? std::move(alerts) : programAlerts())
{ }

void KRMailMergeManager::setProgramAlerts(std::shared_ptr<MergeAlerts> alerts)
{
    const QMutexLocker lock(&programAlertsMutex);
    programAlertsSlot = std::move(alerts);
}

std::shared_ptr<MergeAlerts> KRMailMergeManager::programAlerts()
{
    const QMutexLocker lock(&programAlertsMutex);
    // Returns a copy of the shared pointer made under the lock, so the caller's alerts object
    // stays alive even if the slot is replaced right afterwards.
    return programAlertsSlot;
}

void KRMailMergeManager::swapTokensInString(QString &string, const TokenDictionary &dictionary)
{
    if (string.isEmpty())
        return;
    string = MergeTokens::swapTokens(string, dictionary);
}

void KRMailMergeManager::postAlert(const QString &titleKey, const QString &textKey,
                                   const QStringList &arguments) const
{
    // Without an alerts object the keys and arguments go to the log, so the message is not lost.
    if (m_alerts)
        m_alerts->postAlert(titleKey, textKey, arguments);
    else
        qWarning().noquote() << "Alert:" << titleKey << textKey << arguments;
}

void KRMailMergeManager::logKeysFromDictionary(const TokenDictionary &dictionary, const QString &comment,
                                               const MergeEnvironment &environment,
                                               const QString &templatePath) const
{
    if (!environment.debuggingState)
        return;
    // The keys only: the values are patient data, which stays out of the
    // system log even while debugging.
    QStringList keys = dictionary.keys();
    // Sorted without regard to case, so that keys with a common beginning stand together whatever
    // order the dictionary yields them in.
    keys.sort(Qt::CaseInsensitive);
    qDebug().noquote() << QStringLiteral("Logging %1 key and values are:\n%2").arg(comment, keys.join(u'\n'));
    // A Word template names its merge fields after the keys, which are
    // joined with underscores.
    if (extensionOf(templatePath) != QLatin1String("docx"))
        return;
    for (const QString &key : std::as_const(keys)) {
        // A key such as "patient.name" is reported, "patient_name" is not. This only logs: the
        // merge goes on with the key unchanged.
        if (key.contains(u'.'))
            qDebug().noquote() << QStringLiteral(
                                      "The key %1 should be using underscore instead of period notation")
                                      .arg(key);
    }
}

QString KRMailMergeManager::mailMergeTemplate(const QString &templatePath,
                                              const std::optional<TokenDictionary> &dictionary)
{
    // The callers pass on an empty optional when no dictionary could be built. It is tested before
    // the path, so the person gets this alert whatever the state of the template.
    if (!dictionary) {
        qWarning().noquote() << "The token dictionary is missing for MailMerge";
        postAlert(QStringLiteral("executionErrorTitle"), QStringLiteral("mailMergeMissingDataAlert"));
        return {};
    }
    // Tests for existence and not for a regular file, because a Pages document can be a directory;
    // mailMergePagesTemplate has its own alert for that case. A missing template ends here with
    // neither alert nor log line.
    if (templatePath.isEmpty() || !QFileInfo::exists(templatePath))
        return {};
    const QString extension = extensionOf(templatePath);
    if (extension == QLatin1String("pages"))
        return mailMergePagesTemplate(templatePath, *dictionary);
    if (extension == QLatin1String("docx"))
        return mailMergeDOCXTemplate(templatePath, *dictionary);
    if (extension == QLatin1String("rtf"))
        return mailMergeRTFTemplate(templatePath, *dictionary);
    postAlert(QStringLiteral("executionErrorTitle"),
              QStringLiteral("mailMergeRequiresDocxOrPagesFilesAlert"));
    return {};
}

// Reads the archive into memory, changes the parts there and writes a new file, so the template
// itself is not altered. With tableNumber 0 only fields are filled; with a positive number that
// table is filled from the rows as well, and the merge fails if that does not succeed.
QString KRMailMergeManager::mailMergeDOCXTemplate(const QString &templatePath,
                                                  const TokenDictionary &dictionary, int tableNumber,
                                                  const Table &rows)
{
    if (extensionOf(templatePath) != QLatin1String("docx"))
        return {};
    if (!QFileInfo(templatePath).isFile()) {
        qWarning().noquote() << QStringLiteral("No template file at %1").arg(templatePath);
        return {};
    }
    OfficeArchive archive;
    // An unreadable archive and a readable one without the main document part are treated alike:
    // either way there is no text to merge into.
    if (!archive.read(templatePath) || !archive.member(QStringLiteral("word/document.xml"))) {
        postAlert(QStringLiteral("templateFileIssueTitle"), QStringLiteral("templateNotCompatibleAlert"));
        return {};
    }
    // True from the start when no table is wanted. With tableNumber 1 it starts false, and only
    // fillTable on word/document.xml can turn it true; a table in a header or footer does not
    // count.
    bool tableFilled = tableNumber == 0;
    QStringList unknown;
    int fieldsFilled = 0;
    for (const OfficeArchive::Member &member : archive.members()) {
        const bool story = isWordStoryPart(member.name);
        const bool settings = member.name == QLatin1String("word/settings.xml");
        const bool relationships = member.name == QLatin1String("word/_rels/settings.xml.rels");
        // Members passed over here stay in the archive as they were read and are written out again
        // with the rest.
        if (!story && !settings && !relationships)
            continue;
        QByteArray data;
        // The settings part and its relationships are handled as a pair: the mail-merge settings
        // refer to the data source through relationship IDs, so both sides have to go together.
        if (relationships) {
            data = withoutMailMergeRelationships(member.data);
        } else {
            XmlDocument part;
            QString error;
            // One unreadable part ends the whole merge. Nothing has been written yet, so no
            // half-merged document is left behind.
            if (!part.parse(member.data, &error)) {
                qWarning().noquote() << QStringLiteral("ERROR: The part %1 of %2 cannot be read: %3")
                                            .arg(member.name, templatePath, error);
                postAlert(QStringLiteral("templateFileIssueTitle"),
                          QStringLiteral("templateNotCompatibleAlert"), {QFileInfo(templatePath).fileName()});
                return {};
            }
            if (settings) {
                WordDocument::removeMailMergeSettings(part);
            } else {
                // Adds up over all story parts: three fields in the body and one in a header make
                // 4. A template whose only fields are in its footer therefore still counts as
                // filled in the check after the loop.
                fieldsFilled += WordDocument::mergeFields(part, dictionary, &unknown);
                // The table is filled after the fields, so text that comes in with the rows is not
                // searched for merge fields in this pass.
                if (member.name == QLatin1String("word/document.xml") && tableNumber > 0)
                    tableFilled = WordDocument::fillTable(part, tableNumber, rows, 8);
            }
            data = part.serialize();
        }
        archive.setMember(member.name, data);
    }
    // A field without a value does not stop the merge; its name is only logged, to help whoever
    // maintains the template.
    for (const QString &name : std::as_const(unknown))
        qWarning().noquote() << QStringLiteral("No value for merge field %1").arg(name);
    // Rows were asked for but found no place, so the merge is given up: a printout without its
    // table would look complete while lacking its main content.
    if (!tableFilled) {
        qWarning().noquote() << QStringLiteral("No table %1 in %2").arg(tableNumber).arg(templatePath);
        postAlert(QStringLiteral("executionErrorTitle"), QStringLiteral("mailMergeMissingDataAlert"));
        return {};
    }
    if (!allPartsWellFormed(archive, templatePath))
        return {};
    // A Word template is filled through its merge fields alone: one that
    // holds none the merge knows (an office's own document written with
    // the "$:" tokens of the RTF templates, say) comes out as it went in,
    // and the person is told why.
    if (fieldsFilled == 0 && tableNumber == 0)
        postAlert(QStringLiteral("templateFileIssueTitle"),
                  QStringLiteral("wordTemplateHoldsNoMergeFieldAlert"), {QFileInfo(templatePath).fileName()});
    // The file is reserved only after the checks have passed, so a refused template takes up no
    // name. Only the last suffix is dropped: "a.b.docx" gives the base name "a.b".
    const QString output =
        m_folder.reserveFile(QFileInfo(templatePath).completeBaseName(), QStringLiteral("docx"));
    if (output.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("ERROR: Could not make the savePath for template %1").arg(templatePath);
        return {};
    }
    if (!archive.write(output)) {
        qWarning().noquote() << QStringLiteral("Problem with file save at path %1").arg(output);
        return {};
    }
    return output;
}

// Swaps the tokens in index.xml as plain text, without parsing it first, and writes the archive to
// a new file. That is why the values are escaped beforehand and the parts are checked for
// well-formedness afterwards.
QString KRMailMergeManager::mailMergePagesTemplate(const QString &templatePath,
                                                   const TokenDictionary &dictionary)
{
    if (extensionOf(templatePath) != QLatin1String("pages") || !QFileInfo::exists(templatePath))
        return {};
    // Tested before the archive is read, since a directory cannot be opened as one file.
    if (QFileInfo(templatePath).isDir()) {
        // A package document is of a format whose text cannot be edited
        // here; only Pages can export it to the Pages '09 form.
        postAlert(QStringLiteral("pagesFileIncompatibleTitle"), QStringLiteral("pagesFileNewerFormatAlert"));
        return {};
    }
    OfficeArchive archive;
    if (!archive.read(templatePath)) {
        postAlert(QStringLiteral("pagesFileIncompatibleTitle"), QStringLiteral("pagesFileNewerFormatAlert"));
        return {};
    }
    OfficeArchive::Member *index = archive.member(QStringLiteral("index.xml"));
    if (!index) {
        // A single-file document of a newer format keeps its text in binary
        // parts, not in "index.xml": the log says so, and the merge gives
        // nothing.
        qWarning().noquote()
            << QStringLiteral("Problem with xml file extraction for path %1").arg(templatePath);
        return {};
    }
    // A separate copy, because the caller's dictionary holds plain values. They end up inside raw
    // XML, where an unescaped "&" or "<" would make index.xml malformed. An empty value becomes
    // the zero-width space U+200B, which shows nothing but keeps the text from being empty.
    TokenDictionary values;
    values.reserve(dictionary.size());
    for (auto it = dictionary.constBegin(); it != dictionary.constEnd(); ++it)
        values.insert(it.key(),
                      it->isEmpty() ? QString(QChar(0x200B)) : OfficeXml::escapedCharacterData(*it));
    const QString text = MergeTokens::swapTokens(QString::fromUtf8(index->data), values);
    // index points at the member inside the archive, so this assignment is enough for the check
    // and the write below to work with the new text.
    index->data = text.toUtf8();
    if (!allPartsWellFormed(archive, templatePath))
        return {};
    const QString output =
        m_folder.reserveFile(QFileInfo(templatePath).completeBaseName(), QStringLiteral("pages"));
    if (output.isEmpty() || !archive.write(output)) {
        qWarning().noquote() << QStringLiteral("Problem with file save at path %1").arg(output);
        return {};
    }
    return output;
}

QString KRMailMergeManager::mailMergeRTFTemplate(const QString &templatePath,
                                                 const TokenDictionary &dictionary)
{
    // Unlike the Word and Pages formats, RTF is a single plain file, so it is read and written
    // directly without an OfficeArchive.
    if (extensionOf(templatePath) != QLatin1String("rtf"))
        return {};
    QFile file(templatePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The same limit as the document text of a Word or Pages template; the
    // bytes read decide, not the size the file claims.
    const QByteArray source = file.read(OfficeArchive::MaximumMemberSize + 1);
    // With a limit of N the read asks for N + 1 bytes. A file of exactly N bytes passes; a larger
    // one yields N + 1 bytes and is refused without ever being read whole.
    if (source.size() > OfficeArchive::MaximumMemberSize) {
        qWarning().noquote() << QStringLiteral("ERROR: Refused the template %1: larger than %2 bytes")
                                    .arg(templatePath)
                                    .arg(OfficeArchive::MaximumMemberSize);
        postAlert(QStringLiteral("templateFileIssueTitle"), QStringLiteral("templateNotCompatibleAlert"),
                  {QFileInfo(templatePath).fileName()});
        return {};
    }
    bool ok = false;
    QString reason;
    // The whole result is made in memory before an output file is reserved, so a refused template
    // leaves nothing in the folder.
    const QByteArray merged = RtfText::swapTokens(source, dictionary, &ok, &reason);
    if (!ok) {
        qWarning().noquote()
            << QStringLiteral("ERROR: Refused the template %1: %2").arg(templatePath, reason);
        // The person is alerted only if the content begins like RTF. A file that merely has the
        // extension gets the log line and an empty result.
        if (source.startsWith("{\\rtf"))
            postAlert(QStringLiteral("templateFileIssueTitle"), QStringLiteral("templateNotCompatibleAlert"),
                      {QFileInfo(templatePath).fileName()});
        return {};
    }
    const QString output =
        m_folder.reserveFile(QFileInfo(templatePath).completeBaseName(), QStringLiteral("rtf"));
    QFile out(output);
    // The order counts: an empty path must stop the chain before open. A short write is a failure
    // too, and flush pushes buffered bytes out here, so that a full disk shows up now and not when
    // the file closes unnoticed.
    if (output.isEmpty() || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(merged) != merged.size() || !out.flush()) {
        qWarning().noquote() << "Could not save the merged file";
        // A file that was only partly written must not stay behind looking like a finished
        // document. With an empty path there is nothing to remove.
        if (!output.isEmpty())
            QFile::remove(output);
        return {};
    }
    return output;
}

QString KRMailMergeManager::mailMergePersonTemplate(
    const QString &templatePath, const QString &languageCode, const CorvanPerson &person,
    const MergeEnvironment &environment, const QString &personLabel, const QString &doctorLabel,
    const QString &referrerLabel, const QString &guarantorLabel, const QString &otherGuarantorLabel)
{
    const auto dictionary = KRTokenDataConversion::stringTokenDictionaryForPerson(
        person, personLabel, doctorLabel, referrerLabel, guarantorLabel, otherGuarantorLabel, languageCode,
        environment, m_queries);
    // Logged before the merge, so the keys are on record even when the template is then refused. A
    // missing dictionary is passed on as it is, for mailMergeTemplate to report.
    if (dictionary)
        logKeysFromDictionary(*dictionary, QStringLiteral("mailMergePersonTemplate"), environment,
                              templatePath);
    return mailMergeTemplate(templatePath, dictionary);
}

QString KRMailMergeManager::mailMergeTransactionTemplate(
    const QString &templatePath, const QString &languageCode, const CorvanPatientTransaction &transaction,
    const MergeEnvironment &environment, const QString &transactionLabel, const QString &patientLabel,
    const QString &doctorLabel, const QString &productLabel)
{
    auto dictionary = KRTokenDataConversion::stringTokenDictionaryForTransaction(
        transaction, transactionLabel, patientLabel, true, doctorLabel, true, productLabel, languageCode,
        environment, m_queries);
    if (dictionary) {
        // Older templates name the amount received under these keys.
        const auto alias = [&](const char *from, const char *to) {
            // The value is copied, not moved, so templates may use either key. If the first key is
            // absent the second is left alone, and a template asking for it is treated like one
            // with any other unknown name.
            const auto found = dictionary->constFind(QLatin1String(from));
            if (found != dictionary->constEnd())
                dictionary->insert(QLatin1String(to), *found);
        };
        alias("patientTransaction_totalAmountReceivedCalculated_money",
              "transaction_totalAmountReceived_money");
        alias("patientTransaction_totalAmountReceivedCalculated_money_negated",
              "transaction_totalAmountReceived_money_negated");
        // Comes after the aliases, so that the logged list includes them.
        logKeysFromDictionary(*dictionary, QStringLiteral("mailMergeTransactionTemplate"), environment,
                              templatePath);
    }
    return mailMergeTemplate(templatePath, dictionary);
}

QString KRMailMergeManager::mailMergeCorvanCMS1500Template(const QString &templatePath, bool icd10Format,
                                                           const QString &languageCode,
                                                           const CorvanInsuranceClaim &claim,
                                                           const MergeEnvironment &environment)
{
    // The labels are fixed here, not passed in by the caller as in the person and transaction
    // merges. Templates for the claim form depend on them, so changing one would leave existing
    // templates without their values.
    const auto dictionary = KRTokenDataConversion::stringTokenDictionaryCMS1500Claim(
        claim, icd10Format, QStringLiteral("claim"), QStringLiteral("patient"), QStringLiteral("doctor"),
        QStringLiteral("referrer"), QStringLiteral("guarantor"), QStringLiteral("otherGuarantor"),
        QStringLiteral("facility"), languageCode, environment, m_queries);
    if (dictionary)
        logKeysFromDictionary(*dictionary, QStringLiteral("mailMergeCorvanCMS1500Template"), environment,
                              templatePath);
    return mailMergeTemplate(templatePath, dictionary);
}

// The table printouts call this before they query or build any data, so an unsuitable template
// costs no database work. An empty path is refused silently, a wrong extension raises an alert,
// and a missing file is only logged.
bool KRMailMergeManager::acceptsTableTemplate(const QString &templatePath) const
{
    if (templatePath.isEmpty())
        return false;
    if (extensionOf(templatePath) != QLatin1String("docx")) {
        // These documents carry a table that only a Word template can hold;
        // saying so beats printing nothing without a word.
        postAlert(QStringLiteral("templateFileIssueTitle"),
                  QStringLiteral("mailMergeTableRequiresDocxFileAlert"));
        return false;
    }
    if (!QFileInfo(templatePath).isFile()) {
        qWarning().noquote() << QStringLiteral("No document file at %1").arg(templatePath);
        return false;
    }
    return true;
}

// The common end of the table printouts. The rows come as a function so that they are built only
// once the table number has been accepted. It is called before this method returns, which is why
// the callers' lambdas may capture their locals by reference.
QString KRMailMergeManager::mergeTableDocument(const QString &templatePath, const TokenDictionary &dictionary,
                                               const QString &comment, const MergeEnvironment &environment,
                                               int documentTableNumber,
                                               const std::function<std::optional<Table>()> &rows)
{
    logKeysFromDictionary(dictionary, comment, environment, templatePath);
    if (documentTableNumber <= 0)
        return {};
    const std::optional<Table> table = rows();
    // No table and an empty table both end the printout without a file and without an alert.
    if (!table || table->isEmpty())
        return {};
    return mailMergeDOCXTemplate(templatePath, dictionary, 1, *table);
}

QString KRMailMergeManager::mailMergeCorvanInvoiceTemplate(
    const QString &templatePath, const QString &languageCode,
    const QList<CorvanPatientTransaction> &transactions, bool showPaymentMethod, bool showProduct,
    bool showRunningBalanceColumn, const MergeEnvironment &environment, int documentTableNumber,
    const QString &patientLabel, const QString &doctorLabel)
{
    if (!acceptsTableTemplate(templatePath) || transactions.isEmpty())
        return {};
    // An invoice is for one patient. The last transaction supplies the ID, and the loop below
    // demands the same one of every other: patients 4, 4, 5 give no invoice, and neither does a
    // transaction without a patient.
    const std::optional<qint32> patientID = transactions.last().patientID;
    if (!patientID)
        return {};
    for (const CorvanPatientTransaction &transaction : transactions) {
        if (transaction.patientID != patientID)
            return {};
    }
    // Only the row ID is set; the record serves to say which patient the dictionary is for.
    CorvanPerson patient;
    patient.rowID = patientID;
    auto dictionary = KRTokenDataConversion::stringTokenDictionaryForPerson(
        patient, patientLabel, doctorLabel, QStringLiteral("referrer"), QStringLiteral("guarantor"),
        QStringLiteral("otherGuarantor"), languageCode, environment, m_queries);
    if (!dictionary)
        return {};
    // A negative total goes to payments, zero or more to charges, and the balance takes both.
    // Totals of 100, 20 and -50 give charges 120, payments -50 and balance 70, so payments keep
    // their minus sign and the balance is the sum of the other two.
    Decimal balance(0), payments(0), charges(0);
    for (const CorvanPatientTransaction &transaction : transactions) {
        const std::optional<Decimal> total =
            MoneyCalculator::sharedMoneyCalculator().totalAmountValueForUnitChargeUnitTax1Amount(
                transaction.amount, transaction.tax1, transaction.tax2, transaction.units.value_or(0));
        // A transaction whose total cannot be worked out is left out of all three sums, but it is
        // still among those handed to the table. Missing units count as 0.
        if (!total)
            continue;
        balance += *total;
        if (*total < Decimal(0))
            payments += *total;
        else
            charges += *total;
    }
    KRTokenGenerator totals(environment, &m_queries);
    totals.addTokensForNumber(balance, QStringLiteral("balance"), languageCode);
    totals.addTokensForNumber(payments, QStringLiteral("totalPayments"), languageCode);
    totals.addTokensForNumber(charges, QStringLiteral("totalCharges"), languageCode);
    // Merged in last, so these figures replace values already stored under the same keys.
    dictionary->insert(totals.tokenDictionary());
    return mergeTableDocument(
        templatePath, *dictionary, QStringLiteral("mailMergeCorvanInvoiceTemplate"), environment,
        documentTableNumber, [&] {
            return KRTokenDataConversion::corvanInvoicePrintoutTableDataForCorvanPatientTransactions(
                transactions, showPaymentMethod, showProduct, showRunningBalanceColumn, languageCode,
                environment, m_queries);
        });
}

QString KRMailMergeManager::mailMergeCorvanQuoteTemplate(const QString &templatePath,
                                                         const QString &languageCode,
                                                         const CorvanQuote &quote,
                                                         bool showChargeBreakdownColumns,
                                                         const MergeEnvironment &environment,
                                                         int documentTableNumber, const QString &quoteLabel)
{
    if (!acceptsTableTemplate(templatePath) || !quote.rowID)
        return {};
    QDError error;
    // Prints the quote as stored rather than the caller's copy, which may hold other values. The
    // two ways of getting no row are kept apart: an error ends the printout, while a row that is
    // simply not found falls back on the quote passed in.
    const std::optional<CorvanQuote> stored =
        CorvanQueryAdditions(m_queries).quoteWithRowID(quote.rowID, &error);
    if (!error.isNull()) {
        qWarning().noquote() << "No connection to the database";
        return {};
    }
    const CorvanQuote printed = stored.value_or(quote);
    const auto dictionary = KRTokenDataConversion::stringTokenDictionaryForQuote(
        printed, quoteLabel, QStringLiteral("patient"), QStringLiteral("doctor"),
        QStringLiteral("appointment"), languageCode, environment, m_queries);
    if (!dictionary)
        return {};
    // The table is built from the same record as the dictionary, so the text and the charges of
    // the document agree.
    return mergeTableDocument(
        templatePath, *dictionary, QStringLiteral("mailMergeCorvanQuoteTemplate"), environment,
        documentTableNumber, [&] {
            return KRTokenDataConversion::corvanQuoteChargesPrintoutTableDataForCorvanQuote(
                printed, showChargeBreakdownColumns, languageCode, environment, m_queries);
        });
}

// The figures are the caller's and are not recomputed from the transactions here; caller and list
// have to cover the same period. The opening balance is used twice, as a token and as the start of
// the table, so that the two match.
QString KRMailMergeManager::mailMergeCorvanLedgerTemplate(const QString &templatePath,
                                                          const QString &languageCode,
                                                          const QList<CorvanPatientTransaction> &transactions,
                                                          const LedgerFigures &figures,
                                                          const MergeEnvironment &environment,
                                                          int documentTableNumber)
{
    if (!acceptsTableTemplate(templatePath) || transactions.isEmpty())
        return {};
    KRTokenGenerator generator(environment, &m_queries);
    generator.addTokensForDate(figures.startDate, QStringLiteral("startDate"), languageCode);
    generator.addTokensForDate(figures.endDate, QStringLiteral("endDate"), languageCode);
    generator.addTokensForNumber(figures.openingBalance, QStringLiteral("openingBalance"), languageCode);
    generator.addTokensForNumber(figures.closingBalance, QStringLiteral("closingBalance"), languageCode);
    generator.addTokensForNumber(figures.totalBilled, QStringLiteral("totalBilled"), languageCode);
    generator.addTokensForNumber(figures.totalReceived, QStringLiteral("totalReceived"), languageCode);
    generator.addTokensForNumber(figures.totalTax1, QStringLiteral("tax1Total"), languageCode);
    generator.addTokensForNumber(figures.totalTax2, QStringLiteral("tax2Total"), languageCode);
    generator.addTokensForString(figures.comment, QStringLiteral("comment"));
    generator.addTokensForDateNow(languageCode);
    generator.addTokensForTax1Defaults();
    generator.addTokensForTax2Defaults();
    return mergeTableDocument(
        templatePath, generator.tokenDictionary(), QStringLiteral("mailMergeCorvanLedgerTemplate"),
        environment, documentTableNumber, [&] {
            return KRTokenDataConversion::corvanLedgerPrintoutTableDataForCorvanPatientTransactions(
                transactions, figures.openingBalance, languageCode, environment, m_queries);
        });
}

namespace {

// One line per office tax whose default rate is set: its name and percent.
QString taxString(const MergeEnvironment &environment, const MergeTokens::TokenDictionary &dictionary)
{
    // Reads the names and percents back out of the dictionary, so the tax defaults must have been
    // added to the generator before this is called. With "A" and "5" under the tax1 keys the line
    // reads "A - 5". A tax with no rate or a zero rate gives no line, and with neither tax the
    // result is empty.
    QStringList lines;
    const auto line = [&](const MergeTaxDefault &tax, const char *name, const char *percent) {
        if (tax.rate && !tax.rate->isZero())
            lines.append(QStringLiteral("%1 - %2").arg(dictionary.value(QLatin1String(name)),
                                                       dictionary.value(QLatin1String(percent))));
    };
    line(environment.tax1, "tax1_name", "tax1_percent");
    line(environment.tax2, "tax2_name", "tax2_percent");
    return lines.join(u'\n');
}

} // namespace

QString KRMailMergeManager::mailMergeCorvanPriceListTemplate(
    const QString &templatePath, const QString &languageCode, const CorvanPriceList &priceList,
    const MergeEnvironment &environment, int documentTableNumber, const QString &priceListLabel)
{
    if (!acceptsTableTemplate(templatePath) || !priceList.rowID)
        return {};
    KRTokenGenerator generator(environment, &m_queries);
    generator.addTokensForDateNow(languageCode);
    generator.addTokensForTax1Defaults();
    generator.addTokensForTax2Defaults();
    QDError error;
    const std::optional<CorvanPriceList> stored =
        CorvanQueryAdditions(m_queries).priceListWithRowID(priceList.rowID, &error);
    // A failed query ends the printout here, before any tokens for the price list are made.
    if (!error.isNull())
        return {};
    const CorvanPriceList printed = stored.value_or(CorvanPriceList());
    generator.addTokensForPriceList(printed, priceListLabel, languageCode);
    // Has to follow the two calls for the tax defaults above, because taxString looks their values
    // up in the generator's dictionary.
    generator.setString(taxString(environment, generator.tokenDictionary()), QStringLiteral("taxString"));
    return mergeTableDocument(
        templatePath, generator.tokenDictionary(), QStringLiteral("mailMergeCorvanPriceListTemplate"),
        environment, documentTableNumber, [&] {
            return KRTokenDataConversion::corvanPriceListPrintoutTableDataForCorvanPriceList(
                priceList, languageCode, environment, m_queries);
        });
}

QString KRMailMergeManager::mailMergeCorvanPriceListPackageTemplate(
    const QString &templatePath, const QString &languageCode, const QList<CorvanPriceListPackage> &packages,
    const CorvanPriceListPackageGroup *group, const MergeEnvironment &environment, int documentTableNumber)
{
    if (!acceptsTableTemplate(templatePath) || packages.isEmpty())
        return {};
    KRTokenGenerator generator(environment, &m_queries);
    generator.addTokensForDateNow(languageCode);
    generator.addTokensForTax1Defaults();
    generator.addTokensForTax2Defaults();
    generator.setString(taxString(environment, generator.tokenDictionary()), QStringLiteral("taxString"));
    // Without a group the heading is the text for all groups in the document's language. A group
    // that has no name gives an empty string, not that text.
    generator.setString(group ? group->name.value_or(QString())
                              : environment.text(QStringLiteral("allGroupsTitle"), languageCode),
                        QStringLiteral("groupString"));
    return mergeTableDocument(
        templatePath, generator.tokenDictionary(), QStringLiteral("mailMergeCorvanPriceListPackageTemplate"),
        environment, documentTableNumber, [&] {
            return KRTokenDataConversion::corvanPriceListPackagePrintoutTableDataForPriceListPackages(
                packages, languageCode, environment, m_queries);
        });
}

QString KRMailMergeManager::mailMergeCorvanAppointmentDaySheetTemplate(
    const QString &templatePath, const QString &languageCode, const QList<QDate> &dates,
    const KRTokenDataConversion::DaySheetOptions &options, const MergeEnvironment &environment,
    int documentTableNumber)
{
    // Invalid dates are dropped first, so that the heading and the table work from the same list.
    // If none is left there is no day sheet.
    QList<QDate> days;
    for (const QDate &date : dates) {
        if (date.isValid())
            days.append(date);
    }
    if (!acceptsTableTemplate(templatePath) || days.isEmpty())
        return {};
    KRTokenGenerator generator(environment, &m_queries);
    generator.addTokensForDateNow(languageCode);
    // Noon stands in for the whole day: midnight may not exist on a day when the clocks change,
    // whereas noon lies well clear of such shifts.
    const auto full = [&](const QDate &date) {
        return KRDataToString::fullStyleDateStringForDate(QDateTime(date, QTime(12, 0)), languageCode);
    };
    // The list is neither sorted nor checked for gaps. Three days give "first - last" in the order
    // passed in, so the caller has to supply them ascending for the range to read properly.
    generator.addTokensForString(days.size() == 1
                                     ? full(days.last())
                                     : QStringLiteral("%1 - %2").arg(full(days.first()), full(days.last())),
                                 QStringLiteral("dateRange"));
    return mergeTableDocument(
        templatePath, generator.tokenDictionary(),
        QStringLiteral("mailMergeCorvanAppointmentDaySheetTemplate"), environment, documentTableNumber, [&] {
            return KRTokenDataConversion::corvanAppointmentDaySheetPrintoutTableDataForDates(
                days, options, languageCode, environment, m_queries);
        });
}

// Makes the subject or the body of a confirmation; the flag decides which. No value means that the
// appointment has no row ID, the query failed or it found nothing, so the caller can tell this
// from a text that is merely empty.
std::optional<QString> KRMailMergeManager::confirmationText(const CorvanAppointment &appointment,
                                                            const QString &languageCode,
                                                            const MergeEnvironment &environment, bool message)
{
    if (!appointment.rowID)
        return std::nullopt;
    QDError error;
    const std::optional<QDResultList> rows =
        m_queries.summarizedAppointmentRowWithAppointmentRowID(appointment.rowID)
            ->executeWithAvailableSessionUsingError(&error);
    if (!rows || rows->isEmpty())
        return std::nullopt;
    // The cast is unchecked and relies on the query above yielding this row type. Should there be
    // several rows, the last one is used.
    const auto &row = static_cast<const CorvanSummarizedAppointmentRowResult &>(*rows->last());
    KRTokenGenerator generator(environment, &m_queries);
    // The date of today and the contact details of the location are added for the body only, so a
    // subject that uses those tokens finds no values for them.
    if (message)
        generator.addTokensForDateNow(languageCode);
    generator.addTokensForSummarizedAppointmentRowResult(row, QStringLiteral("result"), languageCode);
    if (message)
        generator.addTokensForContact(row.location, QStringLiteral("result_location"), true, languageCode);
    // The office's own text wins as soon as it is set, even if it is empty; the default from the
    // text catalogue is used only when none is set.
    QString text = message ? environment.appointmentEmailConfirmationMessage.value_or(environment.text(
                       QStringLiteral("defaultAppointmentEmailConfirmationMessage"), languageCode))
                           : environment.appointmentEmailConfirmationSubject.value_or(environment.text(
                               QStringLiteral("defaultAppointmentEmailConfirmationSubject"), languageCode));
    swapTokensInString(text, generator.tokenDictionary());
    return text;
}

std::optional<QString> KRMailMergeManager::mailMergeAppointmentEmailConfirmationSubjectForAppointment(
    const CorvanAppointment &appointment, const QString &languageCode, const MergeEnvironment &environment)
{
    return confirmationText(appointment, languageCode, environment, false);
}

std::optional<QString> KRMailMergeManager::mailMergeAppointmentEmailConfirmationMessageForAppointment(
    const CorvanAppointment &appointment, const QString &languageCode, const MergeEnvironment &environment)
{
    return confirmationText(appointment, languageCode, environment, true);
}

// Runs the merge on a thread of the global pool and delivers the result through the event queue of
// the context's thread, which must be running an event loop. Everything the merge function
// captures has to stay valid until it has run, since this call returns at once.
void KRMailMergeManager::mergeInBackground(std::function<QString()> merge, QObject *context,
                                           std::function<void(const QString &)> done)
{
    // Watches the context without owning it, so a window may close while its printout is still
    // being made.
    QPointer<QObject> receiver(context);
    QThreadPool::globalInstance()->start([merge = std::move(merge), receiver, done = std::move(done)] {
        const QString result = merge();
        // The merge has already run at this point, so its file exists even if nobody is left to
        // hear of it. With a null context the merge runs too, but done is never called.
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver.data(),
            [receiver, done, result] {
                // Checked again because the context may have been destroyed between the queueing
                // of this call and its turn in the event loop.
                if (receiver)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}
