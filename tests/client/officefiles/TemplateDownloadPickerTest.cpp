// The template download picker against the real server and a template
// server of the test's own: the folder filter, the search by name and
// language, rows kept across catalogue changes, a template's button from
// Download through Downloading to Downloaded (also for a copy in a
// subfolder), the download view's folder list choosing the templates shown,
// and the window opened from a template folder.

#include "OneColourPicture.h"
#include "TemplatesTestSupport.h"

#include "Screenshots.h"
#include "officefiles/OfficeFilesPanelController.h"
#include "officefiles/TemplateDownloadPickerPanelController.h"
#include "officefiles/TemplateDownloadViewController.h"
#include "ui/Window.h"

#include "uipreview/KRQuicklookItem.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace TemplatesTest;

namespace {

// Drives the picker's table through catalogue, server and node changes and reads back the labels,
// titles and images its rows report. The fixture serves two files, stores a catalogue of three
// templates through the manager, then creates and shows a table on that manager. Two helpers read
// the table: one takes the filtered rows in display order, the other finds a row by UUID in the
// unfiltered set. Where a server or catalogue change has to arrive first the tests wait with the
// CORVAN_TRY macros; plain expectations check what must hold at once. The last two tests put the
// enclosing view and the shared window on the same manager and catalogue.
class TemplateDownloadPickerTest : public TemplatesTestBase
{
protected:
    void SetUp() override
    {
        TemplatesTestBase::SetUp();
        // The served path must match the relative path in the catalogue entry once that is joined
        // to the server's root: "files/Letter.docx" is requested as "/files/Letter.docx".
        server.serve(QStringLiteral("/files/Letter.docx"), QByteArrayLiteral("letter"));
        server.serve(QStringLiteral("/files/Invoice.docx"), QByteArrayLiteral("invoice"));
        manager = makeManager(server.root());
        // The positions matter, because later tests edit entries by index: 0 is the letter, 1 the
        // invoice, 2 the receipt. Letter stands before invoice here so that the order by label in
        // the table is visible. The receipt shares the invoice's folder and file but has a
        // language of its own.
        templates = {entry("letter", "7.0", {}, {}, "files/Letter.docx", "$Person_Templates$", "fr"),
                     entry("invoice", "7.0", {}, {}, "files/Invoice.docx", "$Invoice_Templates$"),
                     entry("receipt", "7.0", {}, {}, "files/Invoice.docx", "$Invoice_Templates$", "de")};
        storeCatalogue(manager, catalogue(QStringLiteral("7.2"), templates));
        list.reset(create<TemplateDownloadPickerTableViewController>());
        list->setTemplatesManager(manager);
        follow(list.get());
        list->view()->resize(560, 300);
        list->view()->show();
    }
    void TearDown() override
    {
        // The list goes before the base class takes down its part. Left to the fixture's
        // destructor, it would be destroyed only after TearDown had finished and would outlive
        // what the base removes there.
        list.reset();
        TemplatesTestBase::TearDown();
    }

    // Labels of the arranged rows, so folder filter, search and sorting have already been applied.
    QStringList shown() const
    {
        QStringList labels;
        for (const std::shared_ptr<KRDataObject> &row : list->controllerArrangedObjects())
            labels << std::static_pointer_cast<TemplateDownloadPickerTableViewController_DataObject>(row)
                          ->templateLabel();
        return labels;
    }
    // Searches the unfiltered items, so a row hidden by the folder or the search is still found.
    // Returns null while no row has the UUID, hence the waits before a result is used. A caller
    // that keeps the pointer keeps the row object alive, which makes a later comparison of
    // pointers a reliable test for "the same row".
    std::shared_ptr<TemplateDownloadPickerTableViewController_DataObject> row(const QString &uuid) const
    {
        for (const std::shared_ptr<KRDataObject> &each : list->items()) {
            auto picked =
                std::static_pointer_cast<TemplateDownloadPickerTableViewController_DataObject>(each);
            if (picked->templateUUID() == uuid)
                return picked;
        }
        return nullptr;
    }

    WebServerStub server;
    OfficeFilesTemplatesManager *manager = nullptr;
    // Kept so that a test can alter single entries and store the catalogue again with the rest
    // unchanged.
    QVariantList templates;
    std::unique_ptr<TemplateDownloadPickerTableViewController> list;
};

TEST_F(TemplateDownloadPickerTest, aFolderAndASearchChooseTheTemplatesShown)
{
    // Waiting for the three rows here lets the next two lines dereference row() without a null
    // check.
    CORVAN_TRY_COMPARE(shown(), QStringList({"invoice", "letter", "receipt"}));
    // The catalogue holds "fr" and "$Person_Templates$"; the row turns them into "French" and
    // "Patient". An entry without a language reads "Default".
    EXPECT_EQ(row(QStringLiteral("letter"))->multilineMetadataInfo(), "Language: French\nTarget: Patient");
    EXPECT_EQ(row(QStringLiteral("invoice"))->templateLanguage(), "Default");

    // "eNC" occurs in no label but in "French", so that case covers both the search by language
    // name and its indifference to case. The last case combines both filters: the folder leaves
    // invoice and receipt, and "rec" leaves receipt.
    const struct
    {
        const char *name;
        QString folder; // empty: a folder without label
        QString search;
        QStringList expected;
    } cases[] = {
        {"the invoice folder", "$Invoice_Templates$", "", {"invoice", "receipt"}},
        {"a folder without label", "", "", {"invoice", "letter", "receipt"}},
        {"letters of a language's name", "", "eNC", {"letter"}},
        {"a name within the folder", "$Invoice_Templates$", "rec", {"receipt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CorvanOfficeFileNode folder;
        // With an empty label the node stays default constructed, which must filter nothing rather
        // than match no folder.
        if (!c.folder.isEmpty())
            folder = node(folderID(c.folder));
        // Both filters are set in each pass, so nothing is carried over from the case before.
        // Between the two calls the new folder is briefly combined with the old search, and the
        // wait below passes over that state.
        list->setCurrentSystemDirectoryNode(folder);
        list->setPredicateSearchString(c.search);
        CORVAN_TRY_COMPARE(shown(), c.expected);
    }
}

TEST_F(TemplateDownloadPickerTest, rowsOutliveAnUnchangedCatalogueAndFollowTheirDownload)
{
    CORVAN_TRY_COMPARE(list->items().size(), qsizetype(3));
    const auto letter = row(QStringLiteral("letter"));
    const auto invoice = row(QStringLiteral("invoice"));
    EXPECT_EQ(letter->downloadButtonTitle(), "Download");

    // A new catalogue with one entry changed: the others keep their rows.
    QVariantList changed = templates;
    // toMap() returns a copy, so the edited map has to be put back into the list. Only the label
    // changes; the UUID stays, and the row can still be looked up under it.
    QVariantMap edited = changed.at(1).toMap();
    edited.insert(QStringLiteral("template_label"), QStringLiteral("Invoice (new)"));
    changed[1] = edited;
    storeCatalogue(manager, catalogue(QStringLiteral("7.2"), changed));
    // The first half guards against a moment without such a row, the second waits until the UUID
    // leads to another object than the one kept above.
    CORVAN_TRY_VERIFY(row(QStringLiteral("invoice")) && row(QStringLiteral("invoice")) != invoice);
    EXPECT_EQ(row(QStringLiteral("letter")), letter);

    // Download: Downloading until the import, then Downloaded for good.
    server.hold(QStringLiteral("/files/Letter.docx"));
    // The held reply keeps the transfer open until release(), so the Downloading state can be
    // checked without racing the import.
    ASSERT_TRUE(list->downloadTemplateFromRow(letter));
    EXPECT_EQ(letter->downloadButtonTitle(), "Downloading");
    EXPECT_FALSE(letter->canDownload());
    EXPECT_FALSE(list->downloadTemplateFromRow(letter)) << "not twice";
    server.release(QStringLiteral("/files/Letter.docx"));
    CORVAN_TRY_COMPARE(letter->downloadButtonTitle(), QStringLiteral("Downloaded"));
    // Refused again, now because the template is present and no longer because a transfer is
    // running.
    EXPECT_FALSE(list->downloadTemplateFromRow(letter));

    // A copy another workstation keeps in a subfolder counts as downloaded.
    const qint32 sub = folderNode(folderID(QStringLiteral("$Invoice_Templates$")), QStringLiteral("Old"));
    // The node has the receipt's UUID but the file name Receipt.docx, while the catalogue names
    // Invoice.docx for it. The row can therefore not have been matched by the catalogue's file
    // name.
    fileNode(sub, QStringLiteral("Receipt.docx"), QStringLiteral("receipt"));
    CORVAN_TRY_COMPARE(row(QStringLiteral("receipt"))->downloadButtonTitle(), QStringLiteral("Downloaded"));
    EXPECT_FALSE(row(QStringLiteral("receipt"))->canDownload());
}

TEST_F(TemplateDownloadPickerTest, samplesArePreviewedOnceReachableAndAFailedOneIsFetchedAgain)
{
    // A red sample of the letter; the invoice's is not on the server yet.
    const QByteArray png = oneColourPng(40, 60, Qt::red);
    server.serve(QStringLiteral("/samples/Letter.png"), png);
    // Takes the map by value, so the entries in templates stay without samples.
    const auto sampled = [](QVariantMap metadata, const char *sample) {
        metadata.insert(QStringLiteral("template_sample_url"), QString::fromLatin1(sample));
        return metadata;
    };
    const QVariantList withSamples {sampled(templates.at(0).toMap(), "samples/Letter.png"),
                                    sampled(templates.at(1).toMap(), "samples/Invoice.png"), templates.at(2)};
    // Each fetch asks twice: for the final address, then for the file.
    const auto asked = [this](const char *path) {
        int times = 0;
        for (const WebServerStub::Request &request : server.requests())
            times += request.path == QLatin1String(path) ? 1 : 0;
        return times;
    };

    // Offline: the new rows show their sample's type icon and fetch nothing.
    source().setFlag(DataLayerSource::InternetIsReachable, false);
    // Reachability was switched off before this store; otherwise the new rows could start fetching
    // before the offline checks.
    storeCatalogue(manager, catalogue(QStringLiteral("7.2"), withSamples));
    // Rows of the old catalogue have the same UUIDs, so waiting for a row alone would end too
    // early. The sample's key tells the new row from the old one, and only then are the pointers
    // below taken.
    CORVAN_TRY_VERIFY(row(QStringLiteral("letter"))
                      && row(QStringLiteral("letter"))->templateMetadata().contains("template_sample_url"));
    const auto letter = row(QStringLiteral("letter"));
    const auto invoice = row(QStringLiteral("invoice"));
    // Kept as the reference: the later wait recognises the arrived sample by the image no longer
    // being equal to this icon.
    const QImage typeIcon = letter->templateImage();
    EXPECT_FALSE(typeIcon.isNull());
    EXPECT_FALSE(letter->thumbnailBlob());
    EXPECT_TRUE(row(QStringLiteral("receipt"))->templateImage().isNull()) << "no sample, no picture";
    EXPECT_EQ(asked("/samples/Letter.png") + asked("/samples/Invoice.png"), 0);

    // Reachable again: the letter's sample arrives and becomes its preview
    // on a white card; the invoice's is missing and is forgotten.
    source().setFlag(DataLayerSource::InternetIsReachable, true);
    CORVAN_TRY_VERIFY(letter->templateImage() != typeIcon);
    const QImage preview = letter->templateImage();
    // The sample is 40 wide and 60 high, so a preview that keeps its proportions is higher than
    // wide. The centre pixel must then be the sample's red, and the corner not fully opaque.
    EXPECT_GT(preview.height(), preview.width()) << "the sample's proportions";
    EXPECT_EQ(preview.pixelColor(preview.width() / 2, preview.height() / 2), QColor(Qt::red));
    EXPECT_LT(preview.pixelColor(0, 0).alpha(), 255) << "a card's margin around the sample";
    // Both halves are needed. The blob is also absent before the fetch begins, so its absence
    // proves a finished attempt only once the server has seen a request.
    CORVAN_TRY_VERIFY(asked("/samples/Invoice.png") > 0 && !invoice->thumbnailBlob());
    const int letterAsked = asked("/samples/Letter.png");
    EXPECT_FALSE(invoice->templateImage().isNull()) << "keeps its type icon";

    // The space bar's preview shows the letter's sample under its name.
    list->setPredicateSearchString(QStringLiteral("letter"));
    // With one row left after the search, selecting the first row is certain to select the letter.
    CORVAN_TRY_COMPARE(shown(), QStringList({"letter"}));
    list->selectFirstRow();
    ASSERT_EQ(list->onlySelectedDataObject(), letter);
    const QList<std::shared_ptr<PreviewItem>> items = list->selectedQuicklookItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->previewItemTitle(), "letter");
    // From here to the end of the test this name means the file and hides the fixture's shown().
    QFile shown(items.first()->previewItemURL().toLocalFile());
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll(), png);

    // The invoice's sample is fetched again when reachability returns.
    server.serve(QStringLiteral("/samples/Invoice.png"), png);
    // The flag is already on, so it has to go off first for its return to be a change that starts
    // the fetch.
    source().setFlag(DataLayerSource::InternetIsReachable, false);
    source().setFlag(DataLayerSource::InternetIsReachable, true);
    CORVAN_TRY_COMPARE(invoice->templateImage().pixelColor(invoice->templateImage().width() / 2,
                                                           invoice->templateImage().height() / 2),
                       QColor(Qt::red));
    // Compared with the count taken before the switch, not with a fixed number, as one fetch makes
    // more than one request.
    EXPECT_EQ(asked("/samples/Letter.png"), letterAsked) << "the letter's is not fetched twice";

    // A download under way is the row's transfer, whose progress it draws.
    server.hold(QStringLiteral("/files/Letter.docx"));
    ASSERT_TRUE(list->downloadTemplateFromRow(letter));
    ASSERT_TRUE(letter->templateDownloadBlob());
    // The row must hand out the very object the manager keeps under the UUID, not a second
    // operation.
    EXPECT_EQ(letter->templateDownloadBlob(), manager->activeBlobOperationWithUUID(QStringLiteral("letter")));
    EXPECT_FALSE(invoice->templateDownloadBlob());
    server.release(QStringLiteral("/files/Letter.docx"));
    CORVAN_TRY_VERIFY(!letter->templateDownloadBlob());
    // The search for "letter" is still set, so the picture shows that single row.
    Screenshots::saveLightAndDark(list->view(), QStringLiteral("template_download_picker_samples"));
}

TEST_F(TemplateDownloadPickerTest, theTemplatesFollowTheOneSelectedFolderOfTheDownloadView)
{
    std::unique_ptr<TemplateDownloadViewController> view(create<TemplateDownloadViewController>());
    EXPECT_TRUE(view->respondsToDatabaseUpdates());
    // Both pointers belong to the view and are valid only until view.reset() at the end. The
    // lambda below holds one of them as well.
    TemplateNodeTableViewController *folders = view->templateNodeTableViewController();
    TemplateDownloadPickerTableViewController *offered = view->templateDownloadPickerTableViewController();
    offered->setTemplatesManager(manager);
    follow(view.get());
    view->view()->resize(760, 360);
    view->view()->show();
    EXPECT_TRUE(view->templateNodeTableSpace()->isAncestorOf(folders->view()));
    EXPECT_TRUE(view->templateDownloadTableSpace()->isAncestorOf(offered->view()));
    const auto shownHere = [offered] {
        QStringList labels;
        for (const std::shared_ptr<KRDataObject> &row : offered->controllerArrangedObjects())
            labels << std::static_pointer_cast<TemplateDownloadPickerTableViewController_DataObject>(row)
                          ->templateLabel();
        return labels;
    };
    CORVAN_TRY_COMPARE(shownHere(), QStringList({"invoice", "letter", "receipt"}));
    // The folder rows must be loaded before the cases select them by ID; a row not yet there could
    // not be selected.
    CORVAN_TRY_VERIFY(folders->controllerArrangedObjects().size() > 1);

    const qint64 invoices = folderID(QStringLiteral("$Invoice_Templates$"));
    const qint64 persons = folderID(QStringLiteral("$Person_Templates$"));
    const struct
    {
        const char *name;
        QList<qint64> selected;
        QStringList expected;
    } cases[] = {
        {"one folder", {invoices}, {"invoice", "receipt"}},
        {"another folder", {persons}, {"letter"}},
        {"two folders: no folder filter", {invoices, persons}, {"invoice", "letter", "receipt"}},
        {"the one folder again", {invoices}, {"invoice", "receipt"}},
        {"none: no folder filter", {}, {"invoice", "letter", "receipt"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        folders->selectItemsWithRowIDs(c.selected, false);
        // Stops the test if a folder was not selected, since the expectations below would then
        // speak about another selection.
        ASSERT_EQ(folders->selectedRowIDs().size(), c.selected.size());
        // At once: the folder reaches the template list with the selection.
        EXPECT_EQ(offered->currentSystemDirectoryNode().has_value(), c.selected.size() == 1);
        CORVAN_TRY_COMPARE(shownHere(), c.expected);
    }

    // The view goes with both lists: a selection made as it goes reaches
    // no list.
    folders->selectItemsWithRowIDs({invoices}, false);
    // A QPointer turns null when its widget is destroyed, so it can be asked after the reset, when
    // folders and offered no longer may be used.
    const QPointer<QWidget> folderView = folders->view();
    const QPointer<QWidget> templateView = offered->view();
    view.reset();
    EXPECT_TRUE(folderView.isNull());
    EXPECT_TRUE(templateView.isNull());
}

TEST_F(TemplateDownloadPickerTest, aTemplateFolderOpensThePickerOnItAndOtherNodesOpenNothing)
{
    auto *panel = KRWindowController::sharedInstance<OfficeFilesPanelController>();
    // "$Templates$" is the parent of the kind folders and no kind folder itself, so it is refused
    // like the ordinary folder below.
    EXPECT_FALSE(
        panel->showServerCorvanTemplateFilesForSystemNode(node(folderID(QStringLiteral("$Templates$")))));
    const qint32 mine = folderNode(folderID(QStringLiteral("$files_root$")), QStringLiteral("Mine"));
    EXPECT_FALSE(panel->showServerCorvanTemplateFilesForSystemNode(node(mine)));

    auto *picker = KRWindowController::sharedInstance<TemplateDownloadPickerPanelController>();
    // The picker is a shared instance, not one made by the fixture, so it has to be given this
    // test's manager before it opens.
    picker->templateDownloadViewController()
        ->templateDownloadPickerTableViewController()
        ->setTemplatesManager(manager);
    ASSERT_TRUE(panel->showServerCorvanTemplateFilesForSystemNode(
        node(folderID(QStringLiteral("$Invoice_Templates$")))));
    CORVAN_TRY_VERIFY(picker->window()->isVisible());
    EXPECT_EQ(picker->templateDownloadViewController()
                  ->templateNodeTableViewController()
                  ->onlySelectedOfficeFileNode()
                  ->label,
              "$Invoice_Templates$");
    TemplateDownloadPickerTableViewController *offered =
        picker->templateDownloadViewController()->templateDownloadPickerTableViewController();
    // Two rows, invoice and receipt, show that the folder selected on opening already filters the
    // templates.
    CORVAN_TRY_COMPARE(offered->controllerArrangedObjects().size(), qsizetype(2));
    offered->selectFirstRow();
    EXPECT_TRUE(picker->downloadButton()->isEnabled());
    EXPECT_EQ(picker->downloadButton()->text(), "Download");
    Screenshots::saveLightAndDark(picker->window(), QStringLiteral("template_download_picker"));
    EXPECT_FALSE(picker->catalogueNotice()->isVisible());
    // Without a catalogue (the template server never reached), the empty
    // list says so.
    ASSERT_TRUE(manager->flushPracticeDataTemplatesPlist());
    // The flush drops the stored catalogue, and the rows follow it. The notice is checked only
    // after the list is empty.
    CORVAN_TRY_COMPARE(offered->controllerArrangedObjects().size(), qsizetype(0));
    CORVAN_TRY_COMPARE(
        picker->catalogueNotice()->text(),
        QStringLiteral("The list of templates could not be read from the template server. Check "
                       "the connection to the internet, then choose Refresh Templates in Office "
                       "Files."));
    EXPECT_TRUE(picker->catalogueNotice()->isVisible());
    Screenshots::saveLightAndDark(picker->window(), QStringLiteral("template_download_picker_no_catalogue"));
    // No window was active: the picker came on the office files window,
    // shown first, and closing that window closes the picker with it.
    ASSERT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(picker->window()->parentWidget(), panel->window());
    panel->closeWithCode(0);
    // Only the office files window was closed, so the picker being hidden shows that it went
    // along.
    EXPECT_FALSE(picker->window()->isVisible());
    EXPECT_FALSE(picker->isSheet());
}

} // namespace
