/*
 * Adds the row-access cases of two table groups to the caller's list.
 */
#include "AccessCase.h"

#include "access/CorvanRowAccess.h"

void appendAccessCasesA(QList<AccessCase> &cases)
{
    CORVAN_ROW_ACCESS_TABLES_CONTACTS(CORVAN_TEST_ACCESS_CASE)
    CORVAN_ROW_ACCESS_TABLES_CONTACT_DETAILS(CORVAN_TEST_ACCESS_CASE)
}
