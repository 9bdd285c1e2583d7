/*
 * Holds the interface's destructor, the one member with a body.
 */
#include "billing/screens/OfficeQuoteList.h"

OfficeQuoteList::~OfficeQuoteList() = default;
