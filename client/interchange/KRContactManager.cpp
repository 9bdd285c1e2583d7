/*
 * Gives the program one set of calls for contacts of five kinds and for their phones, addresses,
 * e-mails, websites and messaging entries, whose concrete class is found at run time. Calls that
 * depend on the class go through withContact or withDetail, which call back with the concrete
 * record so that the right overload is chosen. Most reads take two steps: a query is built here,
 * the caller runs it and passes a result row back to get the record. Writes run at once and return
 * a new record or a success flag.
 */
#include "interchange/KRContactManager.h"

#include "database/QDQuery.h"
#include "interchange/ContactRowOperations.h"
#include "results/CorvanContactCountResult.h"
#include "ui/DataLayerSource.h"
#include "validation/RecordValidation.h"

#include "access/CorvanInsuranceCompanyResult.h"
#include "access/CorvanLocationResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanReferrerResult.h"
#include "access/CorvanSupplierResult.h"

#include "results/CorvanContactAddressViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactAddressViewDataWithLocationIDResult.h"
#include "results/CorvanContactAddressViewDataWithPersonIDResult.h"
#include "results/CorvanContactAddressViewDataWithReferrerIDResult.h"
#include "results/CorvanContactAddressViewDataWithSupplierIDResult.h"
#include "results/CorvanContactEmailViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactEmailViewDataWithLocationIDResult.h"
#include "results/CorvanContactEmailViewDataWithPersonIDResult.h"
#include "results/CorvanContactEmailViewDataWithReferrerIDResult.h"
#include "results/CorvanContactEmailViewDataWithSupplierIDResult.h"
#include "results/CorvanContactMessagingViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactMessagingViewDataWithLocationIDResult.h"
#include "results/CorvanContactMessagingViewDataWithPersonIDResult.h"
#include "results/CorvanContactMessagingViewDataWithReferrerIDResult.h"
#include "results/CorvanContactMessagingViewDataWithSupplierIDResult.h"
#include "results/CorvanContactPhoneViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactPhoneViewDataWithLocationIDResult.h"
#include "results/CorvanContactPhoneViewDataWithPersonIDResult.h"
#include "results/CorvanContactPhoneViewDataWithReferrerIDResult.h"
#include "results/CorvanContactPhoneViewDataWithSupplierIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithInsuranceCompanyIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithLocationIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithPersonIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithReferrerIDResult.h"
#include "results/CorvanContactWebsiteViewDataWithSupplierIDResult.h"

#include <QDebug>

#include <typeinfo>

using namespace ContactKinds;
using namespace ContactRowOperations;

namespace {

// How an object stands in a log line.
template<class T> QString describe(const T *object)
{
    // The null test has to come first, because typeid on a dereferenced null pointer to a
    // polymorphic class throws std::bad_typeid. The name is the platform's own form of the
    // run-time class and may be mangled.
    return object ? QString::fromLatin1(typeid(*object).name()) : QStringLiteral("(null)");
}

template<class T> void logLine(const char *format, const T *object)
{
    // Only the class name replaces the %@ mark, so the record's field values do not enter the log
    // line here.
    qWarning().noquote() << QString::fromUtf8(format).replace(QStringLiteral("%@"), describe(object));
}

// The one-row and detail queries of each kind.
#define CORVAN_KIND_QUERIES(K, k)                                                                            \
    std::shared_ptr<QDQuery> rowQuery(CorvanQueries &queries, const Corvan##K &contact)                      \
    {                                                                                                        \
        return queries.k##WithRowID(contact.rowID, false);                                                   \
    }                                                                                                        \
    std::shared_ptr<QDQuery> phoneQuery(CorvanQueries &queries, const Corvan##K &contact)                    \
    {                                                                                                        \
        return queries.contactPhoneViewDataWith##K##ID(contact.rowID);                                       \
    }                                                                                                        \
    std::shared_ptr<QDQuery> addressQuery(CorvanQueries &queries, const Corvan##K &contact)                  \
    {                                                                                                        \
        return queries.contactAddressViewDataWith##K##ID(contact.rowID);                                     \
    }                                                                                                        \
    std::shared_ptr<QDQuery> emailQuery(CorvanQueries &queries, const Corvan##K &contact)                    \
    {                                                                                                        \
        return queries.contactEmailViewDataWith##K##ID(contact.rowID);                                       \
    }                                                                                                        \
    std::shared_ptr<QDQuery> websiteQuery(CorvanQueries &queries, const Corvan##K &contact)                  \
    {                                                                                                        \
        return queries.contactWebsiteViewDataWith##K##ID(contact.rowID);                                     \
    }                                                                                                        \
    std::shared_ptr<QDQuery> messagingQuery(CorvanQueries &queries, const Corvan##K &contact)                \
    {                                                                                                        \
        return queries.contactMessagingViewDataWith##K##ID(contact.rowID);                                   \
    }
// For Person and person the macro writes six overloads, among them rowQuery calling
// personWithRowID and phoneQuery calling contactPhoneViewDataWithPersonID. The kinds share these
// names and differ in the record type, which lets one generic lambda in the query methods below
// serve them all. A kind that withContact can pass on but that has no line here fails to compile
// there.
CORVAN_KIND_QUERIES(Person, person)
CORVAN_KIND_QUERIES(Location, location)
CORVAN_KIND_QUERIES(InsuranceCompany, insuranceCompany)
CORVAN_KIND_QUERIES(Supplier, supplier)
CORVAN_KIND_QUERIES(Referrer, referrer)
#undef CORVAN_KIND_QUERIES

template<class Query> std::shared_ptr<QDQuery> contactQuery(const CorvanContact *contact, Query query)
{
    // Builds the query but does not run it. A contact without row ID has no row to look for and
    // gets null without a log line, as does a call without a data layer; a class that withContact
    // does not know is logged. The test asks whether an ID is present, so an ID of 0 would still
    // be used.
    CorvanQueries *queries = publishedQueries();
    return withContact(
        contact,
        [&](const auto &record) -> std::shared_ptr<QDQuery> {
            if (!record.rowID || !queries)
                return nullptr;
            return query(*queries, record);
        },
        [&]() -> std::shared_ptr<QDQuery> {
            logLine("Error: can't find the contact rowID for %@", contact);
            return nullptr;
        });
}

// The detail record of a row of the detail queries.
template<class Base, class... Results, class... Members>
std::unique_ptr<Base> detailOfResult(const QDResult *result, std::pair<Results *, Members>... candidates)
{
    // A null result gives null silently, while a row of a class outside the candidates is logged
    // at the end.
    if (!result)
        return nullptr;
    std::unique_ptr<Base> detail;
    // The candidates are tried in the order given and the first whose result class fits wins; once
    // detail is set the others are skipped. The pair's first part is a null pointer that is never
    // followed and only carries the result class into the lambda. The copy lets the caller keep
    // the detail after the row is gone.
    auto tryOne = [&](auto candidate) {
        using R = std::remove_pointer_t<decltype(candidate.first)>;
        if (!detail) {
            if (const R *row = dynamic_cast<const R *>(result))
                detail = (row->*candidate.second).copy();
        }
    };
    (tryOne(candidates), ...);
    if (!detail)
        qWarning().noquote() << QStringLiteral("Error: cannot find contact class for result %1")
                                    .arg(QString::fromLatin1(typeid(*result).name()));
    return detail;
}

// R has to be named by the caller, since no argument would let it be deduced; M follows from the
// member pointer.
template<class R, class M> std::pair<R *, M> candidate(M member)
{
    return {nullptr, member};
}

// For Phone this pairs CorvanContactPhoneViewDataWithPersonIDResult with its member personPhone,
// the LocationID result with locationPhone and so on. The names are pasted together, so the result
// classes and their members must keep this pattern. A new contact kind needs its own entry, or its
// rows end in the log line of detailOfResult.
#define CORVAN_DETAIL_CANDIDATES(D, d)                                                                       \
    candidate<CorvanContact##D##ViewDataWithPersonIDResult>(                                                 \
        &CorvanContact##D##ViewDataWithPersonIDResult::person##D),                                           \
        candidate<CorvanContact##D##ViewDataWithLocationIDResult>(                                           \
            &CorvanContact##D##ViewDataWithLocationIDResult::location##D),                                   \
        candidate<CorvanContact##D##ViewDataWithInsuranceCompanyIDResult>(                                   \
            &CorvanContact##D##ViewDataWithInsuranceCompanyIDResult::insuranceCompany##D),                   \
        candidate<CorvanContact##D##ViewDataWithSupplierIDResult>(                                           \
            &CorvanContact##D##ViewDataWithSupplierIDResult::supplier##D),                                   \
        candidate<CorvanContact##D##ViewDataWithReferrerIDResult>(                                           \
            &CorvanContact##D##ViewDataWithReferrerIDResult::referrer##D)

// Row ID, owner ID and row ID setter of a detail family.
template<class Base> std::optional<qint32> detailRowID(const Base *detail, const char *line)
{
    // None has three causes: no detail, a detail without a row ID yet, and a class that withDetail
    // does not know. Only the last is logged here.
    if (!detail)
        return std::nullopt;
    return withDetail(
        detail, [](const auto &record) { return record.rowID; },
        [&]() {
            logLine(line, detail);
            return std::optional<qint32>();
        });
}

template<class Base> std::optional<qint32> detailOwnerID(const Base *detail, const char *line)
{
    if (!detail)
        return std::nullopt;
    // Takes the same path as detailRowID, but ownerID answers with the ID of the contact that the
    // detail belongs to.
    return withDetail(
        detail, [](const auto &record) { return ownerID(record); },
        [&]() {
            logLine(line, detail);
            return std::optional<qint32>();
        });
}

// The six inserts.
template<class Base>
std::unique_ptr<Base> insertDetail(const Base *detail, const char *rowIDLine, const char *hasRowIDLine,
                                   const char *classLine)
{
    if (!detail)
        return nullptr;
    // A detail with a row ID counts as stored, and inserting it would store it twice. A class that
    // withDetail does not know yields no ID, so it passes this test after the first log line and
    // is stopped below with classLine: two lines for one call.
    if (detailRowID(detail, rowIDLine)) {
        logLine(hasRowIDLine, detail);
        return nullptr;
    }
    CorvanQueries *queries = publishedQueries();
    return withDetail(
        detail,
        [&](const auto &record) -> std::unique_ptr<Base> {
            if (!queries)
                return nullptr;
            // The caller's record is const and stays as it was. The stored one comes back as a
            // separate copy behind the base pointer, and that copy is the one to go on with.
            auto stored = insertRow(*queries, record);
            return stored ? stored->copy() : nullptr;
        },
        [&]() -> std::unique_ptr<Base> {
            logLine(classLine, detail);
            return nullptr;
        });
}

template<class Base> std::unique_ptr<Base> updateDetail(const Base *detail, const Base *with)
{
    // The classes must be equal, not merely related, because the second detail is cast below to
    // the class found for the first without a further check. A person's phone against a supplier's
    // phone gives null and no log line.
    if (!detail || !with || typeid(*detail) != typeid(*with))
        return nullptr;
    CorvanQueries *queries = publishedQueries();
    return withDetail(
        detail,
        [&](const auto &record) -> std::unique_ptr<Base> {
            using R = std::decay_t<decltype(record)>;
            if (!queries)
                return nullptr;
            auto stored = updateRow(*queries, record, static_cast<const R &>(*with));
            return stored ? stored->copy() : nullptr;
        },
        []() -> std::unique_ptr<Base> { return nullptr; });
}

template<class Base> bool deleteDetail(const Base *detail)
{
    CorvanQueries *queries = publishedQueries();
    if (!detail)
        return false;
    // False covers a missing data layer, an unknown class and a delete that did not succeed alike;
    // this template logs none of them.
    return withDetail(
        detail, [&](const auto &record) { return queries && deleteRow(*queries, record); },
        [] { return false; });
}

template<class Base> bool validateDetail(const Base *detail)
{
    if (!detail)
        return false;
    // Works on the record in memory and asks for no data layer, so a detail can be checked before
    // there is a connection.
    return withDetail(
        detail, [](const auto &record) { return RecordValidation::validate(record); }, [] { return false; });
}

// Wildcards of LIKE typed in a name are matched as themselves.
QString likeLiteral(const std::optional<QString> &text)
{
    // The backslash has to be doubled first: done last, it would also double the ones put before %
    // and _. The text 10%_a becomes 10\%\_a; in the other order it would be 10\\%\\_a, where both
    // wildcards are live again. No text gives an empty pattern.
    QString literal = text.value_or(QString());
    literal.replace(u'\\', QLatin1String("\\\\"));
    literal.replace(u'%', QLatin1String("\\%"));
    literal.replace(u'_', QLatin1String("\\_"));
    return literal;
}

} // namespace

CorvanQueries *publishedQueries()
{
    // The pointer is borrowed and is null while there is no data layer source. The operations here
    // fetch it on each call and do not keep it, so they follow a data layer that is published
    // later or replaced.
    DataLayerSource *source = DataLayerSource::sharedInstance();
    return source ? source->queriesInstance() : nullptr;
}

KRContactManager &KRContactManager::sharedInstance()
{
    static KRContactManager shared;
    return shared;
}

// --- Kind dispatch ---------------------------------------------------------------------

std::optional<qint32> KRContactManager::rowIDForCorvanContact(const CorvanContact *contact)
{
    if (!contact)
        return std::nullopt;
    // A new contact and an unknown class both give none, but only the second is logged.
    // insertRowForCorvanContact relies on this to tell new contacts from stored ones.
    return withContact(
        contact, [](const auto &record) { return record.rowID; },
        [&]() {
            logLine("Error: can't find the contact rowID for %@", contact);
            return std::optional<qint32>();
        });
}

// This method and the four after it differ only in the detail type and the log text, in which %@
// stands for the class name. A detail that has no row ID yet gives none without a log line.
std::optional<qint32> KRContactManager::rowIDForCorvanPhone(const CorvanPhone *phone)
{
    return detailRowID(phone, "Error: can't find the phone rowID for %@");
}
std::optional<qint32> KRContactManager::rowIDForCorvanAddress(const CorvanAddress *address)
{
    return detailRowID(address, "Error: can't find the address rowID for %@");
}
std::optional<qint32> KRContactManager::rowIDForCorvanEmail(const CorvanEmail *email)
{
    return detailRowID(email, "Error: can't find the email rowID for %@");
}
std::optional<qint32> KRContactManager::rowIDForCorvanWebsite(const CorvanWebsite *website)
{
    return detailRowID(website, "Error: can't find the website rowID for %@");
}
std::optional<qint32> KRContactManager::rowIDForCorvanMessaging(const CorvanMessaging *messaging)
{
    return detailRowID(messaging, "Error: can't find the messaging rowID for %@");
}

// Here and in the four methods after it, the contact ID is the owner's row ID, not the detail's.
// It does not say which kind the owner is; the detail's class tells that, and
// contactWithRowIDQueryForContactWithRowID needs both.
std::optional<qint32> KRContactManager::contactIDForCorvanPhone(const CorvanPhone *phone)
{
    return detailOwnerID(phone, "Error: can't find the phone contactID for %@");
}
std::optional<qint32> KRContactManager::contactIDForCorvanAddress(const CorvanAddress *address)
{
    return detailOwnerID(address, "Error: can't find the address contactID for %@");
}
std::optional<qint32> KRContactManager::contactIDForCorvanEmail(const CorvanEmail *email)
{
    return detailOwnerID(email, "Error: can't find the email contactID for %@");
}
std::optional<qint32> KRContactManager::contactIDForCorvanWebsite(const CorvanWebsite *website)
{
    return detailOwnerID(website, "Error: can't find the website contactID for %@");
}
std::optional<qint32> KRContactManager::contactIDForCorvanMessaging(const CorvanMessaging *messaging)
{
    return detailOwnerID(messaging, "Error: can't find the messaging contactID for %@");
}

quint32 KRContactManager::contactTypeForContact(const CorvanContact *contact)
{
    return kindNumberOf(contact);
}

namespace {
template<class T> std::optional<T> ofKind(const CorvanContact *contact)
{
    // dynamic_cast turns a null pointer into null, so no contact and a contact of another kind
    // both end as none. The result is a copy by value: changes to it do not reach the contact
    // passed in.
    const T *record = dynamic_cast<const T *>(contact);
    return record ? std::optional<T>(*record) : std::nullopt;
}
} // namespace

// This and the next four treat another kind as a normal answer, without a log line: a supplier
// passed here gives none.
std::optional<CorvanPerson> KRContactManager::corvanPersonFromContact(const CorvanContact *contact)
{
    return ofKind<CorvanPerson>(contact);
}
std::optional<CorvanLocation> KRContactManager::corvanLocationFromContact(const CorvanContact *contact)
{
    return ofKind<CorvanLocation>(contact);
}
std::optional<CorvanInsuranceCompany>
KRContactManager::corvanInsuranceCompanyFromContact(const CorvanContact *contact)
{
    return ofKind<CorvanInsuranceCompany>(contact);
}
std::optional<CorvanSupplier> KRContactManager::corvanSupplierFromContact(const CorvanContact *contact)
{
    return ofKind<CorvanSupplier>(contact);
}
std::optional<CorvanReferrer> KRContactManager::corvanReferrerFromContact(const CorvanContact *contact)
{
    return ofKind<CorvanReferrer>(contact);
}

std::unique_ptr<CorvanContact> KRContactManager::newContactOfType(quint32 type)
{
    // withKindNumber passes a tag whose nested type Contact is the record class; only its type is
    // used, not its value. A number without a kind gives null, so callers must test the result.
    return withKindNumber(
        type,
        [](auto kind) -> std::unique_ptr<CorvanContact> {
            return std::make_unique<typename decltype(kind)::Contact>();
        },
        []() -> std::unique_ptr<CorvanContact> { return nullptr; });
}

// --- Queries --------------------------------------------------------------------------

std::shared_ptr<QDQuery> KRContactManager::contactWithRowIDQueryForContact(const CorvanContact *contact)
{
    return contactQuery(contact,
                        [](CorvanQueries &queries, const auto &record) { return rowQuery(queries, record); });
}

std::shared_ptr<QDQuery>
KRContactManager::contactWithRowIDQueryForContactWithRowID(std::optional<qint32> rowID, quint32 type)
{
    if (!rowID)
        return nullptr;
    // A blank record of the kind carries the ID, so that this way in shares the dispatch of
    // contactWithRowIDQueryForContact. For row ID 42 only rowID is set, which is enough because
    // rowQuery reads no other field.
    std::unique_ptr<CorvanContact> contact = newContactOfType(type);
    if (!contact)
        return nullptr;
    // The lambda must take the record by reference: by value the ID would be set on a copy, and
    // the query below would come out null.
    withContact(
        contact.get(), [&](auto &record) { record.rowID = rowID; }, [] {});
    return contactWithRowIDQueryForContact(contact.get());
}

std::unique_ptr<CorvanContact>
KRContactManager::corvanContactFromContactWithRowIDFetchResult(const QDResult *result)
{
    if (!result)
        return nullptr;
    // record() may be null, and then the answer is null without a log line, unlike for a result of
    // an unknown class. The copy belongs to the caller and outlives the fetch result.
    auto recordOf = [](const auto *row) -> std::unique_ptr<CorvanContact> {
        return row->record() ? row->record()->copy() : nullptr;
    };
    if (const auto *row = dynamic_cast<const CorvanPersonResult *>(result))
        return recordOf(row);
    if (const auto *row = dynamic_cast<const CorvanLocationResult *>(result))
        return recordOf(row);
    if (const auto *row = dynamic_cast<const CorvanInsuranceCompanyResult *>(result))
        return recordOf(row);
    if (const auto *row = dynamic_cast<const CorvanSupplierResult *>(result))
        return recordOf(row);
    if (const auto *row = dynamic_cast<const CorvanReferrerResult *>(result))
        return recordOf(row);
    qWarning().noquote() << QStringLiteral("Error: cannot find contact class for result %1")
                                .arg(QString::fromLatin1(typeid(*result).name()));
    return nullptr;
}

// This and the four detail queries after it share one path: contactQuery finds the concrete
// record, and the overload for its class picks the view by the owner's kind. The caller runs the
// query and hands each row to the reader for the same detail further down; a phone row given to
// the address reader is logged and gives null.
std::shared_ptr<QDQuery> KRContactManager::contactPhoneViewDataQueryWithContact(const CorvanContact *contact)
{
    return contactQuery(
        contact, [](CorvanQueries &queries, const auto &record) { return phoneQuery(queries, record); });
}
std::shared_ptr<QDQuery>
KRContactManager::contactAddressViewDataQueryWithContact(const CorvanContact *contact)
{
    return contactQuery(
        contact, [](CorvanQueries &queries, const auto &record) { return addressQuery(queries, record); });
}
std::shared_ptr<QDQuery> KRContactManager::contactEmailViewDataQueryWithContact(const CorvanContact *contact)
{
    return contactQuery(
        contact, [](CorvanQueries &queries, const auto &record) { return emailQuery(queries, record); });
}
std::shared_ptr<QDQuery>
KRContactManager::contactWebsiteViewDataQueryWithContact(const CorvanContact *contact)
{
    return contactQuery(
        contact, [](CorvanQueries &queries, const auto &record) { return websiteQuery(queries, record); });
}
std::shared_ptr<QDQuery>
KRContactManager::contactMessagingViewDataQueryWithContact(const CorvanContact *contact)
{
    return contactQuery(
        contact, [](CorvanQueries &queries, const auto &record) { return messagingQuery(queries, record); });
}

// In this reader and the four after it the result class tells the owner's kind: a
// CorvanContactPhoneViewDataWithSupplierIDResult gives a copy of its supplierPhone. The insert,
// update and delete methods need that concrete class behind the base pointer for their dispatch.
std::unique_ptr<CorvanPhone>
KRContactManager::corvanPhoneFromContactPhoneViewDataWithContactFetchResult(const QDResult *result)
{
    return detailOfResult<CorvanPhone>(result, CORVAN_DETAIL_CANDIDATES(Phone, phone));
}
std::unique_ptr<CorvanAddress>
KRContactManager::corvanAddressFromContactAddressViewDataWithContactFetchResult(const QDResult *result)
{
    return detailOfResult<CorvanAddress>(result, CORVAN_DETAIL_CANDIDATES(Address, address));
}
std::unique_ptr<CorvanEmail>
KRContactManager::corvanEmailFromContactEmailViewDataWithContactFetchResult(const QDResult *result)
{
    return detailOfResult<CorvanEmail>(result, CORVAN_DETAIL_CANDIDATES(Email, email));
}
std::unique_ptr<CorvanWebsite>
KRContactManager::corvanWebsiteFromContactWebsiteViewDataWithContactFetchResult(const QDResult *result)
{
    return detailOfResult<CorvanWebsite>(result, CORVAN_DETAIL_CANDIDATES(Website, website));
}
std::unique_ptr<CorvanMessaging>
KRContactManager::corvanMessagingFromContactMessagingViewDataWithContactFetchResult(const QDResult *result)
{
    return detailOfResult<CorvanMessaging>(result, CORVAN_DETAIL_CANDIDATES(Messaging, messaging));
}

// --- Row information -------------------------------------------------------------------

QVariantMap KRContactManager::rowInfoForCorvanContact(const CorvanContact *contact) const
{
    if (!contact)
        return {};
    // The contact by class and row ID: the form that survives a card in the
    // address book.
    return withContact(
        contact,
        [](const auto &record) {
            // A stored contact with row ID 42 gives its class name and rowID 42; a new one gives
            // the class name alone. Other fields are not kept, so a contact read back has to be
            // fetched before they are used.
            QVariantMap identity {{QStringLiteral("class"), QString::fromLatin1(record.ClassName)}};
            if (record.rowID)
                identity.insert(QStringLiteral("rowID"), *record.rowID);
            return QVariantMap {{QStringLiteral("corvanContact"), identity}};
        },
        [] { return QVariantMap(); });
}

std::unique_ptr<CorvanContact> KRContactManager::corvanContactFromRowInfo(const QVariantMap &rowInfo) const
{
    // Absent entries turn into an empty map and an empty string, so row information without a
    // contact needs no test of its own: no class name matches and the answer is null.
    const QVariantMap identity = rowInfo.value(QStringLiteral("corvanContact")).toMap();
    const QString className = identity.value(QStringLiteral("class")).toString();
    // The kind is found by making a blank record of each and comparing its ClassName. The bound
    // has to grow with the kinds: a contact of a sixth could be written by rowInfoForCorvanContact
    // but would not be found again here.
    for (quint32 type = 1; type <= 5; ++type) {
        std::unique_ptr<CorvanContact> contact = newContactOfType(type);
        const bool isClass = withContact(
            contact.get(), [&](const auto &record) { return className == QLatin1String(record.ClassName); },
            [] { return false; });
        if (!isClass)
            continue;
        // toInt reports failure for a missing or unreadable number, and its 0 must then not become
        // the row ID. The contact comes back without one, just as a new contact was written.
        bool ok = false;
        const int rowID = identity.value(QStringLiteral("rowID")).toInt(&ok);
        if (ok)
            withContact(
                contact.get(), [&](auto &record) { record.rowID = rowID; }, [] {});
        return contact;
    }
    return nullptr;
}

// --- Single rows -----------------------------------------------------------------------

std::unique_ptr<CorvanContact> KRContactManager::insertRowForCorvanContact(const CorvanContact *contact)
{
    if (!contact)
        return nullptr;
    // Keeps a stored contact from being inserted a second time. For an unknown class this call has
    // already logged a line, so the silent last branch below still leaves a trace.
    if (rowIDForCorvanContact(contact)) {
        logLine("Error: can't INSERT the contact %@ that already has a rowID", contact);
        return nullptr;
    }
    CorvanQueries *queries = publishedQueries();
    return withContact(
        contact,
        [&](const auto &record) -> std::unique_ptr<CorvanContact> {
            if (!queries)
                return nullptr;
            // The contact passed in still has no row ID afterwards. Inserting it again would pass
            // the test above and store a second row, so the caller should go on with the returned
            // copy.
            auto stored = insertRow(*queries, record);
            return stored ? stored->copy() : nullptr;
        },
        []() -> std::unique_ptr<CorvanContact> { return nullptr; });
}

// The five detail inserts add only their log texts: first for a row ID that cannot be found, then
// for a detail that already has one, then for a class that cannot be inserted. All three are plain
// strings, so the compiler does not notice a swap.
std::unique_ptr<CorvanPhone> KRContactManager::insertRowForCorvanPhone(const CorvanPhone *phone)
{
    return insertDetail(phone, "Error: can't find the phone rowID for %@",
                        "Error: can't INSERT the phone %@ that already has a rowID",
                        "Error: can't find the phone class for %@");
}
std::unique_ptr<CorvanAddress> KRContactManager::insertRowForCorvanAddress(const CorvanAddress *address)
{
    return insertDetail(address, "Error: can't find the address rowID for %@",
                        "Error: can't INSERT the address %@ that already has a rowID",
                        "Error: can't find the address class for %@");
}
std::unique_ptr<CorvanEmail> KRContactManager::insertRowForCorvanEmail(const CorvanEmail *email)
{
    return insertDetail(email, "Error: can't find the email rowID for %@",
                        "Error: can't INSERT the email %@ that already has a rowID",
                        "Error: can't find the email class for %@");
}
std::unique_ptr<CorvanWebsite> KRContactManager::insertRowForCorvanWebsite(const CorvanWebsite *website)
{
    return insertDetail(website, "Error: can't find the website rowID for %@",
                        "Error: can't INSERT the website %@ that already has a rowID",
                        "Error: can't find the website class for %@");
}
std::unique_ptr<CorvanMessaging>
KRContactManager::insertRowForCorvanMessaging(const CorvanMessaging *messaging)
{
    return insertDetail(messaging, "Error: can't find the messaging rowID for %@",
                        "Error: can't INSERT the messaging %@ that already has a rowID",
                        "Error: can't find the mesaging class for %@");
}

std::unique_ptr<CorvanContact> KRContactManager::updateExistingContact(const CorvanContact *contact,
                                                                       const CorvanContact *withContact)
{
    // Both must be of the same class, because the edited one is cast without a check below. The
    // first is the record as fetched and the second holds the changes; swapped, the old values
    // would be sent as the new ones.
    if (!contact || !withContact || typeid(*contact) != typeid(*withContact))
        return nullptr;
    CorvanQueries *queries = publishedQueries();
    // The parameter withContact hides the dispatch function of the same name, so that function has
    // to be called with its namespace here.
    return ContactKinds::withContact(
        contact,
        [&](const auto &record) -> std::unique_ptr<CorvanContact> {
            using R = std::decay_t<decltype(record)>;
            const R &edited = static_cast<const R &>(*withContact);
            // Nothing to send: the record as fetched, connected or not.
            if (record == edited)
                return record.copy();
            if (!queries)
                return nullptr;
            auto stored = updateRow(*queries, record, edited);
            return stored ? stored->copy() : nullptr;
        },
        [&]() -> std::unique_ptr<CorvanContact> {
            logLine("Error: cannot update CorvanContact because the object %@ is not in the update code",
                    contact);
            return nullptr;
        });
}

// Unlike updateExistingContact, this method and the four after it pass an unchanged detail on to
// updateRow as well, and without a data layer they return null even when nothing was changed.
std::unique_ptr<CorvanPhone> KRContactManager::updateExistingPhone(const CorvanPhone *phone,
                                                                   const CorvanPhone *withPhone)
{
    return updateDetail(phone, withPhone);
}
std::unique_ptr<CorvanAddress> KRContactManager::updateExistingAddress(const CorvanAddress *address,
                                                                       const CorvanAddress *withAddress)
{
    return updateDetail(address, withAddress);
}
std::unique_ptr<CorvanEmail> KRContactManager::updateExistingEmail(const CorvanEmail *email,
                                                                   const CorvanEmail *withEmail)
{
    return updateDetail(email, withEmail);
}
std::unique_ptr<CorvanWebsite> KRContactManager::updateExistingWebsite(const CorvanWebsite *website,
                                                                       const CorvanWebsite *withWebsite)
{
    return updateDetail(website, withWebsite);
}
std::unique_ptr<CorvanMessaging>
KRContactManager::updateExistingMessaging(const CorvanMessaging *messaging,
                                          const CorvanMessaging *withMessaging)
{
    return updateDetail(messaging, withMessaging);
}

bool KRContactManager::deleteRowForContact(const CorvanContact *contact)
{
    CorvanQueries *queries = publishedQueries();
    // Null is caught before the dispatch but logged in the same words, with (null) in place of the
    // class. The detail deletes below answer false for null without a log line.
    if (!contact) {
        logLine("Error: cannot delete CorvanContact because the object %@ is not in the deletion code",
                contact);
        return false;
    }
    // The order in the condition matters: without a data layer the pointer must not be followed,
    // and the answer is false.
    return withContact(
        contact, [&](const auto &record) { return queries && deleteRow(*queries, record); },
        [&]() {
            logLine("Error: cannot delete CorvanContact because the object %@ is not in the deletion code",
                    contact);
            return false;
        });
}

// Here and in the four deletes after it the whole record is passed, not just its row ID, because
// the dispatch depends on its class.
bool KRContactManager::deleteRowForPhone(const CorvanPhone *phone)
{
    return deleteDetail(phone);
}
bool KRContactManager::deleteRowForAddress(const CorvanAddress *address)
{
    return deleteDetail(address);
}
bool KRContactManager::deleteRowForEmail(const CorvanEmail *email)
{
    return deleteDetail(email);
}
bool KRContactManager::deleteRowForWebsite(const CorvanWebsite *website)
{
    return deleteDetail(website);
}
bool KRContactManager::deleteRowForMessaging(const CorvanMessaging *messaging)
{
    return deleteDetail(messaging);
}

bool KRContactManager::validateContact(const CorvanContact *contact)
{
    if (!contact)
        return false;
    // The insert and update methods above do not make this check themselves, so a caller that
    // wants it has to ask before writing. An unknown class counts as invalid.
    return withContact(
        contact, [](const auto &record) { return RecordValidation::validate(record); }, [] { return false; });
}
// For this and the next three, false may also mean a null pointer or an unknown class, not only a
// record that failed its check.
bool KRContactManager::validatePhone(const CorvanPhone *phone)
{
    return validateDetail(phone);
}
bool KRContactManager::validateAddress(const CorvanAddress *address)
{
    return validateDetail(address);
}
bool KRContactManager::validateEmail(const CorvanEmail *email)
{
    return validateDetail(email);
}
bool KRContactManager::validateWebsite(const CorvanWebsite *website)
{
    return validateDetail(website);
}

std::optional<qint64> KRContactManager::duplicateCountForContact(const CorvanContact *contact)
{
    CorvanQueries *queries = publishedQueries();
    // None means that the count is unknown, which differs from 0: no contact, no data layer, a
    // failed query, an empty result and a row of another class all end this way. A caller must not
    // read it as "no duplicates".
    if (!contact || !queries)
        return std::nullopt;
    // The order is company, first name, last name; all three are strings, so a swap would compile.
    // Neither the contact's row ID nor its kind is passed to the query.
    const std::shared_ptr<QDQuery> query = queries->contactCountWithNameCompanyLike(
        likeLiteral(contact->nameCompany), likeLiteral(contact->nameFirst), likeLiteral(contact->nameLast));
    QDError error;
    // Unlike the query methods above, this one runs its query itself, so the caller gets the
    // number directly. The error's details stay here; a failure shows only as none.
    const std::optional<QDResultList> results = query->executeWithAvailableSessionUsingError(&error);
    if (!results || results->isEmpty())
        return std::nullopt;
    // last() needs a list that is not empty, which the test above ensures.
    const auto *row = dynamic_cast<const CorvanContactCountResult *>(results->last().get());
    return row ? row->totalCount : std::nullopt;
}
