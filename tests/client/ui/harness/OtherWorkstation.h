#pragma once

#include "TestDatabase.h"

#include <QString>

// Another workstation of the office: a libpq connection of its own to the
// test database, whose statements commit at once (each is its own
// transaction unless the SQL says otherwise), so the server notifies every
// other connection as a real workstation's edits would.
class OtherWorkstation
{
public:
    explicit OtherWorkstation(const CorvanTest::TestDatabase &database);

    bool isConnected() const { return m_connection != nullptr; }
    const QString &errorMessage() const { return m_errorMessage; }

    // Runs SQL (several statements allowed); false with the server's message.
    bool exec(const QString &sql, QString *error = nullptr);
    // The first column of the first row as text; empty on failure or no row.
    QString scalar(const QString &sql);

private:
    CorvanTest::Connection m_connection;
    QString m_errorMessage;
};
