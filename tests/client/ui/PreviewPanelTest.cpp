// The preview panel as a real window: which controller takes it, what it
// shows for images, PDFs and other files, where its keys go; and the preview
// items of stored documents, which never hand out the cached file itself.

#include "uipreview/PreviewPanel.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "blobs/BlobManager.h"
#include "uipreview/KRQuicklookItem.h"
#include "uipreview/PreviewPanelSourceController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A list's part in the panel: it accepts control while it has items, gives
// them out, and records what the panel asked of it.
class ListController : public QObject,
                       public PreviewPanelController,
                       public PreviewPanelDataSource,
                       public PreviewPanelDelegate
{
public:
    // Also decides whether the list accepts the panel, so a test that wants no controller empties
    // it before the panel is shown.
    QList<std::shared_ptr<PreviewItem>> items;
    // The calls in the order they came, so tests can check that control begins and ends once and
    // which keys arrived.
    QStringList calls;
    // Off by default, so that the arrows fall through to the panel and step through the items.
    bool handlesArrows = false;

    bool acceptsPreviewPanelControl(PreviewPanel *) override { return !items.isEmpty(); }
    // The panel gets its items and offers its keys through these two pointers, so both are set as
    // soon as control begins.
    void beginPreviewPanelControl(PreviewPanel *panel) override
    {
        calls << "begin";
        panel->setDataSource(this);
        panel->setDelegate(this);
    }
    // Records the call and leaves the panel's data source and delegate as they are.
    void endPreviewPanelControl(PreviewPanel *) override { calls << "end"; }
    qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *) override { return items.size(); }
    // value() gives a null item for an index out of range, where at() would assert.
    std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *, qsizetype index) override
    {
        return items.value(index);
    }
    // A list passes the arrows to its table, whose selection moves.
    bool handleEvent(PreviewPanel *, QEvent *event) override
    {
        // The cast is unchecked, so the panel may pass key events here and nothing else.
        const int key = static_cast<QKeyEvent *>(event)->key();
        // False hands the key back to the panel, which then acts on it itself; true means the list
        // has used it up.
        if (!handlesArrows || (key != Qt::Key_Right && key != Qt::Key_Down))
            return false;
        calls << (key == Qt::Key_Right ? "right" : "down");
        return true;
    }
};

// Gives each test a folder with one image, one PDF and one other file, a list holding them, and a
// focused window from which the panel can find that list. The panel itself is shared by all tests,
// so whatever a test leaves on it has to be undone in TearDown.
class PreviewPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // One flat colour, so that a test can recognise the image by a single pixel. PNG is
        // lossless, so the colour comes back exactly.
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(200, 30, 40));
        imagePath = folder.filePath("x-ray.png");
        ASSERT_TRUE(image.save(imagePath));

        pdfPath = folder.filePath("letter.pdf");
        {
            // The inner scope ends the painter first and then the writer, which completes the PDF
            // before a test reads it.
            QPdfWriter writer(pdfPath);
            QPainter painter(&writer);
            painter.setFont(QFont(QStringLiteral("Sans"), 40));
            painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                             QStringLiteral("Page one"));
            writer.newPage();
            painter.drawText(QRect(0, 0, writer.width(), writer.height() / 4), Qt::AlignCenter,
                             QStringLiteral("Page two"));
        }
        // Neither an image nor a PDF, so the panel has to fall back to its view for other files.
        textPath = folder.filePath("notes.odt");
        QFile text(textPath);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();

        // Stands in for the desktop: it notes the URL and reports success, so no real program
        // starts. It captures the fixture and must be removed before the fixture goes.
        PreviewPanel::setFileOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        // The PDF gets no title on purpose, to show that the window then falls back to the file's
        // name.
        list.items = {std::make_shared<KRQuicklookItem>(QUrl::fromLocalFile(imagePath), "Chest X-ray"),
                      std::make_shared<KRQuicklookItem>(QUrl::fromLocalFile(pdfPath), QString()),
                      std::make_shared<KRQuicklookItem>(QUrl::fromLocalFile(textPath), "Notes")};

        // The list's table has the keyboard; the list is its next responder.
        window.resize(300, 200);
        auto *layout = new QVBoxLayout(&window);
        table = new QLineEdit;
        layout->addWidget(table);
        // The panel looks for its controller from the focused widget along the next responders.
        // This link is what leads it from the table to the list.
        PreviewPanel::setNextResponder(table, &list);
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in an active window, and activation takes a while,
        // so the test waits for it before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        table->setFocus();
    }
    // The panel outlives the fixture. Closing it here ends the list's control while the list still
    // exists, and the opener is cleared because it holds a pointer to the fixture.
    void TearDown() override
    {
        PreviewPanel::sharedPreviewPanel()->orderOut();
        PreviewPanel::setFileOpener(nullptr);
    }

    // Sends the key straight to the panel's window, whichever window is active. sendEvent returns
    // after the key has been handled, so callers can check the result at once.
    static void press(int key)
    {
        QWidget *window = PreviewPanel::sharedPreviewPanel()->window();
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }

    QTemporaryDir folder;
    QString imagePath, pdfPath, textPath;
    QList<QUrl> opened;
    ListController list;
    QWidget window;
    // Owned by the window, which becomes its parent through the layout.
    QLineEdit *table = nullptr;
};

// A document the program made and no program would open: the alert says
// where it was kept; a refused program only says it was refused.
TEST_F(PreviewPanelTest, AMadeDocumentNoProgramOpensSaysWhereItWasKept)
{
    // Answers alerts from a script. Each answer has to be queued before the call that raises the
    // alert, because the alert is answered within that call.
    ScriptedAlertPresenter alerts;
    // Replaces the opener from SetUp with one that still notes the URL but reports that no program
    // took it.
    PreviewPanel::setFileOpener([this](const QUrl &url) {
        opened << url;
        return false;
    });
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. The file is closed, and so written out, when the lambda returns.
    const auto written = [this](const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    };
    const QString letter = written(QStringLiteral("Letter to the patient.rtf"), "{\\rtf1 Dear patient}");
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(PreviewPanel::openMadeDocumentWithDefaultApplication(QUrl::fromLocalFile(letter)));
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("Open In Default Application"));
    EXPECT_TRUE(
        alerts.alerts().first().informativeText.contains(QStringLiteral("Letter to the patient.rtf")));
    // The folder is compared with native separators, the form in which the message shows it to the
    // user.
    EXPECT_TRUE(alerts.alerts().first().informativeText.contains(QDir::toNativeSeparators(folder.path())));

    // Taken by the desktop: nothing to say.
    PreviewPanel::setFileOpener([](const QUrl &) { return true; });
    EXPECT_TRUE(PreviewPanel::openMadeDocumentWithDefaultApplication(QUrl::fromLocalFile(letter)));
    EXPECT_EQ(alerts.alerts().size(), 1);

    // A program is refused with its own message, and only that one.
    const QString script = written(QStringLiteral("merge.sh"), "#!/bin/sh\necho hi\n");
    // The opener now reports success, so the false below can come only from the refusal. The count
    // goes from 1 to 2: the refusal is not followed by a second alert about where the file was
    // kept.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(PreviewPanel::openMadeDocumentWithDefaultApplication(QUrl::fromLocalFile(script)));
    EXPECT_EQ(alerts.alerts().size(), 2);
}

} // namespace

// Walks through the three items with the panel's own keys, from taking control to giving it up.
// The list does not handle arrows here, so each Right moves the panel by one.
TEST_F(PreviewPanelTest, TheListInTheResponderChainTakesThePanelAndShowsEachKind)
{
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    EXPECT_TRUE(PreviewPanel::sharedPreviewPanelExists());
    EXPECT_EQ(PreviewPanel::sharedPreviewPanel(), panel);

    // Showing the panel is what starts the search for a controller; the list should be asked to
    // begin exactly once.
    panel->makeKeyAndOrderFront();

    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->currentController(), &list);
    EXPECT_EQ(list.calls, QStringList {"begin"});
    QWidget *window = panel->window();
    // The image, centred and never enlarged: its red fills the middle.
    EXPECT_EQ(panel->contentKind(), PreviewPanel::ContentKind::Image);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Chest X-ray"));
    EXPECT_EQ(panel->currentPreviewURL(), QUrl::fromLocalFile(imagePath));
    const QImage shown = window->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(200, 30, 40));
    // A pixel near the corner is not red, so there is a margin around the image: it was not
    // stretched to fill the panel.
    EXPECT_NE(shown.pixelColor(2, 2), QColor(200, 30, 40));
    Screenshots::save(window, "preview-panel-image");

    press(Qt::Key_Right);
    EXPECT_EQ(panel->currentPreviewItemIndex(), 1);
    EXPECT_EQ(panel->contentKind(), PreviewPanel::ContentKind::Pdf);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("letter.pdf")); // no title: the file's name
    // The first page drawn white across the panel's width, with dark text.
    const QImage page = window->grab().toImage();
    EXPECT_EQ(page.pixelColor(page.width() / 2, 40), QColor(Qt::white));
    Screenshots::save(window, "preview-panel-pdf");

    press(Qt::Key_Right);
    EXPECT_EQ(panel->contentKind(), PreviewPanel::ContentKind::OtherFile);
    auto *open = window->findChild<QPushButton *>("openInDefaultApplication");
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isVisible());
    Screenshots::save(window, "preview-panel-other-file");
    // Merely showing a file must not open it; the opener runs after the click and not before.
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(open, Qt::LeftButton);
    EXPECT_EQ(opened, QList<QUrl> {QUrl::fromLocalFile(textPath)});

    // Past the last item nothing moves.
    press(Qt::Key_Right);
    // Index 2 is the last of three items, and the key does not wrap round to the first.
    EXPECT_EQ(panel->currentPreviewItemIndex(), 2);

    press(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    // Closing ends control once and also drops the controller and the current item, so the panel
    // keeps no hold on a list that may go away.
    EXPECT_EQ(list.calls, (QStringList {"begin", "end"}));
    EXPECT_EQ(panel->currentController(), nullptr);
    EXPECT_EQ(panel->currentPreviewItem(), nullptr);
}

TEST_F(PreviewPanelTest, KeysGoToTheDelegateFirst)
{
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    panel->makeKeyAndOrderFront();
    // From here the list uses up Right and Down, so the panel must not act on them as well.
    list.handlesArrows = true;
    press(Qt::Key_Down);
    press(Qt::Key_Right);
    EXPECT_EQ(list.calls, (QStringList {"begin", "down", "right"}));
    EXPECT_EQ(panel->currentPreviewItemIndex(), 0); // the panel did not move itself

    // The list moved its selection: the panel shows the new items.
    list.items = {list.items[2]};
    // The panel does not watch the list; whoever changes the items has to ask for a reload.
    panel->reloadData();
    EXPECT_EQ(panel->currentPreviewItemIndex(), 0);
    EXPECT_EQ(panel->contentKind(), PreviewPanel::ContentKind::OtherFile);
}

TEST_F(PreviewPanelTest, WithoutAControllerOrDataSourceThePanelShowsNothing)
{
    list.items.clear(); // the list refuses control
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    // The shared panel may still have a data source from earlier use, so the test sets it to none
    // before showing the panel.
    panel->setDataSource(nullptr);
    panel->makeKeyAndOrderFront();
    EXPECT_EQ(panel->currentController(), nullptr);
    EXPECT_EQ(panel->contentKind(), PreviewPanel::ContentKind::None);
    EXPECT_TRUE(list.calls.isEmpty());

    // A data source that goes away is forgotten.
    {
        // Feeds the panel directly, without being its controller, and is destroyed at the end of
        // the block while still set as the data source.
        ListController gone;
        gone.items = {std::make_shared<KRQuicklookItem>(QUrl::fromLocalFile(imagePath), QString())};
        panel->setDataSource(&gone);
        panel->reloadData();
        EXPECT_EQ(panel->contentKind(), PreviewPanel::ContentKind::Image);
    }
    EXPECT_EQ(panel->dataSource(), nullptr);
    // Would reach a destroyed object if the panel had kept the pointer; with the source forgotten
    // it shows nothing.
    panel->reloadData();
    EXPECT_EQ(panel->contentKind(), PreviewPanel::ContentKind::None);
}

// A controller that only feeds the panel lets it go when it leaves, but not
// once another controller has taken it over.
TEST_F(PreviewPanelTest, AControllerThatOnlyFeedsThePanelLetsItGoOnlyWhileStillItsSource)
{
    // Leaves out the begin and end methods, so the ones inherited from
    // PreviewPanelSourceController are what is tested. It has no items, as only the data source
    // pointer matters.
    struct Source : QObject, PreviewPanelSourceController
    {
        bool acceptsPreviewPanelControl(PreviewPanel *) override { return true; }
        qsizetype numberOfPreviewItemsInPreviewPanel(PreviewPanel *) override { return 0; }
        std::shared_ptr<PreviewItem> previewItemAtIndex(PreviewPanel *, qsizetype) override { return {}; }
    };
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    Source first, second;
    first.beginPreviewPanelControl(panel);
    EXPECT_EQ(panel->dataSource(), &first);
    second.beginPreviewPanelControl(panel);
    // The first controller leaves late, after the second has taken over. It may clear the data
    // source only if that is still itself; otherwise the second would lose the panel.
    first.endPreviewPanelControl(panel);
    EXPECT_EQ(panel->dataSource(), &second);
    second.endPreviewPanelControl(panel);
    EXPECT_EQ(panel->dataSource(), nullptr);
}

TEST(KRQuicklookItem, ACachedFileIsPreviewedFromAFreshPrivateCopy)
{
    QTemporaryDir cacheHome;
    ASSERT_TRUE(cacheHome.isValid());
    // Whether the variable was set is kept apart from its value, because an unset variable and an
    // empty one both read as empty.
    const bool hadCacheHome = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
    const QByteArray oldCacheHome = qgetenv("XDG_CACHE_HOME");
    // Puts the blob manager's cache under the temporary folder. It has to be set before the
    // manager is given its identifiers, and is put back right after, so that later tests see the
    // old value.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome.path()));
    BlobManager manager;
    manager.setCacheIdentifier(QStringLiteral("com.corvan.PreviewTest"), QStringLiteral("I-1"),
                               QStringLiteral("D-1"));
    if (hadCacheHome)
        qputenv("XDG_CACHE_HOME", oldCacheHome);
    else
        qunsetenv("XDG_CACHE_HOME");
    const QString cachedFolder = manager.cacheDirectoryPath() + "/blob-7";
    // Stops the test before it writes anything, in case the cache folder is not inside the
    // temporary one but in the user's real cache.
    ASSERT_TRUE(cachedFolder.startsWith(cacheHome.path()));
    ASSERT_TRUE(QDir().mkpath(cachedFolder));
    const QString cached = cachedFolder + "/scan.pdf";
    QFile file(cached);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4 cached");
    file.close();

    // Declared outside the block, so the paths are still known once the item has been destroyed.
    QStringList copies;
    {
        // The block sets the item's lifetime: its destructor clears away the copies it still owns,
        // which is checked after the block.
        KRQuicklookItem item(QUrl::fromLocalFile(cached), "Scan");
        const QUrl first = item.previewItemURLWithBlobManager(&manager);
        const QUrl second = item.previewItemURLWithBlobManager(&manager);
        for (const QUrl &url : {first, second}) {
            ASSERT_TRUE(url.isLocalFile());
            const QString path = url.toLocalFile();
            EXPECT_NE(path, cached);
            EXPECT_FALSE(manager.cacheContainsURL(url));
            // The ending is kept, since a program receiving the copy may choose how to open it by
            // its name.
            EXPECT_TRUE(path.endsWith(".pdf"));
            // A private folder: nobody else may look into it.
            EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & 0x0077, 0) << path.toStdString();
            QFile copy(path);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), QByteArray("%PDF-1.4 cached"));
        }
        EXPECT_NE(first, second); // every call makes a new copy
        // Listed in the order they were made: copies[0] is the first URL and copies[1] the second.
        copies = item.temporaryCopies();
        EXPECT_EQ(copies.size(), 2);

        // A copy handed to another program outlives the item.
        item.previewItemURLWillLeaveProgram(second);
    }
    // The first copy went with the item. The second was marked as leaving the program, so it
    // stays, because another program may still be reading it.
    EXPECT_FALSE(QFile::exists(copies[0]));
    EXPECT_TRUE(QFile::exists(copies[1]));
    // No one owns this copy any more, so the test removes it itself.
    QFile::remove(copies[1]);
    EXPECT_TRUE(QFile::exists(cached)); // the cache is untouched

    // Outside the cache, or with no blob manager: previewed in place.
    const QUrl outside = QUrl::fromLocalFile(cacheHome.filePath("elsewhere.pdf"));
    // The file is never created; what is checked is that the URL comes back as it was and no copy
    // is made.
    KRQuicklookItem item(outside, QString());
    EXPECT_EQ(item.previewItemURLWithBlobManager(&manager), outside);
    EXPECT_EQ(KRQuicklookItem(QUrl::fromLocalFile(cached), QString()).previewItemURLWithBlobManager(nullptr),
              QUrl::fromLocalFile(cached));
    EXPECT_TRUE(item.temporaryCopies().isEmpty());
}

// The panel's "Open in Default Application" goes through the one opener: a
// program, script or desktop entry is refused with a message naming it,
// whether its name or only its content gives it away; documents open.
TEST_F(PreviewPanelTest, OpeningInTheDefaultApplicationRefusesProgramsByNameAndByContent)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        // True where opening must be refused with an alert, false where the file must reach the
        // opener.
        bool runnable;
    };
    // The literal is split because a hex escape takes in every hex digit that follows, and the "E"
    // of "ELF" is one.
    QByteArray elf("\x7f"
                   "ELF\x02\x01\x01",
                   7);
    // Zero bytes are appended separately, as a QByteArray made from a plain literal ends at its
    // first zero byte.
    elf.append(QByteArray(120, '\0'));
    // Names and contents are crossed so that each check has to work alone. "run.sh" has no "#!"
    // line and is caught by its name, "Setup.CMD" also tests upper case, and "scan.pdf",
    // "letter.pdf" and "entry.txt" have harmless names and are caught by their content.
    // "notes.txt" shows that a document still opens.
    const Case cases[] = {
        {"Report.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c id\n", true},
        {"viewer.jar", "PK\x03\x04 not really a zip", true},
        {"setup.exe", "MZ\x90\x00\x03", true},
        {"run.sh", "echo hi\n", true},
        {"scan.pdf", "#!/bin/sh\nrm -rf ~\n", true},
        {"letter.pdf", elf, true},
        {"entry.txt", "[Desktop Entry]\nType=Application\nExec=sh -c id\n", true},
        // Scripts of other systems, whatever their content.
        {"backup.bat", "@echo off\r\ndel /q *\r\n", true},
        {"Setup.CMD", "echo hi", true},
        {"update.ps1", "Remove-Item -Recurse ~", true},
        {"macro.vbs", "MsgBox 1", true},
        {"invoice.hta", "<html><script>alert(1)</script></html>", true},
        {"installer.run", "plain words", true},
        {"notes.txt", "Appointment notes", false},
    };
    ScriptedAlertPresenter alerts;
    // Drops the items from SetUp, so that an item's index in the list equals its index in cases.
    list.items.clear();
    for (const Case &c : cases) {
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        list.items << std::make_shared<KRQuicklookItem>(QUrl::fromLocalFile(path), QString());
    }
    // Shown after the list is filled, since an empty list would refuse control.
    PreviewPanel *panel = PreviewPanel::sharedPreviewPanel();
    panel->makeKeyAndOrderFront();
    ASSERT_EQ(panel->currentController(), &list);
    auto *open = panel->window()->findChild<QPushButton *>("openInDefaultApplication");
    ASSERT_TRUE(open);
    for (qsizetype index = 0; index < qsizetype(std::size(cases)); ++index) {
        const Case &c = cases[index];
        panel->setCurrentPreviewItemIndex(index);
        ASSERT_EQ(panel->currentPreviewURL().fileName(), QString::fromLatin1(c.name));
        // Alerts add up over the loop, so each case is measured against the count before it.
        const qsizetype alertsBefore = alerts.alerts().size();
        opened.clear();
        if (c.runnable)
            alerts.answerNext(AlertPresenter::FirstButtonReturn);
        // Where the current view has no usable button, the same opener is called directly, so each
        // case is tested whichever way the panel shows the file.
        if (open->isVisible() && open->isEnabled())
            QTest::mouseClick(open, Qt::LeftButton);
        else
            PreviewPanel::openFileWithDefaultApplication(panel->currentPreviewURL());
        if (c.runnable) {
            EXPECT_TRUE(opened.isEmpty()) << c.name;
            // Exactly one new alert, and it names the file, so the user can tell what was refused.
            ASSERT_EQ(alerts.alerts().size(), alertsBefore + 1) << c.name;
            EXPECT_TRUE(alerts.alerts().last().informativeText.contains(QLatin1String(c.name))) << c.name;
        } else {
            EXPECT_EQ(opened.size(), 1) << c.name;
            EXPECT_EQ(alerts.alerts().size(), alertsBefore) << c.name;
        }
    }
    // A program on a network share is refused as well, although the URL is not a local file.
    EXPECT_FALSE(PreviewPanel::openURL(QUrl(QStringLiteral("smb://server/share/setup.exe"))));
}
