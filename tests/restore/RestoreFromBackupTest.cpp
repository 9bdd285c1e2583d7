// The restore application on a package written by the real backup: its
// snapshot as the window shows it, then restores through the snapshot's own
// corvan_utility, as root on a cluster of its own: one that the utility
// refuses, one that brings the practice back.

#include "AppDelegate.h"
#include "RestoreTestSupport.h"
#include "SnapshotMethods.h"
#include "TableView.h"

#include "../utils/ScopedEnvironment.h"
#include "../utils/UtilityFixture.h"

#include <QLabel>
#include <QMainWindow>
#include <QSignalSpy>
#include <QStringListModel>

namespace {

// Takes a real backup of a small practice, damages the live data, and drives AppDelegate in this
// process until the data is back. The utility runs started by the application are children that
// inherit this process's variables, so the object from utilityEnvironment() is held for the whole
// test. Two attempts follow one another: the first finds the dump renamed away, and the handler of
// its finish puts the dump back for the second. AlertAnswerer clicks through the modal alerts
// meanwhile, and signal spies tell how far the run has come.
class RestoreFromBackup : public BackupFixture
{
protected:
    // The environment the utility gets, in this process, for the children
    // the application starts.
    std::unique_ptr<ScopedEnvironment> utilityEnvironment()
    {
        auto scoped =
            std::make_unique<ScopedEnvironment>(std::initializer_list<std::pair<const char *, QString>> {});
        const QProcessEnvironment wanted = environment();
        // A CORVAN_ variable that this process has but the fixture's environment lacks would
        // otherwise be inherited by the utility.
        for (const QString &name : QProcessEnvironment::systemEnvironment().keys()) {
            if (name.startsWith("CORVAN_") && !wanted.contains(name))
                scoped->set(qPrintable(name), QString());
        }
        for (const char *name : {"CORVAN_LIBRARY_PATH", "CORVAN_TEST_PORT", "CORVAN_TEST_SERVICE_ACCOUNT",
                                 "CORVAN_TEST_SYSTEM_ROOT"})
            scoped->set(name, wanted.value(name));
        scoped->set("XDG_CONFIG_HOME", m_config);
        for (const char *proxy : proxyVariables)
            scoped->set(proxy, QString());
        return scoped;
    }

    // The count comes back as text, so a failed connection yields a value that equals neither "0"
    // nor "1" and shows up in the failure message. Each call opens and closes its own connection,
    // leaving none open across a restore.
    QByteArray patientCount()
    {
        PGconn *pg = connect(socketParameters());
        if (!pg)
            return "no connection";
        const QByteArray count = scalar(pg, "SELECT count(*) FROM person WHERE name_last = 'Lovelace'");
        PQfinish(pg);
        return count;
    }
};

} // namespace

TEST_F(RestoreFromBackup, aPackageOfTheBackupIsListedAndRestored)
{
    // Has to come before the utility calls: systemEnvironment() reads the process's variables when
    // it is called.
    const std::unique_ptr<ScopedEnvironment> scoped = utilityEnvironment();
    UtilityRun result = utility({"start"}, QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    {
        PGconn *pg = connect(socketParameters());
        ASSERT_NE(pg, nullptr);
        scalar(pg, "CREATE ROLE rs_staff LOGIN PASSWORD 'staff secret' IN ROLE corvan_staff");
        // The new key is needed as text, because the staff row below is inserted under the same
        // row_id as its person.
        const QByteArray person =
            scalar(pg, "INSERT INTO person (name_last) VALUES ('Lovelace') RETURNING row_id");
        scalar(pg, "INSERT INTO staff (row_id, user_name, label, is_active, is_doctor) VALUES (" + person
                       + ", 'rs_staff', 'Dr Ada', true, true)");
        PQfinish(pg);
    }
    // Taken while Lovelace exists and the staff row is active; the changes below come later, so
    // the package keeps the good state.
    result = utility({"backup", "--path", m_package, "--type", "manual"},
                     QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();

    // The backup carries this application, and the helper once it is built.
    ASSERT_TRUE(QFileInfo(m_package + "/Contents/MacOS/CorvanRestore").isExecutable());
    if (!CORVAN_BUILD_HAS_PATHWRIGHT)
        PackageBuilder::installProgram("/bin/true", m_package + "/Contents/MacOS/Pathwright");
    ASSERT_TRUE(QFileInfo(m_package + "/Contents/MacOS/Pathwright").isExecutable());

    // The damage the restore repairs.
    {
        PGconn *pg = connect(socketParameters());
        ASSERT_NE(pg, nullptr);
        // The person inserted above has a staff row, so the DELETE passes it over and the UPDATE
        // renames it, taking the count from 1 to 0.
        scalar(pg, "UPDATE staff SET is_active = false");
        scalar(
            pg,
            "DELETE FROM person WHERE name_last = 'Lovelace' AND row_id NOT IN (SELECT row_id FROM staff)");
        scalar(pg, "UPDATE person SET name_last = 'Damaged' WHERE name_last = 'Lovelace'");
        PQfinish(pg);
    }
    ASSERT_EQ(patientCount(), "0");

    AppDelegate app(m_package, m_package + "/Contents/MacOS");
    app.applicationDidFinishLaunching();
    app.setServerApplicationPath(m_folder->path() + "/no server application");
    QMainWindow *window = app.singleSnapshotWindow();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Corvan Backup");
    const QVariantMap snapshot = app.snapshots().value(0);
    EXPECT_EQ(QFileInfo(snapshot.value(SnapshotMethods::SnapshotPathKey).toString()).fileName(), "1");
    // Checked first, since two empty texts would pass the comparison that follows.
    EXPECT_FALSE(labelText(window, "localizedBackupDateTime").isEmpty());
    EXPECT_EQ(labelText(window, "localizedBackupDateTime"),
              snapshot.value(SnapshotMethods::BackupDateTimeKey));
    EXPECT_FALSE(labelText(window, "serverVersion").isEmpty());
    EXPECT_EQ(labelText(window, "serverVersion"), snapshot.value("serverVersion").toString());
    // The live staff row is inactive by now; the list still shows the doctor as of the backup.
    EXPECT_EQ(qobject_cast<QStringListModel *>(app.tableView()->model())->stringList(),
              QStringList({"Dr Ada"}));

    QStringList details;
    // Repeats in a row are kept once: A, A, B becomes A, B. On the empty list value(-1) gives an
    // empty string, so the first message needs no special case.
    QObject::connect(&app, &AppDelegate::statusChanged, &app, [&] {
        if (!app.statusDetailMessage().isEmpty()
            && details.value(details.size() - 1) != app.statusDetailMessage())
            details.append(app.statusDetailMessage());
    });
    // Connected before the handler below, which reads its count: slots run in connection order, so
    // the count is already 1 when the first finish reaches the handler.
    QSignalSpy finished(&app, &AppDelegate::restoreFinished);
    QSignalSpy quit(&app, &AppDelegate::applicationShouldTerminate);

    // A snapshot without its database dump: the utility refuses and nothing
    // changes. Try Again asks again; by then the snapshot is whole.
    const QString dump = m_package + "/Contents/Snapshots/1/corvan.dump";
    ASSERT_TRUE(QFile::rename(dump, dump + ".aside"));
    QObject::connect(&app, &AppDelegate::restoreFinished, &app, [&] {
        if (finished.count() == 1) {
            EXPECT_EQ(patientCount(), "0");
            EXPECT_TRUE(QFile::rename(dump + ".aside", dump));
        }
    });
    // One answer per alert, in order: index 1 is the error, answered with Try Again, and index 3
    // the completion.
    AlertAnswerer answerer({"OK", "Try Again", "OK", "Quit", "Quit"});
    app.restoreBackup();
    // Allows ten minutes for both attempts together.
    ASSERT_TRUE(waitUntil([&] { return quit.count() == 1; }, 600000));
    ASSERT_EQ(finished.count(), 2);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_TRUE(finished.at(1).at(0).toBool());
    ASSERT_EQ(answerer.alerts().size(), 5);
    EXPECT_EQ(answerer.alerts().at(1).text, "Error Restoring The Database");
    EXPECT_TRUE(answerer.alerts().at(1).informativeText.contains("Missing corvan database dump file"))
        << qPrintable(answerer.alerts().at(1).informativeText);
    EXPECT_EQ(answerer.alerts().at(3).text, "Database Restore Complete");
    EXPECT_TRUE(details.contains("Restoring corvan database...")) << qPrintable(details.join('\n'));
    EXPECT_EQ(details.value(details.size() - 1), "Restore process has successfully completed");
    EXPECT_EQ(patientCount(), "1");
    EXPECT_TRUE(serverRunning());
}
