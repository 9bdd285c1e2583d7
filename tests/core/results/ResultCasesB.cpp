/*
 * Turns six lists of result classes into ResultCase entries for resultCases() to sort, and finds a
 * table's columns through its record class.
 */
#include "ResultCase.h"

#include "records/CorvanRecords.h"
#include "results/CorvanResults.h"

#include <QHash>

#define CORVAN_TEST_RESULT_CASE(Class) cases.append(resultCase<Class>());

void appendResultCasesB(QList<ResultCase> &cases) {
    CORVAN_RESULT_CLASSES_APPOINTMENTS(CORVAN_TEST_RESULT_CASE)
        CORVAN_RESULT_CLASSES_SCHEDULES(CORVAN_TEST_RESULT_CASE)
            CORVAN_RESULT_CLASSES_INSURANCE(CORVAN_TEST_RESULT_CASE)
                CORVAN_RESULT_CLASSES_STATISTICS(CORVAN_TEST_RESULT_CASE)
                    CORVAN_RESULT_CLASSES_BILLING(CORVAN_TEST_RESULT_CASE)
                        CORVAN_RESULT_CLASSES_CATALOGUE(CORVAN_TEST_RESULT_CASE)}

#define CORVAN_TEST_RECORD_COLUMNS(Class) columns.insert(QLatin1String(Class::TableName), columnsOf<Class>());

QList<Column> recordColumns(const QString &table)
{
    // Filled once, on the first call, from the full list of record classes; later calls only look
    // up.
    static const QHash<QString, QList<Column>> all = [] {
        QHash<QString, QList<Column>> columns;
        CORVAN_RECORD_CLASSES(CORVAN_TEST_RECORD_COLUMNS)
        return columns;
    }();
    // An unknown table gives an empty list, so callers must check for that.
    return all.value(table);
}
