#pragma once

#include "access/CorvanPersonResult.h"
#include "records/CorvanPerson.h"
#include "uilists/KRDataObject.h"
#include "uilists/KRTableViewController.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// The row of a person list as a list screen declares one, for the tests and
// benchmarks of the list machinery: the record number, the last name and the
// first name.
class PersonRow : public KRDataObjectOf<PersonRow, CorvanPersonResult>
{
public:
    static std::optional<qint64> rowIDForResult(const CorvanPersonResult &result)
    {
        if (!result.person() || !result.person()->rowID)
            return std::nullopt;
        return *result.person()->rowID;
    }

    QVariant valueForKey(const QString &key) const override
    {
        const CorvanPerson *person = result() && result()->person() ? &*result()->person() : nullptr;
        if (key == QLatin1String("nameLast"))
            return person && person->nameLast ? QVariant(*person->nameLast) : QVariant();
        if (key == QLatin1String("nameFirst"))
            return person && person->nameFirst ? QVariant(*person->nameFirst) : QVariant();
        return KRDataObject::valueForKey(key);
    }

    std::optional<QStringList> csvFriendlyStringData() const override
    {
        return QStringList {prefixedRowIDString().value_or(QString()), valueForKey("nameLast").toString(),
                            valueForKey("nameFirst").toString()};
    }
};

// A person result as the engine delivers one; null names stay null.
inline std::shared_ptr<CorvanPersonResult> personResult(std::optional<qint32> rowID, const QString &last = {},
                                                        const QString &first = {})
{
    CorvanPerson record;
    record.rowID = rowID;
    if (!last.isNull())
        record.nameLast = last;
    if (!first.isNull())
        record.nameFirst = first;
    return std::make_shared<CorvanPersonResult>(record);
}

// The columns of a person list: record number, last name, first name.
inline QList<KRTableColumn> personColumns()
{
    return {{"id", "Record", "prefixedRowIDString"},
            {"last", "Last Name", "nameLast"},
            {"first", "First Name", "nameFirst"}};
}
