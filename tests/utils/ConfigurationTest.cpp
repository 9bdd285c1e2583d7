#include "ClusterConfiguration.h"
#include "ServerCertificate.h"

#include "support/QDError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QtPrinting.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

TEST(ClusterConfiguration, templateFollowsTheClusterVersion)
{
    EXPECT_EQ(TemplateForClusterVersion("8.0"), ConfigurationTemplate::Server80);
    EXPECT_EQ(TemplateForClusterVersion("8.0\n"), ConfigurationTemplate::Server80);
    EXPECT_EQ(TemplateForClusterVersion("8.1\n"), ConfigurationTemplate::Server81);
    EXPECT_EQ(TemplateForClusterVersion("8.4\n"), ConfigurationTemplate::Server84);
    EXPECT_EQ(TemplateForClusterVersion("9.3\n"), ConfigurationTemplate::Server84);
    EXPECT_EQ(TemplateForClusterVersion("15\n"), ConfigurationTemplate::Current);
    EXPECT_EQ(TemplateForClusterVersion("17\n"), ConfigurationTemplate::Current);
    EXPECT_EQ(TemplateForClusterVersion(""), ConfigurationTemplate::Current);

    // Settings a current server refuses to start with stay in the old
    // templates only.
    const QByteArray current = ConfigurationTemplateText(ConfigurationTemplate::Current);
    for (const char *gone : {"checkpoint_segments", "default_with_oids", "redirect_stderr", "stats_"})
        EXPECT_FALSE(current.contains(gone)) << gone;
    EXPECT_TRUE(
        ConfigurationTemplateText(ConfigurationTemplate::Server84).contains("default_with_oids = on"));
    EXPECT_TRUE(ConfigurationTemplateText(ConfigurationTemplate::Server81).contains("redirect_stderr = on"));
    EXPECT_TRUE(ConfigurationTemplateText(ConfigurationTemplate::Server80).contains("max_connections = 25"));
}

TEST(ClusterConfiguration, installationSettingsComeLastAndQuoted)
{
    ClusterSettings settings;
    settings.port = 6123;
    settings.socketDirectory = "/srv/it's here/run";
    settings.libraryDirectory = "/srv/lib";
    settings.databaseOwnerUsers = {"root", "corvan_server", "root"};
    const QByteArray text = ServerConfigurationText("15\n", settings);
    EXPECT_TRUE(text.startsWith(ConfigurationTemplateText(ConfigurationTemplate::Current)));
    EXPECT_TRUE(text.endsWith("port = 6123\n"
                              "unix_socket_directories = '/srv/it''s here/run'\n"
                              "dynamic_library_path = '$libdir:/srv/lib'\n"
                              "session_preload_libraries = 'corvan_fslo'\n"));
    // Servers of earlier versions get no setting they would not know.
    EXPECT_FALSE(ServerConfigurationText("8.4\n", settings).contains("session_preload_libraries"));
    EXPECT_EQ(ConfigurationString("a\\b'c"), "'a\\\\b''c'");

    const QByteArray map = UserNameMapText(settings);
    EXPECT_EQ(map.count("corvan          \"root\""), 1);
    EXPECT_EQ(map.count("corvan          \"corvan_server\""), 1);
}

TEST(ClusterConfiguration, clientAuthenticationRules)
{
    QStringList rules;
    for (const QByteArray &line : ClientAuthenticationText().split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            rules.append(QString::fromUtf8(line).simplified());
    }
    // corvan only as root or the service account over the socket; passwords
    // (SCRAM) for everyone else, to the practice database only; TLS from the
    // network; nothing trusted.
    EXPECT_EQ(rules, QStringList({
                         "local all corvan peer map=corvan",
                         "local corvan all scram-sha-256",
                         "host all corvan 127.0.0.1/32 scram-sha-256",
                         "host all corvan ::1/128 scram-sha-256",
                         "host all corvan 0.0.0.0/0 reject",
                         "hostssl corvan all 0.0.0.0/0 scram-sha-256",
                     }));
}

TEST(ServerCertificate, aFreshKeyAndSelfSignedCertificateEachTime)
{
    QByteArray keys[2];
    QByteArray certificates[2];
    for (int i = 0; i < 2; ++i) {
        QDError error;
        ASSERT_TRUE(ServerCertificate::generate("server.example", &keys[i], &certificates[i], &error))
            << error.toString().toStdString();
    }
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_TRUE(keys[0].startsWith("-----BEGIN RSA PRIVATE KEY-----\n"));
    // The text description comes before the PEM block.
    EXPECT_TRUE(certificates[0].startsWith("Certificate:\n"));

    BIO *keyBio = BIO_new_mem_buf(keys[0].constData(), int(keys[0].size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(EVP_PKEY_get_bits(key), 2048);

    const qsizetype pem = certificates[0].indexOf("-----BEGIN CERTIFICATE-----");
    ASSERT_GT(pem, 0);
    BIO *certificateBio =
        BIO_new_mem_buf(certificates[0].constData() + pem, int(certificates[0].size() - pem));
    X509 *certificate = PEM_read_bio_X509(certificateBio, nullptr, nullptr, nullptr);
    BIO_free(certificateBio);
    ASSERT_NE(certificate, nullptr);
    EXPECT_EQ(X509_get_version(certificate), X509_VERSION_3);
    EXPECT_EQ(X509_verify(certificate, key), 1); // self-signed by this key
    EXPECT_EQ(X509_check_private_key(certificate, key), 1);
    EXPECT_EQ(X509_check_ca(certificate), 1);
    EXPECT_EQ(X509_cmp_current_time(X509_get0_notBefore(certificate)), -1);
    EXPECT_EQ(X509_cmp_current_time(X509_get0_notAfter(certificate)), 1);
    EXPECT_EQ(X509_get_signature_nid(certificate), NID_sha256WithRSAEncryption);
    X509_free(certificate);
    EVP_PKEY_free(key);
}

TEST(ClusterConfiguration, writesTheFilesPrivately)
{
    QTemporaryDir data;
    QDError error;
    EXPECT_FALSE(WriteClusterConfiguration(data.path(), ClusterSettings(), &error)); // no PG_VERSION
    QFile version(QDir(data.path()).filePath("PG_VERSION"));
    ASSERT_TRUE(version.open(QIODevice::WriteOnly));
    version.write("15\n");
    version.close();

    ClusterSettings settings;
    settings.port = 5434;
    settings.socketDirectory = "/opt/corvan/run";
    settings.libraryDirectory = "/opt/corvan/lib";
    settings.databaseOwnerUsers = {"root", "corvan_server"};
    ASSERT_TRUE(WriteClusterConfiguration(data.path(), settings, &error)) << error.toString().toStdString();
    for (const char *name : {"postgresql.conf", "pg_hba.conf", "pg_ident.conf", "server.crt", "server.key"}) {
        struct stat status;
        ASSERT_EQ(::stat(QFile::encodeName(QDir(data.path()).filePath(name)).constData(), &status), 0)
            << name;
        EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
    }
    QFile configuration(QDir(data.path()).filePath("postgresql.conf"));
    ASSERT_TRUE(configuration.open(QIODevice::ReadOnly));
    EXPECT_EQ(configuration.readAll(), ServerConfigurationText("15\n", settings));
}
