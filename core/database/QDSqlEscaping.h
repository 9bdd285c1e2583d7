#pragma once

#include <QString>

struct pg_conn;

// A name or a value quoted for a statement by the connection's own escaping
// (which knows the server's encoding and string settings). Null when there
// is no connection or the text cannot be quoted (invalid in the encoding):
// an empty piece makes the statement fail, it never changes its meaning.
QString QDEscapedSqlText(pg_conn *connection, const QString &text, bool identifier);
