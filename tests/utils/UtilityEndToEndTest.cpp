// The utility's life cycle from start to uninstall, and bad input.

#include "UtilityFixture.h"

#include "services/MessageHandler.h"
#include "services/StatusReport.h"
#include "services/StatusReports.h"
#include "support/PropertyList.h"
#include "support/QDError.h"

#include "QtPrinting.h"

#include <openssl/pem.h>
#include <openssl/x509.h>

namespace {

// Runs the real utility as root through install, use and uninstall, and then through input it has
// to refuse. The fixture supplies a temporary installation folder, system root, port and account
// name that the steps share. runLifecycle starts the server, hands over to checkServerAndCluster
// while the server is up, and goes on to settings, stop, restart and uninstall. The order matters,
// because later steps look for what earlier ones left behind. Two tests run that same sequence,
// one of them with m_readOnly set so that system folders cannot be written; the third starts from
// an empty folder.
class UtilityEndToEnd : public UtilityFixture
{
protected:
    void checkServerAndCluster();
    void runLifecycle();
};

// Needs a server freshly started by runLifecycle, because the counts below are those of an
// untouched schema. It leaves the e2e_staff login and blob 900001 behind in the cluster, which the
// later steps do not mind. An ASSERT in here ends only this method, so the caller has to ask
// whether one failed.
void UtilityEndToEnd::checkServerAndCluster()
{
    // The practice schema, installed by the framework's installer.
    PGconn *connection = connect(socketParameters());
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(scalar(connection, "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"), "89");
    EXPECT_FALSE(scalar(connection, "SELECT server_version FROM practice_data").isEmpty());
    EXPECT_EQ(scalar(connection, "SELECT current_user"), "corvan");
    EXPECT_EQ(scalar(connection, "SHOW ssl"), "on");
    // The blob files' functions, from the installation's own library.
    EXPECT_EQ(scalar(connection, "SHOW dynamic_library_path"), "$libdir:" + m_install.toUtf8() + "/lib");
    EXPECT_EQ(scalar(connection, "SELECT unlink_orphaned_fslos()"), "0");
    // A staff login as the client's new-staff panel makes one.
    EXPECT_EQ(scalar(connection, "SELECT create_user('e2e_staff', 'staff secret')"), "t");
    // A document of the office's chart, for the staff login to go at.
    scalar(connection, "INSERT INTO blob (row_id, file_size, file_md5, archive_type) "
                       "VALUES (900001, 0, 'd41d8cd98f00b204e9800998ecf8427e', 0)");
    // The row id that the first INSERT generates feeds the second within one statement, so the
    // test need not fetch it. Neither INSERT gives rows back; scalar accepts that as a completed
    // command and returns an empty value without a failure.
    scalar(connection,
           "WITH m AS (INSERT INTO metablob (file_data_blob_id) VALUES (900001) RETURNING row_id) "
           "INSERT INTO patient_media (patient_id, metablob_id) SELECT 1, row_id FROM m");
    PQfinish(connection);

    // The cluster's own key, for the service account's eyes only.
    const QString key = m_install + "/data/server.key";
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(key).constData(), &status), 0);
    // The mask drops the file type bits that stat puts in the same field, leaving the permissions
    // and the set-id and sticky bits to compare.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_EQ(status.st_uid, ::getpwnam(m_account.toLocal8Bit().constData())->pw_uid);
    const QByteArray certificateText = readFile(m_install + "/data/server.crt");
    // The BIO reads certificateText in place rather than copying it, so the array has to live
    // until the certificate is parsed.
    BIO *bio = BIO_new_mem_buf(certificateText.constData(), int(certificateText.size()));
    X509 *certificate = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    ASSERT_NE(certificate, nullptr);
    // X509_get0_pubkey lends a key that still belongs to the certificate, so only the certificate
    // is freed, and only after this check.
    EXPECT_EQ(EVP_PKEY_get_bits(X509_get0_pubkey(certificate)), 2048);
    X509_free(certificate);

    // Over TCP: a password always, and TLS for everyone.
    QByteArray message;
    EXPECT_EQ(connect(tcpParameters("corvan", "require", ""), &message), nullptr);
    EXPECT_TRUE(message.contains("password")) << message.constData();
    // The password is the right one, so the refusal can only be about the missing encryption. The
    // inner quotes belong to libpq's connection string, where a value with a blank must be quoted.
    EXPECT_EQ(connect(tcpParameters("e2e_staff", "disable", "'staff secret'"), &message), nullptr);
    EXPECT_TRUE(message.contains("no encryption")) << message.constData();
    EXPECT_EQ(connect(tcpParameters("e2e_staff", "require", "wrong"), &message), nullptr);
    EXPECT_TRUE(message.contains("password authentication failed")) << message.constData();
    connection = connect(tcpParameters("e2e_staff", "require", "'staff secret'"), &message);
    ASSERT_NE(connection, nullptr) << message.constData();
    EXPECT_EQ(scalar(connection, "SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()"), "t");
    // The staff group's rights came with the schema: the practice and the
    // client's blob functions, not the utility's clean-ups.
    EXPECT_EQ(scalar(connection, "SELECT count(*) FROM permission"), "28");
    EXPECT_EQ(scalar(connection, "SELECT next_blob_id() > 0"), "t");
    // Called through PQexec directly, because scalar would record a test failure for the very
    // error that is expected here.
    PGresult *cleanUp = PQexec(connection, "SELECT unlink_orphaned_fslos()");
    EXPECT_TRUE(QByteArray(PQresultErrorMessage(cleanUp)).contains("permission denied"));
    PQclear(cleanUp);
    // What a plain SQL client could otherwise do to everybody: a forgotten
    // transaction ends, tables stay unlocked, passwords are typed, the
    // backup's lock is out of reach (an advisory lock holds nobody up).
    EXPECT_EQ(scalar(connection, "SHOW idle_in_transaction_session_timeout"), "30min");
    // A refused lock would show up through scalar, which adds a failure when a query ends in an
    // error. The lock belongs to the session and is held until this connection closes.
    EXPECT_EQ(scalar(connection, "SELECT pg_advisory_lock(1001)::text"), "");
    // While the office enforces strong passwords, a login's own ALTER ROLE
    // meets the rule as the login functions do.
    PGconn *owner = connect(socketParameters());
    ASSERT_NE(owner, nullptr);
    // Set over a second connection as the owner, while the staff connection stays open, so the
    // rule has to reach a session that began before it was switched on.
    scalar(owner, "INSERT INTO integer_default (name, default_value) "
                  "VALUES ('KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE', 1)");
    for (const char *refused :
         {"LOCK TABLE person IN ACCESS EXCLUSIVE MODE",
          "LOCK TABLE corvan_internal.blob_unlink_gate IN SHARE MODE",
          "ALTER ROLE e2e_staff PASSWORD 'md50123456789abcdef0123456789abcdef'",
          "ALTER ROLE e2e_staff PASSWORD 'a'",
          "UPDATE metablob SET file_data_blob_id = NULL WHERE file_data_blob_id = 900001",
          "UPDATE blob SET file_md5 = NULL WHERE row_id = 900001"}) {
        // LOCK TABLE fails outside a transaction block for anybody, so without BEGIN the first two
        // statements would pass this check for the wrong reason. ROLLBACK clears the aborted
        // transaction for the next round, and would undo a statement that was wrongly let through.
        scalar(connection, "BEGIN");
        PGresult *result = PQexec(connection, refused);
        EXPECT_EQ(PQresultStatus(result), PGRES_FATAL_ERROR) << refused;
        PQclear(result);
        scalar(connection, "ROLLBACK");
    }
    // The refused ALTER ROLE must also have changed nothing: the one-letter password opens no
    // session.
    EXPECT_EQ(connect(tcpParameters("e2e_staff", "require", "a")), nullptr);
    // A password that meets the rule goes through on the same connection, which shows that the
    // login may change its own password and that the refusals above were about the values.
    scalar(connection, "ALTER ROLE e2e_staff PASSWORD 'Staff-secret-2'");
    PGconn *strong = connect(tcpParameters("e2e_staff", "require", "Staff-secret-2"), &message);
    EXPECT_NE(strong, nullptr) << message.constData();
    // The check above does not stop the test, so the pointer may be null here; PQfinish accepts
    // that.
    PQfinish(strong);
    // The preference goes first, so that the rule is no longer in force when the old password is
    // put back. The attempt on the postgres database below logs in with that password again.
    scalar(owner, "DELETE FROM integer_default WHERE name = 'KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE'");
    scalar(owner, "ALTER ROLE e2e_staff PASSWORD 'staff secret'");
    PQfinish(owner);
    // PostgreSQL takes 'md5' followed by 32 hex digits as an already hashed password. The function
    // has to turn it down even with the preference gone, and by returning false: an error would
    // make scalar record a failure.
    EXPECT_EQ(
        scalar(connection, "SELECT set_user_password('e2e_staff', 'md50123456789abcdef0123456789abcdef')"),
        "f");
    PQfinish(connection);
    // Staff logins reach the practice database only; the owner every one.
    QByteArray elsewhere = tcpParameters("e2e_staff", "require", "'staff secret'");
    // tcpParameters fixes the database name, so it is swapped in the finished string. User,
    // password and encryption stay valid, which leaves the database as the only ground for
    // refusal.
    elsewhere.replace("dbname=corvan", "dbname=postgres");
    EXPECT_EQ(connect(elsewhere, &message), nullptr);
    EXPECT_TRUE(message.contains("no pg_hba.conf entry")) << message.constData();
    connection = connect(socketParameters("postgres"));
    EXPECT_NE(connection, nullptr);
    PQfinish(connection);

    // Over the socket, corvan is root's and the service account's alone.
    const UtilityRun other = utility({"info"}, environment(), "nobody");
    // An ordinary user still learns that the server runs. When m_readOnly is set, utility puts
    // unshare outside runuser, so root makes the mounts and only the program itself runs as
    // nobody.
    EXPECT_EQ(other.exitCode, 0) << other.err.constData();
    EXPECT_EQ(other.out, "{\n    serverIsRunning = 1;\n}\n");
}

// Expects no installation in m_install yet. When m_readOnly is set, the caller must have created
// the service account beforehand, since the utility could not write /etc to do it.
void UtilityEndToEnd::runLifecycle()
{
    UtilityRun run = utility({"version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "6.5.0\n");

    // start: account, installation, cluster, schema, server, and its
    // announcement where Avahi keeps its service files.
    const QString announcement = m_root + "/etc/avahi/services/corvan-database.service";
    // The folder has to be there before start, which is expected to put its file in it; stop and
    // uninstall must take that file away again.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(announcement).path()));
    run = utility({"start"});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, "");
    // Compared as a whole, so an additional line, a missing one or a changed order fails. Progress
    // and warnings belong on standard error, which leaves standard output free for results.
    EXPECT_EQ(run.err,
              " * Initializing new cluster...\n"
              " * CREATED the corvan systemd unit file\n"
              "WARNING: systemd is not running: the server will not start by itself at system start\n"
              " * Creating empty database...\n"
              " * Installing the practice schema...\n"
              " * CREATED the corvan Avahi service file\n");
    // serverRunning takes the process id from the first line of postmaster.pid and sends it signal
    // 0, which delivers nothing and only tells whether the process exists.
    EXPECT_TRUE(serverRunning());
    const QByteArray service = readFile(announcement);
    EXPECT_TRUE(service.contains("<type>_postgresql._tcp</type>\n    <port>" + QByteArray::number(m_port)
                                 + "</port>"))
        << service.constData();
    EXPECT_TRUE(accountExists(m_account));
    // In the read-only run the test made the account with useradd, so its fields would say nothing
    // about the utility.
    if (!m_readOnly) {
        // The account the utility made: the server's, and nobody's to log in with.
        const struct passwd *entry = ::getpwnam(m_account.toLocal8Bit().constData());
        ASSERT_TRUE(entry);
        EXPECT_STREQ(entry->pw_gecos, "Corvan Server");
        EXPECT_STREQ(entry->pw_dir, "/var/empty");
        EXPECT_STREQ(entry->pw_shell, "/usr/bin/false");
    }
    EXPECT_TRUE(QFileInfo(m_install + "/utils/corvan_utility").isExecutable());
    // The installation links to the system's PostgreSQL programs instead of holding copies, so
    // this passes only where version 15 is installed under that path.
    EXPECT_EQ(QFileInfo(m_install + "/bin/pg_ctl").symLinkTarget(), "/usr/lib/postgresql/15/bin/pg_ctl");
    const QByteArray unit = readFile(m_root + "/etc/systemd/system/corvan-database.service");
    EXPECT_TRUE(unit.contains("ExecStart=\"" + m_install.toUtf8() + "/utils/corvan_utility\" start\n"))
        << unit.constData();
    checkServerAndCluster();
    // A failed ASSERT in checkServerAndCluster returned from that method alone. Without this check
    // the lifecycle would go on with a cluster already known to be wrong.
    if (HasFatalFailure())
        return;

    // A second start finds the server running and changes nothing.
    run = utility({"START"});
    EXPECT_EQ(run.exitCode, 0);
    // The command was given in capitals, so this line also shows that the spelling START reaches
    // the same command as start.
    EXPECT_EQ(run.err, " * The server is already running\n");

    // info
    run = utility({"info"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "{\n    serverIsRunning = 1;\n}\n");
    run = utility({"info", "--server-version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.out.trimmed().isEmpty());
    // Kept for comparison with the property-list form below, which must report the same version.
    const QByteArray serverVersion = run.out.trimmed();
    run = utility({"info", "--protocol-version"});
    EXPECT_EQ(run.out, "1\n");
    run = utility({"info", "--plist", "--server-version", "--protocol-version", "--autobackup"});
    EXPECT_EQ(run.exitCode, 0);
    const QVariantMap info = PropertyList::parse(run.out).toMap();
    // The whole map is compared, so a surplus key fails too: while autobackup is off, no hour,
    // minute or URL may appear.
    EXPECT_EQ(info, (QVariantMap {{"serverIsRunning", true},
                                  {"autobackupEnabled", false},
                                  {"serverVersion", QString::fromUtf8(serverVersion)},
                                  {"protocolVersion", qint64(1)}}));

    // set, with a value full of blanks and quotes.
    const QString address = "O'Brien \"Dr\" <a b@c.d>; $(reboot)";
    // QProcess passes the address as one argument with no shell in between, and the read-only
    // script's quoted "$@" keeps it whole. Whatever comes back changed was therefore changed by
    // the utility.
    run = utility({"set", "--notify-email", address});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    const QString preferences = m_root + "/etc/corvan/com.corvan.corvan_server.plist";
    EXPECT_EQ(PropertyList::parse(readFile(preferences)).toMap(),
              (QVariantMap {{"BackupNotificationEmailAddress", address}}));
    // Nothing after the equals sign takes the setting away: the key itself must be gone, not left
    // with an empty value.
    run = utility({"set", "--notify-email="});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PropertyList::parse(readFile(preferences)).toMap(), QVariantMap());

    // autobackup: the cron file of its own.
    const QString crontab = m_root + "/etc/cron.d/corvan";
    run = utility({"autobackup", "--enable", "--hour", "23", "--minute", "5"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    // Cron wants the minute before the hour, so --hour 23 --minute 5 becomes "5, 23". It also
    // reads a bare percent sign as a line break, so the blank in "Corvan Backup.app", %20 in the
    // URL, must stand in the file as \%20. Files in cron.d name the user, here root, before the
    // command.
    const QByteArray line = "5\t23\t*\t*\t*\troot\t" + m_install.toUtf8()
                            + "/utils/corvan_utility backup --type auto --overwrite --url \"file://"
                            + m_root.toUtf8() + "/var/lib/corvan/Backups/Corvan\\%20Backup.app\"\n";
    EXPECT_EQ(readFile(crontab), line);
    struct stat status;
    ASSERT_EQ(::stat(QFile::encodeName(crontab).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
    EXPECT_EQ(status.st_uid, 0u);
    // The value starts with a valid hour but carries further fields and a command. Reading only
    // the leading 2 would accept it, so the whole text has to be checked as a number.
    run = utility({"autobackup", "--enable", "--hour", "2 * * * * root /bin/sh -c reboot", "--minute", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("ERROR: Invalid hour")) << run.err.constData();
    run = utility({"autobackup", "--enable", "--hour", "4"});
    EXPECT_EQ(run.exitCode, 1);
    // Covers both refusals above, the bad hour and the hour without a minute: the schedule of
    // 23:05 must still stand, byte for byte.
    EXPECT_EQ(readFile(crontab), line);
    run = utility({"info", "--autobackup"});
    // The URL is read back without cron's backslash, %20 instead of \%20, and the hour and minute
    // come from the line written above.
    EXPECT_EQ(run.out, "{\n    autobackupEnabled = 1;\n    autobackupHour = 23;\n    autobackupMinute = 5;\n"
                       "    autobackupURLString = \"file://"
                           + m_root.toUtf8()
                           + "/var/lib/corvan/Backups/Corvan%20Backup.app\";\n"
                             "    serverIsRunning = 1;\n}\n");

    // A blob file that no row names, as an upload cut short by the server's
    // end leaves it.
    PGconn *connection = connect(socketParameters());
    ASSERT_NE(connection, nullptr);
    // The blob folder is named after the database's oid, which only a running server can tell, so
    // the path is built before stop. Within it, file 1234567 lies in folder 1234000, the number
    // rounded down to a thousand. The file must survive until a start clears it; that is checked
    // after both restarts.
    const QString orphan = m_install + "/data/fslo/"
                           + QString::fromUtf8(scalar(
                               connection, "SELECT oid FROM pg_database WHERE datname = current_database()"))
                           + "/1234000/1234567";
    PQfinish(connection);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(orphan).path()));
    QFile orphanFile(orphan);
    ASSERT_TRUE(orphanFile.open(QIODevice::WriteOnly));
    orphanFile.close();

    // stop, and stop again.
    run = utility({"stop"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_FALSE(serverRunning());
    EXPECT_FALSE(QFileInfo::exists(announcement));
    run = utility({"stop"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, " * The server is not running\n");
    run = utility({"info", "--server-version"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // With the server down, the bare version has nothing to print and fails, while the property
    // list succeeds and simply leaves the version key out.
    run = utility({"info", "--plist", "--server-version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(PropertyList::parse(run.out).toMap(), (QVariantMap {{"serverIsRunning", false}}));

    // restart brings it back; restart of a running server too.
    run = utility({"restart"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(serverRunning());
    EXPECT_TRUE(QFileInfo::exists(announcement));
    // This time the server is running, so restart has to stop it first. The debug lines go to
    // standard error as the other messages do.
    run = utility({"restart", "--debug"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_TRUE(run.err.contains(" * main: success = 1\n")) << run.err.constData();
    EXPECT_TRUE(serverRunning());
    run = utility({"info"});
    EXPECT_EQ(run.out, "{\n    serverIsRunning = 1;\n}\n");
    // The orphan went with the start.
    EXPECT_FALSE(QFileInfo::exists(orphan));

    // The property-list form of the status reports.
    run = utility({"restore", "--message", "--path", "/no such/package's.app"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "");
    // A copy to work on: dequeuing takes the report off the front. That frames is empty afterwards
    // shows that exactly one report was written and no plain text around it.
    QByteArray frames = run.out;
    QDError error;
    const std::optional<StatusReport> report =
        StatusReport::fromPropertyList(MessageHandler::dequeueNextPropertyListFromInputData(frames, &error));
    // Must stop the test on failure, because the lines below reach into the optional.
    ASSERT_TRUE(report) << error.toString().toStdString();
    EXPECT_EQ(report->statusClass, StatusClassError);
    EXPECT_EQ(report->statusCode, 0);
    EXPECT_EQ(report->statusMessage, "Invalid backup file");
    EXPECT_TRUE(frames.isEmpty());

    // uninstall: server stopped, installation and unit gone, account gone.
    run = utility({"uninstall"});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    // The temporary directory's name ends in a part the test cannot know, so only the text before
    // it and the closing lines are compared.
    EXPECT_TRUE(run.err.startsWith(" * Uninstalling the current Corvan server...\n * Stopping the server...\n"
                                   " * Moving current files to temporary directory: "
                                   + m_folder->path().toUtf8() + "/corvan-uninstall."))
        << run.err.constData();
    EXPECT_TRUE(run.err.endsWith(" * Deleting the " + m_account.toUtf8() + " user\n * Deleting the "
                                 + m_account.toUtf8() + " group\n * Deleting files\n"))
        << run.err.constData();
    EXPECT_FALSE(QFileInfo::exists(m_install));
    EXPECT_FALSE(QFileInfo::exists(m_root + "/etc/systemd/system/corvan-database.service"));
    EXPECT_FALSE(QFileInfo::exists(announcement));
    // Only the program's copy and the system root remain, so the temporary directory that
    // uninstall moved the files to is gone as well.
    EXPECT_EQ(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"corvan_utility", "root"}));
    if (!m_readOnly) {
        EXPECT_FALSE(accountExists(m_account));
        EXPECT_FALSE(groupExists(m_account));
    }
}

} // namespace

TEST_F(UtilityEndToEnd, lifecycleFromStartToUninstall)
{
    runLifecycle();
}

TEST_F(UtilityEndToEnd, lifecycleWritesNothingOutsideItsFolders)
{
    // /etc, /usr, /var and /opt read-only for every run of the utility (and
    // for the server it starts). The account exists already: creating one
    // writes /etc, which a real installation does once.
    const int probe = runProgram("/usr/bin/unshare",
                                 {"--mount", "--propagation", "private", "/bin/sh", "-c", readOnlyScript,
                                  "sh", "/bin/sh", "-c", "! touch /etc/.corvan-read-only-probe 2>/dev/null"});
    // The probe succeeds only if the mounts were made and touch then failed. It gives 97 when a
    // mount was refused, 1 when /etc could still be written, and -1 when unshare did not start or
    // finish in time.
    if (probe != 0)
        GTEST_SKIP() << "no read-only mount namespace here (unshare and mount --bind as root; status "
                     << probe << ")";
    // The group comes first because useradd's --gid needs it to exist. Both calls go through
    // runProgram, which does not enter the read-only namespace, so they can still write /etc.
    ASSERT_EQ(runProgram("/usr/sbin/groupadd", {"--system", m_account}), 0);
    ASSERT_EQ(
        runProgram("/usr/sbin/useradd", {"--system", "--gid", m_account, "--no-create-home", "--home-dir",
                                         "/var/empty", "--shell", "/usr/bin/false", m_account}),
        0);
    // From here on, utility wraps each run in unshare and the script. The installation and the
    // system root lie under /tmp, which the script leaves writable.
    m_readOnly = true;
    runLifecycle();
}

// The order counts: the first checks need m_install to be absent, and the last part creates it.
TEST_F(UtilityEndToEnd, badInputIsRefusedAndDamagesNothing)
{
    struct Case
    {
        QStringList arguments;
        QByteArray error; // the start of standard error
    };
    // "start --debug" is a single argument and must not be split into a command and an option. The
    // backup case is well formed and fails only because no server is there to connect to.
    const Case cases[] = {
        {{}, "ERROR: No command specified\n"},
        {{"frobnicate", "--path", "x"}, "ERROR: Unknown command: frobnicate\n"},
        {{"start --debug"}, "ERROR: Unknown command: start --debug\n"},
        {{"start", "--after-delay"}, "start: option '--after-delay' requires an argument"},
        {{"stop", "-x"}, "stop: invalid option -- 'x'"},
        {{"stop", "--bogus"}, "stop: unrecognized option '--bogus'"},
        {{"info", "--plist=yes"}, "info: option '--plist' doesn't allow an argument"},
        {{"backup", "--path", "/tmp/x y.app"}, "ERROR: Could not connect to the database\n"},
    };
    for (const Case &c : cases) {
        const UtilityRun run = utility(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith(c.error))
            << c.arguments.join(' ').toStdString() << ": " << run.err.constData();
        EXPECT_EQ(run.out, "");
    }
    // Nothing was set up by any of them.
    EXPECT_FALSE(QFileInfo::exists(m_install));
    // The fixture only makes up this path and creates nothing there, so its existence would mean
    // that one of the commands wrote to it.
    EXPECT_FALSE(QFileInfo::exists(m_root));
    EXPECT_FALSE(accountExists(m_account));

    // Root's commands refuse other users; version and info do not.
    UtilityRun run = utility({"start"}, environment(), "nobody");
    // The refusal comes from the program itself: the fixture opened the folder to everyone and put
    // a copy of the utility there that nobody can run.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "ERROR: This command must be run as root\n");
    run = utility({"version"}, environment(), "nobody");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "6.5.0\n");
    run = utility({"info"}, environment(), "nobody");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "{\n    serverIsRunning = 0;\n}\n");

    // Test switches never act without CORVAN_LIBRARY_PATH; a test account
    // is never one of the machine's.
    QProcessEnvironment alone = environment();
    alone.remove("CORVAN_LIBRARY_PATH");
    // The port, account and system root switches are still set; without the library path the
    // utility has to stop instead of acting on the real system.
    run = utility({"start"}, alone);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("ERROR: CORVAN_TEST_")) << run.err.constData();
    QProcessEnvironment machineAccount = environment();
    machineAccount.insert("CORVAN_TEST_SERVICE_ACCOUNT", "root");
    // A successful uninstall deletes the service account, as the lifecycle shows, so an existing
    // account such as root has to be turned down.
    run = utility({"uninstall"}, machineAccount);
    EXPECT_EQ(run.exitCode, 1);
    QProcessEnvironment quoted = environment();
    quoted.insert("CORVAN_LIBRARY_PATH", m_folder->path() + "/it's");
    run = utility({"start"}, quoted);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("ERROR: The installation folder may not contain")) << run.err.constData();

    // A folder that is not an installation is neither filled nor deleted.
    ASSERT_TRUE(QDir().mkpath(m_install));
    QFile keep(m_install + "/keep.txt");
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write("mine");
    keep.close();
    // Neither command may take over the folder: start would fill it, and uninstall would move it
    // away and delete it.
    for (const char *command : {"start", "uninstall"}) {
        run = utility({command});
        EXPECT_EQ(run.exitCode, 1) << command;
        EXPECT_TRUE(
            run.err.contains("ERROR: " + m_install.toUtf8() + " is not a Corvan server installation\n"))
            << command << ": " << run.err.constData();
    }
    // Hidden entries are listed too, so a dot file left by either command would be noticed.
    EXPECT_EQ(QDir(m_install).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"keep.txt"}));
    EXPECT_EQ(readFile(m_install + "/keep.txt"), "mine");
    // The folder has to be refused before start gets as far as making an account.
    EXPECT_FALSE(accountExists(m_account));
}
