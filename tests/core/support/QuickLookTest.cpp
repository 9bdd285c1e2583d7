/*
 * Checks preview images made from files, both returned directly and delivered to a callback. The
 * fixture creates small pictures, PDFs and text files, and the tests compare the size and, for
 * some, the colour at the centre of what comes back. Desktop icons and asynchronous results depend
 * on the main thread handling events, so tests that wait for them must keep the event loop running
 * through waitFor instead of blocking.
 */
#include "support/QuickLook.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThread>

#include <future>

using namespace QuickLook;

namespace {

// GoogleTest builds a new fixture for each test, so each has its own folder and the same file
// names can be used again. The folder and its files are removed with the fixture.
class QuickLookTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // The suffix of the name selects the file format. A failed save gives an empty path.
    QString image(const QString &name, QSize size, QColor color)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(color);
        const QString path = m_folder.filePath(name);
        return picture.save(path) ? path : QString();
    }

    QString pdf(const QString &name, QColor color)
    {
        const QString path = m_folder.filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        painter.fillRect(QRect(QPoint(0, 0), QSize(writer.width(), writer.height())), color);
        // Ends painting while the writer still exists, which completes the document. The painter
        // must not outlive the device it draws on.
        painter.end();
        return path;
    }

    QString text(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("just words\n") > 0 ? path : QString();
    }

    // Runs the event loop until the condition holds or ten seconds pass.
    static bool waitFor(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(10000);
        // Handling events here lets work queued for the main thread run, while waiting for up to
        // 10 seconds.
        while (!condition() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Evaluates the condition again, so that one fulfilled by the last round of events still
        // counts after the deadline.
        return condition();
    }

    // Adds up the differences of the three channels, to allow for small shifts from scaling or
    // rendering. Red (255, 0, 0) against (250, 10, 8) gives 23 and passes.
    static bool near(QColor a, QColor b)
    {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue())
               < 30;
    }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(QuickLookTest, picturesOfImagesAndPdfsFitTheRequestedSize)
{
    // Unknown and negative types must give the same size as the others.
    for (qint64 type : {0, 1, 99, -5})
        EXPECT_EQ(sizeForCorvanThumbnailSize(type), QSize(256, 256));

    const QImage wide =
        blobThumbnailOfOfFileAtURL(QUrl::fromLocalFile(image("wide.png", {1000, 500}, Qt::red)), 0);
    // The longer side sets the scale: 1000 becomes 256, so 500 becomes 128.
    EXPECT_EQ(wide.size(), QSize(256, 128));
    EXPECT_TRUE(near(wide.pixelColor(128, 64), Qt::red));

    const QImage small =
        imageWithPreviewOfFileAtPath(image("small.jpg", {50, 40}, Qt::green), {256, 256}, false, false);
    // A picture smaller than the requested size is not enlarged.
    EXPECT_EQ(small.size(), QSize(50, 40));

    const QImage page = imageWithPreviewOfFileAtPath(pdf("letter.pdf", Qt::blue), {512, 512}, true, false);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.height(), 512);
    // A4 measures 210 by 297 mm, so a height of 512 gives a width of about 362. The tolerance
    // covers rounding of the page size.
    EXPECT_NEAR(page.width(), 512 * 210 / 297, 2);
    EXPECT_TRUE(near(page.pixelColor(page.width() / 2, page.height() / 2), Qt::blue));
}

TEST_F(QuickLookTest, otherFilesGiveNothingOrTheDesktopIcon)
{
    const QString notes = text("notes.xyz");
    EXPECT_TRUE(imageWithPreviewOfFileAtPath(notes, {256, 256}, false, false).isNull());
    EXPECT_TRUE(
        imageWithPreviewOfFileAtPath(m_folder.filePath("missing.png"), {256, 256}, false, false).isNull());
    // With no path or URL the result is null even though the last argument allows an icon.
    EXPECT_TRUE(imageWithPreviewOfFileAtPath(QString(), {256, 256}, false, true).isNull());
    EXPECT_TRUE(imageWithPreviewOfFileAtURL(QUrl(), {256, 256}, false, true).isNull());

    const QImage icon = imageWithPreviewOfFileAtPath(notes, {256, 256}, false, true);
    EXPECT_EQ(icon.size(), QSize(256, 256));

    // From another thread the icon is fetched on the main thread.
    auto fromWorker = std::async(std::launch::async, [&] {
        return imageWithPreviewOfFileAtPath(notes, {64, 64}, false, true);
    });
    // The worker needs the main thread to fetch the icon, so calling get() straight away would
    // leave each waiting for the other. Polling with a zero timeout keeps events flowing until the
    // result is ready.
    ASSERT_TRUE(
        waitFor([&] { return fromWorker.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(fromWorker.get().size(), QSize(64, 64));
}

TEST_F(QuickLookTest, asynchronousFormsDeliverOnTheMainThread)
{
    const QUrl wide = QUrl::fromLocalFile(image("wide.png", {1000, 500}, Qt::red));
    const QUrl notes = QUrl::fromLocalFile(text("notes.xyz"));

    struct Delivery
    {
        QImage image;
        QThread *thread = nullptr;
    };
    // An empty slot means no delivery yet, while a slot with a null image means a delivery without
    // a picture. The callbacks write through a reference to this vector, so its four slots exist
    // before the first request is made.
    std::vector<std::optional<Delivery>> deliveries(4);
    auto collect = [&](size_t index) {
        return [&deliveries, index](const QImage &image) {
            deliveries[index] = Delivery {image, QThread::currentThread()};
        };
    };
    makeBlobThumbnailOfFileAtURL(wide, 1, collect(0));
    makeImageWithPreviewOfFileAtURL(notes, {32, 32}, false, false, collect(1));
    makeImageWithPreviewOfFileAtURL(notes, {32, 32}, false, true, collect(2));
    // No events have been handled since the requests, so a result here would mean that the
    // callback ran inside the call.
    EXPECT_FALSE(deliveries[0]) << "delivered before the call returned";

    // An empty URL is answered at once; an empty completion is allowed.
    makeImageWithPreviewOfFileAtURL(QUrl(), {32, 32}, false, true, collect(3));
    // Checked without running the event loop, since this answer must come before the call returns.
    ASSERT_TRUE(deliveries[3]);
    EXPECT_TRUE(deliveries[3]->image.isNull());
    makeBlobThumbnailOfFileAtURL(wide, 0, {});

    ASSERT_TRUE(waitFor([&] { return deliveries[0] && deliveries[1] && deliveries[2]; }));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(deliveries[i]->thread, qApp->thread()) << i;
    EXPECT_EQ(deliveries[0]->image.size(), QSize(256, 128));
    // A file without a preview still calls back, so a caller isn't left waiting.
    EXPECT_TRUE(deliveries[1]->image.isNull());
    EXPECT_EQ(deliveries[2]->image.size(), QSize(32, 32));
}
