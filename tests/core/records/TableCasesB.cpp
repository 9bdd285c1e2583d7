/*
 * Expands the scheduling, practice and billing class lists into TableCase entries, which
 * tableCases() merges and sorts.
 */
#include "TableCase.h"

#include "records/CorvanRecords.h"

#define CORVAN_TEST_TABLE_CASE(Class) cases.append(tableCase<Class>());

void appendTableCasesB(QList<TableCase> &cases)
{
    CORVAN_RECORD_CLASSES_SCHEDULING(CORVAN_TEST_TABLE_CASE)
    CORVAN_RECORD_CLASSES_PRACTICE(CORVAN_TEST_TABLE_CASE)
    CORVAN_RECORD_CLASSES_BILLING(CORVAN_TEST_TABLE_CASE)
}
