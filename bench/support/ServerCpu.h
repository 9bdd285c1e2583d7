#pragma once

// The processor time the server's processes have used, read from /proc on
// the machine where the benchmarks' server runs (scripts/bench starts it
// beside them). It counts what a statement costs the server whatever the
// client makes of it: parsing, planning, executing and sending the rows.
//
// The kernel accounts it in clock ticks (10 ms on most machines): read it
// over many changes and divide, never per statement.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <libpq-fe.h>

#include <unistd.h>

#include <vector>

namespace CorvanBench {

// User plus system time of a process so far, in milliseconds; negative when
// /proc does not show the process (a server on another machine, or one that
// has ended).
inline double processCpuMs(int pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may hold blanks: the fields are
    // counted from the last ')', which ends it. utime and stime are the
    // 14th and 15th fields, the 12th and 13th after the name.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    const double ticks = fields.at(11).toDouble() + fields.at(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The sum over the processes; negative when any of them cannot be read.
inline double processesCpuMs(const std::vector<int> &pids)
{
    double sum = 0;
    for (const int pid : pids) {
        const double used = processCpuMs(pid);
        if (used < 0)
            return -1;
        sum += used;
    }
    return sum;
}

// The server processes of every client connection to the database the
// given connection is in, its own excepted.
inline std::vector<int> clientBackendsBeside(PGconn *connection)
{
    std::vector<int> pids;
    PGresult *result =
        PQexec(connection, "SELECT pid FROM pg_stat_activity WHERE datname = current_database()"
                           " AND backend_type = 'client backend' AND pid <> pg_backend_pid()");
    if (PQresultStatus(result) == PGRES_TUPLES_OK) {
        for (int row = 0; row < PQntuples(result); ++row)
            pids.push_back(QByteArray(PQgetvalue(result, row, 0)).toInt());
    }
    PQclear(result);
    return pids;
}

} // namespace CorvanBench
