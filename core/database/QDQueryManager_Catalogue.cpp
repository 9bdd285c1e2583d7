// The table catalogue and the change notifications of the main session.

#include "database/QDColumnDescription.h"
#include "database/QDQueryManager.h"
#include "database/QDSession.h"
#include "database/QDSession_Result.h"
#include "database/QDTableDescription.h"
#include "database/QDTypeDescription.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <libpq-fe.h>

namespace {

const char CatalogueSQL[] =
    "SELECT     rel.relname, att.attname, typ.typname, rel.oid, att.attnum FROM     pg_class rel "
    "    JOIN pg_namespace nsp ON (rel.relnamespace = nsp.oid)     JOIN pg_attribute att ON "
    "(att.attrelid = rel.oid)     JOIN pg_type typ ON (att.atttypid = typ.oid) WHERE     "
    "rel.relkind = 'r' AND     nsp.nspname = 'public' AND     att.attnum > 0 AND     NOT "
    "att.attisdropped ORDER BY     rel.relname, att.attname ";

} // namespace

bool QDQueryManager::updateTableDescriptions()
{
    if (!m_session)
        return false;
    QDSession_Result result = m_session->executeQuerySQL(QString::fromLatin1(CatalogueSQL), {});
    const bool ok = result.resultStatus() == PGRES_TUPLES_OK;
    const PGresult *pg = result.pgResult();
    if (ok) {
        // Built aside and then stored whole: the engine thread and synchronous
        // callers read the catalogue without the main thread's help.
        auto tables = std::make_shared<QHash<quint32, std::shared_ptr<QDTableDescription>>>();
        const int relname = PQfnumber(pg, "relname"), attname = PQfnumber(pg, "attname"),
                  typname = PQfnumber(pg, "typname"), oid = PQfnumber(pg, "oid"),
                  attnum = PQfnumber(pg, "attnum");
        for (int row = 0, rows = PQntuples(pg); row < rows; ++row) {
            const quint32 tableOid = quint32(QByteArray(PQgetvalue(pg, row, oid)).toULongLong());
            std::shared_ptr<QDTableDescription> &table = (*tables)[tableOid];
            if (!table)
                table = std::make_shared<QDTableDescription>(tableOid,
                                                             QString::fromUtf8(PQgetvalue(pg, row, relname)));
            const quint64 index = QByteArray(PQgetvalue(pg, row, attnum)).toULongLong();
            const QDTypeDescription *type =
                QDTypeDescription::typeDescriptionForType(QString::fromUtf8(PQgetvalue(pg, row, typname)));
            table->setColumnDescription(
                index, std::make_shared<QDColumnDescription>(table, index,
                                                             QString::fromUtf8(PQgetvalue(pg, row, attname)),
                                                             type ? type->oid() : 0));
        }
        auto catalogue = std::make_shared<Catalogue>();
        for (auto it = tables->cbegin(); it != tables->cend(); ++it)
            catalogue->insert(it.key(), it.value());
        std::lock_guard lock(m_catalogueMutex);
        m_catalogue = std::move(catalogue);
    } else {
        qWarning("QDQueryManager: the table catalogue could not be read: %s",
                 qPrintable(result.errorMessage().trimmed()));
    }
    result.clearPgResult();
    return ok;
}

bool QDQueryManager::startListeningForTableChanges()
{
    if (m_sessionSocketNotifier)
        return true;
    if (!m_session || !m_session->connection() || !m_backgroundSession || m_engineThread.joinable())
        return false;
    // The engine's own session listens: a notification then wakes the engine
    // thread, which runs the affected queries at once, whatever the main
    // thread is busy with. Its own writes' notifications reach it the same
    // way. The engine thread has not started yet, so the session is free.
    for (const std::shared_ptr<const QDTableDescription> &table : tableDescriptions()) {
        // The channel is the table's exact name, quoted as an identifier.
        const QString channel = escapedText(table->name(), true);
        QDSession_Result result =
            channel.isEmpty()
                ? QDSession_Result()
                : m_backgroundSession->executeQuerySQL(QStringLiteral("LISTEN %1").arg(channel));
        if (result.resultStatus() != PGRES_COMMAND_OK) {
            qWarning("QDQueryManager: LISTEN failed for table %s: %s", qPrintable(table->name()),
                     qPrintable(result.errorMessage().trimmed()));
            return false;
        }
    }
    // The main session's socket is watched for the loss of its connection.
    const int socket = PQsocket(m_session->connection());
    if (socket < 0)
        return false;
    m_sessionSocketNotifier = new QSocketNotifier(qintptr(socket), QSocketNotifier::Read, this);
    connect(m_sessionSocketNotifier, &QSocketNotifier::activated, this,
            &QDQueryManager::sessionSocketActivated);
    return true;
}

void QDQueryManager::sessionSocketActivated()
{
    // Only the background session listens, so nothing the main session reads
    // here is a notification: the input is consumed for the sake of the
    // connection's state alone.
    PGconn *connection = m_session ? m_session->connection() : nullptr;
    if (!connection || !PQconsumeInput(connection) || PQstatus(connection) != CONNECTION_OK) {
        // A dead socket stays readable for ever: stop watching it and report
        // the connection lost instead of waking the main thread in a loop.
        m_sessionSocketNotifier->setEnabled(false);
        QMetaObject::invokeMethod(this, "handleLostConnection", Qt::QueuedConnection);
    }
}

std::shared_ptr<const QDQueryManager::Catalogue> QDQueryManager::catalogue() const
{
    std::lock_guard lock(m_catalogueMutex);
    return m_catalogue;
}

QList<std::shared_ptr<const QDTableDescription>> QDQueryManager::tableDescriptions() const
{
    const std::shared_ptr<const Catalogue> tables = catalogue();
    return tables ? tables->values() : QList<std::shared_ptr<const QDTableDescription>>();
}

std::shared_ptr<const QDColumnDescription>
QDQueryManager::columnDescriptionForTableOid(quint32 tableOid, quint64 columnIndex) const
{
    const std::shared_ptr<const Catalogue> tables = catalogue();
    if (!tables)
        return nullptr;
    const std::shared_ptr<const QDTableDescription> table = tables->value(tableOid);
    return table ? table->columnDescription(columnIndex) : nullptr;
}
