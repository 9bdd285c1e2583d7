#pragma once

#include "support/CheckedFile.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <concepts>
#include <memory>
#include <optional>

// Helpers on lists used throughout the client: the file types that count as
// movies, audio, PDF documents, images and patient-event attachments; the
// files an import of stored documents accepts; the array texts that pass
// lists of numbers or dates to the database as one parameter; lookups by a
// key's value; kind filters; set-like operations; and small conveniences for
// adding to lists.
namespace ArrayAdditions {

// File-type lists: extensions (in the letter case given) and four-character
// type codes in single quotes ("'PDF '"). Built once, then shared read-only.
const QStringList &corvanPDFFileTypes();
const QStringList &corvanAudioFileTypes();
const QStringList &corvanPatientEventFileTypes(); // the audio types, then the PDF types
const QStringList &corvanMovieFileTypes();
const QStringList &corvanImageFileTypes();

// The files an import of the paths takes, in order: an ordinary file, or a
// file package (a folder that stands for one document, such as an
// application bundle) as a whole, stands for itself; any other folder for
// the non-hidden files and packages directly inside it, sorted by name
// (with expandFolders; without, it is skipped). Nothing is ever reached
// through a symbolic link: links, pipes, devices, sockets and unreadable
// files, given or found in a folder, are left out with their reason;
// sub-folders, hidden entries and paths with nothing at them are skipped.
struct BlobImportLeftOut
{
    QString path;
    CheckedFile::Refusal refusal = CheckedFile::Refusal::None;
};
struct BlobImportSelection
{
    QStringList files;
    QList<BlobImportLeftOut> leftOut;
};
BlobImportSelection corvanFilesForBlobImportAtPaths(const QStringList &paths, bool expandFolders = true);
// The files of that selection for one file URL. Nothing for an empty URL;
// an empty list for a path that does not exist.
std::optional<QList<QUrl>> corvanFileURLsAcceptableForBlobImportAtPathOrDirectory(const QUrl &url);
// The same for a path; nothing when the listing is empty.
std::optional<QStringList> corvanFilePathsAcceptableForBlobImportAtPathOrDirectory(const QString &path);

// PostgreSQL array literals for a statement to cast ("$1::date[]",
// "$1::int4[]"): {2019-02-28,2019-03-01}, {3,17,42}. Dates (QDate, the date
// of a Timestamp or the local date of a QDateTime) are written in the Gregorian calendar with ASCII
// digits whatever the locale; numbers are integers, doubles and Decimals (in
// plain notation). Elements of another kind are left out with a developer
// alert in the log. Nothing when no element remains.
std::optional<QString> corvanSQLBracketedStringFromDates(const QVariantList &dates);
std::optional<QString> corvanSQLBracketedStringFromNumbers(const QVariantList &numbers);

// One element of an array literal: numbers as plain decimals, dates in ISO
// form, texts (and anything else) double-quoted with backslash escapes, and
// NULL for no value, so that no value can split or end the list.
QString sqlArrayElement(const QVariant &value);

// The value of an element for a key: a map's or hash's entry, a QObject's
// property; for any other type, its value(key) member (records, maps).
QVariant valueForKey(const QVariant &element, const QString &key);
template<typename T>
requires requires(const T &element, const QString &key)
{
    {
        element.value(key)
        } -> std::convertible_to<QVariant>;
}
QVariant valueForKey(const T &element, const QString &key)
{
    return element.value(key);
}

// The array literal of the elements' values for the key; an element without a
// value contributes NULL. Nothing for an empty key or an empty list.
template<typename T>
std::optional<QString> corvanBracketedStringFromValuesForKey(const QList<T> &elements, const QString &key)
{
    if (key.isEmpty() || elements.isEmpty())
        return std::nullopt;
    QStringList texts;
    texts.reserve(elements.size());
    for (const T &element : elements)
        texts.append(sqlArrayElement(valueForKey(element, key)));
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The first element whose value for the key equals the value, and its index
// (-1 when there is none). An element without a value never matches; an
// invalid value or an empty key matches nothing.
template<typename T>
qsizetype indexOfObjectWithValue(const QList<T> &elements, const QVariant &value, const QString &key)
{
    if (!value.isValid() || key.isEmpty())
        return -1;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QVariant elementValue = valueForKey(elements[i], key);
        if (elementValue.isValid() && elementValue == value)
            return i;
    }
    return -1;
}

template<typename T>
std::optional<T> objectWithValue(const QList<T> &elements, const QVariant &value, const QString &key)
{
    const qsizetype index = indexOfObjectWithValue(elements, value, key);
    return index < 0 ? std::nullopt : std::optional<T>(elements[index]);
}

// Whether an element is of the type, or (for QObject pointers) of a class
// derived from it. True for an empty list.
bool allObjectsAreKindOfClass(const QVariantList &elements, QMetaType type);
QVariantList objectsWithKindOfClass(const QVariantList &elements, QMetaType type);

template<typename T> std::optional<T> corvanFirstObject(const QList<T> &elements)
{
    return elements.isEmpty() ? std::nullopt : std::optional<T>(elements.first());
}

// Whether the very object (not an equal one) is in the list.
template<typename T> bool corvanContainsObjectIdenticalTo(const QList<T *> &elements, const T *object)
{
    return object && elements.contains(const_cast<T *>(object));
}
template<typename T>
bool corvanContainsObjectIdenticalTo(const QList<std::shared_ptr<T>> &elements, const T *object)
{
    if (!object)
        return false;
    for (const std::shared_ptr<T> &element : elements) {
        if (element.get() == object)
            return true;
    }
    return false;
}
bool corvanContainsObjectIdenticalTo(const QVariantList &elements, const QObject *object);

namespace Detail {

template<typename T>
concept Hashable = requires(const T &value)
{
    {
        qHash(value)
        } -> std::convertible_to<size_t>;
};

// The elements without repeats (by equality), first occurrences in order.
template<typename T> QList<T> distinct(const QList<T> &elements)
{
    QList<T> result;
    if constexpr (Hashable<T>) {
        QSet<T> seen;
        for (const T &element : elements) {
            if (!seen.contains(element)) {
                seen.insert(element);
                result.append(element);
            }
        }
    } else {
        for (const T &element : elements) {
            if (!result.contains(element))
                result.append(element);
        }
    }
    return result;
}

template<typename T> bool contains(const QList<T> &elements, const QSet<T> *set, const T &value)
{
    if constexpr (Hashable<T>)
        return set->contains(value);
    else
        return elements.contains(value);
}

template<typename T> QList<T> filtered(const QList<T> &receiver, const QList<T> &other, bool keep)
{
    QSet<T> otherSet;
    if constexpr (Hashable<T>)
        otherSet = QSet<T>(other.begin(), other.end());
    QList<T> result;
    for (const T &element : distinct(receiver)) {
        if (contains(other, &otherSet, element) == keep)
            result.append(element);
    }
    return result;
}

} // namespace Detail

// Set-like operations. Repeats (by equality) collapse to one element. The
// unordered forms promise no order; the ordered ones keep the receiver's
// order (each element at its first occurrence).
template<typename T> QList<T> orderedIntersectArray(const QList<T> &receiver, const QList<T> &other)
{
    return Detail::filtered(receiver, other, true);
}
template<typename T> QList<T> orderedMinusArray(const QList<T> &receiver, const QList<T> &other)
{
    return Detail::filtered(receiver, other, false);
}
template<typename T> QList<T> intersectArray(const QList<T> &receiver, const QList<T> &other)
{
    return orderedIntersectArray(receiver, other);
}
template<typename T> QList<T> minusArray(const QList<T> &receiver, const QList<T> &other)
{
    return orderedMinusArray(receiver, other);
}
template<typename T> QList<T> unionArray(const QList<T> &receiver, const QList<T> &other)
{
    return Detail::distinct(receiver + other);
}

// Appends unless the value is null (an invalid QVariant, an empty optional).
void corvanAddObjectIfNotNil(QVariantList &elements, const QVariant &value);
template<typename T> void corvanAddObjectIfNotNil(QList<T> &elements, const std::optional<T> &value)
{
    if (value)
        elements.append(*value);
}

// Appends unless the value is null or an equal one is already present.
void corvanAddObjectIfUniqueAndNotNil(QVariantList &elements, const QVariant &value);
template<typename T> void corvanAddObjectIfUniqueAndNotNil(QList<T> &elements, const std::optional<T> &value)
{
    if (value && !elements.contains(*value))
        elements.append(*value);
}

// Appends a copy of a text, any other value as it is; a null value is not
// appended.
void corvanAddMutableCopyIfString(QVariantList &elements, const QVariant &value);

} // namespace ArrayAdditions
