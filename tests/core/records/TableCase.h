#pragma once

// A record class seen through virtual calls, so that the table test is
// compiled once rather than once per class; the cases are made in three
// files (TableCases*.cpp) that compile side by side.

#include "PgRows.h"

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

// One record class, seen through virtual calls, so that the test below is
// compiled once rather than once per class.
class AnyRecord
{
public:
    virtual ~AnyRecord() = default;
    virtual std::unique_ptr<AnyRecord> clone() const = 0;
    virtual bool equals(const AnyRecord &other) const = 0;
    virtual QVariant value(const QString &property) const = 0;
    virtual bool setValue(const QString &property, const QVariant &value) = 0;
    virtual QCborMap archive() const = 0;

    // "property=value, ..." for failure messages.
    std::string describe(const QList<QString> &properties) const
    {
        QStringList parts;
        for (const QString &p : properties)
            parts.append(p + QLatin1Char('=') + PgRows::toText(value(p), TypeOid::Text));
        return parts.join(QLatin1String(", ")).toStdString();
    }
};

template<class R> class TypedRecord : public AnyRecord
{
public:
    TypedRecord() = default;
    explicit TypedRecord(R record)
        : m_record(std::move(record))
    { }
    std::unique_ptr<AnyRecord> clone() const override { return std::make_unique<TypedRecord>(m_record); }
    bool equals(const AnyRecord &other) const override
    {
        auto *typed = dynamic_cast<const TypedRecord *>(&other);
        return typed && typed->m_record == m_record;
    }
    QVariant value(const QString &property) const override { return m_record.value(property); }
    bool setValue(const QString &property, const QVariant &value) override
    {
        return m_record.setValue(property, value);
    }
    QCborMap archive() const override { return m_record.archive(); }
    const R &record() const { return m_record; }

private:
    R m_record;
};

struct Column
{
    QString name;
    QString property;
    quint32 typeOid;
};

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
    for (const auto &c : R::columns())
        result.columns.append({QLatin1String(c.name), QLatin1String(c.property), c.typeOid});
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
