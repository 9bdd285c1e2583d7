#pragma once

// A record class seen through virtual calls, so that the table test is
// compiled once rather than once per class; the cases are made in three
// files (TableCases*.cpp) that compile side by side.

#include "AnyRecord.h"

#include "records/Record.h"
#include "support/QDError.h"
#include "support/TypeOid.h"

#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct TableCase
{
    QString className;
    QString table;
    QList<Column> columns;
    std::unique_ptr<AnyRecord> (*make)();
    std::unique_ptr<AnyRecord> (*unarchive)(const QCborValue &archive, QDError *error);
    // Archives the records as one array and reads it back.
    std::optional<std::vector<std::unique_ptr<AnyRecord>>> (*arrayRoundTrip)(
        const std::vector<const AnyRecord *> &records, QDError *error);
    bool (*unarchiveArray)(const QByteArray &data, QDError *error);
};

template<class R> TableCase tableCase()
{
    TableCase result;
    result.className = QLatin1String(R::ClassName);
    result.table = QLatin1String(R::TableName);
    result.columns = columnsOf<R>();
    result.make = []() -> std::unique_ptr<AnyRecord> { return std::make_unique<TypedRecord<R>>(); };
    result.unarchive = [](const QCborValue &archive, QDError *error) -> std::unique_ptr<AnyRecord> {
        auto record = R::unarchive(archive, error);
        return record ? std::make_unique<TypedRecord<R>>(*record) : nullptr;
    };
    result.arrayRoundTrip = [](const std::vector<const AnyRecord *> &records,
                               QDError *error) -> std::optional<std::vector<std::unique_ptr<AnyRecord>>> {
        QList<R> list;
        for (const AnyRecord *r : records)
            list.append(static_cast<const TypedRecord<R> *>(r)->record());
        const auto decoded = R::unarchiveArray(R::archiveArray(list), error);
        if (!decoded)
            return std::nullopt;
        std::vector<std::unique_ptr<AnyRecord>> out;
        for (const R &r : *decoded)
            out.push_back(std::make_unique<TypedRecord<R>>(r));
        return out;
    };
    result.unarchiveArray = [](const QByteArray &data, QDError *error) -> bool {
        return R::unarchiveArray(data, error).has_value();
    };
    return result;
}

// The cases of every record class, in table-name order.
const QList<TableCase> &tableCases();
void appendTableCasesA(QList<TableCase> &cases);
void appendTableCasesB(QList<TableCase> &cases);
void appendTableCasesC(QList<TableCase> &cases);
