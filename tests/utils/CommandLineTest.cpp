#include "CommandLine.h"
#include "UtilityEnvironment.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QtPrinting.h"

#include "ScopedEnvironment.h"

TEST(CommandLine, commandsAreFoundInAnyCase)
{
    EXPECT_EQ(CommandNumberForName("start"), CommandNumber::Start);
    EXPECT_EQ(CommandNumberForName("STOP"), CommandNumber::Stop);
    EXPECT_EQ(CommandNumberForName("AutoBackup"), CommandNumber::Autobackup);
    EXPECT_EQ(CommandNumberForName("version"), CommandNumber::Version);
    EXPECT_FALSE(CommandNumberForName("star"));
    EXPECT_FALSE(CommandNumberForName(""));
    EXPECT_FALSE(CommandNumberForName("start "));
}

TEST(CommandLine, optionsParseLikeTheOptionParser)
{
    struct Case
    {
        CommandNumber command;
        QStringList arguments;
        std::optional<CommandOptions> expected;
    };
    const Case cases[] = {
        {CommandNumber::Start, {"start"}, CommandOptions {}},
        {CommandNumber::Start, {"start", "--after-delay", "30"}, CommandOptions {{"after-delay", "30"}}},
        {CommandNumber::Start,
         {"start", "--after-delay=5", "--debug"},
         CommandOptions {{"after-delay", "5"}, {"debug", ""}}},
        // A unique prefix is enough; a repeated option keeps its last value.
        {CommandNumber::Set,
         {"set", "--notify", "a@b", "--notify-email=c@d"},
         CommandOptions {{"notify-email", "c@d"}}},
        // Values reach the handler exactly, blanks, quotes and all.
        {CommandNumber::Set,
         {"set", "--notify-email", "O'Brien \"Dr\" <a b@c>; rm -rf /"},
         CommandOptions {{"notify-email", "O'Brien \"Dr\" <a b@c>; rm -rf /"}}},
        {CommandNumber::Set, {"set", "--notify-email="}, CommandOptions {{"notify-email", ""}}},
        // Arguments that are not options are ignored.
        {CommandNumber::Info, {"info", "extra", "--plist"}, CommandOptions {{"plist", ""}}},
        // Failures: a missing value, single-dash arguments, unknown or
        // ambiguous options, options of another command, a value for a flag.
        {CommandNumber::Start, {"start", "--after-delay"}, std::nullopt},
        {CommandNumber::Restore, {"restore", "--snapshot-id"}, std::nullopt},
        {CommandNumber::Stop, {"stop", "-x"}, std::nullopt},
        {CommandNumber::Stop, {"stop", "-debug"}, std::nullopt},
        {CommandNumber::Stop, {"stop", "--bogus"}, std::nullopt},
        {CommandNumber::Info, {"info", "--p"}, std::nullopt},
        {CommandNumber::Stop, {"stop", "--plist"}, std::nullopt},
        {CommandNumber::Info, {"info", "--plist=yes"}, std::nullopt},
    };
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        const std::optional<CommandOptions> parsed = ParseCommandOptions(c.command, c.arguments);
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(parsed, c.expected) << c.arguments.join(' ').toStdString();
        // The parser says what was wrong, naming the command.
        if (!c.expected)
            EXPECT_EQ(messages.rfind(c.arguments.first().toStdString() + ": ", 0), 0u) << messages;
        else
            EXPECT_EQ(messages, "");
    }
}

TEST(CommandLine, requirementsOfTheCommands)
{
    EXPECT_TRUE(RequirementsForCommand(CommandNumber::Backup, {}).needsRoot);
    EXPECT_TRUE(RequirementsForCommand(CommandNumber::Backup, {}).needsDatabase);
    EXPECT_FALSE(RequirementsForCommand(CommandNumber::Backup, {{"reference", ""}}).needsRoot);
    EXPECT_TRUE(RequirementsForCommand(CommandNumber::Backup, {{"reference", ""}}).needsDatabase);
    for (CommandNumber command : {CommandNumber::Info, CommandNumber::Version}) {
        EXPECT_FALSE(RequirementsForCommand(command, {}).needsRoot);
        EXPECT_FALSE(RequirementsForCommand(command, {}).needsDatabase);
    }
    for (CommandNumber command :
         {CommandNumber::Autobackup, CommandNumber::Restart, CommandNumber::Restore, CommandNumber::Set,
          CommandNumber::Start, CommandNumber::Stop, CommandNumber::Uninstall}) {
        EXPECT_TRUE(RequirementsForCommand(command, {}).needsRoot) << CommandName(command).toStdString();
        EXPECT_FALSE(RequirementsForCommand(command, {}).needsDatabase);
    }
}

TEST(UtilityEnvironment, settingsAndTheirProblems)
{
    QTemporaryDir folder;
    ScopedEnvironment environment({{"CORVAN_LIBRARY_PATH", nullptr},
                                   {"CORVAN_DEMO", nullptr},
                                   {"CORVAN_TEST_PORT", nullptr},
                                   {"CORVAN_TEST_SERVICE_ACCOUNT", nullptr},
                                   {"CORVAN_TEST_SYSTEM_ROOT", nullptr}});
    EXPECT_EQ(InstallationPath(), "/opt/corvan");
    EXPECT_EQ(InstallationPath("utils/corvan_utility"), "/opt/corvan/utils/corvan_utility");
    EXPECT_EQ(CurrentServerPort(), 5434);
    EXPECT_EQ(CurrentServiceAccountName(), "corvan_server");
    EXPECT_EQ(SystemPath("/etc/cron.d/corvan"), "/etc/cron.d/corvan");
    EXPECT_EQ(UtilitySettingsProblem(), QString());

    // Test switches count only beside CORVAN_LIBRARY_PATH, and alone stop
    // the utility rather than be ignored.
    environment.set("CORVAN_TEST_PORT", "6000");
    environment.set("CORVAN_TEST_SYSTEM_ROOT", "/tmp/elsewhere");
    EXPECT_EQ(CurrentServerPort(), 5434);
    EXPECT_EQ(SystemPath("/etc/x"), "/etc/x");
    EXPECT_NE(UtilitySettingsProblem(), QString());

    environment.set("CORVAN_LIBRARY_PATH", folder.path() + "/install/");
    EXPECT_EQ(InstallationPath(), folder.path() + "/install");
    EXPECT_EQ(CurrentServerPort(), 6000);
    EXPECT_EQ(SystemPath("/etc/x"), "/tmp/elsewhere/etc/x");
    EXPECT_EQ(SocketDirectoryPath(), folder.path() + "/install/run");
    EXPECT_EQ(UtilitySettingsProblem(), QString());

    environment.set("CORVAN_DEMO", "1");
    environment.set("CORVAN_TEST_PORT", QString());
    EXPECT_EQ(CurrentServerPort(), 5439);

    const struct
    {
        const char *name;
        QString value;
    } refused[] = {
        {"CORVAN_TEST_PORT", "0"},
        {"CORVAN_TEST_PORT", "70000"},
        {"CORVAN_TEST_PORT", "54x"},
        {"CORVAN_TEST_SERVICE_ACCOUNT", "root"},
        {"CORVAN_TEST_SERVICE_ACCOUNT", "postgres"},
        {"CORVAN_TEST_SERVICE_ACCOUNT", "corvan_x;y"},
        {"CORVAN_TEST_SYSTEM_ROOT", "relative/root"},
        {"CORVAN_LIBRARY_PATH", "/"},
        {"CORVAN_LIBRARY_PATH", "relative/install"},
        {"CORVAN_LIBRARY_PATH", folder.path() + "/it's"},
        {"CORVAN_LIBRARY_PATH", folder.path() + "/a\"b"},
        {"CORVAN_LIBRARY_PATH", folder.path() + "/$(reboot)"},
        {"CORVAN_LIBRARY_PATH", folder.path() + "/a:b"},
        {"CORVAN_LIBRARY_PATH", folder.path() + "/line\nbreak"},
        {"CORVAN_LIBRARY_PATH", folder.path() + "/" + QString(100, 'x')},
    };
    for (const auto &r : refused) {
        ScopedEnvironment inner({{r.name, r.value}});
        EXPECT_NE(UtilitySettingsProblem(), QString()) << r.name << "=" << r.value.toStdString();
    }
    ScopedEnvironment blanks({{"CORVAN_LIBRARY_PATH", folder.path() + "/with blank"}});
    EXPECT_EQ(UtilitySettingsProblem(), QString());
}

TEST(UtilityEnvironment, absolutePaths)
{
    EXPECT_TRUE(AbsolutePath(QString()).isNull());
    EXPECT_EQ(AbsolutePath("/a/./b//c/../d"), "/a/b/d");
    EXPECT_EQ(AbsolutePath("x/y"), QDir::cleanPath(QDir::currentPath() + "/x/y"));
}
