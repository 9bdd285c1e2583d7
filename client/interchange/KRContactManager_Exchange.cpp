// vCard and CSV exchange of the contact service: the cards of stored contacts,
// the background builders, the importers and the rows of the CSV contact list.

#include "interchange/KRContactManager.h"

#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "interchange/ABPerson.h"
#include "interchange/ContactPictures.h"
#include "interchange/ContactRowOperations.h"
#include "interchange/KRAddressBookConversions.h"
#include "interchange/PrivateFiles.h"
#include "interchange/VCardCodec.h"
#include "results/CorvanVcardInsuranceCompanyRowsResult.h"
#include "results/CorvanVcardLocationRowsResult.h"
#include "results/CorvanVcardPersonRowsResult.h"
#include "results/CorvanVcardReferrerRowsResult.h"
#include "results/CorvanVcardSupplierRowsResult.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"
#include "validation/RecordValidation.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

using namespace ContactKinds;
using namespace ContactRowOperations;

namespace {

// Two codes go with this domain in importVCards: 1 when the data holds no card, 2 when there is no
// connection or the contact type is out of range. Failures to begin or commit the transaction pass
// on that step's own error instead.
const QString ImportErrorDomain = QStringLiteral("KRContactManagerImport");

// The export query of each kind and the members of its rows.
#define CORVAN_EXPORT_QUERY(K, k)                                                                            \
    std::shared_ptr<QDQuery> exportQuery(CorvanQueries &queries, Kind<Corvan##K>, const QString &rowIDs)     \
    {                                                                                                        \
        return queries.vcard##K##RowsWith##K##IDs(rowIDs);                                                   \
    }                                                                                                        \
    template<class Visit> void visitRow(Kind<Corvan##K>, const QDResult &result, Visit &&visit)              \
    {                                                                                                        \
        if (const auto *row = dynamic_cast<const CorvanVcard##K##RowsResult *>(&result))                     \
            visit(row->k, row->k##Phone, row->k##Address, row->k##Email, row->k##Website,                    \
                  row->k##Messaging);                                                                        \
    }
// Each line makes two overloads picked by the empty Kind tag. Person with person, for example,
// calls vcardPersonRowsWithPersonIDs and passes person, personPhone, personAddress, personEmail,
// personWebsite and personMessaging of the row to the visitor. A result of another class is
// skipped without a call. The order of the arguments must match the lambda in collect.
CORVAN_EXPORT_QUERY(Person, person)
CORVAN_EXPORT_QUERY(Location, location)
CORVAN_EXPORT_QUERY(InsuranceCompany, insuranceCompany)
CORVAN_EXPORT_QUERY(Supplier, supplier)
CORVAN_EXPORT_QUERY(Referrer, referrer)
#undef CORVAN_EXPORT_QUERY

// One contact with its detail rows, each listed once, in row-ID order.
template<class K> struct Collector
{
    // Set from the first row of the contact and not changed by later rows. Its row ID is what
    // addValidUnique compares each detail's owner with.
    typename K::Contact contact;
    // This and the following lists are filled through addValidUnique, which keeps them free of
    // duplicates and sorted, so the output does not depend on the order of the joined rows.
    QList<typename K::Phone> phones;
    QList<typename K::Address> addresses;
    QList<typename K::Email> emails;
    QList<typename K::Website> websites;
    QList<typename K::Messaging> messagings;

    // Joining several detail tables multiplies rows: a contact with 2 phones and 3 emails comes
    // back as 6 rows, with each phone in three of them and each email in two. This folds them back
    // to 2 phones and 3 emails.
    template<class Detail> void addValidUnique(QList<Detail> &list, const Detail &detail)
    {
        // An outer join without a match yields a detail with no row ID, which is dropped here. The
        // owner check keeps a detail from landing on a contact it does not belong to. Both row IDs
        // are known to be set after this line, so the sort below may dereference them.
        if (!contact.rowID || !detail.rowID || ownerID(detail) != contact.rowID)
            return;
        // The scan is linear, which suits the few details of one contact. Identity is the row ID
        // alone, so two rows with the same number or address text but different IDs both stay.
        if (std::any_of(list.cbegin(), list.cend(), [&](const Detail &d) { return d.rowID == detail.rowID; }))
            return;
        list.append(detail);
        // Sorting after each append keeps the list ordered at all times: with 4 and 9 present, a
        // detail 7 is appended last and then moved between them.
        std::sort(list.begin(), list.end(),
                  [](const Detail &a, const Detail &b) { return *a.rowID < *b.rowID; });
    }
};

// The contacts with all their detail rows, by one query with outer joins, in
// the order of their first row; none when a contact has no row ID or the
// query failed.
template<class K>
std::optional<QList<Collector<K>>> collect(CorvanQueries &queries, const QList<typename K::Contact> &contacts)
{
    // Only the row IDs of the given contacts are read. All other fields of the result come from
    // the database, so changes not yet stored in the passed objects do not show up in a card.
    QStringList rowIDs;
    for (const auto &contact : contacts) {
        // One contact without a row ID refuses the whole list, before any query is sent.
        if (!contact.rowID)
            return std::nullopt;
        rowIDs.append(QString::number(*contact.rowID));
    }
    // An empty list gives no value rather than an empty list. vCardOfContacts relies on this to
    // leave out the kinds it has no contacts for.
    if (rowIDs.isEmpty())
        return std::nullopt;
    // The IDs travel as one array literal in text form: contacts 12 and 40 become {12,40}. They
    // are formatted from integers, so nothing in them needs quoting.
    const std::shared_ptr<QDQuery> query =
        exportQuery(queries, K(), QLatin1Char('{') + rowIDs.join(u',') + QLatin1Char('}'));
    QDError error;
    const std::optional<QDResultList> results = query->executeWithAvailableSessionUsingError(&error);
    if (!results) {
        if constexpr (std::is_same_v<typename K::Contact, CorvanLocation>)
            qWarning("Database connection broken");
        return std::nullopt;
    }
    // The number of collectors can be lower than the number of contacts asked for: an ID with no
    // row gets none, and an ID given twice gets one.
    QList<Collector<K>> collectors;
    QHash<qint32, qsizetype> collectorOfRowID; // a patient drag may hold thousands
    for (const std::shared_ptr<QDResult> &result : *results) {
        visitRow(K(), *result,
                 [&](const auto &contact, const auto &phone, const auto &address, const auto &email,
                     const auto &website, const auto &messaging) {
                     // A row without a contact ID could not be assigned to a collector, and the
                     // dereference below needs the ID.
                     if (!contact.rowID)
                         return;
                     auto found = collectorOfRowID.constFind(*contact.rowID);
                     if (found == collectorOfRowID.cend()) {
                         // The value stored is the index the new collector is about to get, so it
                         // has to be taken before the append. An index stays right when the list
                         // grows and moves its elements, which a pointer to the collector would
                         // not survive.
                         found = collectorOfRowID.insert(*contact.rowID, collectors.size());
                         collectors.append(Collector<K> {contact, {}, {}, {}, {}, {}});
                     }
                     // The reference is taken only after a possible append and used before the
                     // next row, so growth of the list cannot leave it dangling.
                     Collector<K> &collector = collectors[*found];
                     collector.addValidUnique(collector.phones, phone);
                     collector.addValidUnique(collector.addresses, address);
                     collector.addValidUnique(collector.emails, email);
                     collector.addValidUnique(collector.websites, website);
                     collector.addValidUnique(collector.messagings, messaging);
                 });
    }
    return collectors;
}

// Gives the detail rows of a kind as their common base type, so that one conversion per sort of
// detail serves every kind. The result owns nothing: the records must outlive it, as the collector
// does in its callers here.
template<class Base, class Record> QList<const Base *> pointers(const QList<Record> &records)
{
    return KRAddressBookConversions::pointers<Base>(records);
}

// Assembles the whole person first and serializes it last, since vCardRepresentation can only
// write what has been set by then. The picture is not part of the collected rows; it is fetched
// separately through queries by the contact's blob ID.
template<class K> QByteArray cardOf(const Collector<K> &collector, CorvanQueries &queries)
{
    const KRAddressBookConversions &conversions = KRAddressBookConversions::sharedInstance();
    ABPerson person = conversions.addressBookValueFromCorvanContactData(collector.contact);
    person.imageData = ContactPictures::jpegPictureOfContact(collector.contact.imageMetablobID, queries);
    person.phones = conversions.addressBookValueFromCorvanPhoneData(pointers<CorvanPhone>(collector.phones));
    person.addresses =
        conversions.addressBookValueFromCorvanAddressData(pointers<CorvanAddress>(collector.addresses));
    person.emails = conversions.addressBookValueFromCorvanEmailData(pointers<CorvanEmail>(collector.emails));
    person.urls =
        conversions.addressBookValueFromCorvanWebsiteData(pointers<CorvanWebsite>(collector.websites));
    person.instantMessages =
        conversions.addressBookValueFromCorvanMessagingData(pointers<CorvanMessaging>(collector.messagings));
    return person.vCardRepresentation();
}

// The shared path behind the public exporters: collect the rows, turn each contact into a card,
// then combine the cards into one piece of data. It gives no value without queries, for an empty
// list, for a contact without a row ID or when the query fails.
template<class K>
std::optional<QByteArray> vCardOfKind(CorvanQueries *queries, const QList<typename K::Contact> &contacts)
{
    if (!queries)
        return std::nullopt;
    const auto collectors = collect<K>(*queries, contacts);
    if (!collectors)
        return std::nullopt;
    QList<QByteArray> cards;
    for (const Collector<K> &collector : *collectors)
        cards.append(cardOf(collector, *queries));
    return KRAddressBookConversions::vCardByCombiningVCards(cards);
}

// Splits a mixed list by kind, because each kind has its own query and its own result class. The
// order of the selection is therefore kept only within a kind.
std::optional<QByteArray> vCardOfContacts(CorvanQueries *queries, const KRContactList &contacts)
{
    if (contacts.isEmpty())
        return std::nullopt;
    QList<CorvanPerson> persons;
    QList<CorvanLocation> locations;
    QList<CorvanInsuranceCompany> companies;
    QList<CorvanSupplier> suppliers;
    QList<CorvanReferrer> referrers;
    // The contacts are copied into lists by concrete type. A null pointer fails all the casts and
    // is passed over, as is a contact of any other class.
    for (const auto &contact : contacts) {
        if (const auto *c = dynamic_cast<const CorvanPerson *>(contact.get()))
            persons.append(*c);
        else if (const auto *c = dynamic_cast<const CorvanLocation *>(contact.get()))
            locations.append(*c);
        else if (const auto *c = dynamic_cast<const CorvanInsuranceCompany *>(contact.get()))
            companies.append(*c);
        else if (const auto *c = dynamic_cast<const CorvanSupplier *>(contact.get()))
            suppliers.append(*c);
        else if (const auto *c = dynamic_cast<const CorvanReferrer *>(contact.get()))
            referrers.append(*c);
    }
    QList<QByteArray> kept;
    // This list fixes the order in which kinds are combined: locations, insurance companies,
    // persons, suppliers, referrers. If a person was selected before a location, the location's
    // data still goes first. All five calls are finished before the loop body first runs.
    for (const std::optional<QByteArray> &data :
         {vCardOfKind<Kind<CorvanLocation>>(queries, locations),
          vCardOfKind<Kind<CorvanInsuranceCompany>>(queries, companies),
          vCardOfKind<Kind<CorvanPerson>>(queries, persons),
          vCardOfKind<Kind<CorvanSupplier>>(queries, suppliers),
          vCardOfKind<Kind<CorvanReferrer>>(queries, referrers)}) {
        // A kind with no contacts in the selection arrives here without a value and adds nothing.
        if (data)
            kept.append(*data);
    }
    return KRAddressBookConversions::vCardByCombiningVCards(kept);
}

// The record kind's field rules without an alert: each rule's key in column
// order, keeping the values the rules leave (trimmed, defaults). The first
// refusal's message goes into reason.
template<class Record> bool passesRules(Record &record, QString *reason)
{
    // Decided at compile time, so for messaging types the column loop is not even instantiated.
    if constexpr (std::is_base_of_v<CorvanMessaging, Record>) {
        return true; // messaging rows have no rules
    } else {
        // Each accepted value is written back before the next column is checked, so later rules
        // are given a record whose earlier columns are already adjusted. After a refusal the
        // record is partly adjusted, and the caller has to discard it.
        for (const auto &column : Record::columns()) {
            QVariant value = column.value(record);
            QDError error;
            // The value is passed to be both read and changed: a rule may replace it, and the
            // replacement is what setValue stores.
            if (!RecordValidation::validateValueForKey(record, column.property, value, &error)) {
                *reason = error.description();
                return false;
            }
            column.setValue(record, value);
        }
        return true;
    }
}

// Takes a pointer to a catalogue member function, so the text is looked up only at the call, in
// whichever catalogue exists then. Without a catalogue the fallback is used; it is read as
// Latin-1, so it must not contain UTF-8 sequences.
QString catalogueText(QString (LocalizedStrings::*text)() const, const char *fallback)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? (strings->*text)() : QString::fromLatin1(fallback);
}

QString cardName(const ABPerson &person)
{
    const QString name = KRAddressBookConversions::sharedInstance().bestNameLabelForPerson(person);
    return name;
}

} // namespace

// True when there is a company name and at least one of the two personal names is missing. A
// company with only a first name counts; a company with both names does not, nor does a card with
// no company at all. Text of blanks only counts as missing.
bool KRContactManager::isCompanyCardForPatient(const CorvanContact &contact)
{
    auto present = [](const std::optional<QString> &text) { return text && !text->trimmed().isEmpty(); };
    return present(contact.nameCompany) && (!present(contact.nameFirst) || !present(contact.nameLast));
}

// The card's name takes the place of %@, so a translated format has to keep that placeholder.
QString KRContactManager::companyNotPatientText(const QString &cardName)
{
    const QString format =
        catalogueText(&LocalizedStrings::vCardCompanyNotPatientFormat,
                      "%@ is the card of a company, and a patient needs a first and a last "
                      "name. Import it as a supplier, location, insurance company or referrer.");
    return PlaceholderFormatter::format(format, {cardName});
}

namespace {

// Stores one card as a contact of the kind with its detail rows; false with
// the reason when a rule or a statement refused something.
template<class K>
std::shared_ptr<CorvanContact> storeCard(CorvanQueries &queries, const ABPerson &person, QString *reason)
{
    const KRAddressBookConversions &conversions = KRAddressBookConversions::sharedInstance();
    typename K::Contact contact = conversions.corvanFromABPerson<typename K::Contact>(person);
    // Every kind of contact holds a gender; the address book has none, so
    // the card's own is taken here.
    if (person.gender)
        contact.gender = person.gender;
    // The rules run after the gender is set, so they cover it too, and before the insert, so a
    // refused contact costs no statement.
    if (!passesRules(contact, reason)) {
        // A company's card needs another kind, not a name typed in.
        if constexpr (std::is_same_v<typename K::Contact, CorvanPerson>) {
            // Replaces the reason passesRules gave, such as a message about a missing name, with
            // advice to choose another kind. It applies only to persons.
            if (KRContactManager::isCompanyCardForPatient(contact))
                *reason = KRContactManager::companyNotPatientText(cardName(person));
        }
        return nullptr;
    }
    QDError error;
    // Returns the row as stored. The row ID comes from here, not from the contact built out of the
    // card.
    const auto stored = insertRow(queries, contact, &error);
    if (!stored) {
        *reason = error.description();
        return nullptr;
    }
    // Shared by the five insertAll calls below. Once one detail is refused, the remaining calls
    // insert nothing, so reason keeps the message of the first refusal.
    bool ok = true;
    auto insertAll = [&](const auto &details) {
        // The card may offer no details of this sort, which is no failure.
        if (!details)
            return;
        // Each detail is taken by value because its owner and its adjusted values are written into
        // it.
        for (auto detail : *details) {
            if (!ok)
                return;
            // Set before the rules run, so that they are given a complete row.
            ownerID(detail) = stored->rowID;
            if (!passesRules(detail, reason)) {
                ok = false;
                return;
            }
            if (!insertRow(queries, detail, &error)) {
                *reason = error.description();
                ok = false;
            }
        }
    };
    insertAll(conversions.corvanDetailsFromABPerson<typename K::Phone>(person));
    insertAll(conversions.corvanDetailsFromABPerson<typename K::Address>(person));
    insertAll(conversions.corvanDetailsFromABPerson<typename K::Email>(person));
    insertAll(conversions.corvanDetailsFromABPerson<typename K::Website>(person));
    insertAll(conversions.corvanDetailsFromABPerson<typename K::Messaging>(person));
    if (!ok)
        return nullptr;
    // Hands out the stored contact, with its row ID, rather than the one read from the card, so
    // that later steps such as setting the picture can refer to the row.
    return std::make_shared<typename K::Contact>(*stored);
}

// The values of a card that no field holds, each under its label.
QString unkeptValuesText(const QList<VCardCodec::UnkeptValue> &values)
{
    using Kind = VCardCodec::UnkeptValue::Kind;
    // One table row for each kind with a label of its own. The text is held as a member pointer,
    // which lets the table be constexpr while the wording still follows the catalogue at run time.
    struct Label
    {
        Kind kind;
        QString (LocalizedStrings::*text)() const;
        const char *english;
    };
    // The order here has no effect on the output, which follows the order of the values. A kind
    // missing from the table still compiles and is shown by its property name.
    static constexpr Label labels[] = {
        {Kind::Gender, &LocalizedStrings::genderLabel, "Gender"},
        {Kind::Birthday, &LocalizedStrings::birthdayTitle, "Birthday"},
        {Kind::Department, &LocalizedStrings::departmentLabel, "Department"},
        {Kind::JobTitle, &LocalizedStrings::jobTitleLabel, "Job Title"},
        {Kind::Role, &LocalizedStrings::roleLabel, "Role"},
        {Kind::Anniversary, &LocalizedStrings::anniversaryLabel, "Anniversary"},
        {Kind::Date, &LocalizedStrings::dateLabel, "Date"},
        {Kind::RelatedName, &LocalizedStrings::relatedNameLabel, "Related Name"},
        {Kind::Groups, &LocalizedStrings::groupsLabel, "Groups"},
        {Kind::Language, &LocalizedStrings::languageLabel, "Language"},
        {Kind::PhoneticName, &LocalizedStrings::phoneticNameLabel, "Phonetic Name"},
        {Kind::GeographicPosition, &LocalizedStrings::geographicPositionLabel, "Geographic Position"},
        {Kind::PublicKey, &LocalizedStrings::publicKeyLabel, "Public Key"},
        {Kind::TimeZone, &LocalizedStrings::timeZoneLabel, "Time Zone"},
    };
    QStringList parts;
    for (const VCardCodec::UnkeptValue &value : values) {
        // A property of no label of ours goes by its own name.
        QString name = QString::fromUtf8(value.property);
        for (const Label &label : labels) {
            if (label.kind == value.kind)
                name = catalogueText(label.text, label.english);
        }
        // An empty value leaves the label alone, without a colon. A department of Sales followed
        // by a language with no value gives, with the English labels, "Department: Sales;
        // Language".
        parts.append(value.value.isEmpty() ? name : name + QStringLiteral(": ") + value.value);
    }
    return parts.join(QLatin1String("; "));
}

} // namespace

// Runs the queries on the calling thread and returns when the card data is complete. The builders
// further down do the same work on a worker thread.
std::optional<QByteArray> KRContactManager::vCardFromCorvanContacts(const KRContactList &contacts)
{
    return vCardOfContacts(publishedQueries(), contacts);
}

std::optional<QByteArray> KRContactManager::vCardFromCorvanPersons(const QList<CorvanPerson> &persons)
{
    return vCardOfKind<Kind<CorvanPerson>>(publishedQueries(), persons);
}
std::optional<QByteArray> KRContactManager::vCardFromCorvanLocations(const QList<CorvanLocation> &locations)
{
    return vCardOfKind<Kind<CorvanLocation>>(publishedQueries(), locations);
}
std::optional<QByteArray>
KRContactManager::vCardFromCorvanInsuranceCompanys(const QList<CorvanInsuranceCompany> &companies)
{
    return vCardOfKind<Kind<CorvanInsuranceCompany>>(publishedQueries(), companies);
}
std::optional<QByteArray> KRContactManager::vCardFromCorvanSuppliers(const QList<CorvanSupplier> &suppliers)
{
    return vCardOfKind<Kind<CorvanSupplier>>(publishedQueries(), suppliers);
}
std::optional<QByteArray> KRContactManager::vCardFromCorvanReferrers(const QList<CorvanReferrer> &referrers)
{
    return vCardOfKind<Kind<CorvanReferrer>>(publishedQueries(), referrers);
}

// A person carrying nothing but its row ID is enough here, because collect reads only that and
// loads the remaining fields itself. An empty list gives no value.
std::optional<QByteArray> KRContactManager::vCardFromCorvanPersonRowIDs(const QList<qint32> &rowIDs)
{
    QList<CorvanPerson> persons;
    for (qint32 rowID : rowIDs) {
        CorvanPerson person;
        person.rowID = rowID;
        persons.append(person);
    }
    return vCardFromCorvanPersons(persons);
}

std::optional<QString>
KRContactManager::vCardExportFileNameForCorvanContacts(const KRContactList &contacts) const
{
    // The first contact gives the file its name, so the list must begin with a real one.
    if (contacts.isEmpty() || !contacts.first())
        return std::nullopt;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    QString base =
        KRDataToString::vCardFileNamePrefixStringForCorvanContact(*contacts.first())
            .value_or(strings ? strings->defaultVCardExportFileName() : QStringLiteral("Corvan Export"));
    // The number in the name counts the contacts besides the first: two contacts use the single
    // format with 1, five use the multiple format with 4. Without a catalogue there is no format,
    // and the base name stands alone.
    if (contacts.size() >= 2 && strings) {
        const QString format = contacts.size() == 2 ? strings->customVCardExportFileNameSingleFormat()
                                                    : strings->customVCardExportFileNameMultipleFormat();
        base = PlaceholderFormatter::format(format, {base, QString::number(contacts.size() - 1)});
    }
    // Cleaned after the formatting, so characters brought in by the contact's name and by the
    // translated format are both covered. The extension is added afterwards and is not subject to
    // the replacement.
    base = CorvanStringAdditions::sanitizedFileNameReplacingCharactersWith(base, QStringLiteral("_"), true);
    return base + QStringLiteral(".vcf");
}

// --- Background builders -----------------------------------------------------------------

namespace {

// Builds the cards on a worker thread and hands them to the context's thread.
void buildInBackground(const KRContactList &contacts, QObject *context,
                       std::function<void(const std::optional<QByteArray> &)> done)
{
    // Fetched on the calling thread and held as a QPointer, which turns null if the object is
    // deleted before the worker starts. The build then yields no value, and done is still called
    // with that.
    QPointer<CorvanQueries> queries = publishedQueries();
    QPointer<QObject> receiver = context;
    // The list is captured by value, so the caller's list may go away. The copy holds pointers to
    // the same contacts, however, so these must not be changed while the worker reads them.
    QThreadPool::globalInstance()->start([contacts, queries, receiver, done = std::move(done)] {
        const std::optional<QByteArray> data =
            queries ? vCardOfContacts(queries.data(), contacts) : std::nullopt;
        // The queued call runs done in the event loop of the receiver's thread, never on the
        // worker. If the receiver is gone, the result is dropped and done is not called.
        if (receiver)
            QMetaObject::invokeMethod(
                receiver.data(), [done, data] { done(data); }, Qt::QueuedConnection);
    });
}

} // namespace

void KRContactManager::vCardFromCorvanContactArray(const KRContactList &contacts, QObject *context,
                                                   VCardCompletion completion)
{
    // Nothing is started here, and the completion is not called either. A caller that waits for it
    // must not pass an empty list or a null context.
    if (!completion || contacts.isEmpty() || !context)
        return;
    buildInBackground(contacts, context, std::move(completion));
}

// A true result says only that the work has started. Whether the file was written is known later,
// and a failure then shows as an alert rather than through the return value.
bool KRContactManager::startExportingVCardFromCorvanContacts(const KRContactList &contacts, const QUrl &url)
{
    if (!url.isLocalFile() || contacts.isEmpty() || !QCoreApplication::instance())
        return false;
    const QString path = url.toLocalFile();
    // The application object serves as context, so the file is written and the modal alert shown
    // on its thread, where user interface calls belong. The path is captured as a copy,
    // independent of the caller's URL.
    buildInBackground(contacts, QCoreApplication::instance(), [path](const std::optional<QByteArray> &data) {
        bool written = false;
        if (data)
            written = PrivateFiles::write(path, *data);
        // Covers both cases with one message: no card data was built, or the data could not be
        // written.
        if (!written) {
            LocalizedStrings *strings = LocalizedStrings::sharedInstance();
            AlertPresenter::shared().runModal({strings ? strings->problemExporting() : QString(),
                                               strings ? strings->vCardCouldNotBeCreatedAlert() : QString(),
                                               {},
                                               AlertPresenter::Style::Warning});
        }
    });
    return true;
}

bool KRContactManager::startMakingVCardFromCorvanContacts(
    const std::shared_ptr<const KRContactList> &contacts, QObject *delegate, VCardDelegate convertedToVCard)
{
    if (!delegate || !contacts || contacts->isEmpty() || !convertedToVCard)
        return false;
    // The worker gets its own copy of the list, while the callback keeps the shared pointer. The
    // delegate thus receives the very list object it passed in and can tell several requests apart
    // by it.
    buildInBackground(*contacts, delegate,
                      [contacts, convertedToVCard](const std::optional<QByteArray> &data) {
                          convertedToVCard(contacts, data);
                      });
    return true;
}

// --- Import --------------------------------------------------------------------------------

std::optional<KRVCardImportResult> KRContactManager::importVCard(const QByteArray &data, quint32 contactType,
                                                                 QDError *error)
{
    return importVCards({data}, contactType, error);
}

// No value means that the import as a whole failed and no card was stored. Refused single cards do
// not cause that: they are listed in failures, and even when all of them are refused a result with
// an empty stored list is returned.
std::optional<KRVCardImportResult> KRContactManager::importVCards(const QList<QByteArray> &dataItems,
                                                                  quint32 contactType, QDError *error)
{
    // The cards of all items form one list, and the indexes reported later count through it. With
    // two cards in the first item, the first card of the second item has index 2.
    QList<QByteArray> cards;
    for (const QByteArray &data : dataItems)
        cards.append(KRAddressBookConversions::vCardsBySplittingData(data));
    if (cards.isEmpty()) {
        QDError::fail(
            error, ImportErrorDomain, 1,
            catalogueText(&LocalizedStrings::vCardImportNoValidCardsAlert, "No valid contacts were found."));
        return std::nullopt;
    }
    CorvanQueries *queries = publishedQueries();
    // The range has to match the numbers withKindNumber knows. Checking it here refuses a wrong
    // type once, before a transaction begins, instead of once for each card.
    if (!queries || contactType < 1 || contactType > 5) {
        QDError::fail(error, ImportErrorDomain, 2,
                      catalogueText(&LocalizedStrings::commandCouldNotBeCompletedBecauseOfNoConnection,
                                    "The connection to the database was absent."));
        return std::nullopt;
    }
    // Encloses the savepoints of all cards, so the accepted ones become permanent together at the
    // commit below.
    QDTransactionScope transaction(*queries);
    if (!transaction.isActive()) {
        QDError::fail(error, transaction.beginError());
        return std::nullopt;
    }
    KRVCardImportResult result;
    // The pictures of the stored cards, set once the rows stand.
    QList<std::pair<std::shared_ptr<CorvanContact>, QByteArray>> pictures;
    for (qsizetype index = 0; index < cards.size(); ++index) {
        QString reason;
        QByteArray picture;
        QString name;
        QList<VCardCodec::UnkeptValue> unkept;
        std::shared_ptr<CorvanContact> stored;
        // Each card in a savepoint of its own: a refused card takes back only
        // its own rows, and the transaction stays usable for the next.
        QDTransactionScope card(*queries);
        QString readError;
        // unkept is filled while reading, before it is known whether the card will be stored, and
        // is used only if it is.
        if (const std::optional<ABPerson> person = VCardCodec::readCard(cards[index], &readError, &unkept)) {
            name = cardName(*person);
            picture = person->imageData;
            // kind is an empty tag whose type alone selects the storeCard instance. The last
            // lambda answers a number without a kind, which the range check above has already
            // ruled out. Without an active savepoint nothing is inserted, since the rows could not
            // be taken back singly.
            stored = card.isActive() ? withKindNumber(
                         contactType,
                         [&](auto kind) { return storeCard<decltype(kind)>(*queries, *person, &reason); },
                         [] { return std::shared_ptr<CorvanContact>(); })
                                     : nullptr;
            if (!card.isActive())
                reason = card.beginError().description();
        } else if (readError == VCardCodec::tooLargeCardText()) {
            // The only reading error passed on in its own words. Any other unreadable card gets
            // the general text below, and its name stays empty in the failure entry.
            reason = readError;
        } else {
            reason = catalogueText(&LocalizedStrings::noCardDataLabel, "No Card Data");
        }
        QDError commitError;
        // The savepoint has to be committed before the card is counted as stored. If that fails,
        // resetting stored sends the card down the failure branch with the commit's message.
        if (stored && !card.commit(&commitError)) {
            reason = commitError.description();
            stored.reset();
        }
        if (stored) {
            result.stored.append(stored);
            if (!unkept.isEmpty())
                result.notKept.append({int(index), name, unkeptValuesText(unkept)});
            if (!picture.isEmpty())
                pictures.append({stored, picture});
        } else {
            // Removes the contact row and any details inserted before the refusal, so no partial
            // contact reaches the outer commit.
            card.rollback();
            result.failures.append({int(index), name, reason});
        }
    }
    QDError commitError;
    // If this fails, none of the cards are kept, so the collected result is dropped and no picture
    // is set.
    if (!transaction.commit(&commitError)) {
        QDError::fail(error, commitError);
        return std::nullopt;
    }
    // The contacts here are the same objects as in result.stored, so what setImageData changes in
    // them is visible to the caller as well.
    for (const auto &[contact, picture] : std::as_const(pictures))
        setImageData(picture, QByteArray(), contact.get());
    return result;
}

// The numbers in this and the next four functions are the kind numbers importVCards hands to
// withKindNumber, from 1 for persons to 5 for referrers. They must change together with that
// numbering.
std::optional<KRVCardImportResult> KRContactManager::importPersonVCard(const QByteArray &data, QDError *error)
{
    return importVCard(data, 1, error);
}
std::optional<KRVCardImportResult> KRContactManager::importLocationVCard(const QByteArray &data,
                                                                         QDError *error)
{
    return importVCard(data, 2, error);
}
std::optional<KRVCardImportResult> KRContactManager::importInsuranceCompanyVCard(const QByteArray &data,
                                                                                 QDError *error)
{
    return importVCard(data, 3, error);
}
std::optional<KRVCardImportResult> KRContactManager::importSupplierVCard(const QByteArray &data,
                                                                         QDError *error)
{
    return importVCard(data, 4, error);
}
std::optional<KRVCardImportResult> KRContactManager::importReferrerVCard(const QByteArray &data,
                                                                         QDError *error)
{
    return importVCard(data, 5, error);
}

// --- CSV ---------------------------------------------------------------------------------------

std::optional<QList<QStringList>> KRContactManager::csvFriendlyStringDataFromCorvanPersons(
    const QList<CorvanPerson> &persons, quint32 phoneRows, quint32 addressRows, quint32 emailRows,
    quint32 websiteRows, quint32 messagingRows)
{
    CorvanQueries *queries = publishedQueries();
    if (!queries)
        return std::nullopt;
    const auto collectors = collect<Kind<CorvanPerson>>(*queries, persons);
    if (!collectors)
        return std::nullopt;
    const KRAddressBookConversions &conversions = KRAddressBookConversions::sharedInstance();
    QList<QStringList> rows;
    for (const auto &collector : *collectors) {
        // The groups follow in a fixed order: contact, phones, addresses, emails, websites,
        // messagings. A header line for these rows has to use the same order and the same counts.
        QStringList cells = conversions.csvFriendlyStringDataFromCorvanContactData(collector.contact);
        // A count of zero leaves the group out altogether, for every person alike. The count, not
        // the person's own number of phones, is handed on, since the columns must line up between
        // rows.
        if (phoneRows > 0)
            cells << conversions.csvFriendlyStringDataFromCorvanPhoneData(
                pointers<CorvanPhone>(collector.phones), phoneRows);
        if (addressRows > 0)
            cells << conversions.csvFriendlyStringDataFromCorvanAddressData(
                pointers<CorvanAddress>(collector.addresses), addressRows);
        if (emailRows > 0)
            cells << conversions.csvFriendlyStringDataFromCorvanEmailData(
                pointers<CorvanEmail>(collector.emails), emailRows);
        if (websiteRows > 0)
            cells << conversions.csvFriendlyStringDataFromCorvanWebsiteData(
                pointers<CorvanWebsite>(collector.websites), websiteRows);
        if (messagingRows > 0)
            cells << conversions.csvFriendlyStringDataFromCorvanMessagingData(
                pointers<CorvanMessaging>(collector.messagings), messagingRows);
        rows.append(cells);
    }
    return rows;
}
