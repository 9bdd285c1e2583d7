/*
 * Maps the five contact classes to a type number and back, and sends each kind to its own query,
 * validation, insert or delete. The code works out a record's class at run time with dynamic_cast,
 * either in typeOf or through withKind, which hands the record to a generic lambda as its concrete
 * type. Functions that take a type number switch on it instead and give null for a number they
 * don't know. Nothing is kept between calls: the caller passes in the CorvanQueries to use and
 * owns the contacts it gets back. A further kind needs a branch in withKind and in each of these
 * chains and switches.
 */
#include "contacts/ContactKind.h"

#include "access/CorvanInsuranceCompanyResult.h"
#include "access/CorvanLocationResult.h"
#include "access/CorvanPersonResult.h"
#include "access/CorvanQueries.h"
#include "access/CorvanReferrerResult.h"
#include "access/CorvanSupplierResult.h"
#include "database/QDQuery.h"
#include "database/QDTypedQuery.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanLocation.h"
#include "records/CorvanPerson.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanSupplier.h"
#include "results/CorvanContactCountResult.h"
#include "validation/RecordValidation.h"

namespace ContactKind {

namespace {

// Calls f with the record as its own class; false for null or another class.
template<class F> bool withKind(const CorvanContact *contact, F &&f)
{
    // The comma operator drops whatever f returns and yields true, so callers get results out
    // through variables their lambda captures. f is compiled for all five classes, so its body
    // must be valid for each of them.
    if (const auto *person = dynamic_cast<const CorvanPerson *>(contact))
        return f(*person), true;
    if (const auto *location = dynamic_cast<const CorvanLocation *>(contact))
        return f(*location), true;
    if (const auto *company = dynamic_cast<const CorvanInsuranceCompany *>(contact))
        return f(*company), true;
    if (const auto *supplier = dynamic_cast<const CorvanSupplier *>(contact))
        return f(*supplier), true;
    if (const auto *referrer = dynamic_cast<const CorvanReferrer *>(contact))
        return f(*referrer), true;
    // A null contact ends here too, because dynamic_cast of a null pointer gives null and no
    // branch is taken.
    return false;
}

// Copies the record to the heap as a contact the caller owns, independent of the optional it came
// from; an empty optional becomes null.
template<class Record> std::unique_ptr<CorvanContact> stored(const std::optional<Record> &record)
{
    return record ? std::make_unique<Record>(*record) : nullptr;
}

} // namespace

// Gives None for null as well as for a contact of another class.
Type typeOf(const CorvanContact *contact)
{
    if (dynamic_cast<const CorvanPerson *>(contact))
        return Person;
    if (dynamic_cast<const CorvanLocation *>(contact))
        return Location;
    if (dynamic_cast<const CorvanInsuranceCompany *>(contact))
        return InsuranceCompany;
    if (dynamic_cast<const CorvanSupplier *>(contact))
        return Supplier;
    if (dynamic_cast<const CorvanReferrer *>(contact))
        return Referrer;
    return None;
}

// Empty in three cases: a null contact, a class withKind doesn't know, and a record without a row
// ID. insertRow takes an empty result as leave to insert.
std::optional<qint64> rowIDOf(const CorvanContact *contact)
{
    std::optional<qint64> rowID;
    withKind(contact, [&](const auto &record) {
        if (record.rowID)
            rowID = *record.rowID;
    });
    return rowID;
}

// The type is a plain integer, so values outside the five kinds can arrive; they give null, which
// callers must check for.
std::unique_ptr<CorvanContact> newContact(quint64 type)
{
    switch (type) {
    case Person:
        return std::make_unique<CorvanPerson>();
    case Location:
        return std::make_unique<CorvanLocation>();
    case InsuranceCompany:
        return std::make_unique<CorvanInsuranceCompany>();
    case Supplier:
        return std::make_unique<CorvanSupplier>();
    case Referrer:
        return std::make_unique<CorvanReferrer>();
    default:
        break;
    }
    return nullptr;
}

// Null means either that the row is of another result class or that the row holds no record; the
// two can't be told apart here.
std::unique_ptr<CorvanContact> contactFromResult(const QDResult &result)
{
    // The cast goes through the address because a failed pointer cast gives null and lets the next
    // class be tried, while a failed reference cast would throw.
    if (const auto *row = dynamic_cast<const CorvanPersonResult *>(&result))
        return stored(row->person());
    if (const auto *row = dynamic_cast<const CorvanLocationResult *>(&result))
        return stored(row->location());
    if (const auto *row = dynamic_cast<const CorvanInsuranceCompanyResult *>(&result))
        return stored(row->insuranceCompany());
    if (const auto *row = dynamic_cast<const CorvanSupplierResult *>(&result))
        return stored(row->supplier());
    if (const auto *row = dynamic_cast<const CorvanReferrerResult *>(&result))
        return stored(row->referrer());
    return nullptr;
}

// Only hands back the query for the kind, without executing it here; null for an unknown type.
std::shared_ptr<QDQuery> allRowsQuery(CorvanQueries &queries, quint64 type)
{
    switch (type) {
    case Person:
        return queries.allPersonRows();
    case Location:
        return queries.allLocationRows();
    case InsuranceCompany:
        return queries.allInsuranceCompanyRows();
    case Supplier:
        return queries.allSupplierRows();
    case Referrer:
        return queries.allReferrerRows();
    default:
        break;
    }
    return nullptr;
}

// Makes a name match literally inside a LIKE pattern by putting a backslash before each wildcard:
// A_1% becomes A\_1\%. No wildcards are added here.
QString likeEscaped(const std::optional<QString> &name)
{
    // A missing name must leave before the loop, which dereferences the optional.
    if (!name)
        return QString(QLatin1String(""));
    QString escaped;
    escaped.reserve(name->size());
    for (const QChar c : *name) {
        // The backslash is escaped along with the wildcards; otherwise one in the name would act
        // as the escape for the character after it.
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

// The type is separate from the contact, so the names of one kind can be looked up among another.
// All three names are escaped before the switch, and an unknown type gives null.
std::shared_ptr<QDQuery> nameLikenessQuery(CorvanQueries &queries, quint64 type, const CorvanContact &contact)
{
    const QString company = likeEscaped(contact.nameCompany);
    const QString first = likeEscaped(contact.nameFirst);
    const QString last = likeEscaped(contact.nameLast);
    switch (type) {
    case Person:
        return queries.contactPersonWithNameCompanyLike(company, first, last);
    case Location:
        return queries.contactLocationWithNameCompanyLike(company, first, last);
    case InsuranceCompany:
        return queries.contactInsuranceCompanyWithNameCompanyLike(company, first, last);
    case Supplier:
        return queries.contactSupplierWithNameCompanyLike(company, first, last);
    case Referrer:
        return queries.contactReferrerWithNameCompanyLike(company, first, last);
    default:
        break;
    }
    return nullptr;
}

// An empty result means that the count couldn't be read, which is different from a count of zero.
// No type is passed, only the three names.
std::optional<qint64> duplicateCount(CorvanQueries &queries, const CorvanContact &contact)
{
    const auto rows = queries
                          .typedContactCountWithNameCompanyLike(likeEscaped(contact.nameCompany),
                                                                likeEscaped(contact.nameFirst),
                                                                likeEscaped(contact.nameLast))
                          .execute();
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return rows->last()->totalCount;
}

// Stays false for null or an unknown class, since the lambda then never runs.
bool validate(const CorvanContact *contact)
{
    bool valid = false;
    withKind(contact, [&](const auto &record) { valid = RecordValidation::validate(record); });
    return valid;
}

std::unique_ptr<CorvanContact> insertRow(CorvanQueries &queries, const CorvanContact &contact, QDError *error)
{
    // A contact that already has a row ID is refused before any query, so null comes back with
    // error untouched.
    if (rowIDOf(&contact))
        return nullptr;
    std::unique_ptr<CorvanContact> inserted;
    withKind(&contact, [&](const auto &record) {
        using Record = std::decay_t<decltype(record)>;
        // decay_t strips the const reference from the lambda's parameter type; without it no
        // is_same_v test would match and each record would fall to the last branch. if constexpr
        // discards the other branches, so each insert is compiled only with its own record class.
        if constexpr (std::is_same_v<Record, CorvanPerson>)
            inserted = stored(queries.insertRowForPerson(record, error));
        else if constexpr (std::is_same_v<Record, CorvanLocation>)
            inserted = stored(queries.insertRowForLocation(record, error));
        else if constexpr (std::is_same_v<Record, CorvanInsuranceCompany>)
            inserted = stored(queries.insertRowForInsuranceCompany(record, error));
        else if constexpr (std::is_same_v<Record, CorvanSupplier>)
            inserted = stored(queries.insertRowForSupplier(record, error));
        else
            inserted = stored(queries.insertRowForReferrer(record, error));
    });
    return inserted;
}

// False covers both a class withKind doesn't know, where error is left untouched, and a delete
// that reports false.
bool deleteRow(CorvanQueries &queries, const CorvanContact &contact, QDError *error)
{
    bool deleted = false;
    withKind(&contact, [&](const auto &record) {
        using Record = std::decay_t<decltype(record)>;
        // As in insertRow, the final else stands for the referrer, so a new kind added to withKind
        // needs its own branch before it.
        if constexpr (std::is_same_v<Record, CorvanPerson>)
            deleted = queries.deleteRowForPerson(record, error);
        else if constexpr (std::is_same_v<Record, CorvanLocation>)
            deleted = queries.deleteRowForLocation(record, error);
        else if constexpr (std::is_same_v<Record, CorvanInsuranceCompany>)
            deleted = queries.deleteRowForInsuranceCompany(record, error);
        else if constexpr (std::is_same_v<Record, CorvanSupplier>)
            deleted = queries.deleteRowForSupplier(record, error);
        else
            deleted = queries.deleteRowForReferrer(record, error);
    });
    return deleted;
}

} // namespace ContactKind
