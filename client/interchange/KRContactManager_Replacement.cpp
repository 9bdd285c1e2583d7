// The contact service's replacement of a stored contact's details by those
// of a system contact (the address book's person or the contact store's
// contact), and its pictures.

#include "interchange/KRContactManager.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "interchange/ABPerson.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRAddressBookConversions.h"
#include "interchange/KRContactConversions.h"
#include "media/KRMetablobManager.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/DataLayerSource.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <typeinfo>

using namespace ContactKinds;

namespace {

QString described(const CorvanContact *contact)
{
    return contact ? QString::fromLatin1(typeid(*contact).name()) : QStringLiteral("(null)");
}

// The formats are worded for phones, and word turns them into the line of another kind: with
// "email", "can't DELETE phone data" becomes "can't DELETE email data". Without a word the format
// stays as it is.
void logContactLine(const char *format, const CorvanContact *contact, const QString &word = QString())
{
    QString line = QString::fromUtf8(format);
    if (!word.isEmpty())
        line.replace(QStringLiteral("phone"), word);
    // The class name goes in last, after the swap of "phone", so that the swap cannot alter a
    // class name containing that word.
    qWarning().noquote() << line.replace(QStringLiteral("%@"), described(contact));
}

// What differs between the five detail kinds: the service's own query, row,
// delete and insert of the kind, and the record class of each contact kind.
template<class Detail, auto Query, auto Row, bool (KRContactManager::*Remove)(const Detail *),
         std::unique_ptr<Detail> (KRContactManager::*Insert)(const Detail *)>
struct DetailFamily
{
    // Query and Row are static functions and called directly.
    static auto query(const CorvanContact *c) { return Query(c); }
    static auto row(const QDResult *r) { return Row(r); }
    // Remove and Insert are member pointers and need an object, so they run on the shared manager.
    // The record that an insert returns is dropped; callers here need only know whether there was
    // one.
    static bool remove(const Detail *d) { return (KRContactManager::sharedInstance().*Remove)(d); }
    static bool insert(const Detail *d) { return (KRContactManager::sharedInstance().*Insert)(d) != nullptr; }
};
struct PhoneFamily
    : DetailFamily<CorvanPhone, &KRContactManager::contactPhoneViewDataQueryWithContact,
                   &KRContactManager::corvanPhoneFromContactPhoneViewDataWithContactFetchResult,
                   &KRContactManager::deleteRowForPhone, &KRContactManager::insertRowForCorvanPhone>
{
    // The word put into the log lines in place of "phone"; for this family the swap changes
    // nothing.
    static constexpr const char *word = "phone";
    // Picks the record class for a contact kind K, so that replaceRows can make rows of the class
    // belonging to the contact at hand.
    template<class K> using Record = typename K::Phone;
};
struct AddressFamily
    : DetailFamily<CorvanAddress, &KRContactManager::contactAddressViewDataQueryWithContact,
                   &KRContactManager::corvanAddressFromContactAddressViewDataWithContactFetchResult,
                   &KRContactManager::deleteRowForAddress, &KRContactManager::insertRowForCorvanAddress>
{
    static constexpr const char *word = "address";
    template<class K> using Record = typename K::Address;
};
struct EmailFamily
    : DetailFamily<CorvanEmail, &KRContactManager::contactEmailViewDataQueryWithContact,
                   &KRContactManager::corvanEmailFromContactEmailViewDataWithContactFetchResult,
                   &KRContactManager::deleteRowForEmail, &KRContactManager::insertRowForCorvanEmail>
{
    static constexpr const char *word = "email";
    template<class K> using Record = typename K::Email;
};
struct WebsiteFamily
    : DetailFamily<CorvanWebsite, &KRContactManager::contactWebsiteViewDataQueryWithContact,
                   &KRContactManager::corvanWebsiteFromContactWebsiteViewDataWithContactFetchResult,
                   &KRContactManager::deleteRowForWebsite, &KRContactManager::insertRowForCorvanWebsite>
{
    static constexpr const char *word = "website";
    template<class K> using Record = typename K::Website;
};
struct MessagingFamily
    : DetailFamily<CorvanMessaging, &KRContactManager::contactMessagingViewDataQueryWithContact,
                   &KRContactManager::corvanMessagingFromContactMessagingViewDataWithContactFetchResult,
                   &KRContactManager::deleteRowForMessaging, &KRContactManager::insertRowForCorvanMessaging>
{
    static constexpr const char *word = "messaging";
    template<class K> using Record = typename K::Messaging;
};

// The transaction of one write: the caller's (as a savepoint) or our own.
// Ends as the write went; without a data layer nothing begins and the write
// fails.
class WriteScope
{
public:
    // Scopes nest: replaceAll opens one, each replaceRows below it another, and the deleteRows
    // inside that a third. A single-kind call from outside starts at the inner level with the same
    // code.
    WriteScope()
        : m_scope(publishedQueries())
    { }
    // To be asked before any work, since the constructor has no other way to report that nothing
    // began.
    bool begun() const { return m_scope.isActive(); }
    // Ends the transaction and gives the result of the whole write: true only if the steps
    // succeeded and the commit did too. Callers return this value rather than their own success
    // flag, or a failed commit would go unnoticed.
    bool end(bool success)
    {
        if (!begun())
            return false;
        if (success)
            return m_scope.commit();
        m_scope.rollback();
        return false;
    }

private:
    QDTransactionScope m_scope;
};

// Deletes the contact's rows of one kind, all or none. A contact without such rows is a success,
// because an empty result leaves nothing to refuse.
template<class Family, class Contact> bool deleteRows(const Contact &contact)
{
    // Without a row ID there is no stored contact whose rows could be looked up, so it fails
    // before a transaction begins.
    if (!contact.rowID)
        return false;
    WriteScope scope;
    if (!scope.begun())
        return false;
    const std::shared_ptr<QDQuery> query = Family::query(&contact);
    QDError error;
    // A missing query is turned into a missing result, so both end as a failure in the check
    // below.
    const std::optional<QDResultList> results =
        query ? query->executeWithAvailableSessionUsingError(&error) : std::nullopt;
    bool success = results.has_value() && error.isNull();
    if (results) {
        // Every row is tried, also after one was refused.
        for (const auto &result : *results) {
            // A result that cannot be turned into a row cannot be deleted either and counts as a
            // refusal.
            const auto row = Family::row(result.get());
            if (!row || !Family::remove(row.get()))
                success = false;
        }
    }
    // One refusal rolls back the deletions that did work: with three rows and the second refused,
    // all three remain.
    return scope.end(success);
}

// Replaces by deleting every stored row of the kind and inserting the person's. With three stored
// phones and two in the person, three rows go and two new ones come; no row keeps its ID, even if
// its value is the same. The conversions argument decides whether the address book's or the
// contact store's reading applies.
template<class Family, class Contact>
bool replaceRows(const Contact &contact, const ABPerson &person, const KRAddressBookConversions &conversions)
{
    using Detail = typename Family::template Record<Kind<Contact>>;
    if (!contact.rowID)
        return false;
    WriteScope scope;
    if (!scope.begun())
        return false;
    // Deletes in its own nested scope. If that fails the inserts below are still tried, but
    // success stays false and the outer scope rolls them back.
    bool success = deleteRows<Family>(contact);
    const std::optional<QList<Detail>> details = conversions.corvanDetailsFromABPerson<Detail>(person);
    // A person without values of this kind gives no details, so the loop does nothing and the
    // contact ends up with no rows of the kind.
    for (Detail detail : details.value_or(QList<Detail>())) {
        // The row is new, so it must not bring along a row ID from the conversion.
        detail.rowID.reset();
        // The conversion works from the person alone; the link to the stored contact is made here.
        ownerID(detail) = contact.rowID;
        if (!Family::insert(&detail))
            success = false;
    }
    return scope.end(success);
}

// The dispatchers: the member of the contact's kind, or false with the
// service's log lines.
template<class Family, class Member>
bool dispatch(const CorvanContact *contact, const char *missingRowIDLine, const char *noClassLine,
              Member member)
{
    // Only logs and goes on: the refusal itself comes from deleteRows and replaceRows, which
    // return false for a contact without a row ID.
    if (!KRContactManager::rowIDForCorvanContact(contact))
        logContactLine(missingRowIDLine, contact, QString::fromLatin1(Family::word));
    // Calls member with the contact as its concrete class, which is what lets the templates choose
    // the right record classes. A contact of no known kind takes the second function.
    return ContactKinds::withContact(
        contact, [&](const auto &record) { return member(record); },
        [&] {
            logContactLine(noClassLine, contact, QString::fromLatin1(Family::word));
            return false;
        });
}

// Deletes the rows of one kind for a contact known only by its base class.
template<class Family> bool dispatchDelete(const CorvanContact *contact)
{
    return dispatch<Family>(contact,
                            "Error: can't DELETE phone data with contact %@ that does not have a rowID",
                            "Error: can't find the phone delete class for %@",
                            [](const auto &record) { return deleteRows<Family>(record); });
}

// The replacing counterpart of dispatchDelete. The member captures by reference, which works
// because dispatch calls it before returning.
template<class Family>
bool dispatchReplace(const CorvanContact *contact, const ABPerson &person,
                     const KRAddressBookConversions &conversions)
{
    return dispatch<Family>(
        contact, "Error: can't replace phone data with contact %@ that does not have a rowID",
        "Error: can't find the phone replace class for %@",
        [&](const auto &record) { return replaceRows<Family>(record, person, conversions); });
}

std::optional<QString> normalizedName(const std::optional<QString> &name)
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(name);
}

// The picture data as a TIFF file in the private temporary folder; none when
// it is no picture or could not be written.
std::optional<QUrl> pictureFileFromData(const QByteArray &data)
{
    QImage image;
    // Nothing is written for empty data or for data that Qt cannot decode as an image.
    if (data.isEmpty() || !image.loadFromData(data))
        return std::nullopt;
    // The picture is encoded anew as TIFF whatever format it came in, so the content fits the
    // extension of the fallback name below.
    QByteArray tiff;
    QBuffer buffer(&tiff);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "TIFF"))
        return std::nullopt;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // The fallback name applies when no localized strings exist. It is split for the temporary
    // path: "ContactImage.tiff" gives the base name "ContactImage" and the suffix "tiff".
    const QFileInfo name(strings ? strings->defaultContactImageFileName()
                                 : QStringLiteral("ContactImage.tiff"));
    const std::optional<QString> path =
        CorvanStringAdditions::temporaryPathByUsingFileName(name.completeBaseName(), name.suffix());
    if (!path)
        return std::nullopt;
    QFile file(*path);
    // NewOnly makes the open fail if the file already exists, instead of overwriting it. A short
    // write counts as a failure, and so does a failure to restrict the file to its owner, since it
    // holds a picture of a person.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(tiff) != tiff.size()
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.remove();
        return std::nullopt;
    }
    // Closing flushes the buffered data, so that whoever gets the URL finds the whole picture.
    file.close();
    return QUrl::fromLocalFile(*path);
}

// The picture files written here go once the media store has stored them.
void removeWrittenFile(const std::optional<QUrl> &file)
{
    // No file is the normal case when there was no picture or no edited version.
    if (file)
        QFile::remove(file->toLocalFile());
}

} // namespace

// --- Deleting and replacing the rows of one detail kind ------------------------

bool KRContactManager::deletePhoneRowsForContact(const CorvanContact *contact)
{
    // The public members for a base-class contact only pick the family; kind lookup, logging and
    // the transaction happen in dispatchDelete and below.
    return dispatchDelete<PhoneFamily>(contact);
}
bool KRContactManager::deleteAddressRowsForContact(const CorvanContact *contact)
{
    return dispatchDelete<AddressFamily>(contact);
}
bool KRContactManager::deleteEmailRowsForContact(const CorvanContact *contact)
{
    return dispatchDelete<EmailFamily>(contact);
}
bool KRContactManager::deleteWebsiteRowsForContact(const CorvanContact *contact)
{
    return dispatchDelete<WebsiteFamily>(contact);
}
bool KRContactManager::deleteMessagingRowsForContact(const CorvanContact *contact)
{
    return dispatchDelete<MessagingFamily>(contact);
}

// Makes two members per detail kind, one for each source. Both hand an ABPerson to
// dispatchReplace, the second taking the one inside the CNContact, and differ otherwise only in
// the conversions they pass.
#define CORVAN_REPLACE_DISPATCHERS(D, Family)                                                                \
    bool KRContactManager::replace##D##RowsForContact(const CorvanContact *contact, const ABPerson &person)  \
    {                                                                                                        \
        return dispatchReplace<Family>(contact, person, KRAddressBookConversions::sharedInstance());         \
    }                                                                                                        \
    bool KRContactManager::replace##D##RowsForCorvanContact(const CorvanContact *contact,                    \
                                                            const CNContact &cnContact)                      \
    {                                                                                                        \
        return dispatchReplace<Family>(contact, cnContact.person, KRContactConversions::sharedInstance());   \
    }
// Defines replacePhoneRowsForContact and replacePhoneRowsForCorvanContact; the lines below do the
// same for the other kinds.
CORVAN_REPLACE_DISPATCHERS(Phone, PhoneFamily)
CORVAN_REPLACE_DISPATCHERS(Address, AddressFamily)
CORVAN_REPLACE_DISPATCHERS(Email, EmailFamily)
CORVAN_REPLACE_DISPATCHERS(Website, WebsiteFamily)
CORVAN_REPLACE_DISPATCHERS(Messaging, MessagingFamily)
#undef CORVAN_REPLACE_DISPATCHERS

#define CORVAN_MEMBERS_OF_DETAIL(K, D, Family)                                                               \
    bool KRContactManager::delete##D##RowsFor##K(const Corvan##K &contact)                                   \
    {                                                                                                        \
        return deleteRows<Family>(contact);                                                                  \
    }                                                                                                        \
    bool KRContactManager::replace##D##RowsFor##K(const Corvan##K &contact, const ABPerson &person)          \
    {                                                                                                        \
        return replaceRows<Family>(contact, person, KRAddressBookConversions::sharedInstance());             \
    }                                                                                                        \
    bool KRContactManager::replace##D##RowsFor##K(const Corvan##K &contact, const CNContact &cnContact)      \
    {                                                                                                        \
        return replaceRows<Family>(contact, cnContact.person, KRContactConversions::sharedInstance());       \
    }
#define CORVAN_MEMBERS_OF_KIND(K)                                                                            \
    CORVAN_MEMBERS_OF_DETAIL(K, Phone, PhoneFamily)                                                          \
    CORVAN_MEMBERS_OF_DETAIL(K, Address, AddressFamily)                                                      \
    CORVAN_MEMBERS_OF_DETAIL(K, Email, EmailFamily)                                                          \
    CORVAN_MEMBERS_OF_DETAIL(K, Website, WebsiteFamily)                                                      \
    CORVAN_MEMBERS_OF_DETAIL(K, Messaging, MessagingFamily)
CORVAN_MEMBERS_OF_KIND(Location)
CORVAN_MEMBERS_OF_KIND(InsuranceCompany)
CORVAN_MEMBERS_OF_KIND(Supplier)
CORVAN_MEMBERS_OF_KIND(Person)
CORVAN_MEMBERS_OF_KIND(Referrer)
#undef CORVAN_MEMBERS_OF_KIND
#undef CORVAN_MEMBERS_OF_DETAIL

// --- Replacing everything ----------------------------------------------------------

namespace {

// Which source the person came from. It selects the conversions, whether the name checks apply,
// and which row members replaceAll calls.
enum class Form { AddressBook, ContactStore };

// Writes the person's columns and all five detail kinds over the stored contact in one
// transaction. Nothing is merged, unlike in replaceChangedInfoForContact: a column the person
// lacks is emptied, subject to the name checks for the address book. Returns null when refused or
// failed.
std::unique_ptr<CorvanContact> replaceAll(const CorvanContact *contact, const ABPerson &person, Form form)
{
    KRContactManager &manager = KRContactManager::sharedInstance();
    if (!KRContactManager::rowIDForCorvanContact(contact)) {
        logContactLine("Error: can't replace info data with contact %@ that does not have a rowID", contact);
        return nullptr;
    }
    // Both branches bind to the one base type, so the code below is the same for either source.
    const KRAddressBookConversions &conversions = form == Form::AddressBook
                                                      ? KRAddressBookConversions::sharedInstance()
                                                      : KRContactConversions::sharedInstance();
    return ContactKinds::withContact(
        contact,
        [&](const auto &stored) -> std::unique_ptr<CorvanContact> {
            using Contact = std::decay_t<decltype(stored)>;
            const Contact converted = conversions.corvanFromABPerson<Contact>(person);
            // A contact from the contact store skips these checks, so there a stored name can be
            // emptied.
            if (form == Form::AddressBook) {
                // A stored name is never emptied from the address book.
                const struct
                {
                    // References into stored and converted, both of which outlive the array, so no
                    // names are copied.
                    const std::optional<QString> &was, &comes;
                    const char *line;
                } guards[] = {
                    {stored.nameFirst, converted.nameFirst,
                     "Error: can't find any nameFirst info replacement for %@"},
                    {stored.nameLast, converted.nameLast,
                     "Error: can't find any nameLast info replacement for %@"},
                    {stored.nameCompany, converted.nameCompany,
                     "Error: can't find any nameCompany info replacement for %@"},
                };
                for (const auto &guard : guards) {
                    // Refuses only the loss of a name. Stored "Anna" with no first name coming is
                    // refused; no stored first name with "Anna" coming passes, and so does "Anna"
                    // becoming "Anne".
                    if (normalizedName(guard.was) && !normalizedName(guard.comes)) {
                        logContactLine(guard.line, contact);
                        return nullptr;
                    }
                }
                // For a contact that had no names either, so that the checks above found nothing
                // to lose.
                if (!converted.nameFirst && !converted.nameLast && !converted.nameCompany) {
                    logContactLine("Error: can't find any name info replace for %@", contact);
                    return nullptr;
                }
            }
            // Starts from the stored contact, so the row ID and whatever else a person does not
            // carry are kept.
            Contact edited = stored;
            // These twelve assignments cover the same columns as the personColumns list used by
            // replaceChangedInfoForContact. A column added to one belongs in the other too, or the
            // two ways of replacing would treat it differently.
            edited.dateOfBirth = converted.dateOfBirth;
            edited.nameCompany = converted.nameCompany;
            edited.nameFirst = converted.nameFirst;
            edited.nameLast = converted.nameLast;
            edited.nameMaiden = converted.nameMaiden;
            edited.nameMarried = converted.nameMarried;
            edited.nameMiddle = converted.nameMiddle;
            edited.nameNickname = converted.nameNickname;
            edited.nameSuffix = converted.nameSuffix;
            edited.nameTitle = converted.nameTitle;
            edited.note = converted.note;
            edited.type = converted.type;

            // Opened after the checks, so a refusal begins no transaction.
            WriteScope scope;
            if (!scope.begun())
                return nullptr;
            // Gets both versions, the stored one and the edited one. The contact it returns owns
            // the rows replaced below.
            std::unique_ptr<CorvanContact> written = manager.updateExistingContact(&stored, &edited);
            bool success = written != nullptr;
            if (success) {
                // The later kinds are not tried once one failed.
                if (form == Form::AddressBook) {
                    success = manager.replacePhoneRowsForContact(written.get(), person)
                              && manager.replaceAddressRowsForContact(written.get(), person)
                              && manager.replaceEmailRowsForContact(written.get(), person)
                              && manager.replaceWebsiteRowsForContact(written.get(), person)
                              && manager.replaceMessagingRowsForContact(written.get(), person);
                } else {
                    // Wraps the person again because these members take a CNContact. Its other
                    // member can stay empty, since replacing rows reads only the person.
                    const CNContact cnContact {person, {}};
                    success = manager.replacePhoneRowsForCorvanContact(written.get(), cnContact)
                              && manager.replaceAddressRowsForCorvanContact(written.get(), cnContact)
                              && manager.replaceEmailRowsForCorvanContact(written.get(), cnContact)
                              && manager.replaceWebsiteRowsForCorvanContact(written.get(), cnContact)
                              && manager.replaceMessagingRowsForCorvanContact(written.get(), cnContact);
                }
            }
            // On a failure this takes back the column update together with the rows of the kinds
            // that had already been replaced.
            if (!scope.end(success))
                return nullptr;
            return written;
        },
        [&]() -> std::unique_ptr<CorvanContact> {
            logContactLine("Error: can't find the all info replace class for %@", contact);
            return nullptr;
        });
}

} // namespace

std::unique_ptr<CorvanContact> KRContactManager::replaceAllInfoForContact(const CorvanContact *contact,
                                                                          const ABPerson &withABPerson,
                                                                          bool includeContactImage)
{
    if (!contact)
        return nullptr;
    // The picture follows once the transaction in replaceAll has ended. Its outcome does not reach
    // the caller: the returned contact tells only that columns and rows were written.
    std::unique_ptr<CorvanContact> written = replaceAll(contact, withABPerson, Form::AddressBook);
    // A person without a picture leaves the stored one.
    if (written && includeContactImage && !withABPerson.imageData.isEmpty())
        setImageData(withABPerson.imageData, QByteArray(), written.get());
    return written;
}

std::unique_ptr<CorvanContact>
KRContactManager::replaceAllInfoForCorvanContact(const CorvanContact *contact, const CNContact &withCNContact,
                                                 bool includeContactImage)
{
    if (!contact)
        return nullptr;
    // As above, the picture is stored after the transaction, and a failure there leaves the
    // written contact as the result.
    std::unique_ptr<CorvanContact> written = replaceAll(contact, withCNContact.person, Form::ContactStore);
    // The store's contact decides the picture: none removes the stored one.
    if (written && includeContactImage)
        setImageData(withCNContact.person.imageData, withCNContact.thumbnailImageData, written.get());
    return written;
}

// --- Pictures -------------------------------------------------------------------------

namespace {

// Stores the picture (and, once it is stored, its edited version) as the
// contact's picture media item; then done() runs with whether every step
// worked.
void uploadPicture(const QUrl &imageFile, const QUrl &editedImageFile, const CorvanContact &contact,
                   std::function<void(bool success)> done)
{
    if (!done)
        done = [](bool) {};
    // The media store needs the concrete record as the owner, so the contact is resolved to its
    // class first. A contact of no known kind gives a default-made owner.
    const MediaRecord owner = ContactKinds::withContact(
        &contact, [](const auto &record) { return MediaRecord(record); }, [] { return MediaRecord(); });
    KRMetablobManager &media = KRMetablobManager::sharedInstance();
    // Taken when either file is missing. With a picture alone the picture is uploaded; with no
    // picture an empty URL is passed on, even if an edited file was given.
    if (imageFile.isEmpty() || editedImageFile.isEmpty()) {
        // An edited picture without its picture is dropped.
        media.uploadImageFile(imageFile, owner,
                              [done](const MediaImportResult &result) { done(result.success); });
        return;
    }
    // The two uploads run one after the other, because the edited file is attached to the media
    // item that the first one returns. The callbacks hold the URL and done by value, so they do
    // not depend on this call still being on the stack.
    media.uploadImageFile(imageFile, owner, [editedImageFile, done](const MediaImportResult &result) {
        // A success without a media item ends here as well, since the edited file would have
        // nothing to belong to.
        if (!result.success || !result.updatedMetablob) {
            done(false);
            return;
        }
        KRMetablobManager::sharedInstance().uploadEditedFile(
            editedImageFile, result.updatedMetablob,
            [editedImageFile, done](const MediaImportResult &edited) {
                if (!edited.success)
                    qWarning().noquote()
                        << "KRContactManager could not upload the editedFile" << editedImageFile.toString();
                // Reports the edited file's outcome. False at this point does not mean that
                // nothing changed: the picture itself is already stored.
                done(edited.success);
            });
    });
}

} // namespace

// Writes the data to temporary files and uploads those. Empty imageData means that the contact
// shall have no picture, which is different from data that cannot be read.
void KRContactManager::setImageData(const QByteArray &imageData, const QByteArray &editedImageData,
                                    const CorvanContact *forCorvanContact)
{
    if (!forCorvanContact)
        return;
    std::optional<QUrl> picture;
    if (!imageData.isEmpty()) {
        picture = pictureFileFromData(imageData);
        // Data that is no picture, or a picture that could not be written,
        // changes nothing: an absent file would remove the stored picture.
        if (!picture) {
            qWarning().noquote() << "The contact picture of" << described(forCorvanContact)
                                 << "could not be read or written; the stored picture stays";
            return;
        }
    }
    // An edited version that cannot be decoded or written becomes none, and the picture is then
    // stored without it.
    const std::optional<QUrl> edited =
        editedImageData.isEmpty() ? std::nullopt : pictureFileFromData(editedImageData);
    // The files written here hold patient pictures: they go once stored.
    uploadPicture(picture.value_or(QUrl()), edited.value_or(QUrl()), *forCorvanContact,
                  [picture, edited](bool) {
                      // Runs however the upload ended, as the success flag is not looked at;
                      // otherwise a failed upload would leave the files in the temporary folder.
                      // The optionals are captured by value because the callback may outlive this
                      // call.
                      removeWrittenFile(picture);
                      removeWrittenFile(edited);
                  });
}

// Uploads files that belong to the caller, so unlike setImageData it removes none of them
// afterwards.
void KRContactManager::setImageFile(const QUrl &imageFile, const QUrl &editedImageFile,
                                    const CorvanContact *forCorvanContact,
                                    std::function<void(bool success)> completion)
{
    if (forCorvanContact)
        uploadPicture(imageFile, editedImageFile, *forCorvanContact, std::move(completion));
    else if (completion)
        completion(false);
}
