#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ABPerson;
struct CNContact;
struct ABGroup;
class CorvanAddress;
class CorvanContact;
class CorvanEmail;
class CorvanInsuranceCompany;
class CorvanLocation;
class CorvanMessaging;
class CorvanPerson;
class CorvanPhone;
class CorvanQueries;
class CorvanReferrer;
class CorvanSupplier;
class CorvanWebsite;
class QDError;
class QDQuery;
class QDResult;
class QObject;

// A list of contacts of any of the five kinds. The records are snapshots:
// the background builders read them on another thread.
using KRContactList = QList<std::shared_ptr<const CorvanContact>>;

// What an import stored and what it skipped.
struct KRVCardImportFailure
{
    int cardIndex = 0; // 0-based, in the order of the cards handed in
    QString cardName; // the card's name (FN, or the names it holds), maybe empty
    QString reason; // why the card was not stored, for the person importing
};
struct KRVCardImportResult
{
    // The contacts stored, in card order, as the database returned them.
    QList<std::shared_ptr<CorvanContact>> stored;
    QList<KRVCardImportFailure> failures;
    // Stored cards whose values no field of a contact holds: the reason
    // names them with their values ("Gender: M; Job Title: Director").
    QList<KRVCardImportFailure> notKept;
};

// The client's one contact service: every screen that creates, changes,
// deletes or checks a contact of the five kinds (person, location,
// insurance company, supplier, referrer) or one of its phone, address,
// e-mail, website or messaging rows goes through it, and so do the vCard
// and CSV exchange and the system contact records.
//
// It recognises a record's kind by its class and calls the table operation
// of that kind on the published data layer (DataLayerSource), holding no
// data and opening no transaction of its own for single rows. Where a record
// is of no kind it knows, it answers none (or false) and writes a line to
// the log. Without a published data layer every operation that needs one
// answers none without a log line. Writes run on the main thread (main
// session), so they join a transaction the caller has open.
//
// Kind numbers: 1 person, 2 location, 3 insurance company, 4 supplier,
// 5 referrer; 0 for anything else.
class KRContactManager
{
public:
    static KRContactManager &sharedInstance();

    // A card read as a patient that names a company and not both of a
    // person's names, and the text that tells the user which kinds take it.
    static bool isCompanyCardForPatient(const CorvanContact &contact);
    static QString companyNotPatientText(const QString &cardName);

    // --- Kind dispatch, without database access -------------------------
    static std::optional<qint32> rowIDForCorvanContact(const CorvanContact *contact);
    static std::optional<qint32> rowIDForCorvanPhone(const CorvanPhone *phone);
    static std::optional<qint32> rowIDForCorvanAddress(const CorvanAddress *address);
    static std::optional<qint32> rowIDForCorvanEmail(const CorvanEmail *email);
    static std::optional<qint32> rowIDForCorvanWebsite(const CorvanWebsite *website);
    static std::optional<qint32> rowIDForCorvanMessaging(const CorvanMessaging *messaging);
    static std::optional<qint32> contactIDForCorvanPhone(const CorvanPhone *phone);
    static std::optional<qint32> contactIDForCorvanAddress(const CorvanAddress *address);
    static std::optional<qint32> contactIDForCorvanEmail(const CorvanEmail *email);
    static std::optional<qint32> contactIDForCorvanWebsite(const CorvanWebsite *website);
    static std::optional<qint32> contactIDForCorvanMessaging(const CorvanMessaging *messaging);
    static quint32 contactTypeForContact(const CorvanContact *contact);
    // A copy of the record when it is of that one kind, else none.
    static std::optional<CorvanPerson> corvanPersonFromContact(const CorvanContact *contact);
    static std::optional<CorvanLocation> corvanLocationFromContact(const CorvanContact *contact);
    static std::optional<CorvanInsuranceCompany>
    corvanInsuranceCompanyFromContact(const CorvanContact *contact);
    static std::optional<CorvanSupplier> corvanSupplierFromContact(const CorvanContact *contact);
    static std::optional<CorvanReferrer> corvanReferrerFromContact(const CorvanContact *contact);
    // A new empty record of the kind (1 to 5), else null.
    static std::unique_ptr<CorvanContact> newContactOfType(quint32 type);

    // --- Queries and their rows (built, not started) ----------------------
    // The one-row query of the contact's table by its row ID, without lock;
    // null without a row ID, a data layer or a known kind.
    static std::shared_ptr<QDQuery> contactWithRowIDQueryForContact(const CorvanContact *contact);
    static std::shared_ptr<QDQuery> contactWithRowIDQueryForContactWithRowID(std::optional<qint32> rowID,
                                                                             quint32 type);
    static std::unique_ptr<CorvanContact>
    corvanContactFromContactWithRowIDFetchResult(const QDResult *result);
    // The live query of every detail row of the kind owned by the contact.
    static std::shared_ptr<QDQuery> contactPhoneViewDataQueryWithContact(const CorvanContact *contact);
    static std::shared_ptr<QDQuery> contactAddressViewDataQueryWithContact(const CorvanContact *contact);
    static std::shared_ptr<QDQuery> contactEmailViewDataQueryWithContact(const CorvanContact *contact);
    static std::shared_ptr<QDQuery> contactWebsiteViewDataQueryWithContact(const CorvanContact *contact);
    static std::shared_ptr<QDQuery> contactMessagingViewDataQueryWithContact(const CorvanContact *contact);
    static std::unique_ptr<CorvanPhone>
    corvanPhoneFromContactPhoneViewDataWithContactFetchResult(const QDResult *result);
    static std::unique_ptr<CorvanAddress>
    corvanAddressFromContactAddressViewDataWithContactFetchResult(const QDResult *result);
    static std::unique_ptr<CorvanEmail>
    corvanEmailFromContactEmailViewDataWithContactFetchResult(const QDResult *result);
    static std::unique_ptr<CorvanWebsite>
    corvanWebsiteFromContactWebsiteViewDataWithContactFetchResult(const QDResult *result);
    static std::unique_ptr<CorvanMessaging>
    corvanMessagingFromContactMessagingViewDataWithContactFetchResult(const QDResult *result);

    // --- Row information ----------------------------------------------------
    // {"corvanContact": {"class": class name, "rowID": row ID}}; empty for an
    // object of no contact kind. Back: a new record of that class holding
    // only its row ID (fetch it again for the rest).
    QVariantMap rowInfoForCorvanContact(const CorvanContact *contact) const;
    std::unique_ptr<CorvanContact> corvanContactFromRowInfo(const QVariantMap &rowInfo) const;

    // --- Single rows (main thread) --------------------------------------------
    // The stored record as the database returned it; null when the record
    // already has a row ID, is of no kind, or the statement failed.
    std::unique_ptr<CorvanContact> insertRowForCorvanContact(const CorvanContact *contact);
    std::unique_ptr<CorvanPhone> insertRowForCorvanPhone(const CorvanPhone *phone);
    std::unique_ptr<CorvanAddress> insertRowForCorvanAddress(const CorvanAddress *address);
    std::unique_ptr<CorvanEmail> insertRowForCorvanEmail(const CorvanEmail *email);
    std::unique_ptr<CorvanWebsite> insertRowForCorvanWebsite(const CorvanWebsite *website);
    std::unique_ptr<CorvanMessaging> insertRowForCorvanMessaging(const CorvanMessaging *messaging);
    // The record as fetched and the edited copy (of exactly the same class):
    // the stored row; the fetched record unchanged when nothing differs; null
    // when the row changed meanwhile or the statement failed.
    std::unique_ptr<CorvanContact> updateExistingContact(const CorvanContact *contact,
                                                         const CorvanContact *withContact);
    std::unique_ptr<CorvanPhone> updateExistingPhone(const CorvanPhone *phone, const CorvanPhone *withPhone);
    std::unique_ptr<CorvanAddress> updateExistingAddress(const CorvanAddress *address,
                                                         const CorvanAddress *withAddress);
    std::unique_ptr<CorvanEmail> updateExistingEmail(const CorvanEmail *email, const CorvanEmail *withEmail);
    std::unique_ptr<CorvanWebsite> updateExistingWebsite(const CorvanWebsite *website,
                                                         const CorvanWebsite *withWebsite);
    std::unique_ptr<CorvanMessaging> updateExistingMessaging(const CorvanMessaging *messaging,
                                                             const CorvanMessaging *withMessaging);
    // True when exactly that one row went.
    bool deleteRowForContact(const CorvanContact *contact);
    bool deleteRowForPhone(const CorvanPhone *phone);
    bool deleteRowForAddress(const CorvanAddress *address);
    bool deleteRowForEmail(const CorvanEmail *email);
    bool deleteRowForWebsite(const CorvanWebsite *website);
    bool deleteRowForMessaging(const CorvanMessaging *messaging);
    // The record kind's field rules; the first failure is shown to the user.
    bool validateContact(const CorvanContact *contact);
    bool validatePhone(const CorvanPhone *phone);
    bool validateAddress(const CorvanAddress *address);
    bool validateEmail(const CorvanEmail *email);
    bool validateWebsite(const CorvanWebsite *website);
    // How many stored contacts of the five kinds look like this one by name
    // (both first and last name contained, or, with neither, the company
    // contained; case and accents ignored); none when the count failed.
    std::optional<qint64> duplicateCountForContact(const CorvanContact *contact);

    // The contact card's save: what the person holds written back into the
    // stored contact in one transaction (a savepoint inside the caller's),
    // but only what differs from the person the editor started from:
    // changed columns, deleted and added detail values; untouched rows keep
    // their row IDs and another workstation's changes elsewhere stand.
    // Without a base person it is replaceAllInfoForContact without picture.
    // Refused (none, with a log line) for a contact without row ID or of no
    // kind, and when a first, last or company name the contact has would be
    // lost or no name at all would be left. The stored contact, or none when
    // anything failed (nothing written then).
    std::unique_ptr<CorvanContact> replaceChangedInfoForContact(const CorvanContact *contact,
                                                                const ABPerson &person,
                                                                const ABPerson *basePerson);

    // --- vCard and CSV exchange --------------------------------------------
    // The cards of stored contacts with all their detail rows and pictures,
    // one file: locations, insurance companies, persons, suppliers, referrers.
    // None when a kind's export query failed or nothing could be written.
    std::optional<QByteArray> vCardFromCorvanContacts(const KRContactList &contacts);
    std::optional<QByteArray> vCardFromCorvanPersons(const QList<CorvanPerson> &persons);
    std::optional<QByteArray> vCardFromCorvanLocations(const QList<CorvanLocation> &locations);
    std::optional<QByteArray>
    vCardFromCorvanInsuranceCompanys(const QList<CorvanInsuranceCompany> &companies);
    std::optional<QByteArray> vCardFromCorvanSuppliers(const QList<CorvanSupplier> &suppliers);
    std::optional<QByteArray> vCardFromCorvanReferrers(const QList<CorvanReferrer> &referrers);
    // The cards of the persons with these row IDs (patient drags).
    std::optional<QByteArray> vCardFromCorvanPersonRowIDs(const QList<qint32> &rowIDs);
    // "<name>.vcf" for the contacts; none for an empty list.
    std::optional<QString> vCardExportFileNameForCorvanContacts(const KRContactList &contacts) const;

    // Background builders: the cards are made on a worker thread (on a pooled
    // session) and handed to the main thread.
    using VCardCompletion = std::function<void(const std::optional<QByteArray> &vCard)>;
    // The completion runs on the main thread, unless the context has gone.
    void vCardFromCorvanContactArray(const KRContactList &contacts, QObject *context,
                                     VCardCompletion completion);
    // Writes the cards to the file atomically (0600); a failure shows the
    // alert "Problem Exporting". False, doing nothing, for an empty list or
    // no file.
    bool startExportingVCardFromCorvanContacts(const KRContactList &contacts, const QUrl &url);
    // The delegate gets the very list handed in (compare by identity to drop
    // a late result) and the cards.
    using VCardDelegate = std::function<void(const std::shared_ptr<const KRContactList> &contacts,
                                             const std::optional<QByteArray> &vCard)>;
    bool startMakingVCardFromCorvanContacts(const std::shared_ptr<const KRContactList> &contacts,
                                            QObject *delegate, VCardDelegate convertedToVCard);

    // Imports cards as new contacts of one kind (main thread). Each card is
    // stored in a savepoint of its own: a card that cannot be read, fails a
    // record rule or a statement is skipped and reported, the others are
    // stored. The import begins and commits its own transaction when none is
    // open (the commit is checked: when it fails nothing was stored and the
    // answer is none, with the reason); inside the caller's transaction the
    // caller commits. None, too, for data without cards or no data layer.
    std::optional<KRVCardImportResult> importVCard(const QByteArray &data, quint32 contactType,
                                                   QDError *error = nullptr);
    std::optional<KRVCardImportResult> importVCards(const QList<QByteArray> &dataItems, quint32 contactType,
                                                    QDError *error = nullptr);
    std::optional<KRVCardImportResult> importPersonVCard(const QByteArray &data, QDError *error = nullptr);
    std::optional<KRVCardImportResult> importLocationVCard(const QByteArray &data, QDError *error = nullptr);
    std::optional<KRVCardImportResult> importInsuranceCompanyVCard(const QByteArray &data,
                                                                   QDError *error = nullptr);
    std::optional<KRVCardImportResult> importSupplierVCard(const QByteArray &data, QDError *error = nullptr);
    std::optional<KRVCardImportResult> importReferrerVCard(const QByteArray &data, QDError *error = nullptr);

    // The rows of the CSV contact list for stored persons (slots per detail
    // kind as the export picker chose them); none for an empty list or a
    // failed query. Write them with KRCSVWriter.
    std::optional<QList<QStringList>>
    csvFriendlyStringDataFromCorvanPersons(const QList<CorvanPerson> &persons, quint32 phoneRows,
                                           quint32 addressRows, quint32 emailRows, quint32 websiteRows,
                                           quint32 messagingRows);

    // --- Detail replacement from system contacts ---------------------------
    // Every write here joins the caller's transaction (as a savepoint, so a
    // failure undoes only its own part and leaves the caller's transaction
    // usable; the caller decides) or, when none is open, runs in one of its
    // own that it commits on success and rolls back on failure.
    //
    // Deleting: every row of the detail kind owned by the stored contact,
    // each attempted even after one failed; true when all went (also when
    // there were none), false for a contact without row ID.
    bool deletePhoneRowsForContact(const CorvanContact *contact);
    bool deleteAddressRowsForContact(const CorvanContact *contact);
    bool deleteEmailRowsForContact(const CorvanContact *contact);
    bool deleteWebsiteRowsForContact(const CorvanContact *contact);
    bool deleteMessagingRowsForContact(const CorvanContact *contact);
    // Replacing: the old rows of the kind go, the system contact's values come
    // as new rows in its order (unvalidated: they are what the person chose
    // in the address book). True when every delete and insert succeeded.
    bool replacePhoneRowsForContact(const CorvanContact *contact,
                                    const ABPerson &withPhoneNumbersFromABPerson);
    bool replaceAddressRowsForContact(const CorvanContact *contact,
                                      const ABPerson &withAddressesFromABPerson);
    bool replaceEmailRowsForContact(const CorvanContact *contact, const ABPerson &withEmailsFromABPerson);
    bool replaceWebsiteRowsForContact(const CorvanContact *contact, const ABPerson &withWebsitesFromABPerson);
    bool replaceMessagingRowsForContact(const CorvanContact *contact,
                                        const ABPerson &withMessagingsFromABPerson);
    bool replacePhoneRowsForCorvanContact(const CorvanContact *contact,
                                          const CNContact &withPhoneNumbersFromCNContact);
    bool replaceAddressRowsForCorvanContact(const CorvanContact *contact,
                                            const CNContact &withAddressesFromCNContact);
    bool replaceEmailRowsForCorvanContact(const CorvanContact *contact,
                                          const CNContact &withEmailsFromCNContact);
    bool replaceWebsiteRowsForCorvanContact(const CorvanContact *contact,
                                            const CNContact &withWebsitesFromCNContact);
    bool replaceMessagingRowsForCorvanContact(const CorvanContact *contact,
                                              const CNContact &withMessagingsFromCNContact);
    // The members of each kind that the dispatchers above call.
#define CORVAN_DETAIL_REPLACEMENT_OF_KIND(K)                                                                 \
    bool deletePhoneRowsFor##K(const Corvan##K &contact);                                                    \
    bool deleteAddressRowsFor##K(const Corvan##K &contact);                                                  \
    bool deleteEmailRowsFor##K(const Corvan##K &contact);                                                    \
    bool deleteWebsiteRowsFor##K(const Corvan##K &contact);                                                  \
    bool deleteMessagingRowsFor##K(const Corvan##K &contact);                                                \
    bool replacePhoneRowsFor##K(const Corvan##K &contact, const ABPerson &withPhoneNumbersFromABPerson);     \
    bool replaceAddressRowsFor##K(const Corvan##K &contact, const ABPerson &withAddressesFromABPerson);      \
    bool replaceEmailRowsFor##K(const Corvan##K &contact, const ABPerson &withEmailsFromABPerson);           \
    bool replaceWebsiteRowsFor##K(const Corvan##K &contact, const ABPerson &withWebsitesFromABPerson);       \
    bool replaceMessagingRowsFor##K(const Corvan##K &contact, const ABPerson &withMessagingsFromABPerson);   \
    bool replacePhoneRowsFor##K(const Corvan##K &contact, const CNContact &withPhoneNumbersFromCNContact);   \
    bool replaceAddressRowsFor##K(const Corvan##K &contact, const CNContact &withAddressesFromCNContact);    \
    bool replaceEmailRowsFor##K(const Corvan##K &contact, const CNContact &withEmailsFromCNContact);         \
    bool replaceWebsiteRowsFor##K(const Corvan##K &contact, const CNContact &withWebsitesFromCNContact);     \
    bool replaceMessagingRowsFor##K(const Corvan##K &contact, const CNContact &withMessagingsFromCNContact);
    CORVAN_DETAIL_REPLACEMENT_OF_KIND(Location)
    CORVAN_DETAIL_REPLACEMENT_OF_KIND(InsuranceCompany)
    CORVAN_DETAIL_REPLACEMENT_OF_KIND(Supplier)
    CORVAN_DETAIL_REPLACEMENT_OF_KIND(Person)
    CORVAN_DETAIL_REPLACEMENT_OF_KIND(Referrer)
#undef CORVAN_DETAIL_REPLACEMENT_OF_KIND
    // The stored contact's names, birthday, note and type and all five kinds
    // of its detail rows replaced by the system contact's, in one
    // transaction (the caller's when one is open); every other column keeps
    // its stored value. The contact as it now stands, or none, with nothing
    // kept of the change when this call owned the transaction. The
    // address-book form refuses to empty a stored first, last or company
    // name, and a person without any of the three. With the flag, the
    // picture follows once the rows are written.
    std::unique_ptr<CorvanContact> replaceAllInfoForContact(const CorvanContact *contact,
                                                            const ABPerson &withABPerson,
                                                            bool includeContactImage);
    std::unique_ptr<CorvanContact> replaceAllInfoForCorvanContact(const CorvanContact *contact,
                                                                  const CNContact &withCNContact,
                                                                  bool includeContactImage);
    // The contact's picture from image data (either may be empty: no picture
    // removes it; data that is not an image changes nothing) or from files
    // (no picture file removes it; the edited file is stored as the
    // picture's edited version once the picture is stored). The upload
    // completes later; its outcome is logged. The completion of the files'
    // form (optional) runs once on the main thread with whether every step
    // worked.
    void setImageData(const QByteArray &imageData, const QByteArray &editedImageData,
                      const CorvanContact *forCorvanContact);
    void setImageFile(const QUrl &imageFile, const QUrl &editedImageFile,
                      const CorvanContact *forCorvanContact,
                      std::function<void(bool success)> completion = {});

    // --- System contact records --------------------------------------------
    // The client's own marks in the user's address book (ABAddressBook):
    // "com.corvan.isTemporaryRecord" (integer, people and groups) and
    // "com.corvan.contact" (dictionary, people), each registered once. Without
    // an address book the operations log "Can't access the address book".
    static void createCorvanAddressBookProperties();
    // A new group of the name marked temporary, added and saved; with the
    // flag, the temporary people and groups go first. None without a name or
    // an address book.
    std::optional<ABGroup> createCorvanTemporaryAddressBookGroupWithName(const QString &name,
                                                                         bool deleteCurrentTemporaryRecords);
    // Removes every person and group marked temporary.
    static void deleteTemporaryAddressBookRecords();
    // The contact's person, marked temporary and carrying its row information,
    // added to the address book as a member of the group; none when it could
    // not be made.
    std::optional<ABPerson> addTemporaryContactToAddressBook(const CorvanContact *contact,
                                                             const ABGroup &group);
    // The address-book person of one stored contact, read back from its card
    // (its note set again from the record). With the flags it is marked
    // temporary and carries the contact's row information. Not added to any
    // address book.
    std::optional<ABPerson> completeABPersonFromCorvanContact(const CorvanContact *contact,
                                                              bool isTemporaryRecord,
                                                              bool includeContactRowInfo);
    // The contact-store contact of one stored contact, read back from its
    // card by the store's reader, its note set again from the record when
    // the card lost it. None for no contact or a card the store cannot read.
    std::optional<CNContact> completeCNContactFromCorvanContact(const CorvanContact *contact);

private:
    KRContactManager() = default;
};

// The published data layer, or null.
CorvanQueries *publishedQueries();
