#pragma once

#include "access/CorvanQueries.h"
#include "records/CorvanQuote.h"

// One field of a stored quote changed, guarded by its value as read: the
// write names only the row ID and that field, so it fails when another
// workstation changed the field meanwhile; it fails too when the right is
// missing at the moment of the write. Nothing to change is no failure.
namespace QuoteUpdates {

template<class Value>
bool updateQuoteField(CorvanQueries *queries, bool allowed, const CorvanQuote &quote,
                      Value CorvanQuote::*field, const Value &value)
{
    if (!quote.rowID || quote.*field == value)
        return true;
    if (!queries || !allowed)
        return false;
    CorvanQuote old;
    old.rowID = quote.rowID;
    old.*field = quote.*field;
    CorvanQuote changed = old;
    changed.*field = value;
    return queries->updateExistingQuote(old, changed).has_value();
}

} // namespace QuoteUpdates
