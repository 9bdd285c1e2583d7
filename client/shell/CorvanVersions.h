#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The compatibility resource "CorvanVersions.plist": for each client bundle
// identifier and client version, the database protocol versions that client
// works with:
//
//   clientProtocolVersions -> identifier -> version -> a number or a list
//
// The program carries it as ":/corvan/CorvanVersions.plist" (from
// resources/client/). The login manager's compatibility check and the update
// checks read it through this class.
class CorvanVersions
{
public:
    // The identifier under which the sample-data and companion builds are
    // looked up, and this client's own identifier and version.
    static constexpr char ClientBundleIdentifier[] = "com.corvan.corvan";
    static constexpr char SampleDataBundleIdentifier[] = "com.corvan.corvandemo";
    static constexpr char CompanionBundleIdentifier[] = "com.corvan.corvanmobile";
    static QString resourcePath() { return QStringLiteral(":/corvan/CorvanVersions.plist"); }
    // The application's short version ("CFBundleShortVersionString").
    static QString clientVersion();
    // The identifier a build is looked up under: the sample-data and
    // companion builds count as the client.
    static QString lookupIdentifier(const QString &bundleIdentifier);

    // The resource at the path; none when it is missing or does not parse.
    static std::optional<CorvanVersions> load(const QString &path = resourcePath());
    explicit CorvanVersions(const QVariantMap &contents)
        : m_contents(contents)
    { }

    // The protocol versions for that identifier (after lookupIdentifier) and
    // version, in the resource's order; a single number counts as a list of
    // one; empty when there is no entry.
    QList<qint64> protocolVersions(const QString &bundleIdentifier, const QString &version) const;
    // Every client version listed for the identifier.
    QStringList clientVersions(const QString &bundleIdentifier) const;
    const QVariantMap &contents() const { return m_contents; }

private:
    QVariantMap m_contents;
};
