/*
 * Looks up the database protocol versions a client build works with, in a property list that load
 * parses once into a map. Each query walks that map again, from clientProtocolVersions through the
 * mapped identifier to the version. A missing level yields an empty map, so queries answer with an
 * empty list instead of an error.
 */
#include "shell/CorvanVersions.h"

#include "support/PropertyList.h"

#include <QFile>

#ifndef CORVAN_VERSION
#error "corvan_shell is built with CORVAN_VERSION, the application's short version"
#endif

QString CorvanVersions::clientVersion()
{
    return QStringLiteral(CORVAN_VERSION);
}

QString CorvanVersions::lookupIdentifier(const QString &bundleIdentifier)
{
    if (bundleIdentifier == QLatin1String(SampleDataBundleIdentifier)
        || bundleIdentifier == QLatin1String(CompanionBundleIdentifier))
        return QString::fromLatin1(ClientBundleIdentifier);
    return bundleIdentifier;
}

std::optional<CorvanVersions> CorvanVersions::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The top level must be a dictionary; a file that parses to anything else gives no object,
    // just like a file that cannot be opened.
    const QVariant contents = PropertyList::parse(file.readAll());
    if (contents.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return CorvanVersions(contents.toMap());
}

namespace {
QVariantMap clientEntries(const QVariantMap &contents, const QString &bundleIdentifier)
{
    return contents.value(QStringLiteral("clientProtocolVersions"))
        .toMap()
        .value(CorvanVersions::lookupIdentifier(bundleIdentifier))
        .toMap();
}

std::optional<qint64> protocolVersion(const QVariant &value)
{
    // Integers only: a text or a real would be a fault of the resource.
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
        return std::nullopt;
    return value.toLongLong();
}
} // namespace

QList<qint64> CorvanVersions::protocolVersions(const QString &bundleIdentifier, const QString &version) const
{
    // A version without an entry gives an invalid value, which passes neither branch below, so the
    // list stays empty.
    const QVariant entry = clientEntries(m_contents, bundleIdentifier).value(version);
    QList<qint64> versions;
    if (entry.typeId() == QMetaType::QVariantList) {
        // Elements that are not integers are skipped and the rest kept: 3, "4", 5 gives 3 and 5.
        for (const QVariant &each : entry.toList())
            if (const std::optional<qint64> number = protocolVersion(each))
                versions.append(*number);
    } else if (const std::optional<qint64> number = protocolVersion(entry)) {
        versions.append(*number);
    }
    return versions;
}

QStringList CorvanVersions::clientVersions(const QString &bundleIdentifier) const
{
    // QMap hands out its keys in text order, not version order: "10.0" comes before "9.0".
    return clientEntries(m_contents, bundleIdentifier).keys();
}
