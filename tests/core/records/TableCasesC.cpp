/*
 * Expands the insurance, catalogue and media class lists into TableCase entries, which
 * tableCases() merges and sorts.
 */
#include "TableCase.h"

#include "records/CorvanRecords.h"

#define CORVAN_TEST_TABLE_CASE(Class) cases.append(tableCase<Class>());

void appendTableCasesC(QList<TableCase> &cases)
{
    CORVAN_RECORD_CLASSES_INSURANCE(CORVAN_TEST_TABLE_CASE)
    CORVAN_RECORD_CLASSES_CATALOGUE(CORVAN_TEST_TABLE_CASE)
    CORVAN_RECORD_CLASSES_MEDIA(CORVAN_TEST_TABLE_CASE)
}
