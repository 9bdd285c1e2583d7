/*
 * Expands the contact and contact-detail class lists into TableCase entries, which tableCases()
 * sorts later.
 */
#include "TableCase.h"

#include "records/CorvanRecords.h"

#define CORVAN_TEST_TABLE_CASE(Class) cases.append(tableCase<Class>());

void appendTableCasesA(QList<TableCase> &cases)
{
    CORVAN_RECORD_CLASSES_CONTACTS(CORVAN_TEST_TABLE_CASE)
    CORVAN_RECORD_CLASSES_CONTACT_DETAILS(CORVAN_TEST_TABLE_CASE)
}
