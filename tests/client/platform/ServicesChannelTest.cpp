// The attach services' hand-over between `Corvan --service` and the running
// client: a request reaches the handler with the files' absolute paths, its
// error text comes back for the helper to print, and files that are not
// existing regular files never leave the helper.

#include "platform/ServicesChannel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ServicesChannelTests {

// Server and helper share one process here: a test makes the server on its own thread, and run()
// plays the helper on a second one. Both meet through the socket name made in SetUp.
class ServicesChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(QStringLiteral("scan.pdf"));
        // The file is closed, and so written out, when this local goes at the end of SetUp, before
        // a test body asks for it.
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("%PDF-1.4\n");
        // The process id keeps test processes running at the same time on one machine from meeting
        // on the same socket name.
        name = QStringLiteral("corvan-services-test-%1").arg(QCoreApplication::applicationPid());
    }

    // Runs the helper's request on a thread of its own while this thread
    // answers it; its exit status and what it printed.
    std::pair<int, QString> run(const QString &service, const QStringList &files)
    {
        QString printed;
        // -1 means the helper has not finished; the statuses expected of a request are 0 and 1.
        std::atomic<int> status = -1;
        std::thread helper([&] {
            QTextStream err(&printed);
            status = ServicesChannel::request(service, files, err,
                                              QStringLiteral("The URL of the file was not found."),
                                              QStringLiteral("not running"), name, 5000);
        });
        // Waiting this way keeps the event loop of this thread turning, which a plain join would
        // block while the helper waits for its answer.
        const bool ended = QTest::qWaitFor([&] { return status != -1; }, 10000);
        // The join must come before printed is read: status is set while the stream still exists,
        // and the stream may write its last text only when the thread's function ends.
        helper.join();
        EXPECT_TRUE(ended);
        return {status.load(), printed.trimmed()};
    }

    QTemporaryDir folder;
    QString file;
    QString name;
};

TEST_F(ServicesChannelTest, requestsReachTheHandlerAndItsErrorIsPrinted)
{
    // The handler refers to both locals, so each case can change the answer and look at what was
    // heard without a new server.
    QStringList heard;
    QString answer;
    ServicesChannel::Server server([&](const QString &service, const QStringList &files) {
        heard = QStringList {service} + files;
        return answer;
    });
    ASSERT_TRUE(server.listen(name));
    // Only the owner may connect.
    EXPECT_EQ(QFile::permissions(server.fullServerName())
                  & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                     | QFileDevice::WriteGroup),
              QFileDevice::Permissions());

    struct Case
    {
        const char *what;
        QStringList files;
        QString answer;
        int status;
        QString printed;
        bool reachesHandler;
    };
    // Helper and test share a working directory, so this path leads back to the same file.
    const QString relative = QDir::current().relativeFilePath(file);
    const Case cases[] = {
        {"attached", {file}, QString(), 0, QString(), true},
        {"a relative path goes as an absolute one", {relative}, QString(), 0, QString(), true},
        {"no target",
         {file},
         QStringLiteral("No target transaction was selected for the attachment."),
         1,
         QStringLiteral("No target transaction was selected for the attachment."),
         true},
        {"a missing file",
         {folder.filePath(QStringLiteral("gone.pdf"))},
         QString(),
         1,
         QStringLiteral("The URL of the file was not found."),
         false},
        {"a folder",
         {folder.path()},
         QString(),
         1,
         QStringLiteral("The URL of the file was not found."),
         false},
        {"no file", {}, QString(), 1, QStringLiteral("The URL of the file was not found."), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a case that must not reach the handler would find the request of the case
        // before it.
        heard.clear();
        answer = c.answer;
        const auto [status, printed] = run(QStringLiteral("attachFileToCurrentSelectedTransaction"), c.files);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(printed, c.printed);
        if (c.reachesHandler) {
            EXPECT_EQ(heard, QStringList({QStringLiteral("attachFileToCurrentSelectedTransaction"), file}));
        } else {
            EXPECT_TRUE(heard.isEmpty());
        }
    }
}

TEST_F(ServicesChannelTest, withoutARunningClientTheHelperSaysSo)
{
    // No server listens in this test. The file exists, so the message can only come from the
    // failed connection and not from the check of the files.
    const auto [status, printed] = run(QStringLiteral("attachFileToCurrentSelectedQuote"), {file});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(printed, QStringLiteral("not running"));
}

} // namespace ServicesChannelTests
