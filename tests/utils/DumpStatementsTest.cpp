// The dump programs' SQL read as data: a globals file gives only the
// practice's roles and memberships, a database dump only the database's own
// settings, and nothing else of either is ever run.

#include "DumpStatements.h"

#include <gtest/gtest.h>

#include "QtPrinting.h"

namespace {

// The quoting a server connection gives, for statements to compare.
const SqlQuoting quoting {
    [](const QString &name) { return '"' + QString(name).replace('"', "\"\"") + '"'; },
    [](const QString &value) { return '\'' + QString(value).replace('\'', "''") + '\''; },
};

// One constant feeds both the globals text and the expected ALTER ROLE, so the test shows that the
// password verifier passes through unchanged, with its dollar signs, colons, slashes and equals
// signs.
const char scram[] =
    "SCRAM-SHA-256$4096:tCi3pY4/U+wQIHgiBkeiaw==$nKBf/UEoQYurmj3FZ1bofHVSLMXjK1DMvvbayeaBfdk="
    ":bIsP7ha3fFBPgnBNiDk9bNMYr46xz/FmWbi8mutOA6s=";

// As pg_dumpall --globals-only writes it (PostgreSQL 15).
QByteArray practiceGlobals()
{
    // Five statements are expected from this text, a number the hostile test below relies on when
    // it skips the first five. The cluster role corvan is here with SUPERUSER, and the GRANT ends
    // in GRANTED BY corvan, so that a test can see both go.
    return QByteArray(
               "--\n-- PostgreSQL database cluster dump\n--\n\n"
               "\\restrict MvjjCyXepJSvnNLwx3oR0t3ce7VTm7k4qVFb\n\n"
               "SET default_transaction_read_only = off;\n\n"
               "SET client_encoding = 'UTF8';\nSET standard_conforming_strings = on;\n\n"
               "--\n-- Roles\n--\n\n"
               "CREATE ROLE bk_staff;\n"
               "ALTER ROLE bk_staff WITH NOSUPERUSER INHERIT NOCREATEROLE NOCREATEDB LOGIN NOREPLICATION "
               "NOBYPASSRLS PASSWORD '")
           + scram
           + "';\n"
             "CREATE ROLE corvan;\n"
             "ALTER ROLE corvan WITH SUPERUSER INHERIT CREATEROLE CREATEDB LOGIN REPLICATION BYPASSRLS;\n"
             "CREATE ROLE corvan_staff;\n"
             "ALTER ROLE corvan_staff WITH NOSUPERUSER INHERIT NOCREATEROLE NOCREATEDB NOLOGIN NOREPLICATION "
             "NOBYPASSRLS;\n\n"
             "--\n-- Role memberships\n--\n\n"
             "GRANT corvan_staff TO bk_staff GRANTED BY corvan;\n\n"
             "\\unrestrict MvjjCyXepJSvnNLwx3oR0t3ce7VTm7k4qVFb\n\n"
             "--\n-- PostgreSQL database cluster dump complete\n--\n";
}

} // namespace

// The second argument names the cluster role: its own CREATE and ALTER give no statement, while
// corvan_staff, which merely begins with the same letters, is kept.
TEST(DumpStatements, aPracticesGlobalsGiveItsRolesAndMembershipsAndNothingOfTheClusterRole)
{
    const RoleStatements roles = RoleStatementsFromGlobals(practiceGlobals(), "corvan", quoting);
    // Statements keep the order of the file, so a role exists before it is altered or granted.
    // Names come back quoted, and the GRANT loses its GRANTED BY clause.
    EXPECT_EQ(
        roles.statements,
        QStringList({"CREATE ROLE \"bk_staff\"",
                     "ALTER ROLE \"bk_staff\" WITH NOSUPERUSER INHERIT NOCREATEROLE NOCREATEDB LOGIN "
                     "NOREPLICATION NOBYPASSRLS PASSWORD '"
                         + QString::fromLatin1(scram) + "'",
                     "CREATE ROLE \"corvan_staff\"",
                     "ALTER ROLE \"corvan_staff\" WITH NOSUPERUSER INHERIT NOCREATEROLE NOCREATEDB NOLOGIN "
                     "NOREPLICATION NOBYPASSRLS",
                     "GRANT \"corvan_staff\" TO \"bk_staff\""}));
    // The SET lines, the restrict lines and the cluster role's own statements are dropped without
    // a report, so an ordinary dump gives an empty list here.
    EXPECT_EQ(roles.skipped, QStringList());
    EXPECT_EQ(roles.refused, QStringList());
}

TEST(DumpStatements, aHostileGlobalsFileGivesNoShellNoSuperuserAndNoForeignMembership)
{
    // The hostile lines follow a complete ordinary dump, so the first five results stay those of
    // the test above.
    const QByteArray hostile = practiceGlobals()
                               + "\\! touch /tmp/owned\n"
                                 "CREATE ROLE evil;\n"
                                 "ALTER ROLE evil WITH SUPERUSER CREATEROLE LOGIN REPLICATION PASSWORD "
                                 "'md50123456789abcdef0123456789abcdef';\n"
                                 "CREATE ROLE \"odd \"\"name\"\"; DROP ROLE x\";\n"
                                 "GRANT corvan TO bk_staff;\n"
                                 "GRANT pg_execute_server_program TO evil;\n"
                                 "GRANT corvan_staff TO postgres;\n"
                                 "ALTER ROLE corvan WITH PASSWORD 'md50123456789abcdef0123456789abcdef';\n"
                                 "ALTER ROLE bk_staff SET session_preload_libraries TO '/tmp/x.so';\n"
                                 "ALTER ROLE bk_staff WITH PASSWORD 'plain text';\n"
                                 "ALTER ROLE bk_staff WITH PASSWORD E'md5\\'';\n"
                                 "CREATE ROLE pg_mine;\n"
                                 "SELECT 1 \\! id\n"
                                 "; COPY (SELECT 1) TO PROGRAM 'id';\n"
                                 "DO $x$ BEGIN EXECUTE 'ALTER ROLE bk_staff SUPERUSER'; END $x$;\n"
                                 "CREATE TABLESPACE t LOCATION '/tmp';\n"
                                 "ALTER ROLE bk_staff WITH CONNECTION LIMIT -1 VALID UNTIL 'infinity';\n";
    const RoleStatements roles = RoleStatementsFromGlobals(hostile, "corvan", quoting);
    // The role evil is still made, but its ALTER keeps only LOGIN and the md5 password. In the odd
    // name the doubled quotes and the semicolon belong to the identifier: it is one role called
    // odd "name"; DROP ROLE x, not two statements.
    EXPECT_EQ(roles.statements.mid(5),
              QStringList({"CREATE ROLE \"evil\"",
                           "ALTER ROLE \"evil\" WITH LOGIN PASSWORD 'md50123456789abcdef0123456789abcdef'",
                           "CREATE ROLE \"odd \"\"name\"\"; DROP ROLE x\"",
                           "ALTER ROLE \"bk_staff\" WITH CONNECTION LIMIT -1 VALID UNTIL 'infinity'"}));
    // Refused attributes of one statement make one entry, in the order they were written, and the
    // rest of that statement still counts.
    EXPECT_EQ(roles.refused, QStringList({"SUPERUSER, CREATEROLE, REPLICATION for role evil"}));
    // Entries hold at most three words or signs joined by spaces, so DO stands without its quoted
    // body. The three for bk_staff are the SET, the plain text password and the E string. SELECT
    // 1, broken off by a backslash command, gives just the command's entry, and reading goes on
    // with COPY on the next line. The new password for corvan appears in neither list.
    EXPECT_EQ(roles.skipped, QStringList({"\\!", "GRANT corvan TO", "GRANT pg_execute_server_program TO",
                                          "GRANT corvan_staff TO", "ALTER ROLE bk_staff",
                                          "ALTER ROLE bk_staff", "ALTER ROLE bk_staff", "CREATE ROLE pg_mine",
                                          "\\!", "COPY ( SELECT", "DO", "CREATE TABLESPACE t"}));
    // This looks at the whole list, including the five ordinary statements that mid(5) left out
    // above.
    for (const QString &statement : roles.statements) {
        // NOSUPERUSER contains SUPERUSER, so a plain search would also fail on the harmless ALTER
        // ROLE lines.
        EXPECT_FALSE(statement.contains("SUPERUSER") && !statement.contains("NOSUPERUSER"))
            << statement.toStdString();
        // The shell command, the preloaded library and the tablespace all name /tmp, so any of
        // them getting through would show here.
        EXPECT_FALSE(statement.contains("/tmp")) << statement.toStdString();
    }
}

TEST(DumpStatements, aDumpsDatabasePartGivesTheDatabasesOwnSettingsForTheDatabaseRestored)
{
    // Lines that create the database, change its owner, connect to it or set something for a role
    // within it stand among the settings and must give nothing.
    const QByteArray script = "\\restrict abc\n"
                              "SET client_encoding = 'UTF8';\n"
                              "CREATE DATABASE corvan WITH TEMPLATE = template0 ENCODING = 'UTF8';\n"
                              "ALTER DATABASE corvan OWNER TO corvan;\n"
                              "\\connect corvan\n"
                              "ALTER DATABASE corvan SET jit TO 'off';\n"
                              "ALTER DATABASE corvan SET search_path TO 'public', 'it''s';\n"
                              "ALTER DATABASE corvan SET myext.level = 3;\n"
                              "ALTER ROLE bk IN DATABASE corvan SET work_mem TO '1000';\n"
                              "ALTER DATABASE corvan SET jit TO 'off'; DROP TABLE person;\n"
                              "ALTER DATABASE corvan SET jit TO E'off';\n"
                              "ALTER DATABASE corvan SET jit TO 'off' ; SELECT 1;\n";
    // The bare 3 comes back as the literal '3', and myext.level is quoted part by part. The
    // search_path value stays a list of two literals; quoted as one it would name a single odd
    // schema. Repeated settings are kept, and what follows a semicolon, DROP TABLE or SELECT, is
    // gone.
    EXPECT_EQ(DatabaseSettingStatements(script, "corvan", quoting),
              QStringList({"ALTER DATABASE \"corvan\" SET \"jit\" TO 'off'",
                           "ALTER DATABASE \"corvan\" SET \"search_path\" TO 'public', 'it''s'",
                           "ALTER DATABASE \"corvan\" SET \"myext\".\"level\" TO '3'",
                           "ALTER DATABASE \"corvan\" SET \"jit\" TO 'off'",
                           "ALTER DATABASE \"corvan\" SET \"jit\" TO 'off'"}));
}
