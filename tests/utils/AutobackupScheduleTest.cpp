/*
 * Runs the autobackup command with option maps and compares the crontab it leaves with an expected
 * text, then reads the file back as settings. The fixture points the library path and the system
 * root into a temporary folder through environment variables, and the expected lines are built
 * from that same folder. Each run keeps the command's standard error, so that the failure cases
 * can check the message as well as the untouched file. The last test feeds the parsing functions
 * plain text and needs no file.
 */
#include "AutobackupSchedule.h"
#include "UtilityCommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "QtPrinting.h"

#include "ScopedEnvironment.h"

namespace {

// An installation and a system root of their own for each test.
class AutobackupSchedule : public ::testing::Test
{
protected:
    // A failed assertion here makes gtest skip the test body, so no command runs with paths built
    // from an unusable folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_environment.set("CORVAN_LIBRARY_PATH", m_folder.path() + "/install");
        m_environment.set("CORVAN_TEST_SYSTEM_ROOT", m_folder.path() + "/root");
        m_environment.set("CORVAN_DEMO", QString());
    }

    QString crontab() const
    {
        QFile file(CrontabPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The assertions return from this helper alone: a failure is recorded, but the calling test
    // goes on.
    void writeCrontab(const QString &text) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(CrontabPath()).path()));
        QFile file(CrontabPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }
    // Not to be called while a test captures standard error itself, because gtest allows one such
    // capture at a time.
    bool run(const CommandOptions &options) const
    {
        testing::internal::CaptureStderr();
        const bool result = RunAutobackupCommand(options);
        m_messages = QString::fromStdString(testing::internal::GetCapturedStderr());
        return result;
    }
    // The time holds the minute, a tab and the hour, so "5\t23" means 23:05. The URL goes in as
    // the crontab stores it, with a backslash before each percent sign.
    QString line(const QString &time, const QString &url) const
    {
        return time + "\t*\t*\t*\troot\t" + m_folder.path()
               + "/install/utils/corvan_utility backup --type auto --overwrite --url \"" + url + "\"\n";
    }
    // The blank in the file name is %20, and the backslash before it is for cron, which turns a
    // bare percent sign in a command into a line break.
    QString defaultURL() const
    {
        return "file://" + m_folder.path() + "/root/var/lib/corvan/Backups/Corvan\\%20Backup.app";
    }

    QTemporaryDir m_folder;
    ScopedEnvironment m_environment {};
    // Mutable because run() is const; it holds the messages of the latest run alone.
    mutable QString m_messages;
};

} // namespace

TEST_F(AutobackupSchedule, enableWritesTheLineWithEscapedPercentSigns)
{
    EXPECT_EQ(CrontabPath(), m_folder.path() + "/root/etc/cron.d/corvan");
    ASSERT_TRUE(run({{"enable", ""}, {"hour", "23"}, {"minute", "5"}}));
    EXPECT_EQ(crontab(), line("5\t23", defaultURL()));

    const std::optional<AutobackupSettings> settings = ReadAutobackupSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->hour, 23);
    EXPECT_EQ(settings->minute, 5);
    // The file holds \%20 and the settings give %20: reading takes away the backslash that writing
    // added.
    EXPECT_EQ(settings->urlString,
              "file://" + m_folder.path() + "/root/var/lib/corvan/Backups/Corvan%20Backup.app");
}

TEST_F(AutobackupSchedule, otherLinesSurviveEnableAndDisableInOrder)
{
    const QString others =
        "\n\n# a comment\nMAILTO=admin\n\n17 * * * * root cd / && run-parts --report /etc/cron.hourly\n"
        "#last comment\n\n";
    writeCrontab(others);
    ASSERT_TRUE(run({{"enable", ""}, {"hour", "1"}, {"minute", "30"}}));
    // Blank lines at the start and the extra one at the end are dropped, while the blank line
    // between MAILTO and the next entry stays.
    const QString kept =
        "# a comment\nMAILTO=admin\n\n17 * * * * root cd / && run-parts --report /etc/cron.hourly\n"
        "#last comment\n";
    // The new line is appended after the kept ones, so their order does not change.
    EXPECT_EQ(crontab(), kept + line("30\t1", defaultURL()));

    ASSERT_TRUE(run({{"disable", ""}}));
    // cron ignores a last line without its line feed: the file keeps one.
    EXPECT_EQ(crontab(), kept);
    EXPECT_FALSE(ReadAutobackupSettings());
}

TEST_F(AutobackupSchedule, twoLinesWarnAndEnableLeavesOne)
{
    writeCrontab(line("1\t2", "file:///a") + "MAILTO=x\n" + line("3\t4", "file:///b"));
    // Captured by hand because this read does not go through run(). The capture has to end before
    // run() is called below.
    testing::internal::CaptureStderr();
    const std::optional<AutobackupSettings> settings = ReadAutobackupSettings();
    const std::string warning = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->minute, 1);
    EXPECT_EQ(settings->hour, 2);
    EXPECT_EQ(settings->urlString, "file:///a");
    EXPECT_NE(warning.find("WARNING: Multiple 'corvan_utility backup' commands found in"), std::string::npos);

    ASSERT_TRUE(run({{"enable", ""}, {"hour", "6"}, {"minute", "7"}}));
    // Both old lines are gone, and since no URL was given the default one is written instead of
    // either old URL.
    EXPECT_EQ(crontab(), "MAILTO=x\n" + line("7\t6", defaultURL()));
}

TEST_F(AutobackupSchedule, updateAndDefaults)
{
    // Nothing to update, and nothing written.
    ASSERT_TRUE(run({{"update", ""}}));
    // Asks for the file itself, because crontab() gives an empty string for a missing file and for
    // an empty one alike.
    EXPECT_FALSE(QFile::exists(CrontabPath()));

    ASSERT_TRUE(run({{"enable-defaults", ""}}));
    // The default time is 02:00.
    EXPECT_EQ(crontab(), line("0\t2", defaultURL()));

    ASSERT_TRUE(
        run({{"enable", ""}, {"hour", "4"}, {"minute", "45"}, {"url", "file:///srv/backups/Office.app/"}}));
    // The slash at the end of the given URL is not written.
    EXPECT_EQ(crontab(), line("45\t4", "file:///srv/backups/Office.app"));
    // Defaults never replace an existing line.
    ASSERT_TRUE(run({{"enable-defaults", ""}}));
    EXPECT_EQ(crontab(), line("45\t4", "file:///srv/backups/Office.app"));

    // An update keeps the time and takes the new URL, or the default one.
    ASSERT_TRUE(run({{"update", ""}, {"url", "file:///srv/other.app"}}));
    EXPECT_EQ(crontab(), line("45\t4", "file:///srv/other.app"));
    ASSERT_TRUE(run({{"update", ""}}));
    EXPECT_EQ(crontab(), line("45\t4", defaultURL()));
}

TEST_F(AutobackupSchedule, badInputFailsWithAMessageAndChangesNothing)
{
    // A valid line is there first, so that a failing command which empties or rewrites the file
    // shows up in the comparison.
    ASSERT_TRUE(run({{"enable", ""}, {"hour", "3"}, {"minute", "0"}}));
    const QString before = crontab();
    // The numbers lie just outside their ranges, hour 24 and -1 and minute 60. An hour followed by
    // more cron text must fail as a whole, or it would bring its own command into the file. The
    // URLs fail for another scheme, a missing scheme, a path that is just the root, and a foreign
    // host.
    const struct
    {
        CommandOptions options;
        const char *message;
    } cases[] = {
        {{}, "ERROR: No autobackup action given"},
        {{{"enable", ""}, {"hour", "3"}}, "ERROR: --enable needs --hour and --minute"},
        {{{"enable", ""}, {"minute", "3"}}, "ERROR: --enable needs --hour and --minute"},
        {{{"enable", ""}, {"hour", "24"}, {"minute", "0"}}, "ERROR: Invalid hour"},
        {{{"enable", ""}, {"hour", "2 * * * * root rm -rf /"}, {"minute", "0"}}, "ERROR: Invalid hour"},
        {{{"enable", ""}, {"hour", "-1"}, {"minute", "0"}}, "ERROR: Invalid hour"},
        {{{"enable", ""}, {"hour", "1"}, {"minute", "60"}}, "ERROR: Invalid minute"},
        {{{"enable", ""}, {"hour", "1"}, {"minute", ""}}, "ERROR: Invalid minute"},
        {{{"enable", ""}, {"hour", "1"}, {"minute", "1"}, {"url", "http://example.com/x.app"}},
         "ERROR: Invalid backup URL"},
        {{{"enable", ""}, {"hour", "1"}, {"minute", "1"}, {"url", "relative/x.app"}},
         "ERROR: Invalid backup URL"},
        {{{"enable", ""}, {"hour", "1"}, {"minute", "1"}, {"url", "file:///"}}, "ERROR: Invalid backup URL"},
        {{{"update", ""}, {"url", "file://otherhost/x.app"}}, "ERROR: Invalid backup URL"},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(run(c.options));
        EXPECT_TRUE(m_messages.startsWith(c.message)) << m_messages.toStdString();
        EXPECT_EQ(crontab(), before);
    }
}

TEST_F(AutobackupSchedule, urlsWithBlanksAndQuotesCannotReachTheShell)
{
    // The cron line runs through a shell as root every night: whatever the
    // URL holds, it travels percent-encoded between double quotes.
    const struct
    {
        QString given;
        // The URL is percent-encoded first and each percent sign then gets its backslash: a double
        // quote becomes %22 and then \%22. What is encoded already is not encoded twice, so 100%25
        // becomes 100\%25.
        QString written;
    } cases[] = {
        {"file:///srv/My Backups/It's \"here\".app",
         "file:///srv/My\\%20Backups/It\\%27s\\%20\\%22here\\%22.app"},
        {"file:///srv/$(reboot)`id`;x.app", "file:///srv/\\%24\\%28reboot\\%29\\%60id\\%60\\%3Bx.app"},
        {"file:///srv/100%25.app", "file:///srv/100\\%25.app"},
        {"FILE://localhost/srv/x.app", "file:///srv/x.app"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(run({{"enable", ""}, {"hour", "1"}, {"minute", "2"}, {"url", c.given}}))
            << m_messages.toStdString();
        EXPECT_EQ(crontab(), line("2\t1", c.written)) << c.given.toStdString();
        // Read back, the URL names the same file.
        const std::optional<AutobackupSettings> settings = ReadAutobackupSettings();
        ASSERT_TRUE(settings && settings->urlString);
        EXPECT_EQ(QUrl(*settings->urlString).path(), QUrl(c.given).path());
    }
}

TEST(CrontabParsing, fieldsCommandsAndOtherLines)
{
    const QString text =
        "  # indented comment is a line of its own kind\n"
        "5\t23 * * *\troot   /opt/corvan/utils/corvan_utility backup --url \"file:///a\\%20b\"\n"
        "SHELL=/bin/sh\n"
        "1 2 3 4 5 nobody\n"
        "1 2 3 4 5 root /usr/bin/other\n";
    // An empty command prefix matches each line that has five time fields, a user and a command.
    // The line that ends after "nobody" has no command and counts as another line.
    const CrontabContents all = ParseCrontab(text, QString());
    ASSERT_EQ(all.matching.size(), 2);
    EXPECT_EQ(all.matching[0].minute, "5");
    EXPECT_EQ(all.matching[0].hour, "23");
    EXPECT_EQ(all.matching[0].who, "root");
    // Tabs and runs of blanks both separate fields, and the command comes out with \% turned back
    // into %.
    EXPECT_EQ(all.matching[0].command, "/opt/corvan/utils/corvan_utility backup --url \"file:///a%20b\"");
    EXPECT_EQ(all.otherLines, QStringList({"# indented comment is a line of its own kind", "SHELL=/bin/sh",
                                           "1 2 3 4 5 nobody"}));

    const CrontabContents ours = ParseCrontab(text, "/opt/corvan/utils/corvan_utility backup");
    ASSERT_EQ(ours.matching.size(), 1);
    // The three lines from before and the entry for /usr/bin/other, which is well formed but runs
    // another command.
    EXPECT_EQ(ours.otherLines.size(), 4);
    EXPECT_EQ(URLFromAutobackupCommand(ours.matching[0].command), "file:///a%20b");
    // The option's name matches in capitals too, single quotes serve as well as double ones, and
    // the blank at the end is ignored.
    EXPECT_EQ(URLFromAutobackupCommand("x backup --URL 'file:///q' "), "file:///q");
    EXPECT_FALSE(URLFromAutobackupCommand("x backup --type auto"));
    EXPECT_TRUE(ParseCrontab("  \n\n", QString()).otherLines.isEmpty());
}
