// The template catalogue against the real server: the rules read from the
// stored copy (version ranges, default maximum, replacement chains,
// downloadable list), the addresses the catalogue may name, and the
// fetch-compare-store cycle between the template server and the practice
// database, seen from two workstations.

#include "TemplatesTestSupport.h"

#include "blobs/Blob.h"
#include "blobs/HTTPBlob.h"

using namespace TemplatesTest;

namespace {

class TemplateCatalogueTest : public TemplatesTestBase
{
protected:
    // The stored copy's blob ID as the database holds it ("" for none).
    QString storedBlobID()
    {
        return scalar(QStringLiteral("SELECT templates_plist_blob_id FROM practice_data"));
    }
    QString storedCatalogue()
    {
        return scalar(QStringLiteral("SELECT convert_from(fslo_read(templates_plist_blob_id, 0, "
                                     "fslo_size(templates_plist_blob_id)), 'UTF8') "
                                     "FROM practice_data"));
    }
};

TEST_F(TemplateCatalogueTest, theStoredCopyDecidesVersionRangesReplacementChainsAndTheDownloadableList)
{
    OfficeFilesTemplatesManager *manager = makeManager();
    storeCatalogue(
        manager,
        catalogue(QStringLiteral("7.2"),
                  {entry("current", "7.0"), entry("blankMax", "7.0", "   "), entry("exact", "7.2", "7.2"),
                   entry("old", "1.0", "6.0"), entry("noMin", QString()), entry("future", "7.0", "8.0"),
                   // A is replaced by B, B by C, and C is for later versions: A's replacement is B.
                   entry("A", "7.0", {}, "B"), entry("B", "7.0", {}, "C"), entry("C", "8.0"),
                   // D's first replacement is incompatible: none, although F would be.
                   entry("D", "7.0", {}, "E"), entry("E", "9.0", {}, "F"), entry("F", "7.0"),
                   // A deprecation marker without a "$deprecated$" entry counts for nothing.
                   entry("G", "7.0", {}, "$deprecated$"),
                   // A chain that loops ends at the last new template.
                   entry("L1", "7.0", {}, "L2"), entry("L2", "7.0", {}, "L1"),
                   // The first entry of a UUID wins.
                   entry("current", "1.0", "1.0")}));

    const QVariantList all = manager->allTemplatesPListMetadata().value_or(QVariantList());
    const auto maximumOf = [&all](const QString &uuid) {
        const std::optional<QVariantMap> metadata =
            OfficeFilesTemplatesManager::metadataForTemplateWithUUID(uuid, all);
        return metadata ? metadata->value(QStringLiteral("max_application_version")).toString()
                        : QStringLiteral("?");
    };
    EXPECT_EQ(maximumOf("current"), "7.2") << "a missing maximum is the catalogue's default";
    EXPECT_EQ(maximumOf("blankMax"), "7.2") << "so is one of blanks only";
    EXPECT_EQ(maximumOf("future"), "8.0");
    EXPECT_FALSE(manager->currentPListNeedsUpdating());
    EXPECT_EQ(manager->currentPListMaxApplicationVersion(), "7.2");

    const struct
    {
        const char *uuid;
        bool compatible;
    } compatibility[] = {{"current", true}, {"blankMax", true}, {"exact", true},   {"old", false},
                         {"noMin", false},  {"future", true},   {"unknown", false}};
    // A node is looked up in the stored copy by its template's ID: the same
    // answers as the scan of the whole list, the first entry of a UUID again.
    const auto nodeOf = [](const char *uuid) {
        CorvanOfficeFileNode node;
        node.templateUUID = QString::fromLatin1(uuid);
        return node;
    };
    for (const auto &c : compatibility) {
        EXPECT_EQ(manager->isCompatibleUUID(QString::fromLatin1(c.uuid), all), c.compatible) << c.uuid;
        EXPECT_EQ(manager->isCompatibleOfficeFileNode(nodeOf(c.uuid)), c.compatible) << c.uuid;
    }
    EXPECT_TRUE(manager->isCompatibleUUID(std::nullopt, all)) << "a user's own file has no UUID";

    const struct
    {
        const char *uuid;
        std::optional<QString> replacement;
    } chains[] = {{"A", QStringLiteral("B")},   {"D", std::nullopt},       {"G", std::nullopt},
                  {"L1", QStringLiteral("L2")}, {"current", std::nullopt}, {"unknown", std::nullopt}};
    for (const auto &c : chains) {
        EXPECT_EQ(manager->replacementUUIDForTemplateWithUUID(QString::fromLatin1(c.uuid), all),
                  c.replacement)
            << c.uuid;
        EXPECT_EQ(manager->replacementUUIDForOfficeFileNode(nodeOf(c.uuid)), c.replacement) << c.uuid;
    }
    // With an admitted "$deprecated$" entry the marker takes effect, also at
    // the end of a chain.
    QVariantList deprecating = all;
    deprecating << entry("$deprecated$", "1.0", "99.0") << entry("H", "7.0", "7.2", "Hx")
                << entry("Hx", "7.0", "7.2", "$deprecated$");
    EXPECT_EQ(manager->replacementUUIDForTemplateWithUUID(QStringLiteral("G"), deprecating), "$deprecated$");
    EXPECT_EQ(manager->replacementUUIDForTemplateWithUUID(QStringLiteral("H"), deprecating), "$deprecated$");

    EXPECT_EQ(uuidsOf(manager->downloadableTemplatesPListMetadata()),
              QStringList({"current", "blankMax", "exact", "future", "F"}));

    // A newer client than the catalogue's default: every template waits for
    // a new catalogue, but the downloadable list keeps each one's own range.
    manager->setClientVersion(QStringLiteral("7.3"));
    EXPECT_TRUE(manager->currentPListNeedsUpdating());
    EXPECT_FALSE(manager->isCompatibleUUID(QStringLiteral("future"), all));
    EXPECT_FALSE(manager->isCompatibleUUID(std::nullopt, all));
    EXPECT_EQ(uuidsOf(manager->downloadableTemplatesPListMetadata()), QStringList({"future"}));
}

TEST_F(TemplateCatalogueTest, versionLimitsAreInclusiveWithMissingPartsCountingAsZero)
{
    OfficeFilesTemplatesManager *manager = makeManager();
    const struct
    {
        const char *client;
        std::optional<QString> minimum, maximum;
        bool compatible;
    } cases[] = {
        {"7.2.0", QStringLiteral("7.2"), QStringLiteral("7.2"), true},
        {"7.2.1", QStringLiteral("7.2"), QStringLiteral("7.2"), false},
        {"7.1.9", QStringLiteral("7.2"), QStringLiteral("8"), false},
        {"7.2", std::nullopt, QStringLiteral("8"), false},
        {"7.2", QStringLiteral("7"), std::nullopt, false},
    };
    for (const auto &c : cases) {
        manager->setClientVersion(QString::fromLatin1(c.client));
        EXPECT_EQ(manager->isCompatibleTemplateWithMinAppVersion(c.minimum, c.maximum), c.compatible)
            << c.client << " in " << c.minimum.value_or("none").toStdString() << " to "
            << c.maximum.value_or("none").toStdString();
    }
}

TEST_F(TemplateCatalogueTest, catalogueAddressesResolveAgainstTheServerAndOnlyWebAddressesComeOut)
{
    OfficeFilesTemplatesManager *manager =
        makeManager(QUrl(QStringLiteral("https://templates.example/base/")));
    const struct
    {
        const char *reference;
        const char *address; // "" for none
    } cases[] = {
        {" files/Letter A.docx ", "https://templates.example/base/files/Letter%20A.docx"},
        {"a?b#c.docx", "https://templates.example/base/a%3Fb%23c.docx"},
        {"/root.docx", "https://templates.example/root.docx"},
        {"https://mirror.example/x.docx", "https://mirror.example/x.docx"},
        // A catalogue must not make a workstation read its own files or
        // anything but the web.
        {"file:///etc/passwd", ""},
        {"ftp://mirror.example/x.docx", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(
            manager->absoluteURLForTemplateMetadataURLString(QString::fromLatin1(c.reference)).toEncoded(),
            QByteArray(c.address))
            << c.reference;
    EXPECT_EQ(manager->templatesPlistFileURLOnRemoteServer().toString(),
              "https://templates.example/base/templates.plist");
    EXPECT_TRUE(manager->absoluteURLForTemplateMetadataURLString(std::nullopt).isEmpty());
}

TEST_F(TemplateCatalogueTest, aDownloadIsStoredOnceForTheOfficeAndEveryWorkstationReadsTheStoredCopy)
{
    WebServerStub server;
    const QByteArray first = catalogue(QStringLiteral("7.2"), {entry("first", "7.0")});
    server.serve(QStringLiteral("/templates.plist"), first);

    // Workstation A fetches the catalogue and stores it for the office.
    OfficeFilesTemplatesManager *a = makeManager(server.root());
    EXPECT_EQ(a->practiceDataLastUpdateCheck(), "Last Checked: Never");
    CORVAN_TRY_VERIFY(!storedBlobID().isEmpty());
    CORVAN_TRY_VERIFY(
        !scalar(QStringLiteral("SELECT template_plist_last_check FROM practice_data")).isEmpty());
    EXPECT_EQ(storedCatalogue().toUtf8(), first);
    CORVAN_TRY_COMPARE(uuidsOf(a->allTemplatesPListMetadata().value_or(QVariantList())),
                       QStringList({"first"}));
    const QString firstBlobID = storedBlobID();
    CORVAN_TRY_VERIFY(a->practiceDataLastUpdateCheck() != QLatin1String("Last Checked: Never"));
    EXPECT_FALSE(a->isProcessing());
    EXPECT_TRUE(a->processString().startsWith(QLatin1String("Last Checked: ")));
    // The day changes: a catalogue fetched less than a week ago is not
    // fetched again.
    const std::shared_ptr<HTTPBlob> download = a->templatesServerPListBlob();
    a->setDailyTimerInfo(QDateTime::currentDateTime());
    EXPECT_EQ(a->templatesServerPListBlob(), download);
    const qsizetype fetchesByA = server.paths().count(QStringLiteral("/templates.plist"));

    // Workstation B, offline, on a connection and cache of its own, reads the
    // stored copy from the database.
    TestDataLayerSource other(database());
    DataLayerSource::setSharedInstance(&source());
    ASSERT_TRUE(other.connectAndPublish());
    other.blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.WorkstationB"),
                                                    QStringLiteral("I-2"), QStringLiteral("D-1"));
    other.setFlag(DataLayerSource::InternetIsReachable, false);
    DataLayerSource::setSharedInstance(&other);
    std::unique_ptr<KRBlobManager> otherFacade(create<KRBlobManager>());
    std::unique_ptr<KRMetablobManager> otherMedia(create<KRMetablobManager>(otherFacade.get()));
    OfficeFilesTemplatesManager *b = makeManager(server.root(), otherMedia.get());
    DataLayerSource::setSharedInstance(&source());
    CORVAN_TRY_COMPARE(uuidsOf(b->allTemplatesPListMetadata().value_or(QVariantList())),
                       QStringList({"first"}));
    EXPECT_EQ(server.paths().count(QStringLiteral("/templates.plist")), fetchesByA)
        << "B read the stored copy only";
    EXPECT_NE(b->currentPListURL(), a->currentPListURL()) << "each workstation has its own cache";

    // Online, B fetches the same catalogue: only the date of the check changes.
    exec(QStringLiteral("UPDATE practice_data SET template_plist_last_check = '2000-01-01 00:00'"));
    CORVAN_TRY_VERIFY(b->practiceData() && b->practiceData()->templatePlistLastCheck
                      && b->practiceData()->templatePlistLastCheck->toLocalDateTime().date().year() == 2000);
    other.setFlag(DataLayerSource::InternetIsReachable, true);
    CORVAN_TRY_VERIFY(
        scalar(QStringLiteral("SELECT template_plist_last_check > '2001-01-01' FROM practice_data"))
        == QLatin1String("t"));
    EXPECT_GT(server.paths().count(QStringLiteral("/templates.plist")), fetchesByA);
    EXPECT_EQ(storedBlobID(), firstBlobID);

    // The maker publishes a new catalogue and B refreshes: its download
    // replaces the stored copy, and A follows at once.
    const QByteArray second = catalogue(QStringLiteral("7.2"), {entry("second", "7.0")});
    server.serve(QStringLiteral("/templates.plist"), second);
    b->refreshTemplatesServerPlistBlob();
    CORVAN_TRY_COMPARE(uuidsOf(a->allTemplatesPListMetadata().value_or(QVariantList())),
                       QStringList({"second"}));
    EXPECT_NE(storedBlobID(), firstBlobID);
    EXPECT_EQ(storedCatalogue().toUtf8(), second);

    // A still holds the first download, but it was stored once already: A
    // does not answer B's copy with it (the two would answer each other for
    // ever).
    const QString blobCount = scalar(QStringLiteral("SELECT count(*) FROM blob"));
    QTest::qWait(1500);
    EXPECT_EQ(storedCatalogue().toUtf8(), second);
    EXPECT_EQ(scalar(QStringLiteral("SELECT count(*) FROM blob")), blobCount);
    EXPECT_FALSE(a->isUploadingPlist());
    EXPECT_FALSE(b->isUploadingPlist());

    managers.clear();
}

TEST_F(TemplateCatalogueTest, aCatalogueThatIsNoPropertyListChangesNothingStored)
{
    WebServerStub server;
    OfficeFilesTemplatesManager *manager = makeManager();
    const QByteArray stored = catalogue(QStringLiteral("7.2"), {entry("first", "7.0")});
    storeCatalogue(manager, stored);
    const QString blobID = storedBlobID();

    // The server answers with something that parses as no catalogue.
    server.serve(QStringLiteral("/templates.plist"), QByteArrayLiteral("<html>maintenance</html>"));
    manager->setTemplateServerURL(server.root());
    manager->startDownloadingTemplatesPlistIfNeeded();
    CORVAN_TRY_VERIFY(!manager->downloadedPListURL().isEmpty());
    QTest::qWait(300);
    EXPECT_EQ(storedBlobID(), blobID);
    EXPECT_EQ(uuidsOf(manager->allTemplatesPListMetadata().value_or(QVariantList())), QStringList({"first"}));
    EXPECT_FALSE(manager->currentPListNeedsUpdating());

    // Without internet a refresh cannot fetch a new catalogue: the stored
    // copy stays in force for the office.
    source().setFlag(DataLayerSource::InternetIsReachable, false);
    manager->refreshTemplatesServerPlistBlob();
    EXPECT_EQ(storedBlobID(), blobID);
    EXPECT_FALSE(manager->currentPListNeedsUpdating());
}

TEST_F(TemplateCatalogueTest, aRefreshReplacesTheStoredCopyOnlyWithAWholeCatalogue)
{
    WebServerStub server;
    const QByteArray first = catalogue(QStringLiteral("7.2"), {entry("first", "7.0")});
    server.serve(QStringLiteral("/templates.plist"), first);
    OfficeFilesTemplatesManager *a = makeManager(server.root());
    CORVAN_TRY_COMPARE(uuidsOf(a->allTemplatesPListMetadata().value_or(QVariantList())),
                       QStringList({"first"}));
    const QString firstBlobID = storedBlobID();

    // Workstation B on a connection and cache of its own.
    TestDataLayerSource other(database());
    DataLayerSource::setSharedInstance(&source());
    ASSERT_TRUE(other.connectAndPublish());
    other.blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.WorkstationB"),
                                                    QStringLiteral("I-2"), QStringLiteral("D-1"));
    DataLayerSource::setSharedInstance(&other);
    std::unique_ptr<KRBlobManager> otherFacade(create<KRBlobManager>());
    std::unique_ptr<KRMetablobManager> otherMedia(create<KRMetablobManager>(otherFacade.get()));
    OfficeFilesTemplatesManager *b = makeManager(server.root(), otherMedia.get());
    DataLayerSource::setSharedInstance(&source());
    CORVAN_TRY_COMPARE(uuidsOf(b->allTemplatesPListMetadata().value_or(QVariantList())),
                       QStringList({"first"}));
    const CorvanOfficeFileNode letter =
        node(fileNode(folderID(QStringLiteral("$Person_Templates$")), QStringLiteral("Letter.docx"),
                      QStringLiteral("first")));
    // Both workstations read the first catalogue and may merge its letter.
    const auto expectFirstEverywhere = [&] {
        EXPECT_EQ(storedBlobID(), firstBlobID);
        EXPECT_EQ(storedCatalogue().toUtf8(), first);
        for (OfficeFilesTemplatesManager *workstation : {a, b}) {
            EXPECT_EQ(uuidsOf(workstation->allTemplatesPListMetadata().value_or(QVariantList())),
                      QStringList({"first"}));
            EXPECT_FALSE(workstation->currentPListNeedsUpdating());
            EXPECT_TRUE(workstation->canMergeOfficeFileNode(letter, false));
        }
    };
    expectFirstEverywhere();

    QVariantMap withoutTemplates {{QStringLiteral("default_max_application_version"), QStringLiteral("7.2")}};
    const QByteArray whole = catalogue(QStringLiteral("7.2"), {entry("cut", "7.0"), entry("off", "7.0")});
    const struct
    {
        const char *name;
        WebServerStub::Answer answer;
    } cases[] = {
        {"an error status", WebServerStub::Answer(500, first)},
        {"a page of the server's own", WebServerStub::Answer(200, "<html>maintenance</html>")},
        {"a cut property list", WebServerStub::Answer(200, whole.left(whole.size() / 2))},
        {"a property list without templates",
         WebServerStub::Answer(200, *PropertyList::serialize(withoutTemplates, PropertyList::Format::Xml))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.answer(QStringLiteral("/templates.plist"), c.answer);
        b->refreshTemplatesServerPlistBlob();
        expectFirstEverywhere();
        // The download ends, and leaves everything as it was.
        CORVAN_TRY_VERIFY(b->templatesServerPListBlob() && !b->templatesServerPListBlob()->pending());
        EXPECT_FALSE(b->isUploadingPlist());
        expectFirstEverywhere();
    }

    // A whole new catalogue replaces the stored copy on both workstations.
    const QByteArray second = catalogue(QStringLiteral("7.2"), {entry("second", "7.0")});
    server.serve(QStringLiteral("/templates.plist"), second);
    b->refreshTemplatesServerPlistBlob();
    CORVAN_TRY_COMPARE(uuidsOf(a->allTemplatesPListMetadata().value_or(QVariantList())),
                       QStringList({"second"}));
    CORVAN_TRY_COMPARE(uuidsOf(b->allTemplatesPListMetadata().value_or(QVariantList())),
                       QStringList({"second"}));
    EXPECT_EQ(storedCatalogue().toUtf8(), second);

    // A server that never answers: while the refresh waits, the stored copy
    // is in force.
    const QString secondBlobID = storedBlobID();
    server.answer(QStringLiteral("/templates.plist"), WebServerStub::Answer(200, {}, 0, true));
    const qsizetype asked = server.paths().count(QStringLiteral("/templates.plist"));
    a->refreshTemplatesServerPlistBlob();
    CORVAN_TRY_VERIFY(server.paths().count(QStringLiteral("/templates.plist")) > asked);
    EXPECT_EQ(storedBlobID(), secondBlobID);
    for (OfficeFilesTemplatesManager *workstation : {a, b})
        EXPECT_EQ(uuidsOf(workstation->allTemplatesPListMetadata().value_or(QVariantList())),
                  QStringList({"second"}));

    managers.clear();
}

} // namespace
