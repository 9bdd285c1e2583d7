/*
 * Gives the media store one way to read and write records of different classes. Each function
 * visits the variant and calls the held class's own members, with the branch for none chosen at
 * compile time because std::monostate has no such members. A class added to MediaRecord must
 * therefore offer ClassName, columns, column, value and setValue, or this code does not compile.
 */
#include "media/MediaRecord.h"

#include <QStringList>

namespace MediaRecords {

namespace {

// True for a class where record.rowID compiles. It lets rowID below serve classes without that
// member, with no list of them to keep.
template<class R> constexpr bool hasRowID = requires(const R &record)
{
    record.rowID;
};

} // namespace

QString className(const MediaRecord &record)
{
    return std::visit(
        [](const auto &r) -> QString {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, std::monostate>)
                return QString();
            else
                return QString::fromLatin1(R::ClassName);
        },
        record);
}

QString description(const MediaRecord &record)
{
    return std::visit(
        [](const auto &r) -> QString {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, std::monostate>) {
                return QStringLiteral("(none)");
            } else {
                QStringList columns;
                for (const auto &column : R::columns()) {
                    const QVariant value = column.value(r);
                    // Null columns are left out. A person with only imageMetablobID set, to 12,
                    // reads "<CorvanPerson: imageMetablobID=12>".
                    if (value.isValid())
                        columns << QStringLiteral("%1=%2").arg(QString::fromLatin1(column.property),
                                                               value.toString());
                }
                return QStringLiteral("<%1: %2>")
                    .arg(QString::fromLatin1(R::ClassName), columns.join(QStringLiteral(", ")));
            }
        },
        record);
}

bool hasProperty(const MediaRecord &record, const QString &property)
{
    // An empty name is answered with false before any column is looked up.
    return std::visit(
        [&](const auto &r) -> bool {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, std::monostate>)
                return false;
            else
                return !property.isEmpty() && R::column(property) != nullptr;
        },
        record);
}

QVariant value(const MediaRecord &record, const QString &property)
{
    return std::visit(
        [&](const auto &r) -> QVariant {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, std::monostate>)
                return QVariant();
            else
                return r.value(property);
        },
        record);
}

bool setValue(MediaRecord &record, const QString &property, const QVariant &value)
{
    // Takes the held record by non-const reference, so the change is made inside the caller's
    // variant and not in a copy.
    return std::visit(
        [&](auto &r) -> bool {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, std::monostate>)
                return false;
            else
                return r.setValue(property, value);
        },
        record);
}

std::optional<qint32> rowID(const MediaRecord &record)
{
    return std::visit(
        [](const auto &r) -> std::optional<qint32> {
            using R = std::decay_t<decltype(r)>;
            // None needs no case of its own: std::monostate has no rowID and takes the second
            // branch.
            if constexpr (hasRowID<R>)
                return r.rowID;
            else
                return std::nullopt;
        },
        record);
}

} // namespace MediaRecords
