#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class CorvanContact;
class CorvanQueries;
class QDError;
class QDQuery;
class QDResult;

// The five kinds of contact (persons, locations, insurance companies,
// suppliers, referrers) behind one set of operations: the screens of this
// folder hold a contact of any kind as a CorvanContact and let this
// namespace pick the kind's table, query and row operation.
namespace ContactKind {

// The contactType numbers of the screens.
enum Type : quint64 {
    None = 0,
    Person = 1,
    Location = 2,
    InsuranceCompany = 3,
    Supplier = 4,
    Referrer = 5,
};

// The kind of a record; None for null.
Type typeOf(const CorvanContact *contact);
// The record's row ID; none for null or a record not stored yet.
std::optional<qint64> rowIDOf(const CorvanContact *contact);
// A new blank record of the kind (type left unset); null for None and any
// other number.
std::unique_ptr<CorvanContact> newContact(quint64 type);
// The record a result of one of the kinds' row classes holds (the all-rows,
// one-row and name-likeness queries all give them); null for any other
// result.
std::unique_ptr<CorvanContact> contactFromResult(const QDResult &result);

// The live query of every row of the kind, ordered by row ID, not started;
// null for an unknown kind.
std::shared_ptr<QDQuery> allRowsQuery(CorvanQueries &queries, quint64 type);
// The live query of the kind's rows whose names resemble the given ones
// (see likeEscaped for how the names are sent), not started.
std::shared_ptr<QDQuery> nameLikenessQuery(CorvanQueries &queries, quint64 type,
                                           const CorvanContact &contact);

// A name as the likeness queries compare it: the text between their "%"
// wildcards, so a "%", "_" or "\" typed in a name stands for itself ("100%
// Dental" is not a pattern); an empty text for none.
QString likeEscaped(const std::optional<QString> &name);

// The number of stored contacts of all five kinds whose names resemble the
// record's (the office's own chart never counts), run at once on the
// calling thread; none when the count failed.
std::optional<qint64> duplicateCount(CorvanQueries &queries, const CorvanContact &contact);

// The record validation of the record's kind: false, its first failure
// already shown, when a field fails; false without a word for null.
bool validate(const CorvanContact *contact);

// The single-row writes of the kind's table, on the main session, in
// whatever transaction is open: the stored record (with its row ID) or null
// on failure (also for a record that already has a row ID); whether exactly
// one row was deleted.
std::unique_ptr<CorvanContact> insertRow(CorvanQueries &queries, const CorvanContact &contact,
                                         QDError *error = nullptr);
bool deleteRow(CorvanQueries &queries, const CorvanContact &contact, QDError *error = nullptr);

} // namespace ContactKind
