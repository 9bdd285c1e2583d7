#pragma once

// A record class seen through virtual calls, so that a test over every table
// is compiled once rather than once per class.

#include "PgRows.h"

#include "support/TypeOid.h"

#include <QCborMap>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

// The record as a typed one of its class.
template<class R> const R &typed(const AnyRecord &record)
{
    return static_cast<const TypedRecord<R> &>(record).record();
}

struct Column
{
    QString name;
    QString property;
    quint32 typeOid;
};

template<class R> QList<Column> columnsOf()
{
    QList<Column> columns;
    for (const auto &c : R::columns())
        columns.append({QLatin1String(c.name), QLatin1String(c.property), c.typeOid});
    return columns;
}

// Copies into expected what the server filled in stored: the author columns,
// and with withRowID the key.
inline void takeServerFilled(const QList<Column> &columns, AnyRecord &expected, const AnyRecord &stored,
                             bool withRowID)
{
    for (const Column &c : columns) {
        if (PgRows::ServerFilled.contains(c.name) || (withRowID && c.name == QLatin1String("row_id"))) {
            ASSERT_TRUE(expected.setValue(c.property, stored.value(c.property)));
        }
    }
}
