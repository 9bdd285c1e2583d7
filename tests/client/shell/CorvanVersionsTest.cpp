/*
 * Checks how the list of database protocol versions that each client version accepts is read from
 * a property list, and that the list shipped with the program fits the current schema. The first
 * tests write small files into a temporary folder and load them by path. The last loads the
 * built-in resource and compares it with a freshly read value from a test database, so a change to
 * the schema's protocol needs a matching entry in the list.
 */
#include "shell/CorvanVersions.h"

#include "TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Uses one fixed file name, so a second call with the same folder replaces the earlier contents.
// If the file can't be opened the path is still returned, and loading it then fails in the test.
QString writeFile(const QTemporaryDir &folder, const QByteArray &contents)
{
    const QString path = folder.filePath(QStringLiteral("CorvanVersions.plist"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(contents);
    return path;
}

TEST(CorvanVersionsTest, readsANumberOrAListPerClientVersion)
{
    QTemporaryDir folder;
    const QString path = writeFile(folder, R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>clientProtocolVersions</key><dict>
  <key>com.corvan.corvan</key><dict>
    <key>3.1</key><integer>7</integer>
    <key>3.2</key><array><integer>5</integer><integer>7</integer></array>
    <key>3.3</key><array><string>8</string></array>
  </dict>
  <key>com.example.other</key><dict><key>3.1</key><integer>1</integer></dict>
</dict></dict></plist>)");
    const std::optional<CorvanVersions> versions = CorvanVersions::load(path);
    ASSERT_TRUE(versions);
    const struct
    {
        const char *identifier;
        const char *version;
        QList<qint64> expected;
    } cases[] = {
        {"com.corvan.corvan", "3.1", {7}},
        {"com.corvan.corvan", "3.2", {5, 7}},
        // Only integers are protocol versions.
        {"com.corvan.corvan", "3.3", {}},
        {"com.corvan.corvan", "9.9", {}},
        // The sample-data and companion builds are looked up as the client.
        {"com.corvan.corvandemo", "3.2", {5, 7}},
        {"com.corvan.corvanmobile", "3.1", {7}},
        {"com.example.other", "3.1", {1}},
        {"com.example.unknown", "3.1", {}},
    };
    // A lookup without an entry is expected to give an empty list, not an error, as for version
    // 9.9 or the unknown identifier.
    for (const auto &each : cases)
        EXPECT_EQ(versions->protocolVersions(QLatin1String(each.identifier), QLatin1String(each.version)),
                  each.expected)
            << each.identifier << " " << each.version;
    EXPECT_EQ(versions->clientVersions(QStringLiteral("com.corvan.corvandemo")),
              QStringList({"3.1", "3.2", "3.3"}));
}

TEST(CorvanVersionsTest, aMissingOrBrokenResourceReadsAsNone)
{
    QTemporaryDir folder;
    EXPECT_FALSE(CorvanVersions::load(folder.filePath(QStringLiteral("absent.plist"))));
    EXPECT_FALSE(CorvanVersions::load(writeFile(folder, "not a property list")));
    // This one is a well-formed property list, but its root is an array where a dictionary is
    // needed.
    EXPECT_FALSE(CorvanVersions::load(writeFile(
        folder, R"(<?xml version="1.0"?><plist version="1.0"><array><integer>1</integer></array></plist>)")));
}

class CorvanVersionsSchemaTest : public CorvanTest::DatabaseTest
{
};

// The resource the program carries must admit the database this build's
// schema installs, or no practice could be opened.
TEST_F(CorvanVersionsSchemaTest, theShippedListAdmitsTheProtocolOfThisBuildsSchema)
{
    const std::optional<CorvanVersions> versions = CorvanVersions::load();
    ASSERT_TRUE(versions);
    const QString protocol = database().scalar(QStringLiteral("SELECT protocol_version FROM practice_data"));
    // An empty text would become protocol 0 in the conversion below and blur the cause of the
    // failure, so it stops the test here.
    ASSERT_FALSE(protocol.isEmpty());
    EXPECT_TRUE(versions
                    ->protocolVersions(QLatin1String(CorvanVersions::ClientBundleIdentifier),
                                       CorvanVersions::clientVersion())
                    .contains(protocol.toLongLong()))
        << "CorvanVersions.plist has no entry for " << qPrintable(CorvanVersions::clientVersion())
        << " with protocol " << qPrintable(protocol);
}

} // namespace
