// The blob activity list as a real widget offscreen over the real facade:
// rows that follow the transfers (kept through a restart, gone with an
// abort, none for a cached download), the header with the connection's
// state, the binding released with the list, and pictures of it in a light
// and a dark palette.

#include "MediaTestSupport.h"

#include "Screenshots.h"
#include "media/BlobActivityTableViewController.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace {

using MediaTest::randomBytes;

// A source that words the connection's state as the login manager does.
class WordedSource : public TestDataLayerSource
{
    Q_OBJECT
    Q_PROPERTY(
        QString connectionStatusString READ connectionStatusString NOTIFY connectionStatusStringChanged)

public:
    using TestDataLayerSource::TestDataLayerSource;
    QString connectionStatusString() const { return m_status; }
    void setConnectionStatusString(const QString &status)
    {
        m_status = status;
        emit connectionStatusStringChanged();
    }

signals:
    void connectionStatusStringChanged();

private:
    QString m_status;
};

class BlobActivityList : public MediaStoreTest
{
protected:
    BlobActivityTableViewController *makeList()
    {
        auto *list = create<BlobActivityTableViewController>(facade);
        list->view()->resize(320, 260);
        list->view()->show();
        return list;
    }

    QList<const KRDataObject *> rowObjects(const BlobActivityTableViewController &list)
    {
        QList<const KRDataObject *> rows;
        for (const auto &item : list.visibleItems())
            rows << item.get();
        return rows;
    }

    QString message(const BlobActivityTableViewController &list, int row)
    {
        return list.visibleItems().value(row)->valueForKey(QStringLiteral("message")).toString();
    }
};

TEST_F(BlobActivityList, rowsFollowTheTransfersAndKeepTheirObjectsThroughARestart)
{
    std::unique_ptr<BlobActivityTableViewController> list(makeList());
    OtherWorkstation other(database());
    int uploads = 0;
    const auto count = [&](bool, const MediaRecord &, const MediaRecord &) { ++uploads; };

    // Two transfers of the same name are two rows; both are held by another
    // workstation's lock on the blob table, taken before they start.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN; LOCK TABLE blob IN SHARE ROW EXCLUSIVE MODE")));
    facade->uploadData(randomBytes(600 * 1024, 1), QStringLiteral("scan.pdf"), QDateTime(), QDateTime(),
                       CorvanMetablob(), QStringLiteral("fileDataBlobID"), nullptr, count);
    facade->uploadData(randomBytes(300 * 1024, 2), QStringLiteral("scan.pdf"), QDateTime(), QDateTime(),
                       CorvanMetablob(), QStringLiteral("fileDataBlobID"), nullptr, count);
    ASSERT_EQ(list->visibleItems().size(), 2);
    EXPECT_EQ(message(*list, 0), QStringLiteral("Uploading: scan.pdf"));
    EXPECT_EQ(message(*list, 1), QStringLiteral("Uploading: scan.pdf"));
    const QList<const KRDataObject *> before = rowObjects(*list);
    QTest::qWait(300);
    Screenshots::save(list->view(), QStringLiteral("blob-activity-list"));

    // A reconnection to the same server restarts both: same rows.
    scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                          "WHERE datname = current_database() AND pid <> pg_backend_pid()"));
    source().loseConnection();
    reconnect();
    EXPECT_EQ(rowObjects(*list), before);
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(uploads == 2, 20000);
    EXPECT_TRUE(list->visibleItems().isEmpty());

    // A cached download comes and goes within its call: no row is seen.
    const qint32 blobID = storedBlob(randomBytes(1000, 3), QStringLiteral("cached.pdf"));
    facade->downloadBlobWithID(blobID, nullptr, nullptr);
    EXPECT_TRUE(list->visibleItems().isEmpty());

    // A switch to another server ends the transfers: their rows go.
    facade->uploadData(randomBytes(2 * 1024 * 1024, 4), QStringLiteral("long.pdf"), QDateTime(), QDateTime(),
                       CorvanMetablob(), QStringLiteral("fileDataBlobID"), nullptr, nullptr);
    ASSERT_EQ(list->visibleItems().size(), 1);
    reconnect(QStringLiteral("10.1.1.9:5434"));
    EXPECT_TRUE(list->visibleItems().isEmpty());

    // The list goes; the facade's list is not touched by it.
    facade->uploadData(randomBytes(1000, 5), QStringLiteral("after.pdf"), QDateTime(), QDateTime(),
                       CorvanMetablob(), QStringLiteral("fileDataBlobID"), nullptr, nullptr);
    const auto operations = facade->activeOperations();
    list.reset();
    EXPECT_EQ(facade->activeOperations(), operations);
    CORVAN_TRY_VERIFY(facade->activeOperations().isEmpty());
}

TEST_F(BlobActivityList, theHeaderShowsTheTitleAndTheConnectionsStateInBothPalettes)
{
    WordedSource worded(database());
    worded.setConnectionStatusString(QStringLiteral("Connected to 192.168.1.20 as Dr. Lee"));
    worded.publish(source().queriesInstance(), source().blobManagerInstance(), source().testServer());
    std::unique_ptr<BlobActivityTableViewController> list(makeList());
    EXPECT_EQ(list->titleField()->text(), QStringLiteral("Activity"));
    EXPECT_EQ(list->connectionString(), QStringLiteral("Connected to 192.168.1.20 as Dr. Lee"));
    worded.setConnectionStatusString(QStringLiteral("Reconnecting..."));
    EXPECT_EQ(list->connectionString(), QStringLiteral("Reconnecting..."));
    const QList<QLabel *> labels = list->titleBox()->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
        return label->text() == QLatin1String("Reconnecting...");
    }));

    // A download whose size is not known yet, and an upload under way.
    facade->uploadData(randomBytes(4 * 1024 * 1024, 6), QStringLiteral("Panoramic X-ray 2024-03-01.tiff"),
                       QDateTime(), QDateTime(), CorvanMetablob(), QStringLiteral("fileDataBlobID"), nullptr,
                       nullptr);
    const qint32 blobID = storedBlob(randomBytes(2 * 1024 * 1024, 7), QStringLiteral("letter.pdf"));
    worded.blobManagerInstance()->removeAllCachedBlobs();
    facade->downloadBlobWithID(blobID, nullptr, nullptr);
    ASSERT_EQ(list->visibleItems().size(), 2);
    Screenshots::save(list->view(), QStringLiteral("blob-activity-list-light"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    dark.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    list->view()->setPalette(dark);
    Screenshots::save(list->view(), QStringLiteral("blob-activity-list-dark"));
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(facade->activeOperations().isEmpty(), 20000);
    EXPECT_TRUE(list->visibleItems().isEmpty());
}

} // namespace

#include "BlobActivityListTest.moc"
