#pragma once

#include <QtGlobal>

#include <memory>
#include <optional>

class CorvanAddress;
class CorvanContact;
class CorvanEmail;
class CorvanPhone;
class CorvanQueries;
class CorvanWebsite;
class QDError;
class QDQuery;
class QDResult;

// The five contact kinds, numbered as the database's contact type codes.
enum class ContactKind {
    None = 0,
    Person = 1,
    Location = 2,
    InsuranceCompany = 3,
    Supplier = 4,
    Referrer = 5
};

// The kind of a contact record; None for no record.
ContactKind contactKindOf(const CorvanContact *contact);
// The row ID of a contact of the five kinds; none for no record or one not
// yet stored.
std::optional<qint32> contactRowIDOf(const CorvanContact *contact);

// The table work for a contact record of any kind, chosen by its class: its
// live one-row query, the record inside a result of it, and its guarded
// update. Records are handed over through their interface and must be of the
// kind the access was chosen for.
class ContactAccess
{
public:
    virtual ~ContactAccess() = default;

    // The access of the contact's kind; null for no record.
    static const ContactAccess *forContact(const CorvanContact *contact);

    virtual ContactKind kind() const = 0;
    // The live query of the stored row with the contact's row ID, without a
    // row lock, not started; null without a row ID.
    virtual std::shared_ptr<QDQuery> rowQuery(CorvanQueries &queries, const CorvanContact &contact) const = 0;
    // The record of a result of that query; null for a result of another class.
    virtual std::unique_ptr<CorvanContact> recordOfResult(const QDResult &result) const = 0;
    // Column by column, both of this kind.
    virtual bool equal(const CorvanContact &a, const CorvanContact &b) const = 0;
    // The record's field rules; the first failure is shown to the user.
    virtual bool validate(const CorvanContact &contact) const = 0;
    // Writes the columns of edited that differ from fetched, only while the
    // stored row still holds every value of fetched; the stored row, or null
    // (with the reason) when no row matched or the statement failed.
    virtual std::unique_ptr<CorvanContact> update(CorvanQueries &queries, const CorvanContact &fetched,
                                                  const CorvanContact &edited, QDError *error) const = 0;
    // The edits carried onto a newer stored row: newFetched with every
    // column in which edited differs from oldFetched.
    virtual std::unique_ptr<CorvanContact> rebase(const CorvanContact &oldFetched,
                                                  const CorvanContact &edited,
                                                  const CorvanContact &newFetched) const = 0;
};

// The table work for one family of detail rows (Detail: CorvanPhone,
// CorvanAddress, CorvanEmail or CorvanWebsite) of one contact kind.
template<class Detail> class ContactDetailAccess
{
public:
    virtual ~ContactDetailAccess() = default;

    // The access for the details of the contact's kind; null for no record.
    static const ContactDetailAccess *forContact(const CorvanContact *contact);
    // The detail record of a result row of any owner kind's detail query;
    // null for another object.
    static std::unique_ptr<Detail> recordOfAnyResult(const QDResult &result);

    virtual ContactKind kind() const = 0;
    // An empty record of this kind owned by the contact with that row ID.
    virtual std::unique_ptr<Detail> makeRecord(qint32 ownerRowID) const = 0;
    virtual std::optional<qint32> rowID(const Detail &detail) const = 0;
    virtual std::optional<qint32> ownerRowID(const Detail &detail) const = 0;
    // Column by column, both of this kind.
    virtual bool equal(const Detail &a, const Detail &b) const = 0;
    // Every detail row of the owner, in no order; a live query, not started.
    virtual std::shared_ptr<QDQuery> query(CorvanQueries &queries, qint32 ownerRowID) const = 0;
    virtual std::unique_ptr<Detail> recordOfResult(const QDResult &result) const = 0;
    // The record's field rules; the first failure is shown to the user.
    virtual bool validate(const Detail &detail) const = 0;
    // The stored row, or null with the reason.
    virtual std::unique_ptr<Detail> insert(CorvanQueries &queries, const Detail &detail,
                                           QDError *error) const = 0;
    // The guarded update of the changed columns (see ContactAccess::update).
    virtual std::unique_ptr<Detail> update(CorvanQueries &queries, const Detail &fetched,
                                           const Detail &edited, QDError *error) const = 0;
    // True when exactly the one row that holds the record's values went.
    virtual bool remove(CorvanQueries &queries, const Detail &detail, QDError *error) const = 0;
    // The edits carried onto a newer stored row (see ContactAccess::rebase).
    virtual std::unique_ptr<Detail> rebase(const Detail &oldFetched, const Detail &edited,
                                           const Detail &newFetched) const = 0;
};

extern template class ContactDetailAccess<CorvanPhone>;
extern template class ContactDetailAccess<CorvanAddress>;
extern template class ContactDetailAccess<CorvanEmail>;
extern template class ContactDetailAccess<CorvanWebsite>;
