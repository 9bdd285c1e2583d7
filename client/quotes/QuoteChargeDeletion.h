#pragma once

#include "records/CorvanQuoteCharge.h"

#include <QList>

class CorvanQueries;

// Deleting stored charges of a quote for good, from any list that shows
// them: the right to delete quotes is asked at the moment of the delete,
// the user confirms, and the charges go in order in one transaction that a
// failure undoes entirely, with an alert.
namespace QuoteChargeDeletion {

// Asks and deletes; false (after the alert that says why) when nothing was
// deleted.
bool confirmAndPermanentlyDeleteCorvanQuoteCharges(CorvanQueries *queries,
                                                   const QList<CorvanQuoteCharge> &charges);
// Deletes without asking, in one transaction (a savepoint inside someone
// else's): every charge or none. Refused without the right.
bool permanentlyDeleteCorvanQuoteCharges(CorvanQueries *queries, const QList<CorvanQuoteCharge> &charges);
// The alert "Execution Error" / "The command could not be completed and
// changes were not saved to the database."
void runExecutionError();

} // namespace QuoteChargeDeletion
