// The office file tree's no-cycle rule on the real server: a node never goes
// below itself, whoever sends the move, also when two workstations move
// folders into each other at once; a database of an earlier build gets the
// rule from the upgrade.

#include "PgRows.h"
#include "SchemaFixture.h"

#include "schema/CorvanSchema.h"
#include "support/QDError.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <libpq-fe.h>

namespace {

class OfficeFileTreeTest : public SchemaFixture
{
protected:
    static PgRows::Result exec(PGconn *connection, const QString &sql)
    {
        return PgRows::execText(connection, sql, {});
    }
    static bool succeeds(PGconn *connection, const QString &sql)
    {
        const PgRows::Result result = exec(connection, sql);
        const ExecStatusType status = PQresultStatus(result.get());
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    static QString scalar(PGconn *connection, const QString &sql)
    {
        const PgRows::Result result = exec(connection, sql);
        EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK)
            << sql.toStdString() << ": " << PQresultErrorMessage(result.get());
        if (PQntuples(result.get()) < 1 || PQgetisnull(result.get(), 0, 0))
            return QString();
        return QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
    }
    QString folder(const QString &label, const QString &parent = QStringLiteral("NULL"))
    {
        return scalar(pg(), QStringLiteral("INSERT INTO office_file_node (node_type, label, parent_node_id) "
                                           "VALUES (1, '%1', %2) RETURNING row_id")
                                .arg(label, parent));
    }
    static QString move(const QString &node, const QString &parent)
    {
        return QStringLiteral("UPDATE office_file_node SET parent_node_id = %1 WHERE row_id = %2")
            .arg(parent, node);
    }
    QString parentOf(const QString &node)
    {
        return scalar(
            pg(), QStringLiteral("SELECT parent_node_id FROM office_file_node WHERE row_id = %1").arg(node));
    }
};

TEST_F(OfficeFileTreeTest, aNodeNeverGoesBelowItselfAndAnEarlierDatabaseGetsTheRule)
{
    // A tree: top > middle > bottom, and a folder beside it.
    const QString top = folder(QStringLiteral("top"));
    const QString middle = folder(QStringLiteral("middle"), top);
    const QString bottom = folder(QStringLiteral("bottom"), middle);
    const QString beside = folder(QStringLiteral("beside"));

    // An earlier database has no rule: a folder goes below itself.
    ASSERT_TRUE(succeeds(pg(), QStringLiteral("DROP TRIGGER guard_cycle ON office_file_node")));
    EXPECT_TRUE(succeeds(pg(), move(top, bottom)));
    ASSERT_TRUE(succeeds(pg(), move(top, QStringLiteral("NULL"))));
    QDError error;
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();
    ASSERT_TRUE(CorvanSchema::upgrade(pg(), &error)) << error.toString().toStdString();

    const struct
    {
        const char *name;
        QString node;
        QString parent;
        bool refused;
    } cases[] = {
        {"into itself", top, top, true},
        {"into its child", top, middle, true},
        {"into its grandchild", top, bottom, true},
        {"a child into its own child", middle, bottom, true},
        {"into a folder beside it", top, beside, false},
        {"back to the top", top, QStringLiteral("NULL"), false},
        {"a grandchild up to the top", bottom, QStringLiteral("NULL"), false},
        {"a former grandchild above its former grandparent", top, bottom, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = parentOf(c.node);
        EXPECT_EQ(succeeds(pg(), move(c.node, c.parent)), !c.refused);
        EXPECT_EQ(parentOf(c.node),
                  c.refused ? before : (c.parent == QLatin1String("NULL") ? QString() : c.parent));
    }
    // New nodes go anywhere; a node cannot be made with itself as parent.
    EXPECT_FALSE(folder(QStringLiteral("new"), middle).isEmpty());
    const QString next =
        scalar(pg(), QStringLiteral("SELECT nextval(pg_get_serial_sequence('office_file_node', "
                                    "'row_id')) + 1"));
    EXPECT_FALSE(succeeds(pg(), QStringLiteral("INSERT INTO office_file_node (node_type, parent_node_id) "
                                               "VALUES (1, %1)")
                                    .arg(next)));
}

TEST_F(OfficeFileTreeTest, twoWorkstationsMovingFoldersIntoEachOtherAtOnceEndWithOneMoveRefused)
{
    CorvanTest::Connection other = database().connect();
    ASSERT_TRUE(other);
    const struct
    {
        const char *name;
        // The first workstation moves A below the target's first folder,
        // the second B below the other's.
        bool deep;
    } cases[] = {{"A into B while B goes into A", false},
                 {"A into a child of B while B goes into a child of A", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString a = folder(QStringLiteral("A"));
        const QString b = folder(QStringLiteral("B"));
        const QString underA = c.deep ? folder(QStringLiteral("under A"), a) : a;
        const QString underB = c.deep ? folder(QStringLiteral("under B"), b) : b;

        ASSERT_TRUE(succeeds(pg(), QStringLiteral("BEGIN")));
        ASSERT_TRUE(succeeds(other.get(), QStringLiteral("BEGIN")));
        ASSERT_TRUE(succeeds(pg(), move(a, underB)));
        // Each check passes on its own; the second waits for the first's
        // locks, then walks the tree as the first left it.
        ASSERT_EQ(PQsendQuery(other.get(), move(b, underA).toUtf8().constData()), 1);
        ASSERT_TRUE(succeeds(pg(), QStringLiteral("COMMIT")));
        bool secondRefused = false;
        while (PGresult *result = PQgetResult(other.get())) {
            secondRefused = secondRefused || PQresultStatus(result) == PGRES_FATAL_ERROR;
            PQclear(result);
        }
        EXPECT_TRUE(secondRefused);
        ASSERT_TRUE(succeeds(other.get(), QStringLiteral("ROLLBACK")));
        EXPECT_EQ(parentOf(a), underB);
        EXPECT_EQ(parentOf(b), QString());
    }
}

} // namespace
