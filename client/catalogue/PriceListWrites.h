#pragma once

class CorvanQueries;
class QDError;

// What the package lists' writes share: the check before a write and the
// failure it ends with, in the price-list screens' texts.
namespace PriceListWrites {

// A write's failure: *error keeps the server's reason when it gave one, else
// receives the key's text. Answers false.
bool failed(QDError *error, const char *key = "commandCouldNotBeCompleted");
// "Execution Error" with the reason, in the price-list screens' texts.
void reportFailure(const QDError &error);
// The queries a write runs on; null, with *error saying why, without a
// connection or for a user who may not modify the price lists.
CorvanQueries *permittedQueries(CorvanQueries *queries, QDError *error);

// The record as a row still to be inserted: no row ID and none of the
// creation or change stamps, which the database gives the new row.
template<class Record> Record asNewRow(Record record)
{
    record.rowID.reset();
    record.dateCreated.reset();
    record.createdBy.reset();
    record.dateModified.reset();
    record.modifiedBy.reset();
    return record;
}

} // namespace PriceListWrites
