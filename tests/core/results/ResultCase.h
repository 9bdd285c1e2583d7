#pragma once

// A result class seen through plain data and function pointers, so that the
// table-driven test is compiled once rather than once per class; the cases
// are made in two files (ResultCases*.cpp) that compile side by side.

#include "AnyRecord.h"

#include "database/QDResult.h"
#include "results/ResultProperty.h"
#include "support/QDError.h"

#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QString>

#include <memory>

struct ResultCase
{
    struct Property
    {
        QString name;
        QString tableName; // empty for a value
        quint32 typeOid; // 0 for a record
    };

    QString className;
    QList<Property> properties;
    const QDResultClass *resultClass;
    const QList<QDResult_FieldDescription> &(*desiredFieldDescriptions)();
    std::shared_ptr<QDResult> (*make)();
    std::shared_ptr<QDResult> (*copy)(const QDResult &result);
    QCborMap (*archive)(const QDResult &result);
    std::shared_ptr<QDResult> (*unarchive)(const QCborValue &archive, QDError *error);
};

template<class R> ResultCase resultCase()
{
    ResultCase c;
    c.className = QLatin1String(R::ClassName);
    for (const ResultProperty<R> &p : R::properties())
        c.properties.append(
            {QLatin1String(p.name), p.tableName ? QLatin1String(p.tableName) : QString(), p.typeOid});
    c.resultClass = &QDResultClass::of<R>();
    c.desiredFieldDescriptions = &R::desiredFieldDescriptions;
    c.make = []() -> std::shared_ptr<QDResult> { return std::make_shared<R>(); };
    c.copy = [](const QDResult &result) -> std::shared_ptr<QDResult> {
        return std::make_shared<R>(static_cast<const R &>(result));
    };
    c.archive = [](const QDResult &result) { return static_cast<const R &>(result).archive(); };
    c.unarchive = [](const QCborValue &archive, QDError *error) -> std::shared_ptr<QDResult> {
        std::optional<R> result = R::unarchive(archive, error);
        return result ? std::make_shared<R>(std::move(*result)) : nullptr;
    };
    return c;
}

// The cases of every result class, in class-name order.
const QList<ResultCase> &resultCases();
void appendResultCasesA(QList<ResultCase> &cases);
void appendResultCasesB(QList<ResultCase> &cases);

// The columns of a table as its record class lists them.
QList<Column> recordColumns(const QString &table);
