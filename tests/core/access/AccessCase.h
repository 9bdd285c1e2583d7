/*
 * Template arguments name a record class, a result class and five CorvanQueries members, and
 * accessCase turns them into one AccessCase whose pointers no longer mention those types. Records
 * go in and come out as AnyRecord: each call casts its arguments to the table's own class, runs
 * the query member and wraps a returned record anew. A record handed to a case must therefore be
 * of that case's kind. The macro derives all the template arguments from one stem and appends the
 * result to a list.
 */
#pragma once

// The row access of one table seen through plain function pointers, so that
// a test over every table is compiled once rather than once per table; the
// cases are made in three files (AccessCases*.cpp) that compile side by side.

#include "AnyRecord.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDResult.h"
#include "support/QDError.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The function pointers have no default value, so a member added here must also be set in
// accessCase before a test calls it.
struct AccessCase
{
    QString stem;
    QString table;
    QList<Column> columns;
    std::unique_ptr<AnyRecord> (*make)();
    QDSessionColumnValues (*columnMap)(const CorvanQueries &queries, const AnyRecord &record);
    // Insert and update hand back the stored record as a new object owned by the caller, or null
    // when the query member returns none; error is passed on to that member unchanged.
    std::unique_ptr<AnyRecord> (*insert)(CorvanQueries &queries, const AnyRecord &record, QDError *error);
    std::unique_ptr<AnyRecord> (*update)(CorvanQueries &queries, const AnyRecord &existing,
                                         const AnyRecord &with, QDError *error);
    bool (*remove)(CorvanQueries &queries, const AnyRecord &record, QDError *error);
    std::shared_ptr<QDQuery> (*allRows)(CorvanQueries &queries);
    // The records held by result objects of the table's result class.
    std::vector<std::unique_ptr<AnyRecord>> (*records)(const QDResultList &results);
    const QList<QDResult_FieldDescription> &(*desiredFields)();
};

// The query members are template arguments and not function parameters because a lambda converts
// to a plain function pointer only if it captures nothing.
template<class R, class Result, auto ColumnMap, auto Insert, auto Update, auto Delete, auto AllRows>
AccessCase accessCase(const char *stem)
{
    AccessCase c;
    c.stem = QLatin1String(stem);
    c.table = QLatin1String(R::TableName);
    c.columns = columnsOf<R>();
    c.make = []() -> std::unique_ptr<AnyRecord> { return std::make_unique<TypedRecord<R>>(); };
    c.columnMap = [](const CorvanQueries &queries, const AnyRecord &record) {
        return (queries.*ColumnMap)(typed<R>(record));
    };
    // The return type is spelled out since the conditional below would otherwise yield a pointer
    // to TypedRecord<R>, and the lambda would not fit the field.
    c.insert = [](CorvanQueries &queries, const AnyRecord &record,
                  QDError *error) -> std::unique_ptr<AnyRecord> {
        auto stored = (queries.*Insert)(typed<R>(record), error);
        return stored ? std::make_unique<TypedRecord<R>>(*stored) : nullptr;
    };
    c.update = [](CorvanQueries &queries, const AnyRecord &existing, const AnyRecord &with,
                  QDError *error) -> std::unique_ptr<AnyRecord> {
        auto stored = (queries.*Update)(typed<R>(existing), typed<R>(with), error);
        return stored ? std::make_unique<TypedRecord<R>>(*stored) : nullptr;
    };
    c.remove = [](CorvanQueries &queries, const AnyRecord &record, QDError *error) {
        return (queries.*Delete)(typed<R>(record), error);
    };
    c.allRows = [](CorvanQueries &queries) { return (queries.*AllRows)(); };
    c.records = [](const QDResultList &results) {
        std::vector<std::unique_ptr<AnyRecord>> records;
        for (const std::shared_ptr<QDResult> &result : results) {
            // Results of another class and results without a record are skipped, so the list can
            // be shorter than its input: three results, one of them without a record, give two.
            const auto *typedResult = dynamic_cast<const Result *>(result.get());
            if (typedResult && typedResult->record())
                records.push_back(std::make_unique<TypedRecord<R>>(*typedResult->record()));
        }
        return records;
    };
    c.desiredFields = &Result::desiredFieldDescriptions;
    return c;
}

// The stem is pasted into each name and also kept as text: Product gives CorvanProduct,
// CorvanProductResult, insertRowForProduct, allProductRows and "Product". A list called cases must
// be in scope where the macro is used.
#define CORVAN_TEST_ACCESS_CASE(Stem)                                                                        \
    cases.append(accessCase<Corvan##Stem, Corvan##Stem##Result, &CorvanQueries::columnObjectValuesFor##Stem, \
                            &CorvanQueries::insertRowFor##Stem, &CorvanQueries::updateExisting##Stem,        \
                            &CorvanQueries::deleteRowFor##Stem, &CorvanQueries::all##Stem##Rows>(#Stem));

// The cases of every table, in table-name order.
const QList<AccessCase> &accessCases();
void appendAccessCasesA(QList<AccessCase> &cases);
void appendAccessCasesB(QList<AccessCase> &cases);
void appendAccessCasesC(QList<AccessCase> &cases);
