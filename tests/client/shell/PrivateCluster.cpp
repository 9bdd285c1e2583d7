/*
 * Runs a throwaway PostgreSQL cluster for tests by handing the process work to a shell script and
 * the database work to libpq. A start first tries a copy of a saved cluster, found by the schema's
 * digest, and builds a new one only when that fails. The line the script prints on a start
 * supplies the folder, port and superuser that the later calls depend on, so a start has to
 * succeed before the server is stopped, restarted or queried. The destructor has the script remove
 * the folder.
 */
#include "PrivateCluster.h"

#include "schema/CorvanSchema.h"
#include "support/QDError.h"

#include <QProcess>

#include <libpq-fe.h>

PrivateCluster::~PrivateCluster()
{
    if (!m_folder.isEmpty())
        run({QStringLiteral("remove"), m_folder});
}

// Blocks until the script ends, for two minutes at most. Success takes all three: finished in
// time, no crash, exit code 0.
bool PrivateCluster::run(const QStringList &arguments, QByteArray *output, QString *error) const
{
    QProcess process;
    process.start(QStringLiteral(CORVAN_PRIVATE_CLUSTER_SCRIPT), arguments);
    const bool finished = process.waitForFinished(120000);
    // Filled before success is judged, so a failed script's output reaches the caller too.
    if (output)
        *output = process.readAllStandardOutput();
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    if (error)
        *error =
            QStringLiteral("private_cluster.sh %1: %2")
                .arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(process.readAllStandardError()));
    return false;
}

bool PrivateCluster::adopt(const QByteArray &output, QString *error)
{
    const QStringList fields = QString::fromUtf8(output).trimmed().split(QLatin1Char(' '));
    // A line such as "/tmp/c 5433 admin" gives three fields. A folder with a space in it would
    // give four and be refused, leaving the members as they were.
    if (fields.size() != 3) {
        *error = QStringLiteral("unexpected output of private_cluster.sh: %1").arg(QString::fromUtf8(output));
        return false;
    }
    m_folder = fields[0];
    m_server.host = QStringLiteral("127.0.0.1");
    m_server.port = fields[1].toInt();
    m_server.user = fields[2];
    return true;
}

bool PrivateCluster::start(QString *error)
{
    // Every test of these suites runs in a process of its own and starts a
    // cluster: the first one of a schema saves its cluster, practice database
    // and login included, and the others start from a copy of it.
    const QString templateFolder = QStringLiteral(CORVAN_PRIVATE_CLUSTER_TEMPLATES "/")
                                   + QString::fromLatin1(CorvanSchema::digest().toHex().left(16));
    QByteArray output;
    if (run({QStringLiteral("start-from"), templateFolder}, &output) && adopt(output, error))
        return true;
    if (!m_folder.isEmpty())
        run({QStringLiteral("remove"), m_folder});
    m_folder.clear();

    if (!run({QStringLiteral("start")}, &output, error) || !adopt(output, error))
        return false;
    if (!exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE corvan"), error))
        return false;
    {
        CorvanTest::Connection connection = m_server.connect(QStringLiteral("corvan"), error);
        if (!connection)
            return false;
        QDError installError;
        if (!CorvanSchema::install(connection.get(), &installError)) {
            *error = installError.toString();
            return false;
        }
    }
    // IN ROLE fails unless corvan_staff already exists, so the login is made after the schema is
    // installed.
    if (!exec(QStringLiteral("corvan"),
              QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2' IN ROLE corvan_staff")
                  .arg(QLatin1String(StaffUser), QLatin1String(StaffPassword)),
              error))
        return false;
    // A template that could not be saved costs the next test time, not its
    // result; the server runs again either way.
    return run({QStringLiteral("save-template"), m_folder, templateFolder}, nullptr, error);
}

bool PrivateCluster::stopServer()
{
    return run({QStringLiteral("stop-server"), m_folder});
}

bool PrivateCluster::startServer()
{
    return run({QStringLiteral("start-server"), m_folder});
}

QString PrivateCluster::hostAndPort() const
{
    return m_server.hostAndPort();
}

QString PrivateCluster::socketServer() const
{
    return QStringLiteral("%1:%2").arg(m_folder).arg(m_server.port);
}

bool PrivateCluster::exec(const QString &database, const QString &sql, QString *error) const
{
    // Each call has a connection of its own, so session settings don't carry over from one call to
    // the next.
    CorvanTest::Connection connection = m_server.connect(database, error);
    if (!connection)
        return false;
    PGresult *result = PQexec(connection.get(), sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // Statements without rows report the first status, queries the second.
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok && error)
        *error =
            QStringLiteral("%1: %2").arg(sql, QString::fromUtf8(PQerrorMessage(connection.get())).trimmed());
    PQclear(result);
    return ok;
}

bool PrivateCluster::copyPracticeDatabase(const QString &name, QString *error) const
{
    // Sent from "postgres" because PostgreSQL refuses to copy a database that has other sessions.
    // The name goes in unquoted, so capitals are folded to lower case.
    return exec(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE %1 TEMPLATE corvan").arg(name),
                error);
}
