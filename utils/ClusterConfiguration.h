#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QDError;

// The configuration files that the utility writes into every database
// cluster it sets up: "postgresql.conf" (a template chosen by the cluster's
// version, followed by the settings of this installation), "pg_hba.conf",
// "pg_ident.conf", and the cluster's own TLS key and certificate.

enum class ConfigurationTemplate {
    Server80, // PostgreSQL 8.0
    Server81, // PostgreSQL 8.1
    Server84, // PostgreSQL 8.2 to 9.x
    Current, // PostgreSQL 10 and later
};

// The template for the text of a cluster's "PG_VERSION" file.
ConfigurationTemplate TemplateForClusterVersion(const QByteArray &versionFileContent);
QByteArray ConfigurationTemplateText(ConfigurationTemplate configurationTemplate);

// What differs between installations.
struct ClusterSettings
{
    int port = 0;
    QString socketDirectory;
    // The folder where the server also looks for loadable modules (the blob
    // files' extension lives there).
    QString libraryDirectory;
    // The system users that may connect as the role "corvan" over the socket.
    QStringList databaseOwnerUsers;
};

// A text as a quoted value of the server's configuration files.
QByteArray ConfigurationString(const QString &text);

QByteArray ServerConfigurationText(const QByteArray &versionFileContent, const ClusterSettings &settings);
QByteArray ClientAuthenticationText();
QByteArray UserNameMapText(const ClusterSettings &settings);

// Writes the five files into the cluster's data folder (owner-only
// permissions; the caller gives them to the service account). The cluster's
// "PG_VERSION" chooses the template.
bool WriteClusterConfiguration(const QString &dataPath, const ClusterSettings &settings, QDError *error);
