#include "StaffLogins.h"

#include "access/CorvanQueries.h"

#include <QRandomGenerator>
#include <QTest>

#include <libpq-fe.h>

StaffLogins::StaffLogins(CorvanTest::TestDatabase &database)
    : m_database(database)
    , m_installer(database)
{ }

StaffLogins::~StaffLogins()
{
    // Sessions of a role go before the role, and its staff member (with
    // his grants, which would otherwise keep administering the suite's
    // office) before the login.
    m_queries.clear();
    for (const QString &role : std::as_const(m_roles)) {
        m_installer.exec(
            QStringLiteral("DELETE FROM staff_permission WHERE staff_id IN (SELECT row_id FROM staff "
                           "WHERE user_name = '%1'); DELETE FROM staff WHERE user_name = '%1'")
                .arg(role));
    }
    for (const QString &role : std::as_const(m_roles)) {
        // The server may still be closing the role's sessions.
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (m_installer.exec(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role)))
                break;
            QTest::qWait(100);
        }
    }
}

QString StaffLogins::newRoleName(const QString &stem)
{
    const QString name =
        QStringLiteral("prefs_%1_%2").arg(stem).arg(QRandomGenerator::global()->bounded(1u << 30));
    m_roles.append(name);
    return name;
}

StaffLogins::Member StaffLogins::add(const QString &stem, bool administrator, bool isDoctor)
{
    Member member;
    member.userName =
        QStringLiteral("prefs_%1_%2").arg(stem).arg(QRandomGenerator::global()->bounded(1u << 30));
    member.password = QStringLiteral("Secret-%1").arg(QRandomGenerator::global()->bounded(1u << 30));
    if (m_installer.scalar(
            QStringLiteral("SELECT create_user('%1', '%2')").arg(member.userName, member.password))
        != QStringLiteral("t"))
        return {};
    m_roles.append(member.userName);
    member.rowID =
        m_installer
            .scalar(QStringLiteral("INSERT INTO person (name_first, name_last) VALUES ('First', '%1') "
                                   "RETURNING row_id")
                        .arg(stem))
            .toInt();
    m_installer.exec(
        QStringLiteral("INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) VALUES (%1, '%2', "
                       "'%3', true, %4)")
            .arg(member.rowID)
            .arg(member.userName, stem, isDoctor ? QStringLiteral("true") : QStringLiteral("false")));
    if (administrator)
        grant(member.rowID, 1);
    return member;
}

void StaffLogins::grant(int staffRowID, int tag)
{
    m_installer.exec(QStringLiteral("INSERT INTO staff_permission (staff_id, permission_id) "
                                    "SELECT %1, row_id FROM permission WHERE tag = %2")
                         .arg(staffRowID)
                         .arg(tag));
}

void StaffLogins::withdraw(int staffRowID, int tag)
{
    m_installer.exec(QStringLiteral("DELETE FROM staff_permission WHERE staff_id = %1 AND permission_id IN "
                                    "(SELECT row_id FROM permission WHERE tag = %2)")
                         .arg(staffRowID)
                         .arg(tag));
}

CorvanQueries *StaffLogins::connect(const QString &userName, const QString &password, QString *error)
{
    auto queries = std::make_unique<CorvanQueries>();
    queries->startConnectionToHost(m_database.server().hostAndPort(), m_database.name(), userName, password,
                                   2);
    (void)QTest::qWaitFor([&] { return queries->connectionStatus() != QDQueryManager::Connecting; }, 15000);
    if (queries->connectionStatus() != QDQueryManager::Connected
        || !queries->startListeningForTableChanges()) {
        if (error)
            *error = QStringLiteral("%1 could not log in").arg(userName);
        return nullptr;
    }
    m_queries.push_back(std::move(queries));
    return m_queries.back().get();
}

CorvanQueries *StaffLogins::publish(TestDataLayerSource &source, const Member &member,
                                    const QString &serverAndPort)
{
    CorvanQueries *queries = connect(member.userName, member.password);
    if (queries)
        source.publish(queries, nullptr, serverAndPort.isEmpty() ? source.testServer() : serverAndPort);
    return queries;
}

bool StaffLogins::canLogIn(const QString &userName, const QString &password) const
{
    return plainConnection(userName, password) != nullptr;
}

CorvanTest::Connection StaffLogins::plainConnection(const QString &userName, const QString &password,
                                                    QString *error) const
{
    const CorvanTest::TestServer &server = m_database.server();
    const QByteArray host = server.host.toUtf8(), port = QByteArray::number(server.port),
                     name = userName.toUtf8(), secret = password.toUtf8(),
                     dbname = m_database.name().toUtf8();
    const char *keywords[] = {"host", "port", "user", "password", "dbname", "connect_timeout", nullptr};
    const char *values[] = {
        host.constData(), port.constData(), name.constData(), secret.constData(), dbname.constData(), "10",
        nullptr};
    CorvanTest::Connection connection(PQconnectdbParams(keywords, values, 0));
    if (PQstatus(connection.get()) != CONNECTION_OK) {
        if (error)
            *error = QString::fromUtf8(PQerrorMessage(connection.get()));
        return nullptr;
    }
    return connection;
}
