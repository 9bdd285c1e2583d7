/*
 * Checks that a status report goes to standard error as a prefixed line or, when a handler is
 * given, through that handler as a property list, and that the optional collection keeps the line
 * form on both routes. An object captures standard error for as long as it lives. The collection
 * outlives a single call, so the tests that start one also stop it before they end.
 */
#include "services/StatusReports.h"
#include "services/MessageHandler.h"
#include "services/StatusReport.h"

#include <gtest/gtest.h>

#include "CapturedStandardError.h"

#include <sys/socket.h>
#include <unistd.h>

TEST(StatusReports, linesOnStandardErrorCarryThePrefixOfTheirClass)
{
    struct Case
    {
        qint64 statusClass;
        qint64 statusCode;
        const char *line;
    };
    // Only the classes -2 and -1 change the prefix here: 5 and 200 print like 0, and a status code
    // of 200 leaves the line as it is.
    const Case cases[] = {
        {-2, 0, "ERROR: Stopping the server...\n"}, {-1, 0, "WARNING: Stopping the server...\n"},
        {0, 0, " * Stopping the server...\n"},      {5, 0, " * Stopping the server...\n"},
        {200, 0, " * Stopping the server...\n"},    {0, 200, " * Stopping the server...\n"},
    };
    for (const Case &c : cases) {
        CapturedStandardError captured;
        ReportStatus(nullptr, c.statusClass, c.statusCode, "Stopping the server...");
        EXPECT_EQ(captured.text(), QByteArray(c.line)) << c.statusClass;
    }
    CapturedStandardError captured;
    ReportStatus(nullptr, StatusClassError, 0, "Could not copy %s (%d files)", "Zürich", 3);
    // An empty or null message still gives a whole line: the prefix with its trailing space, then
    // the newline.
    ReportStatus(nullptr, StatusClassInformation, 0, "%s", "");
    ReportStatusMessage(nullptr, StatusClassWarning, 0, QString());
    EXPECT_EQ(captured.text(), QByteArray("ERROR: Could not copy Zürich (3 files)\n * \nWARNING: \n"));
}

TEST(StatusReports, aHandlerGetsTheReportAsAPropertyListAndStandardErrorStaysQuiet)
{
    // The socket pair stands in for two processes: what the handler writes to fds[0] is read back
    // from fds[1]. Two short reports fit into the socket's buffer, so one thread can send both
    // first and read them afterwards.
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    MessageHandler handler(fds[0]);
    MessageHandler reader(fds[1]);

    StartCollectingStatusReports();
    CapturedStandardError captured;
    ReportStatus(&handler, StatusClassInformation, StatusCodeRestoreCompleted,
                 "Restore process has successfully completed");
    ReportStatus(&handler, StatusClassError, 0, "Could not shut down the server");
    EXPECT_EQ(captured.text(), QByteArray());

    const QVariant first = reader.receivePropertyList();
    // The message travels without the " * " prefix, which belongs to the line form only.
    EXPECT_EQ(first, QVariant(QVariantMap {{"statusClass", qint64(0)},
                                           {"statusCode", qint64(200)},
                                           {"statusMessage", "Restore process has successfully completed"}}));
    const std::optional<StatusReport> second = StatusReport::fromPropertyList(reader.receivePropertyList());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->statusClass, StatusClassError);
    EXPECT_EQ(second->statusCode, 0);
    EXPECT_EQ(second->statusMessage, "Could not shut down the server");

    // Collected in line form even though they went through the handler.
    EXPECT_EQ(
        StopCollectingStatusReports(),
        QString(" * Restore process has successfully completed\nERROR: Could not shut down the server\n"));
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(StatusReports, collectionStartsEmptyAndEndsOnce)
{
    // With no collection running the result is nullopt, which differs from the empty string of a
    // collection that saw no report.
    EXPECT_EQ(StopCollectingStatusReports(), std::nullopt);
    CapturedStandardError captured;
    StartCollectingStatusReports();
    ReportStatus(nullptr, StatusClassWarning, 0, "before");
    // Starting again drops what was collected so far: "before" was printed, but it is missing from
    // the result.
    StartCollectingStatusReports();
    ReportStatus(nullptr, StatusClassInformation, 0, "after");
    EXPECT_EQ(StopCollectingStatusReports(), QString(" * after\n"));
    EXPECT_EQ(StopCollectingStatusReports(), std::nullopt);
    ReportStatus(nullptr, StatusClassInformation, 0, "not collected");
    StartCollectingStatusReports();
    EXPECT_EQ(StopCollectingStatusReports(), QString(""));
    EXPECT_EQ(captured.text(), QByteArray("WARNING: before\n * after\n * not collected\n"));
}

TEST(StatusReports, readingAReportToleratesMissingAndMistypedKeys)
{
    EXPECT_EQ(StatusReport::fromPropertyList(QVariantList {}), std::nullopt);
    EXPECT_EQ(StatusReport::fromPropertyList(QVariant()), std::nullopt);
    // A value of the wrong type counts as missing: the text "200" is not converted and leaves the
    // code at 0, and the number 4 leaves the message empty.
    const std::optional<StatusReport> report =
        StatusReport::fromPropertyList(QVariantMap {{"statusCode", "200"}, {"statusMessage", qint64(4)}});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->statusCode, 0);
    EXPECT_EQ(report->statusMessage, "");
}
