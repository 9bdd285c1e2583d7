// Writing what an address-book person holds back into a stored contact: its
// names, birthday, note and type, and its phone, address, e-mail, website
// and messaging rows.

#include "interchange/KRContactManager.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "interchange/ABPerson.h"
#include "interchange/ContactKinds.h"
#include "interchange/ContactRowOperations.h"
#include "interchange/KRAddressBookConversions.h"

#include <QDebug>

#include <typeinfo>

namespace {

// Puts the class name of the contact in place of %@ and writes one warning line. The name comes
// from typeid on the object itself and is spelled as the implementation spells it, so it may be
// mangled. A null contact must be caught before the dereference and is printed as "(null)".
void logRefusal(const char *format, const CorvanContact *contact)
{
    qWarning().noquote() << QString::fromUtf8(format).replace(
        QStringLiteral("%@"),
        contact ? QString::fromLatin1(typeid(*contact).name()) : QStringLiteral("(null)"));
}

// The columns of a contact that a person carries.
const char *const personColumns[] = {"dateOfBirth", "nameCompany", "nameFirst",  "nameLast",
                                     "nameMaiden",  "nameMarried", "nameMiddle", "nameNickname",
                                     "nameSuffix",  "nameTitle",   "note",       "type"};

// None, an empty string and a string of blanks all count as no text, so "  " is treated like a
// missing name by the name checks in replaceChangedInfoForContact.
bool hasText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

// One detail kind: the person's multi-value and the conversion of stored
// rows into its values, so that stored rows and the person's values compare
// as the card shows them.
template<class Detail> struct DetailKind;
template<class Detail, class Value, class Base> struct DetailKindBase
{
    using ValueType = ABLabeledValue<Value>;
    // The conversions take a list of rows, so the single row is wrapped in a list of one and the
    // first value of the result is taken back out.
    static ValueType valueOf(const Detail &row,
                             std::optional<ABMultiValue<Value>> (KRAddressBookConversions::*convert)(
                                 const QList<const Base *> &) const)
    {
        const std::optional<ABMultiValue<Value>> values =
            (KRAddressBookConversions::sharedInstance().*convert)({static_cast<const Base *>(&row)});
        // A row that converts to nothing compares as a default-constructed value, so it matches
        // none of the real values a person has lost.
        return values && !values->isEmpty() ? values->first() : ValueType();
    }
};

// Each use defines DetailKind for the record classes derived from Base. The primary template is
// only declared, so a record class that fits none of the five bases does not compile. The mutable
// values() fills a person, the const one reads it.
#define CORVAN_DETAIL_KIND(Base, Value, member, convert)                                                     \
    template<class Detail>                                                                                   \
    requires std::is_base_of_v<Base, Detail>                                                                 \
    struct DetailKind<Detail> : DetailKindBase<Detail, Value, Base>                                          \
    {                                                                                                        \
        static std::optional<ABMultiValue<Value>> &values(ABPerson &person) { return person.member; }        \
        static const std::optional<ABMultiValue<Value>> &values(const ABPerson &person)                      \
        {                                                                                                    \
            return person.member;                                                                            \
        }                                                                                                    \
        static ABLabeledValue<Value> valueOfRow(const Detail &row)                                           \
        {                                                                                                    \
            return DetailKindBase<Detail, Value, Base>::valueOf(row, &KRAddressBookConversions::convert);    \
        }                                                                                                    \
    };

// The stored base class picks the kind, not the value type: phones, e-mails and websites all hold
// QString values and would otherwise be indistinguishable.
CORVAN_DETAIL_KIND(CorvanPhone, QString, phones, addressBookValueFromCorvanPhoneData)
CORVAN_DETAIL_KIND(CorvanAddress, ABAddress, addresses, addressBookValueFromCorvanAddressData)
CORVAN_DETAIL_KIND(CorvanEmail, QString, emails, addressBookValueFromCorvanEmailData)
CORVAN_DETAIL_KIND(CorvanWebsite, QString, urls, addressBookValueFromCorvanWebsiteData)
CORVAN_DETAIL_KIND(CorvanMessaging, ABInstantMessage, instantMessages,
                   addressBookValueFromCorvanMessagingData)
#undef CORVAN_DETAIL_KIND

// The stored rows of one detail kind of the contact; none when the read
// failed.
template<class Detail, class Contact> std::optional<QList<Detail>> storedRows(const Contact &contact)
{
    std::shared_ptr<QDQuery> query;
    // The branch is chosen at compile time. Messaging is the final else, so a further detail kind
    // needs its own branch here and in the matching chain below, or it would be read as messaging.
    if constexpr (std::is_base_of_v<CorvanPhone, Detail>)
        query = KRContactManager::contactPhoneViewDataQueryWithContact(&contact);
    else if constexpr (std::is_base_of_v<CorvanAddress, Detail>)
        query = KRContactManager::contactAddressViewDataQueryWithContact(&contact);
    else if constexpr (std::is_base_of_v<CorvanEmail, Detail>)
        query = KRContactManager::contactEmailViewDataQueryWithContact(&contact);
    else if constexpr (std::is_base_of_v<CorvanWebsite, Detail>)
        query = KRContactManager::contactWebsiteViewDataQueryWithContact(&contact);
    else
        query = KRContactManager::contactMessagingViewDataQueryWithContact(&contact);
    if (!query)
        return std::nullopt;
    QDError error;
    const std::optional<QDResultList> results = query->executeWithDefaultSessionUsingError(&error);
    // A failed read must not look like a contact without rows: the caller would then delete
    // nothing and still insert. Hence none here, and an empty list only for a read that worked.
    if (!results || !error.isNull())
        return std::nullopt;
    QList<Detail> rows;
    for (const std::shared_ptr<QDResult> &result : *results) {
        // Copies the record into rows if it really is of the class Detail. A null record and a
        // record of another class both make the cast yield null and count as not taken.
        const auto take = [&rows](const auto &record) {
            const auto *row = dynamic_cast<const Detail *>(record.get());
            if (row)
                rows.append(*row);
            return row != nullptr;
        };
        bool taken = false;
        if constexpr (std::is_base_of_v<CorvanPhone, Detail>)
            taken = take(
                KRContactManager::corvanPhoneFromContactPhoneViewDataWithContactFetchResult(result.get()));
        else if constexpr (std::is_base_of_v<CorvanAddress, Detail>)
            taken = take(KRContactManager::corvanAddressFromContactAddressViewDataWithContactFetchResult(
                result.get()));
        else if constexpr (std::is_base_of_v<CorvanEmail, Detail>)
            taken = take(
                KRContactManager::corvanEmailFromContactEmailViewDataWithContactFetchResult(result.get()));
        else if constexpr (std::is_base_of_v<CorvanWebsite, Detail>)
            taken = take(KRContactManager::corvanWebsiteFromContactWebsiteViewDataWithContactFetchResult(
                result.get()));
        else
            taken = take(KRContactManager::corvanMessagingFromContactMessagingViewDataWithContactFetchResult(
                result.get()));
        // One unreadable row fails the whole read, so that the caller never decides on a partial
        // list.
        if (!taken)
            return std::nullopt;
    }
    return rows;
}

// Brings one detail kind of the stored contact to the person's values.
// Without a base person every stored row goes and every value of the person
// comes. With one, only the person's changes are written: a value of the base
// that the person no longer holds deletes one stored row showing that value
// (none when another workstation removed it already), and a value the base
// did not hold is inserted; rows nobody touched keep their row IDs, and rows
// another workstation added stay.
template<class Detail, class Contact>
bool replaceDetails(CorvanQueries &queries, const Contact &contact, const ABPerson *basePerson,
                    const ABPerson &person)
{
    using Kind = DetailKind<Detail>;
    using Value = typename Kind::ValueType;
    // A person without this multi-value counts as holding no values, so with a base person all of
    // the base's values are then treated as removed.
    const QList<Value> values = Kind::values(person).value_or(QList<Value>());
    QList<Value> removed;
    QList<Value> added = values;
    bool removeAll = !basePerson;
    if (basePerson) {
        const QList<Value> baseValues = Kind::values(*basePerson).value_or(QList<Value>());
        // Takes the difference with duplicates counted, since removeOne uses up one match at a
        // time. Base A, A, B and person A, C: the first A cancels against the person's A, the
        // second A and B go to removed, and C stays in added. An edited value therefore shows up
        // twice, the old one as removed and the new one as added.
        for (const Value &value : baseValues) {
            if (!added.removeOne(value))
                removed.append(value);
        }
        // An untouched kind returns before any query is run.
        if (removed.isEmpty() && added.isEmpty())
            return true;
    }

    // The rows are read before anything is inserted, so the loop below cannot meet a row that this
    // call has added.
    const std::optional<QList<Detail>> stored = storedRows<Detail>(contact);
    if (!stored)
        return false;
    for (const Detail &row : *stored) {
        // A match is used up as well: with A once in removed and two stored rows showing A, the
        // first row goes and the second stays.
        if (!removeAll && !removed.removeOne(Kind::valueOfRow(row)))
            continue;
        if (!ContactRowOperations::deleteRow(queries, row))
            return false;
    }

    if (added.isEmpty())
        return true;
    // A scratch person holding only the added values, so that the conversion makes rows for these
    // and not for values already stored.
    ABPerson additions;
    Kind::values(additions) = added;
    const std::optional<QList<Detail>> rows =
        KRAddressBookConversions::sharedInstance().corvanDetailsFromABPerson<Detail>(additions);
    for (Detail row : rows.value_or(QList<Detail>())) {
        // The scratch person knows no stored contact, so the owner has to be set before the
        // insert.
        ContactKinds::ownerID(row) = contact.rowID;
        if (!ContactRowOperations::insertRow(queries, row))
            return false;
    }
    return true;
}

} // namespace

// A three-way merge of the stored contact, the person and the base person the edit started from.
// Returns the written contact, or null when the write was refused or any step failed.
std::unique_ptr<CorvanContact> KRContactManager::replaceChangedInfoForContact(const CorvanContact *contact,
                                                                              const ABPerson &person,
                                                                              const ABPerson *basePerson)
{
    // Without a base there is nothing to compare with, so everything is replaced; false keeps the
    // picture out of it.
    if (!basePerson)
        return replaceAllInfoForContact(contact, person, false);
    if (!rowIDForCorvanContact(contact)) {
        logRefusal("Error: can't replace info data with contact %@ that does not have a rowID", contact);
        return nullptr;
    }
    CorvanQueries *queries = publishedQueries();
    if (!queries)
        return nullptr;
    return ContactKinds::withContact(
        contact,
        [&](const auto &record) -> std::unique_ptr<CorvanContact> {
            using R = std::decay_t<decltype(record)>;
            using Kind = ContactKinds::Kind<R>;
            // Both persons go through the same conversion, so whatever it alters in a value alters
            // both sides and does not pass for a change.
            const KRAddressBookConversions &conversions = KRAddressBookConversions::sharedInstance();
            const R converted = conversions.corvanFromABPerson<R>(person);
            std::optional<R> base;
            if (basePerson)
                base = conversions.corvanFromABPerson<R>(*basePerson);

            // The copy to write: the person's columns, or with a base person
            // only those the person changed, so that another workstation's
            // change to any other column stands.
            R copy = record;
            // Example for nameLast: base "Berg", person "Berg", stored "Bergmann" leaves
            // "Bergmann", because the person did not change it. With person "Holm" the copy gets
            // "Holm", whatever is stored.
            for (const char *column : personColumns) {
                const QVariant value = converted.value(column);
                if (!base || base->value(column) != value)
                    copy.setValue(column, value);
            }
            // The check looks at the merged copy, not at the person: a name the person left alone
            // keeps its stored text and passes. Stored "Anna" with the person's first name cleared
            // since the base is refused.
            if (hasText(record.nameFirst) && !hasText(copy.nameFirst)) {
                logRefusal("Error: can't find any nameFirst info replacement for %@", contact);
                return nullptr;
            }
            if (hasText(record.nameLast) && !hasText(copy.nameLast)) {
                logRefusal("Error: can't find any nameLast info replacement for %@", contact);
                return nullptr;
            }
            if (hasText(record.nameCompany) && !hasText(copy.nameCompany)) {
                logRefusal("Error: can't find any nameCompany info replacement for %@", contact);
                return nullptr;
            }
            // Catches a contact that had no name before and gets none now, which the three checks
            // above let through.
            if (!hasText(copy.nameFirst) && !hasText(copy.nameLast) && !hasText(copy.nameCompany)) {
                logRefusal("Error: can't find any name info replace for %@", contact);
                return nullptr;
            }

            // Opened after the refusals, so a refused write begins no transaction. The columns and
            // all five detail kinds share this one scope, and each early return below leaves it
            // without commit().
            QDTransactionScope scope(*queries);
            std::unique_ptr<CorvanContact> updated = updateExistingContact(&record, &copy);
            if (!updated)
                return nullptr;
            // The cast relies on updateExistingContact returning a contact of the class it was
            // given.
            const R &stored = static_cast<const R &>(*updated);
            // The chain stops at the first kind that fails.
            if (!replaceDetails<typename Kind::Phone>(*queries, stored, basePerson, person)
                || !replaceDetails<typename Kind::Address>(*queries, stored, basePerson, person)
                || !replaceDetails<typename Kind::Email>(*queries, stored, basePerson, person)
                || !replaceDetails<typename Kind::Website>(*queries, stored, basePerson, person)
                || !replaceDetails<typename Kind::Messaging>(*queries, stored, basePerson, person))
                return nullptr;
            // A contact whose commit failed is not handed out, although the object exists.
            if (!scope.commit())
                return nullptr;
            return updated;
        },
        [&]() -> std::unique_ptr<CorvanContact> {
            logRefusal("Error: can't find the all info replace class for %@", contact);
            return nullptr;
        });
}
