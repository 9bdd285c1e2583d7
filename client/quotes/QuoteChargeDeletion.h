#pragma once

#include "records/CorvanQuote.h"
#include "records/CorvanQuoteCharge.h"

#include <QList>

#include <functional>
#include <memory>

class CorvanQueries;
class KRDataObject;
class KRTableViewController;
class QWidget;

// Deleting stored charges of a quote for good, from any list that shows
// them: the right to delete quotes is asked at the moment of the delete,
// the user confirms, and the charges go in order in one transaction that a
// failure undoes entirely, with an alert.
namespace QuoteChargeDeletion {

// Asks for the right to delete quotes and for the user's confirmation, then
// runs deleteForGood (which deletes in one transaction: everything or
// nothing); false (after the alert that says why) when nothing was deleted.
bool confirmAndDelete(const std::function<bool()> &deleteForGood);
// Asks and deletes; false (after the alert that says why) when nothing was
// deleted.
bool confirmAndPermanentlyDeleteCorvanQuoteCharges(CorvanQueries *queries,
                                                   const QList<CorvanQuoteCharge> &charges);
// Deletes without asking, in one transaction (a savepoint inside someone
// else's): every charge or none. Refused without the right.
bool permanentlyDeleteCorvanQuoteCharges(CorvanQueries *queries, const QList<CorvanQuoteCharge> &charges);
// Deletes quotes without asking, each with its charges (and, with
// withAttachmentRows, its attachment rows, whose media items stay), in one
// transaction (a savepoint inside someone else's): every quote or none.
// Refused without the right.
bool permanentlyDeleteCorvanQuotes(CorvanQueries *queries, const QList<CorvanQuote> &quotes,
                                   bool withAttachmentRows);
// The stored charge of the row whose view holds sender (the row's delete
// button), deleted once confirmed; a sender of no such row is logged under
// the list's name.
void confirmAndDeleteChargeOfRowView(CorvanQueries *queries, const KRTableViewController &list,
                                     const QWidget *sender, const char *listName);
// The same for the row already found (none: logged as above).
void confirmAndDeleteChargeOfRow(CorvanQueries *queries, const std::shared_ptr<KRDataObject> &row,
                                 const QWidget *sender, const char *listName);
// The alert "Execution Error" / "The command could not be completed and
// changes were not saved to the database."
void runExecutionError();

} // namespace QuoteChargeDeletion
