// A print menu filled from a kind's template menu on the test server: it
// follows the office file tree, and a printout merges, on a worker thread,
// what was chosen at the click, with the template downloaded again after a
// lost connection and dropped on another server's.

#include "QtTestWaits.h"
#include "TemplatesTestSupport.h"
#include "officefiles/MergedFileAttachment.h"
#include "uipreview/PreviewPanel.h"

#include "officefiles/TemplatePrintout.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QWidget>

#include <mutex>

using namespace TemplatesTest;

namespace {

// What the merges saw, written on the worker thread.
struct MergeRecord
{
    std::mutex mutex;
    QStringList merges;

    QStringList taken()
    {
        std::lock_guard lock(mutex);
        return merges;
    }
};

class TemplatePrintoutTest : public TemplatesTestBase
{
protected:
    void SetUp() override
    {
        TemplatesTestBase::SetUp();
        manager = makeManager();
        storeCatalogue(manager, catalogue(QStringLiteral("7.2"), {}));
        face = menu.addAction(QStringLiteral("Print"));
        printout.reset(
            create<TemplatePrintout>(OfficeFilesTemplatesManager::PersonTemplates, &menu, nullptr, manager));
        follow(printout.get());
        printout->setEmptyText(QStringLiteral("No Templates"));
        // The merge reads the selection as it was when the snapshot was
        // taken, and the template's bytes and language.
        printout->setSnapshot([this]() -> TemplatePrintout::Merge {
            if (selection.isEmpty())
                return {};
            return [record = record, chosen = selection](const QString &path, const QString &language) {
                QFile file(path);
                const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                std::lock_guard lock(record->mutex);
                record->merges << chosen + " with " + QString::fromUtf8(bytes) + " in " + language;
                return chosen;
            };
        });
        printout->setFinished([this](const QString &merged) { finished << merged; });
    }

    void TearDown() override
    {
        printout.reset();
        TemplatesTestBase::TearDown();
    }

    // The letter's item once the menu shows it; null when it never does.
    QAction *letterItem()
    {
        static_cast<void>(QTest::qWaitFor(
            [this] { return itemTitled(&menu, QStringLiteral("Letter.docx")) != nullptr; }, 5000));
        return itemTitled(&menu, QStringLiteral("Letter.docx"));
    }
    // A new connection's data layer and blob manager, with a cache of its
    // own so that the template is fetched again; made before the printout
    // starts, as connecting runs the event loop.
    struct Connection
    {
        CorvanQueries *queries = nullptr;
        BlobManager *blobs = nullptr;
    };
    Connection newConnection()
    {
        Connection made;
        made.queries = source().connectQueries();
        EXPECT_NE(made.queries, nullptr);
        made.blobs = made.queries ? source().createBlobManager(made.queries) : nullptr;
        if (made.blobs)
            made.blobs->setCacheIdentifier(QStringLiteral("com.corvan.WorkstationA"),
                                           QStringLiteral("I-%1").arg(++m_caches), QStringLiteral("D-1"));
        return made;
    }

    OfficeFilesTemplatesManager *manager = nullptr;
    QMenu menu;
    QAction *face = nullptr;
    std::unique_ptr<TemplatePrintout> printout;
    QString selection = QStringLiteral("Ada");
    std::shared_ptr<MergeRecord> record = std::make_shared<MergeRecord>();
    QStringList finished;

private:
    int m_caches = 1;
};

TEST_F(TemplatePrintoutTest, theMenuKeepsItsFaceAndFollowsTheKindsTemplates)
{
    EXPECT_EQ(titlesOf(&menu), QStringList({"Print", "No Templates"}));
    const qint32 person = folderID(QStringLiteral("$Person_Templates$"));
    fileNode(person, QStringLiteral("Letter.docx"));
    fileNode(folderNode(person, QStringLiteral("Recalls")), QStringLiteral("Recall.docx"));
    CORVAN_TRY_COMPARE(titlesOf(&menu), QStringList({"Print", "Letter.docx", "Recalls"}));
    EXPECT_EQ(menu.actions().first(), face);
    // A file in a subfolder prints through the printout too (the folder's
    // row lands before its file's: the submenu fills after it).
    const auto recalls = [this]() -> QMenu * {
        QAction *item = itemTitled(&menu, QStringLiteral("Recalls"));
        return item ? item->menu() : nullptr;
    };
    CORVAN_TRY_VERIFY(recalls() && recalls()->actions().size() == 1);
    EXPECT_EQ(OfficeFileMenuItems::target(recalls()->actions().first()), printout.get());
    // Another kind's templates are not this menu's.
    fileNode(folderID(QStringLiteral("$Quote_Templates$")), QStringLiteral("Quote.docx"));
    CORVAN_TRY_VERIFY(
        manager->templateMenuQuery(OfficeFilesTemplatesManager::QuoteTemplates)->results()
        && manager->templateMenuQuery(OfficeFilesTemplatesManager::QuoteTemplates)->results()->size() == 1);
    EXPECT_EQ(titlesOf(&menu), QStringList({"Print", "Letter.docx", "Recalls"}));
}

TEST_F(TemplatePrintoutTest, aPrintoutMergesWhatWasChosenAtTheClickWhateverHappensMeanwhile)
{
    // Each case's template is imported by another workstation, so this one
    // has to fetch it: the printout waits for it.
    TestDataLayerSource other(database());
    DataLayerSource::setSharedInstance(&source());
    ASSERT_TRUE(other.connectAndPublish());
    other.blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.WorkstationB"),
                                                    QStringLiteral("I-2"), QStringLiteral("D-1"));
    DataLayerSource::setSharedInstance(&source());
    const qint32 folder = folderID(QStringLiteral("$Person_Templates$"));
    const auto templateFile = [&](const QString &name) {
        const std::optional<qint32> blob = other.storeBlob(QByteArrayLiteral("lettre"), name);
        ASSERT_TRUE(blob);
        const QString metablob =
            scalar(QStringLiteral("INSERT INTO metablob (file_data_blob_id, language_code) VALUES (%1, 'fr') "
                                  "RETURNING row_id")
                       .arg(*blob));
        exec(QStringLiteral(
                 "INSERT INTO office_file_node (node_type, parent_node_id, metablob_id) VALUES (2, %1, %2)")
                 .arg(folder)
                 .arg(metablob));
    };

    enum class Meanwhile { Nothing, ConnectionLostAndBack, SheetCompletes, SheetCancelled, AnotherServer };
    const struct
    {
        const char *name;
        Meanwhile meanwhile;
        QStringList merges;
    } cases[] = {
        {"the file arrives", Meanwhile::Nothing, {"Ada with lettre in fr"}},
        {"the connection drops and comes back", Meanwhile::ConnectionLostAndBack, {"Ada with lettre in fr"}},
        {"a sheet asks first and completes the merge",
         Meanwhile::SheetCompletes,
         {"Ada with lettre in fr, landscape"}},
        {"a sheet asks first and is cancelled", Meanwhile::SheetCancelled, {}},
        // Last: the manager follows the other server from here on.
        {"another server's connection replaces it", Meanwhile::AnotherServer, {}},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // After the case before moved to a new connection, its blob cache
        // fetches the stored catalogue again; until then every merge check
        // asks for an update.
        CORVAN_TRY_VERIFY(!manager->currentPListNeedsUpdating());
        const QString name = QStringLiteral("Letter %1.docx").arg(++number);
        ASSERT_NO_FATAL_FAILURE(templateFile(name));
        {
            std::lock_guard lock(record->mutex);
            record->merges.clear();
        }
        finished.clear();
        printout->setBeforeMerge({});
        if (c.meanwhile == Meanwhile::SheetCompletes || c.meanwhile == Meanwhile::SheetCancelled) {
            const bool accept = c.meanwhile == Meanwhile::SheetCompletes;
            printout->setBeforeMerge([accept](const QString &, const QString &, TemplatePrintout::Merge merge,
                                              std::function<void(TemplatePrintout::Merge)> run) {
                if (accept)
                    run([merge](const QString &path, const QString &language) {
                        return merge(path, language + ", landscape");
                    });
            });
        }
        const Connection next =
            c.meanwhile == Meanwhile::ConnectionLostAndBack || c.meanwhile == Meanwhile::AnotherServer
                ? newConnection()
                : Connection();
        static_cast<void>(QTest::qWaitFor([&] { return itemTitled(&menu, name) != nullptr; }, 5000));
        QAction *item = itemTitled(&menu, name);
        ASSERT_TRUE(item);
        // Nothing chosen: no download, no printout.
        selection.clear();
        item->trigger();
        EXPECT_EQ(printout->pendingDownloadCount(), 0);
        selection = QStringLiteral("Ada");
        item->trigger();
        ASSERT_EQ(printout->pendingDownloadCount(), 1);
        // The screen moves on before the template is here.
        selection = QStringLiteral("Bea");
        if (c.meanwhile == Meanwhile::ConnectionLostAndBack) {
            source().loseConnection();
            source().publish(next.queries, next.blobs, source().testServer());
        } else if (c.meanwhile == Meanwhile::AnotherServer) {
            source().publish(next.queries, next.blobs, QStringLiteral("elsewhere:5432"));
        }
        if (c.merges.isEmpty()) {
            // The download ends (or is dropped) without a merge.
            CORVAN_TRY_VERIFY(printout->pendingDownloadCount() == 0);
            EXPECT_TRUE(record->taken().isEmpty());
            EXPECT_FALSE(printout->isProcessing());
        } else {
            CORVAN_TRY_COMPARE(finished, QStringList({"Ada"}));
            EXPECT_EQ(record->taken(), c.merges);
            EXPECT_FALSE(printout->isProcessing());
            EXPECT_EQ(printout->pendingDownloadCount(), 0);
        }
    }
}

// A merged receipt or quote that no program opens says where it was kept,
// as the invoice does, and is still offered as an attachment.
TEST_F(TemplatePrintoutTest, aMergedFileNoProgramOpensSaysWhereItWasKept)
{
    QTemporaryDir kept;
    const QString merged = QDir(kept.path()).filePath(QStringLiteral("Receipt.docx"));
    QFile file(merged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK");
    file.close();
    PreviewPanel::setFileOpener([](const QUrl &) { return false; });
    const auto restore = qScopeGuard([] { PreviewPanel::setFileOpener({}); });
    QWidget window;
    QObject context;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    alerts.answerNext(AlertPresenter::FirstButtonReturn + 1);
    MergedFileAttachment::offerToSave(
        merged, &context, [&window] { return &window; }, [] {});
    ASSERT_TRUE(CorvanTest::waitFor([this] { return alerts.alerts().size() == 2; }));
    EXPECT_TRUE(alerts.alerts().at(0).informativeText.contains(QLatin1String("Receipt.docx")));
    EXPECT_TRUE(alerts.alerts().at(0).informativeText.contains(QDir::toNativeSeparators(kept.path())));
}

TEST_F(TemplatePrintoutTest, theSameTemplateChosenTwiceMakesTwoPrintouts)
{
    fileNode(folderID(QStringLiteral("$Person_Templates$")), QStringLiteral("Letter.docx"), QString(),
             QStringLiteral("en"), QByteArrayLiteral("letter"));
    ASSERT_TRUE(letterItem());
    letterItem()->trigger();
    selection = QStringLiteral("Bea");
    letterItem()->trigger();
    CORVAN_TRY_COMPARE(finished.size(), 2);
    QStringList merges = record->taken();
    merges.sort();
    EXPECT_EQ(merges, QStringList({"Ada with letter in en", "Bea with letter in en"}));
}

} // namespace
