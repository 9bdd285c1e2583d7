// The attachments of patient transactions, history events, quotes,
// reminders and insurance claims, and the claim form printout an insurance
// claim keeps. The five kinds differ only in their tables, owner column and
// deletion right (AttachmentKind below); the operations are written once.

#include "media/KRMetablobManager.h"

#include "access/CorvanInsuranceClaimResult.h"
#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "media/ImportFileGate.h"
#include "media/MediaFileTypes.h"
#include "media/MediaPermissions.h"
#include "media/MediaPreferences.h"
#include "media/MediaRowOperations.h"
#include "media/OpenPanelPresenter.h"
#include "records/CorvanPatientTransaction.h"
#include "records/CorvanQuote.h"
#include "records/CorvanReminder.h"
#include "support/BlocksAdditions.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

#include <QCoreApplication>
#include <QThread>

#include <type_traits>

namespace {

// Spelled like the metablobID field that copy() fills itself. The imports hand over an attachment
// with that field still empty, together with this name.
const QString AttachmentOwnerProperty = QStringLiteral("metablobID");
// Spelled like the claim's cms1500PrintoutMetablobID field; it goes with the claim record when a
// printout is imported.
const QString PrintoutProperty = QStringLiteral("cms1500PrintoutMetablobID");

// Declared without a body, so using a type that has no specialization fails to compile. A further
// kind needs its specialization here, a place in the OwnerOf list and a line among the
// instantiations further down.
template<class Owner> struct AttachmentKind;

template<> struct AttachmentKind<CorvanPatientTransaction>
{
    using Attachment = CorvanPatientTransactionAttachment;
    // A pointer to member lets newAttachment fill the right owner column without knowing the kind.
    // Each specialization points at its own column.
    static constexpr std::optional<qint32> Attachment::*OwnerColumn = &Attachment::patientTransactionID;
    static std::optional<Attachment> insert(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.insertRowForPatientTransactionAttachment(attachment);
    }
    static bool remove(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.deleteRowForPatientTransactionAttachment(attachment);
    }
    static bool mayDelete(const MediaPermissions::Rights &rights) { return rights.modifyBilling; }
    static QString denial(LocalizedStrings &strings)
    {
        return strings.invalidPermissionsToDeletePatientBilling();
    }
};

// The history kind asks for the superuser right, where the other four ask for the right to their
// own area of work.
template<> struct AttachmentKind<CorvanPatientEvent>
{
    using Attachment = CorvanPatientEventAttachment;
    static constexpr std::optional<qint32> Attachment::*OwnerColumn = &Attachment::patientEventID;
    static std::optional<Attachment> insert(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.insertRowForPatientEventAttachment(attachment);
    }
    static bool remove(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.deleteRowForPatientEventAttachment(attachment);
    }
    static bool mayDelete(const MediaPermissions::Rights &rights) { return rights.superuser; }
    static QString denial(LocalizedStrings &strings)
    {
        return strings.invalidPermissionsToDeletePatientHistory();
    }
};

// Quotes share the billing right with patient transactions but keep their own denial text, so the
// refusal speaks of quotes.
template<> struct AttachmentKind<CorvanQuote>
{
    using Attachment = CorvanQuoteAttachment;
    static constexpr std::optional<qint32> Attachment::*OwnerColumn = &Attachment::quoteID;
    static std::optional<Attachment> insert(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.insertRowForQuoteAttachment(attachment);
    }
    static bool remove(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.deleteRowForQuoteAttachment(attachment);
    }
    static bool mayDelete(const MediaPermissions::Rights &rights) { return rights.modifyBilling; }
    static QString denial(LocalizedStrings &strings)
    {
        return strings.invalidPermissionsToDeletePatientQuote();
    }
};

template<> struct AttachmentKind<CorvanReminder>
{
    using Attachment = CorvanReminderAttachment;
    static constexpr std::optional<qint32> Attachment::*OwnerColumn = &Attachment::reminderID;
    static std::optional<Attachment> insert(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.insertRowForReminderAttachment(attachment);
    }
    static bool remove(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.deleteRowForReminderAttachment(attachment);
    }
    static bool mayDelete(const MediaPermissions::Rights &rights) { return rights.accessOfficeReminders; }
    static QString denial(LocalizedStrings &strings) { return strings.invalidPermissionsToDeleteReminders(); }
};

template<> struct AttachmentKind<CorvanInsuranceClaim>
{
    using Attachment = CorvanInsuranceClaimAttachment;
    static constexpr std::optional<qint32> Attachment::*OwnerColumn = &Attachment::insuranceClaimID;
    static std::optional<Attachment> insert(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.insertRowForInsuranceClaimAttachment(attachment);
    }
    static bool remove(CorvanQueries &queries, const Attachment &attachment)
    {
        return queries.deleteRowForInsuranceClaimAttachment(attachment);
    }
    static bool mayDelete(const MediaPermissions::Rights &rights) { return rights.accessOfficeInsurance; }
    static QString denial(LocalizedStrings &strings)
    {
        return strings.invalidPermissionsToDeleteInsuranceClaims();
    }
};

// The owner kind of an attachment row: the one whose kind names it.
template<class Attachment, class... Owners> struct OwnerSearch;
// Walks the owner list until a kind's Attachment matches. For CorvanQuoteAttachment the
// transaction and event kinds do not match, the quote kind does, and type becomes CorvanQuote.
// Only the branch chosen as base class is instantiated, so the rest of the list is not looked at
// after a match; with no match the search ends at the undefined empty case and compilation stops.
template<class Attachment, class Owner, class... Others>
struct OwnerSearch<Attachment, Owner, Others...>
    : std::conditional_t<std::same_as<typename AttachmentKind<Owner>::Attachment, Attachment>,
                         std::type_identity<Owner>, OwnerSearch<Attachment, Others...>>
{
};
// The deletion templates receive only attachments, so this is how they find the right table and
// deletion right. A kind left out of this list could not be deleted through them.
template<class Attachment>
using OwnerOf = typename OwnerSearch<Attachment, CorvanPatientTransaction, CorvanPatientEvent, CorvanQuote,
                                     CorvanReminder, CorvanInsuranceClaim>::type;

// An empty MediaImportResult is how the imports here report that nothing was imported. Returning
// this call from a void function reports and leaves in one statement.
void reportFailure(const MediaImportCompletion &completion)
{
    completionOrNothing(completion)(MediaImportResult());
}

// A new attachment row of the owner, not yet naming its media item.
template<class Owner> typename AttachmentKind<Owner>::Attachment newAttachment(const Owner &owner)
{
    typename AttachmentKind<Owner>::Attachment attachment;
    // A quote with row ID 7 gives an attachment whose quoteID is 7. An owner without a row ID
    // would give an attachment that belongs to nothing, which is why the operations below test
    // owner.rowID before they get here.
    attachment.*AttachmentKind<Owner>::OwnerColumn = owner.rowID;
    return attachment;
}

// The operations of every kind, on the manager's connection.
template<class Owner> struct Attachments
{
    using Kind = AttachmentKind<Owner>;
    using Attachment = typename Kind::Attachment;

    // The owner and the connection are tested before anything is duplicated, so no copy is started
    // that could not be attached to a record.
    static bool copy(KRMetablobManager &manager, const std::optional<CorvanMetablob> &metablob,
                     const Owner &owner)
    {
        CorvanQueries *queries = manager.queriesInstance();
        if (!owner.rowID || !queries)
            return false;
        // The callback receives the row ID of the fresh copy, and its result tells the duplication
        // whether the attachment row went in. The attachment names the copy, not the source item,
        // so the two records do not share one media row.
        return manager.duplicateMetablobFiledWith(metablob, [&](std::optional<qint32> copyRowID) {
            Attachment attachment = newAttachment(owner);
            attachment.metablobID = copyRowID;
            return bool(Kind::insert(*queries, attachment));
        });
    }

    // Each item goes through copy(), so each gets its own duplicate and its own attachment row.
    // The owner is tested once up front, before the transaction helper is entered.
    static bool copyAll(KRMetablobManager &manager, const QList<CorvanMetablob> &metablobs,
                        const Owner &owner)
    {
        if (!owner.rowID)
            return false;
        return MediaRowOperations::eachInOneTransaction(
            manager.queriesInstance(), metablobs,
            [&](const CorvanMetablob &metablob) { return copy(manager, metablob, owner); });
    }

    static void showFilePicker(KRMetablobManager &manager, const Owner &owner,
                               MediaImportCompletion completion)
    {
        if (!owner.rowID)
            return reportFailure(completion);
        QStringList paths;
        // Dialogs must run on the application's main thread in Qt, while this method may be called
        // from another one. The block fills paths through a reference and the next statement reads
        // it, so the block must have finished when performBlock returns.
        BlocksAdditions::performBlock(
            QCoreApplication::instance()->thread(),
            [&] {
                OpenPanelPresenter::Request request;
                request.title = LocalizedStrings::sharedInstance()->importAttachmentTitle();
                request.canChooseFiles = true;
                // Folders may be picked because importFiles replaces a folder by its files.
                request.canChooseDirectories = true;
                request.allowsMultipleSelection = true;
                paths = OpenPanelPresenter::shared().runModal(request, nullptr);
            },
            true);
        // A dialog closed without a choice leaves paths empty and is reported like a failed
        // import, so the completion hears from a cancelled dialog too.
        if (paths.isEmpty())
            return reportFailure(completion);
        importFiles(manager, paths, owner, std::move(completion));
    }

    static void importData(KRMetablobManager &manager, const QByteArray &data,
                           const std::optional<QString> &fileName, const std::optional<Timestamp> &eventDate,
                           const Owner &owner, MediaImportCompletion completion)
    {
        // Only null data is refused. A QByteArray that is empty but not null, such as one built
        // from an empty literal, passes this test. A missing event date is no reason to refuse:
        // the current local time takes its place below.
        if (data.isNull() || !owner.rowID || !fileName)
            return reportFailure(completion);
        // Bytes are never size-checked.
        manager.importCorvanMetablobUsingData(data, fileName, eventDate.value_or(Timestamp::currentLocal()),
                                              std::nullopt, std::nullopt, MediaRecord(newAttachment(owner)),
                                              AttachmentOwnerProperty, {}, {}, {}, std::nullopt, true,
                                              std::move(completion));
    }

    // Imports one file for a stored owner. Callers that have already asked about sizes pass false
    // for checkFileSize, as importFiles does; a single import from outside decides for itself.
    static void importFile(KRMetablobManager &manager, const QUrl &fileURL, const Owner &owner,
                           bool checkFileSize, MediaImportCompletion completion)
    {
        if (!owner.rowID)
            return reportFailure(completion);
        manager.importCorvanMetablobUsingFile(
            fileURL, std::nullopt, std::nullopt, std::nullopt, MediaRecord(newAttachment(owner)),
            AttachmentOwnerProperty, {}, {}, {}, std::nullopt, true, checkFileSize, std::move(completion));
    }

    static void importFilesAtURLs(KRMetablobManager &manager, const QList<QUrl> &urls, const Owner &owner,
                                  MediaImportCompletion completion)
    {
        // The import works on local paths, so the URLs are turned into paths first. If none comes
        // out, the completion is told of a failure instead of being left waiting.
        const QStringList paths = MediaFileTypes::localPathsOf(urls);
        if (paths.isEmpty())
            return reportFailure(completion);
        importFiles(manager, paths, owner, std::move(completion));
    }

    // The picker and the URL import both end here, so folder expansion and the size question are
    // handled in one place for lists.
    static void importFiles(KRMetablobManager &manager, const QStringList &paths, const Owner &owner,
                            MediaImportCompletion completion)
    {
        if (!owner.rowID || paths.isEmpty())
            return reportFailure(completion);
        // A folder stands for the files directly inside it.
        const QStringList expanded = ImportFileGate::filesOrTold(paths);
        // One size question for the whole list; each accepted file then goes
        // without asking again.
        manager.fileSizeConfirmedForImportingFiles(
            expanded, false, [&manager, owner, completion](const std::optional<QStringList> &accepted) {
                // No list and an empty list mean the same here: nothing is left to import. The
                // callback copies the owner and the completion but holds the manager by reference,
                // so the manager must still exist when the callback runs.
                if (!accepted || accepted->isEmpty())
                    return reportFailure(completion);
                // The same completion goes with each accepted file. Three accepted files start
                // three imports that each carry it, so a handler must be ready to hear more than
                // one result for one list.
                for (const QString &path : *accepted)
                    importFile(manager, QUrl::fromLocalFile(path), owner, false, completion);
            });
    }

    // Removes the row without a question or a look at the rights; those belong to
    // confirmAndDelete.
    static bool deleteOne(KRMetablobManager &manager, const Attachment &attachment)
    {
        CorvanQueries *queries = manager.queriesInstance();
        return queries && Kind::remove(*queries, attachment);
    }

    // The rows share one transaction helper, and deleteOne tells it row by row whether the removal
    // worked.
    static bool deleteAll(KRMetablobManager &manager, const QList<Attachment> &attachments)
    {
        return MediaRowOperations::eachInOneTransaction(
            manager.queriesInstance(), attachments,
            [&](const Attachment &attachment) { return deleteOne(manager, attachment); });
    }

    // An empty list returns false before anyone is asked. The right is read at the moment of the
    // call, and the deletion is passed as a callback, so the rows are touched only if the helper
    // goes on to run it.
    static bool confirmAndDelete(KRMetablobManager &manager, const QList<Attachment> &attachments)
    {
        if (attachments.isEmpty())
            return false;
        // Checked here, where the rows are deleted, not only by the screens.
        return MediaRowOperations::deleteForGoodAsConfirmed(
            Kind::mayDelete(MediaPermissions::currentRights()),
            Kind::denial(*LocalizedStrings::sharedInstance()),
            [&] { return deleteAll(manager, attachments); });
    }
};

// The claim as stored now; none without a row ID, a row or a connection.
std::optional<CorvanInsuranceClaim> storedClaim(CorvanQueries *queries, const std::optional<qint32> &rowID)
{
    // A null connection is accepted, so callers can pass queriesInstance() straight in and test
    // just the result.
    if (!queries || !rowID)
        return std::nullopt;
    return MediaRowOperations::lastRecord(queries->typedInsuranceClaimWithRowID(rowID, false));
}

} // namespace

// --- Copies as attachments -------------------------------------------------------

template<AttachmentOwner Owner>
bool KRMetablobManager::copyCorvanMetablob(const std::optional<CorvanMetablob> &metablob,
                                           const Owner &asAttachmentFor)
{
    // The owner's type alone picks the attachment table, so one call works for all five kinds.
    return Attachments<Owner>::copy(*this, metablob, asAttachmentFor);
}

template<AttachmentOwner Owner>
bool KRMetablobManager::copyCorvanMetablobs(const QList<CorvanMetablob> &metablobs,
                                            const Owner &asAttachmentsFor)
{
    return Attachments<Owner>::copyAll(*this, metablobs, asAttachmentsFor);
}

// --- Imports ----------------------------------------------------------------------

template<AttachmentOwner Owner>
void KRMetablobManager::showFilePickerForImportingAttachmentFiles(const Owner &owner,
                                                                  MediaImportCompletion completionHandler)
{
    Attachments<Owner>::showFilePicker(*this, owner, std::move(completionHandler));
}

template<AttachmentOwner Owner>
void KRMetablobManager::importAttachmentFileData(const QByteArray &data,
                                                 const std::optional<QString> &withFileName,
                                                 const std::optional<Timestamp> &withEventDate,
                                                 const Owner &forOwner, bool,
                                                 MediaImportCompletion completionHandler)
{
    Attachments<Owner>::importData(*this, data, withFileName, withEventDate, forOwner,
                                   std::move(completionHandler));
}

template<AttachmentOwner Owner>
void KRMetablobManager::importAttachmentFile(const QUrl &fileURL, const Owner &forOwner, bool checkFileSize,
                                             MediaImportCompletion completionHandler)
{
    Attachments<Owner>::importFile(*this, fileURL, forOwner, checkFileSize, std::move(completionHandler));
}

template<AttachmentOwner Owner>
void KRMetablobManager::importAttachmentFilesAtURLs(const QList<QUrl> &urls, const Owner &forOwner,
                                                    MediaImportCompletion completionHandler)
{
    // Unlike importAttachmentFile, the list versions take no size flag, because importFiles always
    // puts the size question for the list.
    Attachments<Owner>::importFilesAtURLs(*this, urls, forOwner, std::move(completionHandler));
}

template<AttachmentOwner Owner>
void KRMetablobManager::importAttachmentFiles(const QStringList &paths, const Owner &forOwner,
                                              MediaImportCompletion completionHandler)
{
    Attachments<Owner>::importFiles(*this, paths, forOwner, std::move(completionHandler));
}

// --- Deletion ---------------------------------------------------------------------

template<RecordAttachment Attachment>
bool KRMetablobManager::permanentlyDeleteAttachment(const Attachment &attachment)
{
    // The attachment's type leads back to its owner kind through OwnerOf, which supplies the
    // matching delete query.
    return Attachments<OwnerOf<Attachment>>::deleteOne(*this, attachment);
}

template<RecordAttachment Attachment>
bool KRMetablobManager::permanentlyDeleteAttachments(const QList<Attachment> &attachments)
{
    return Attachments<OwnerOf<Attachment>>::deleteAll(*this, attachments);
}

template<RecordAttachment Attachment>
bool KRMetablobManager::confirmAndPermanentlyDeleteAttachments(const QList<Attachment> &attachments)
{
    // The entry for deletions started by a user. The two methods above delete without asking, so a
    // caller that uses them must have settled the right and the question already.
    return Attachments<OwnerOf<Attachment>>::confirmAndDelete(*this, attachments);
}

// The templates, compiled for each kind of owner and its attachments.
#define CORVAN_ATTACHMENT_OWNER_OPERATIONS(Owner)                                                            \
    template bool KRMetablobManager::copyCorvanMetablob(const std::optional<CorvanMetablob> &,               \
                                                        const Owner &);                                      \
    template bool KRMetablobManager::copyCorvanMetablobs(const QList<CorvanMetablob> &, const Owner &);      \
    template void KRMetablobManager::importAttachmentFileData(                                               \
        const QByteArray &, const std::optional<QString> &, const std::optional<Timestamp> &, const Owner &, \
        bool, MediaImportCompletion);                                                                        \
    template void KRMetablobManager::importAttachmentFile(const QUrl &, const Owner &, bool,                 \
                                                          MediaImportCompletion);                            \
    template void KRMetablobManager::importAttachmentFilesAtURLs(const QList<QUrl> &, const Owner &,         \
                                                                 MediaImportCompletion);                     \
    template void KRMetablobManager::importAttachmentFiles(const QStringList &, const Owner &,               \
                                                           MediaImportCompletion);                           \
    template void KRMetablobManager::showFilePickerForImportingAttachmentFiles(const Owner &,                \
                                                                               MediaImportCompletion);       \
    template bool KRMetablobManager::permanentlyDeleteAttachment(const AttachmentKind<Owner>::Attachment &); \
    template bool KRMetablobManager::permanentlyDeleteAttachments(                                           \
        const QList<AttachmentKind<Owner>::Attachment> &);                                                   \
    template bool KRMetablobManager::confirmAndPermanentlyDeleteAttachments(                                 \
        const QList<AttachmentKind<Owner>::Attachment> &);

// The template bodies live in this source file, so other sources can link only against the
// versions instantiated here. Each line covers the copy, import and deletion templates of one
// owner; the deletion ones are instantiated with the attachment type that AttachmentKind names for
// it.
CORVAN_ATTACHMENT_OWNER_OPERATIONS(CorvanPatientTransaction)
CORVAN_ATTACHMENT_OWNER_OPERATIONS(CorvanPatientEvent)
CORVAN_ATTACHMENT_OWNER_OPERATIONS(CorvanQuote)
CORVAN_ATTACHMENT_OWNER_OPERATIONS(CorvanReminder)
CORVAN_ATTACHMENT_OWNER_OPERATIONS(CorvanInsuranceClaim)

#undef CORVAN_ATTACHMENT_OWNER_OPERATIONS

// --- The claim form printout ----------------------------------------------------------

bool KRMetablobManager::canSavePrintoutToClaim(const CorvanInsuranceClaim &claim)
{
    // More than a test: when the claim already has a printout, a true answer means that printout
    // has just been moved to the attachments and the link cleared. Call it only when a new
    // printout is really about to be saved.
    if (!claim.rowID)
        return false;
    // Whether the claim has a printout is asked of the row as stored now.
    const std::optional<CorvanInsuranceClaim> stored = storedClaim(queriesInstance(), claim.rowID);
    if (!stored)
        return false;
    // With no printout linked there is nothing to make room for, so nobody is asked.
    if (!stored->cms1500PrintoutMetablobID)
        return true;
    MediaPreferences &preferences = MediaPreferences::shared();
    // The preference drops only the question. The move further down still takes place.
    if (!preferences.moveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference()) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        AlertPresenter::Alert alert;
        alert.messageText = strings->alreadyPrintedTitle();
        alert.informativeText = PlaceholderFormatter::format(
            strings->claimAlreadyPrintedMovePrintoutToAttachmentsAndCreateNewPrintoutConfirmationAlert(),
            {QString::number(*stored->rowID)});
        // The order of the titles matters: Continue comes first and answers as FirstButtonReturn,
        // Cancel comes second and answers as FirstButtonReturn + 1.
        alert.buttonTitles = QStringList {strings->continueString(), strings->cancel()};
        const AlertPresenter::Answer answer = MediaRowOperations::runAlertWithCheckBox(
            alert, strings->doNotShowThisMessageAgainAlert(), {}, AlertPresenter::FirstButtonReturn + 1);
        if (answer.suppressionButtonChecked)
            preferences.setMoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference(true);
        // Any answer but Continue stops here, before the stored claim is changed.
        if (answer.response != AlertPresenter::FirstButtonReturn)
            return false;
    }
    // A failed move keeps the new printout from being saved, since saving it would replace a link
    // whose item has not reached the attachments. The user is told here, so the caller need only
    // stop.
    if (!moveCMS1500PrintoutToAttachmentsForInsuranceClaim(stored)) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        AlertPresenter::Alert alert;
        alert.messageText = strings->executionErrorTitle();
        alert.informativeText = strings->commandCouldNotBeCompleted();
        MediaRowOperations::runAlert(alert);
        return false;
    }
    return true;
}

void KRMetablobManager::importCMS1500PrintoutFile(const QUrl &fileURL,
                                                  const CorvanInsuranceClaim &forInsuranceClaim,
                                                  bool checkFileSize, MediaImportCompletion completionHandler)
{
    // The former printout is moved (and committed) before the new file goes up.
    if (fileURL.isEmpty() || !forInsuranceClaim.rowID || !canSavePrintoutToClaim(forInsuranceClaim))
        return reportFailure(completionHandler);
    // The claim goes along as the caller read it, from before any move made above, and
    // PrintoutProperty names the field meant for the new item.
    importCorvanMetablobUsingFile(fileURL, std::nullopt, std::nullopt, std::nullopt,
                                  MediaRecord(forInsuranceClaim), PrintoutProperty, {}, {}, {}, std::nullopt,
                                  true, checkFileSize, std::move(completionHandler));
}

// Nothing returned means failure. A claim that had no printout comes back as stored, so a caller
// can treat both kinds of success alike and go on with the returned record.
std::optional<CorvanInsuranceClaim>
KRMetablobManager::deleteCMS1500PrintoutFromInsuranceClaim(const std::optional<CorvanInsuranceClaim> &claim)
{
    CorvanQueries *queries = queriesInstance();
    if (!claim || !claim->rowID || !queries)
        return std::nullopt;
    // The claim as stored now: a record read before the printout was stored
    // (or changed since by another workstation) would clear nothing or
    // write old values back.
    const std::optional<CorvanInsuranceClaim> stored = storedClaim(queries, claim->rowID);
    if (!stored)
        return std::nullopt;
    // Already in the wanted state, so no transaction is opened and no row is written.
    if (!stored->cms1500PrintoutMetablobID)
        return stored;
    QDTransactionScope scope(*queries);
    CorvanInsuranceClaim cleared = *stored;
    // Only the link is reset. The media item it pointed to is not deleted by this method.
    cleared.cms1500PrintoutMetablobID.reset();
    const std::optional<CorvanInsuranceClaim> updated =
        queries->updateExistingInsuranceClaim(*stored, cleared);
    // The updated claim is handed out only after the commit, so a caller never gets a record that
    // was not stored.
    if (!updated || !scope.commit())
        return std::nullopt;
    return updated;
}

void KRMetablobManager::exportCMS1500PrintoutFromInsuranceClaim(const CorvanInsuranceClaim &claim)
{
    // Uses just the row ID of the claim passed in. The link is taken from the stored row, so an
    // outdated record in a window still exports the present printout.
    const std::optional<CorvanInsuranceClaim> stored = storedClaim(queriesInstance(), claim.rowID);
    if (!stored || !stored->cms1500PrintoutMetablobID)
        return;
    // A link whose media row cannot be fetched exports nothing.
    if (const std::optional<CorvanMetablob> printout =
            fetchMetablobWithRowID(stored->cms1500PrintoutMetablobID, false))
        exportCorvanMetablobs(QList<CorvanMetablob> {*printout});
}

// Leaves the claim's link in place, so the printout is then both on the claim and among its
// attachments. moveCMS1500PrintoutToAttachmentsForInsuranceClaim is the one that clears it.
bool KRMetablobManager::copyCMS1500PrintoutToAttachmentsForInsuranceClaim(const CorvanInsuranceClaim &claim)
{
    const std::optional<CorvanInsuranceClaim> stored = storedClaim(queriesInstance(), claim.rowID);
    if (!stored || !stored->cms1500PrintoutMetablobID)
        return false;
    // The stored claim serves as the owner, so the copy is filed under its insuranceClaimID.
    return copyCorvanMetablob(fetchMetablobWithRowID(stored->cms1500PrintoutMetablobID, false), *stored);
}

// Links a printout to its claim. The claim argument is the record as it was before the upload;
// comparing its link with the stored one shows whether the claim gained another printout in
// between. An empty MediaRecord means the link was not stored.
MediaRecord KRMetablobManager::storePrintoutLink(const CorvanMetablob &printout,
                                                 const CorvanInsuranceClaim &claim)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return {};
    QDTransactionScope scope(*queries);
    // Without a running transaction the read, the comparison and the write would not belong
    // together, so nothing is tried.
    if (!scope.isActive())
        return {};
    // The row is read inside the transaction and with the lock asked for, which storedClaim does
    // not do, so the link compared below is meant to stay the one that is overwritten.
    std::optional<CorvanInsuranceClaim> stored =
        MediaRowOperations::lastRecord(queries->typedInsuranceClaimWithRowID(claim.rowID, true));
    if (!stored)
        return {};
    // A printout the claim did not have when the upload began was stored
    // meanwhile elsewhere; one it had is replaced, as asked.
    if (stored->cms1500PrintoutMetablobID && stored->cms1500PrintoutMetablobID != printout.rowID
        && stored->cms1500PrintoutMetablobID != claim.cms1500PrintoutMetablobID) {
        // Say the claim had printout 12 when the upload of 15 began. If 12 is still stored, it is
        // simply replaced by 15. If 14 is stored now, it is neither 15 nor 12, so it moves to the
        // attachments first and is not lost. If 15 is already stored, no move is needed.
        if (!moveCMS1500PrintoutToAttachmentsForInsuranceClaim(stored))
            return {};
        // The move has cleared the link, so the old record is out of date. The update below
        // compares and writes against this one and needs the row as it now stands.
        stored = storedClaim(queries, claim.rowID);
        if (!stored)
            return {};
    }
    // Starts from the stored row and changes one field, so edits made to the claim during the
    // upload are kept.
    CorvanInsuranceClaim linked = *stored;
    linked.cms1500PrintoutMetablobID = printout.rowID;
    const std::optional<CorvanInsuranceClaim> written =
        queries->updateExistingInsuranceClaim(*stored, linked);
    // The record is returned only if both the update and the commit succeed.
    if (!written || !scope.commit())
        return {};
    return MediaRecord(*written);
}

bool KRMetablobManager::moveCMS1500PrintoutToAttachmentsForInsuranceClaim(
    const std::optional<CorvanInsuranceClaim> &claim)
{
    CorvanQueries *queries = queriesInstance();
    // True means that no printout stands in the way, not that something was moved. A claim without
    // a row ID has none to move, and this is decided before the connection is looked at.
    if (!claim || !claim->rowID)
        return true;
    if (!queries)
        return false;
    QDTransactionScope scope(*queries);
    // Read inside the transaction: the link cleared is the one copied, and
    // the row is written back with its current values.
    const std::optional<CorvanInsuranceClaim> stored = storedClaim(queries, claim->rowID);
    if (!stored)
        return false;
    // Nothing linked, so the slot is already free and the scope ends without a write.
    if (!stored->cms1500PrintoutMetablobID)
        return true;
    // The copy comes before the link is cleared: the link is what leads to the item, and it must
    // still be there if copying fails.
    const bool copied =
        copyCorvanMetablob(fetchMetablobWithRowID(stored->cms1500PrintoutMetablobID, false), *stored);
    CorvanInsuranceClaim cleared = *stored;
    cleared.cms1500PrintoutMetablobID.reset();
    // A failed copy skips the update altogether, so the claim keeps its printout.
    const bool unlinked = copied && queries->updateExistingInsuranceClaim(*stored, cleared).has_value();
    // The commit is reached only when the attachment was created and the link cleared. Committing
    // one without the other would leave the printout in two places or in none. The method does not
    // delete the former media item itself.
    return copied && unlinked && scope.commit();
}
