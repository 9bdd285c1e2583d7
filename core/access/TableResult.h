#pragma once

#include "database/QDResult.h"

#include <optional>

class QCborMap;
class QCborValue;
class QDError;
class QDSessionResultProtocol;

// What every table's result class (Corvan<Table>Result) shares: it holds one
// record of its table, made from one answer row. Derived is the result class
// itself, which names its record property (Derived::PropertyName, also the
// key of the record in an archive); R is the table's record class.
//
// The query manager makes one object per row and hands it over complete;
// after that it is only read, on any thread.
template<class Derived, class R> class TableResult : public QDResult
{
public:
    using Record = R;

    // The record; none only when one was made or decoded without a record.
    const std::optional<R> &record() const { return m_record; }
    void setRecord(std::optional<R> record) { m_record = std::move(record); }

    // Every column of the table in column order, each wanted by its source
    // table and column, so that the record's own columns are picked out of
    // any answer, a join under other labels included. Built once; the same
    // list on every call, from any thread.
    static const QList<QDResult_FieldDescription> &desiredFieldDescriptions();

    // The record under the property name (an invalid value while there is
    // none); any other key is undefined.
    QVariant value(const QString &key) const override;
    bool hasProperty(const QString &key) const override
    {
        return key == QLatin1String(Derived::PropertyName);
    }

    // Equal when other is an object of this class (or one derived from it)
    // holding an equal record, or when neither holds one.
    bool isEqual(const QDResult *other) const override;
    friend bool operator==(const Derived &a, const Derived &b) { return a.record() == b.record(); }

    // Archive: a CBOR map holding the record's archive under the property
    // name, and nothing when there is no record. Decoding refuses anything
    // but a map, and a record archive of another class or with a value of
    // the wrong kind (archives arrive from pasteboards).
    QCborMap archive() const;
    static std::optional<Derived> unarchive(const QCborValue &archive, QDError *error = nullptr);

protected:
    explicit TableResult(std::optional<R> record)
        : m_record(std::move(record))
    { }
    // A new record, each column filled in column order from the answer
    // column that field index k names (null for NULL and for a column the
    // answer lacks).
    TableResult(const QDSessionResultProtocol &result, quint64 row,
                const QDResult_FieldIndexes &fieldIndexes);
    TableResult(const TableResult &) = default;
    TableResult &operator=(const TableResult &) = default;

private:
    std::optional<R> m_record;
};
