// Template downloads against the real server and a template server of the
// test's own: a catalogue template lands as a file node in its kind folder
// with its UUID and language, downloads run side by side, an update imports
// the replacement before it deletes the old node, and downloads that cannot
// go where the catalogue says are refused.

#include "TemplatesTestSupport.h"

#include "blobs/Blob.h"

using namespace TemplatesTest;

namespace {

class TemplateDownloadsTest : public TemplatesTestBase
{
protected:
    void SetUp() override
    {
        TemplatesTestBase::SetUp();
        server.serve(QStringLiteral("/files/Letter.docx"), QByteArrayLiteral("letter, first edition"));
        server.serve(QStringLiteral("/files/Letter 2.docx"), QByteArrayLiteral("letter, second edition"));
        server.serve(QStringLiteral("/files/Quote.docx"), QByteArrayLiteral("quote"));
        manager = makeManager(server.root());
        storeCatalogue(
            manager,
            catalogue(QStringLiteral("7.2"),
                      {entry("letter", "7.0", {}, "letter2", "files/Letter.docx", "$Person_Templates$", "fr"),
                       entry("letter2", "7.0", {}, {}, "files/Letter 2.docx", "$Person_Templates$", "fr"),
                       entry("quote", "7.0", {}, {}, "files/Quote.docx", "$Quote_Templates$"),
                       entry("top", "7.0", {}, {}, "files/Quote.docx", "$Templates$")}));
    }

    // "<folder label>/<file name>:<language>" of the nodes carrying the UUID.
    QString nodesWithUUID(const QString &uuid)
    {
        return scalar(
            QStringLiteral("SELECT string_agg(p.label || '/' || b.file_name || ':' || "
                           "coalesce(m.language_code, '-'), ', ' ORDER BY n.row_id) "
                           "FROM office_file_node n JOIN office_file_node p ON p.row_id = n.parent_node_id "
                           "JOIN metablob m ON m.row_id = n.metablob_id "
                           "JOIN blob b ON b.row_id = m.file_data_blob_id WHERE n.template_uuid = '%1'")
                .arg(uuid));
    }
    qint32 nodeIDWithUUID(const QString &uuid)
    {
        return scalar(QStringLiteral("SELECT min(row_id) FROM office_file_node WHERE template_uuid = '%1'")
                          .arg(uuid))
            .toInt();
    }

    WebServerStub server;
    OfficeFilesTemplatesManager *manager = nullptr;
};

TEST_F(TemplateDownloadsTest, downloadsRunSideBySideAndLandInTheirKindFoldersWithUUIDAndLanguage)
{
    ASSERT_TRUE(manager->startDownloadingTemplate(QStringLiteral("letter")));
    ASSERT_TRUE(manager->startDownloadingTemplate(QStringLiteral("quote")));
    EXPECT_EQ(manager->activeTemplateDownloadUUIDs(), QStringList({"letter", "quote"}));
    EXPECT_EQ(manager->activeTemplateDownloadURLs().value(0).toString(),
              server.root().toString() + "files/Letter.docx");
    EXPECT_TRUE(manager->activeBlobOperationWithUUID(QStringLiteral("quote")));

    CORVAN_TRY_VERIFY(!nodesWithUUID(QStringLiteral("letter")).isEmpty()
                      && !nodesWithUUID(QStringLiteral("quote")).isEmpty());
    EXPECT_EQ(nodesWithUUID(QStringLiteral("letter")), "$Person_Templates$/Letter.docx:fr");
    EXPECT_EQ(nodesWithUUID(QStringLiteral("quote")), "$Quote_Templates$/Quote.docx:-");
    EXPECT_TRUE(manager->activeTemplateDownloadUUIDs().isEmpty());
    CORVAN_TRY_VERIFY(manager->currentOfficeFileNodeUUIDs().contains(QStringLiteral("letter"))
                      && manager->currentOfficeFileNodeUUIDs().contains(QStringLiteral("quote")));
}

TEST_F(TemplateDownloadsTest, anUpdateImportsTheReplacementAndThenDeletesTheOldNode)
{
    ASSERT_TRUE(manager->startDownloadingTemplate(QStringLiteral("letter")));
    CORVAN_TRY_VERIFY(nodeIDWithUUID(QStringLiteral("letter")) != 0);
    const CorvanOfficeFileNode old = node(nodeIDWithUUID(QStringLiteral("letter")));
    ASSERT_TRUE(manager->hasReplacementTemplateForOfficeFileNode(old));

    ASSERT_TRUE(manager->startUpdatingTemplateForOfficeFileNode(old));
    CORVAN_TRY_COMPARE(nodesWithUUID(QStringLiteral("letter2")),
                       QStringLiteral("$Person_Templates$/Letter 2.docx:fr"));
    CORVAN_TRY_COMPARE(nodesWithUUID(QStringLiteral("letter")), QString());
}

TEST_F(TemplateDownloadsTest, aDownloadUnderWayWhenTheConnectionChangesStartsAgainOnTheNewConnection)
{
    const QString path = QStringLiteral("/files/Quote.docx");
    server.hold(path);
    ASSERT_TRUE(manager->startDownloadingTemplate(QStringLiteral("quote")));
    const std::shared_ptr<Blob> first = manager->activeBlobOperationWithUUID(QStringLiteral("quote"));
    CORVAN_TRY_COMPARE(server.paths().count(path), 1);

    // The connection comes back on a new data layer of the same server.
    CorvanQueries *queries = source().connectQueries();
    ASSERT_NE(queries, nullptr);
    BlobManager *blobManager = source().createBlobManager(queries);
    blobManager->setCacheIdentifier(QStringLiteral("com.corvan.WorkstationA"), QStringLiteral("I-1"),
                                    QStringLiteral("D-1"));
    source().publish(queries, blobManager, source().testServer());
    EXPECT_EQ(manager->activeTemplateDownloadUUIDs(), QStringList({"quote"}));
    EXPECT_NE(manager->activeBlobOperationWithUUID(QStringLiteral("quote")), first)
        << "the download started again";
    CORVAN_TRY_COMPARE(server.paths().count(path), 2);

    // It still goes into the folder recorded at its start, once.
    server.release(path);
    CORVAN_TRY_COMPARE(nodesWithUUID(QStringLiteral("quote")),
                       QStringLiteral("$Quote_Templates$/Quote.docx:-"));
    EXPECT_TRUE(manager->activeTemplateDownloadUUIDs().isEmpty());
}

TEST_F(TemplateDownloadsTest, aDownloadThatCannotGoWhereTheCatalogueSaysIsRefused)
{
    // Only the nine kind folders receive templates.
    EXPECT_FALSE(manager->startDownloadingTemplate(QStringLiteral("top")));
    EXPECT_FALSE(manager->startDownloadingTemplate(QStringLiteral("unknown")));

    // A template node the user moved into a subfolder of its folder is not
    // replaced.
    const qint32 letters =
        folderNode(folderID(QStringLiteral("$Person_Templates$")), QStringLiteral("Letters"));
    const CorvanOfficeFileNode moved = node(
        fileNode(letters, QStringLiteral("Letter.docx"), QStringLiteral("letter"), QStringLiteral("fr")));
    ASSERT_TRUE(manager->hasReplacementTemplateForOfficeFileNode(moved));
    EXPECT_FALSE(manager->startUpdatingTemplateForOfficeFileNode(moved));
    EXPECT_TRUE(manager->templateDownloadBlobOperations().isEmpty());

    // A node read without its UUID is read again before its replacement is
    // looked up.
    CorvanOfficeFileNode withoutUUID = moved;
    withoutUUID.templateUUID = std::nullopt;
    EXPECT_EQ(manager->replacementUUIDForOfficeFileNode(withoutUUID), "letter2");
}

} // namespace
