/*
 * Quotes text through libpq, as an identifier or as a string literal, with the length counted in
 * UTF-8 bytes.
 */
#include "database/QDSqlEscaping.h"

#include <libpq-fe.h>

QString QDEscapedSqlText(PGconn *connection, const QString &text, bool identifier)
{
    if (!connection)
        return QString();
    const QByteArray utf8 = text.toUtf8();
    char *quoted = identifier ? PQescapeIdentifier(connection, utf8.constData(), size_t(utf8.size()))
                              : PQescapeLiteral(connection, utf8.constData(), size_t(utf8.size()));
    if (!quoted)
        return QString();
    const QString result = QString::fromUtf8(quoted);
    // The buffer belongs to libpq's allocator, so PQfreemem() releases it, after the copy.
    PQfreemem(quoted);
    return result;
}
