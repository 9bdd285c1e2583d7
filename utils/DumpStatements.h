#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// SQL texts written by the server's dump programs, read as data and never
// run as scripts: a backup package is outside input, and a script would run
// whatever it holds (a psql meta-command runs a shell command; a role
// statement can make a superuser that logs in from the network). Only the
// few statements a restore needs are recognised, checked and written anew
// with every name and value quoted; everything else is left out.

struct SqlToken
{
    enum class Kind { Word, QuotedIdentifier, String, OtherString, Number, Symbol };
    Kind kind = Kind::Symbol;
    // Words as written; quoted identifiers and strings without their quotes.
    QString text;

    // A keyword: a word, compared without regard to case.
    bool is(const char *keyword) const;
    // A name: a word folded to lower case, or a quoted identifier as it is.
    bool isName() const;
    QString name() const;
};

struct SqlStatement
{
    // A psql meta-command (a backslash outside quotes), up to its line end:
    // a statement it interrupts is dropped with it.
    bool metaCommand = false;
    QList<SqlToken> tokens;

    // Its first words, for a report (never a value: passwords stay out).
    QString head() const;
};

// The statements of the text, split at semicolons outside quotes and
// comments; an unterminated last statement is dropped.
QList<SqlStatement> ReadSqlStatements(const QByteArray &text);

// How a statement gets its names and values: the server connection's own
// quoting (libpq's escaping) in the utility.
struct SqlQuoting
{
    std::function<QString(const QString &)> identifier;
    std::function<QString(const QString &)> literal;
};

struct RoleStatements
{
    // To run in order on the new cluster.
    QStringList statements;
    // What was left out or refused, one line each, for the status reports.
    QStringList skipped;
    QStringList refused;
};

// The practice's roles from a globals file (pg_dumpall --globals-only): the
// roles it creates and their attributes, and the memberships among them.
// The cluster's own role and the server's predefined roles ("pg_...") are
// never touched; the attributes SUPERUSER, CREATEROLE, CREATEDB, REPLICATION
// and BYPASSRLS are refused (the role is made without them); a membership is
// granted only between roles the file creates; role settings, tablespaces,
// comments, other grants and meta-commands are left out.
RoleStatements RoleStatementsFromGlobals(const QByteArray &globals, const QString &clusterRole,
                                         const SqlQuoting &quoting);

// The database's own settings from the database part of a dump
// ("ALTER DATABASE <name> SET <parameter> TO <values>"), made for the
// database given; every other statement is left out.
QStringList DatabaseSettingStatements(const QByteArray &script, const QString &database,
                                      const SqlQuoting &quoting);
