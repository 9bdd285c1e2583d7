#pragma once

// The definitions of Record<Derived>. Only the generated source of a record
// class includes this file, and instantiates Record<that class> there.

#include "records/Record.h"
#include "support/QDError.h"

#include <QByteArray>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QHash>
#include <QVariant>

namespace RecordDetail {
inline const QString ClassKey = QStringLiteral("class");
inline const QString ColumnsKey = QStringLiteral("columns");
} // namespace RecordDetail

template<class Derived> const RecordColumn<Derived> *Record<Derived>::column(QAnyStringView property)
{
    static const QHash<QString, qsizetype> index = [] {
        QHash<QString, qsizetype> result;
        const auto columns = Derived::columns();
        for (qsizetype i = 0; i < qsizetype(columns.size()); ++i)
            result.insert(QString::fromLatin1(columns[i].property), i);
        return result;
    }();
    const auto found = index.constFind(property.toString());
    return found == index.cend() ? nullptr : &Derived::columns()[*found];
}

template<class Derived> QVariant Record<Derived>::value(QAnyStringView property) const
{
    const RecordColumn<Derived> *c = column(property);
    return c ? c->value(static_cast<const Derived &>(*this)) : QVariant();
}

template<class Derived> bool Record<Derived>::setValue(QAnyStringView property, const QVariant &value)
{
    const RecordColumn<Derived> *c = column(property);
    return c && c->setValue(static_cast<Derived &>(*this), value);
}

template<class Derived> QCborMap Record<Derived>::archive() const
{
    QCborMap columns;
    for (const RecordColumn<Derived> &c : Derived::columns()) {
        const QCborValue value = c.archive(static_cast<const Derived &>(*this));
        if (!value.isUndefined())
            columns.insert(QString::fromLatin1(c.property), value);
    }
    QCborMap result;
    result.insert(RecordDetail::ClassKey, QString::fromLatin1(Derived::ClassName));
    result.insert(RecordDetail::ColumnsKey, columns);
    return result;
}

template<class Derived>
std::optional<Derived> Record<Derived>::unarchive(const QCborValue &archive, QDError *error)
{
    if (!archive.isMap() || !archive[RecordDetail::ClassKey].isString()
        || !archive[RecordDetail::ColumnsKey].isMap()) {
        QDError::fail(error, RecordError::Domain, RecordError::Malformed,
                      QStringLiteral("not an archived record"));
        return std::nullopt;
    }
    const QString className = archive[RecordDetail::ClassKey].toString();
    if (className != QLatin1String(Derived::ClassName)) {
        QDError::fail(
            error, RecordError::Domain, RecordError::WrongClass,
            QStringLiteral("an archived %1 is not a %2").arg(className, QLatin1String(Derived::ClassName)));
        return std::nullopt;
    }
    const QCborMap columns = archive[RecordDetail::ColumnsKey].toMap();
    Derived record;
    for (const RecordColumn<Derived> &c : Derived::columns()) {
        if (!c.unarchive(record, columns.value(QString::fromLatin1(c.property)))) {
            QDError::fail(error, RecordError::Domain, RecordError::WrongKind,
                          QStringLiteral("the archived %1 of a %2 is not a value of its column")
                              .arg(QLatin1String(c.property), QLatin1String(Derived::ClassName)));
            return std::nullopt;
        }
    }
    return record;
}

template<class Derived> QByteArray Record<Derived>::archiveArray(const QList<Derived> &records)
{
    QCborArray array;
    for (const Derived &record : records)
        array.append(record.archive());
    return QCborValue(array).toCbor();
}

template<class Derived>
std::optional<QList<Derived>> Record<Derived>::unarchiveArray(const QByteArray &data, QDError *error)
{
    QCborParserError parseError;
    const QCborValue value = QCborValue::fromCbor(data, &parseError);
    if (parseError.error != QCborError::NoError || !value.isArray()) {
        QDError::fail(error, RecordError::Domain, RecordError::Malformed,
                      QStringLiteral("not an archived array of records"));
        return std::nullopt;
    }
    QList<Derived> records;
    for (const QCborValue &element : value.toArray()) {
        auto record = unarchive(element, error);
        if (!record)
            return std::nullopt;
        records.append(std::move(*record));
    }
    return records;
}
