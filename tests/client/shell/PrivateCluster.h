#pragma once

#include "TestDatabase.h"

#include <QString>

// A PostgreSQL cluster of a test suite's own (private_cluster.sh): it offers
// TLS, takes passwords over TCP (SCRAM) and its socket without one, and can
// be stopped and started again on the same port while a client is
// connected. Its practice database "corvan" holds the schema, installed the
// way the server utility does it, and a staff login.
class PrivateCluster
{
public:
    static constexpr char StaffUser[] = "login_staff";
    static constexpr char StaffPassword[] = "Login-Test-9";

    PrivateCluster() = default;
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster &) = delete;
    PrivateCluster &operator=(const PrivateCluster &) = delete;

    // Starts the cluster and sets up its practice database; false with the
    // reason.
    bool start(QString *error);
    bool stopServer();
    bool startServer();

    // The server as staff type it: "127.0.0.1:<port>".
    QString hostAndPort() const;
    // The folder of its socket with the port: "<folder>:<port>".
    QString socketServer() const;
    const CorvanTest::TestServer &server() const { return m_server; }
    // Runs SQL as the superuser in the database; false with the reason.
    bool exec(const QString &database, const QString &sql, QString *error = nullptr) const;
    // A new database copied from "corvan".
    bool copyPracticeDatabase(const QString &name, QString *error = nullptr) const;

private:
    bool run(const QStringList &arguments, QByteArray *output = nullptr, QString *error = nullptr) const;
    // Takes the "<folder> <port> <superuser>" line of a start.
    bool adopt(const QByteArray &output, QString *error);

    QString m_folder;
    CorvanTest::TestServer m_server;
};
