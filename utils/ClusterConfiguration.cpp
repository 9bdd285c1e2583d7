/*
 * Composes the files that configure a database cluster and writes them into its data folder.
 * WriteClusterConfiguration drives the rest: it reads "PG_VERSION", has a key and certificate
 * generated, builds all five contents in memory and only then starts writing. The content of
 * "PG_VERSION" selects one of the templates built into the program as Qt resources, and the
 * settings of the installation are appended to it. The text functions touch no cluster, so they
 * can be called on their own.
 */
#include "ClusterConfiguration.h"

#include "ServerCertificate.h"
#include "ServerFiles.h"

#include "support/QDError.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

namespace {

const QString ErrorDomain = QStringLiteral("ClusterConfiguration");

// Returns no error to the callers: qFatal ends the program, so an absent template can never turn
// into an empty configuration file.
QByteArray resource(const QString &name)
{
    QFile file(QStringLiteral(":/server/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("corvan_utility: the configuration template %s is missing from the program", qPrintable(name));
    return file.readAll();
}

} // namespace

ConfigurationTemplate TemplateForClusterVersion(const QByteArray &versionFileContent)
{
    // The file ends with a line break, which would defeat the exact comparisons below.
    const QByteArray version = versionFileContent.trimmed();
    if (version == "8.0")
        return ConfigurationTemplate::Server80;
    if (version == "8.1")
        return ConfigurationTemplate::Server81;
    bool ok = false;
    // Only the part before the first dot counts: "9.6" gives 9 and the 8.4 template, "16" gives 16
    // and the current one. Text that is no number leaves ok false and falls through to the current
    // template as well.
    const int major = version.split('.').value(0).toInt(&ok);
    if (ok && major < 10)
        return ConfigurationTemplate::Server84;
    return ConfigurationTemplate::Current;
}

QByteArray ConfigurationTemplateText(ConfigurationTemplate configurationTemplate)
{
    switch (configurationTemplate) {
    case ConfigurationTemplate::Server80:
        return resource(QStringLiteral("postgresql-8.0.conf"));
    case ConfigurationTemplate::Server81:
        return resource(QStringLiteral("postgresql-8.1.conf"));
    case ConfigurationTemplate::Server84:
        return resource(QStringLiteral("postgresql-8.4.conf"));
    case ConfigurationTemplate::Current:
        break;
    }
    return resource(QStringLiteral("postgresql.conf"));
}

QByteArray ConfigurationString(const QString &text)
{
    // A quote is doubled, not escaped with a backslash, so it's becomes 'it''s'; a backslash is
    // doubled because the server reads it as an escape inside quotes.
    QByteArray quoted = text.toUtf8();
    quoted.replace('\\', "\\\\");
    quoted.replace('\'', "''");
    return '\'' + quoted + '\'';
}

QByteArray ServerConfigurationText(const QByteArray &versionFileContent, const ClusterSettings &settings)
{
    // The line break added below keeps the appended block from running into a template's last
    // line.
    QByteArray text = ConfigurationTemplateText(TemplateForClusterVersion(versionFileContent));
    if (!text.endsWith('\n'))
        text += '\n';
    // Later lines win: these replace the template's port.
    text += "\n# This installation (written by corvan_utility)\n";
    text += "port = " + QByteArray::number(settings.port) + '\n';
    text += "unix_socket_directories = " + ConfigurationString(settings.socketDirectory) + '\n';
    // "$libdir" comes first, so the server's own modules are found before those in the
    // installation's folder.
    text += "dynamic_library_path = "
            + ConfigurationString(QStringLiteral("$libdir:") + settings.libraryDirectory) + '\n';
    // The blob-file library in every session of this server's own version:
    // besides the blob functions it keeps staff logins from locking tables
    // against everybody and from setting password verifiers.
    if (TemplateForClusterVersion(versionFileContent) == ConfigurationTemplate::Current)
        text += "session_preload_libraries = 'corvan_fslo'\n";
    return text;
}

QByteArray ClientAuthenticationText()
{
    return resource(QStringLiteral("pg_hba.conf"));
}

QByteArray UserNameMapText(const ClusterSettings &settings)
{
    QByteArray text = "# The system users that may connect over the socket as the role corvan.\n"
                      "# MAPNAME       SYSTEM-USERNAME         PG-USERNAME\n";
    // The list is a copy, so removing duplicates leaves the caller's settings as they were.
    QStringList users = settings.databaseOwnerUsers;
    users.removeDuplicates();
    for (const QString &user : users)
        text += "corvan          \"" + user.toUtf8() + "\"" + QByteArray(qMax(0, 22 - int(user.size())), ' ')
                + "corvan\n";
    return text;
}

// Error code 1 stands for an unreadable "PG_VERSION", code 2 for a file that could not be written;
// a failed certificate reports through the same error object.
bool WriteClusterConfiguration(const QString &dataPath, const ClusterSettings &settings, QDError *error)
{
    const QDir data(dataPath);
    QFile versionFile(data.filePath(QStringLiteral("PG_VERSION")));
    if (!versionFile.open(QIODevice::ReadOnly))
        return QDError::fail(error, ErrorDomain, 1,
                             QStringLiteral("Could not read %1").arg(versionFile.fileName()));
    const QByteArray version = versionFile.readAll();

    QByteArray key;
    QByteArray certificate;
    if (!ServerCertificate::generate(QSysInfo::machineHostName(), &key, &certificate, error))
        return false;

    // Every content is complete before the first write, so a failure up to here leaves the
    // folder's files untouched.
    const struct
    {
        const char *name;
        QByteArray content;
    } files[] = {
        {"postgresql.conf", ServerConfigurationText(version, settings)},
        {"pg_hba.conf", ClientAuthenticationText()},
        {"pg_ident.conf", UserNameMapText(settings)},
        {"server.crt", certificate},
        {"server.key", key},
    };
    // The first failure ends the loop; files earlier in the list have been written by then and
    // stay. Mode 0600 matters most for "server.key", since the server refuses a key that others
    // can read.
    for (const auto &file : files) {
        const QString path = data.filePath(QLatin1String(file.name));
        if (!WriteFileAtomically(path, file.content, 0600))
            return QDError::fail(error, ErrorDomain, 2, QStringLiteral("Could not write %1").arg(path));
    }
    return true;
}
