#pragma once

// The keyed archive that records and result objects share: a CBOR map
//     {"class": class name, <entries key>: {entry name: value, ...}}
// holding the entries whose value is not undefined (null values are left
// out). Decoding refuses another shape, another class and an entry whose
// value the owner does not take; keys that name no entry are ignored. Only
// the sources that instantiate the archives include this file.
//
// An entry table is a span of structs with a name member (given as a member
// pointer) and the functions
//     QCborValue (*archive)(const Owner &);
//     bool (*unarchive)(Owner &, const QCborValue &);   // false: not a value of it

#include "support/QDError.h"

#include <QCborMap>
#include <QCborValue>
#include <QString>

#include <optional>
#include <span>

namespace KeyedArchive {

inline const QString ClassKey = QStringLiteral("class");

// What the messages of a kind of archive call it, and its error domain;
// the error codes are the same for every kind.
struct Kind
{
    const char *noun; // "record"
    const char *entryNoun; // "column"
    QString entriesKey; // "columns"
    QString domain;
};

enum Code {
    Malformed = 1, // not of the archive's shape
    WrongClass = 2, // the archive holds another class
    WrongKind = 3, // an entry's value is of another kind than the entry's
};

template<class Owner, class Entry>
QCborMap archive(const Owner &owner, const char *className, std::span<const Entry> entries,
                 const char *const Entry::*name, const Kind &kind)
{
    QCborMap values;
    for (const Entry &entry : entries) {
        const QCborValue value = entry.archive(owner);
        if (!value.isUndefined())
            values.insert(QString::fromLatin1(entry.*name), value);
    }
    QCborMap result;
    result.insert(ClassKey, QString::fromLatin1(className));
    result.insert(kind.entriesKey, values);
    return result;
}

template<class Owner, class Entry>
std::optional<Owner> unarchive(const QCborValue &archive, const char *className,
                               std::span<const Entry> entries, const char *const Entry::*name,
                               const Kind &kind, QDError *error)
{
    if (!archive.isMap() || !archive[ClassKey].isString() || !archive[kind.entriesKey].isMap()) {
        QDError::fail(error, kind.domain, Malformed,
                      QStringLiteral("not an archived %1").arg(QLatin1String(kind.noun)));
        return std::nullopt;
    }
    const QString archivedClass = archive[ClassKey].toString();
    if (archivedClass != QLatin1String(className)) {
        QDError::fail(
            error, kind.domain, WrongClass,
            QStringLiteral("an archived %1 is not a %2").arg(archivedClass, QLatin1String(className)));
        return std::nullopt;
    }
    const QCborMap values = archive[kind.entriesKey].toMap();
    Owner owner;
    for (const Entry &entry : entries) {
        if (!entry.unarchive(owner, values.value(QString::fromLatin1(entry.*name)))) {
            QDError::fail(error, kind.domain, WrongKind,
                          QStringLiteral("the archived %1 of a %2 is not a value of its %3")
                              .arg(QLatin1String(entry.*name), QLatin1String(className),
                                   QLatin1String(kind.entryNoun)));
            return std::nullopt;
        }
    }
    return owner;
}

} // namespace KeyedArchive
