// vCards dropped on the contact list of each kind open the shared vCard
// import panel with the cards read as that kind; drops the list must not
// take (on a row, the list's own drag, no vCard, no right) open nothing.

#include "ContactScreenTest.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactPermissions.h"
#include "contacts/VCardImportPanelController.h"
#include "contacts/VCardTableViewController.h"
#include "interchange/ABPerson.h"
#include "ui/Window.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;

// The card has an organization and no personal name, and the flag marks it as a company's. The
// result is plain bytes, so two of them joined make a file of two cards.
QByteArray companyCard(const QString &company)
{
    ABPerson person;
    person.organization = company;
    person.flags = kABShowAsCompany;
    return person.vCardRepresentation();
}

class VCardDropTest : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        list = create<ContactListTableViewController>();
        list->view()->setParent(host.get());
        list->view()->resize(host->size());
        list->view()->show();
        // The panel is a shared instance that outlives the test, so it is not deleted here. Its
        // window and contents have to be put back in TearDown, or the next test would start with
        // them.
        importPanel = KRWindowController::sharedInstance<VCardImportPanelController>();
        follow(importPanel);
    }
    void TearDown() override
    {
        // Reading may still be going on when a test ends, so the panel is emptied only after it
        // has finished. The list goes before the base class takes down the host its view sits in.
        waitFor([&] { return !importPanel->isProcessing(); });
        importPanel->window()->hide();
        importPanel->resetPanel();
        delete list;
        ContactScreenTest::TearDown();
    }
    // Whether the import panel comes to list that many cards, all read.
    bool listsCards(qsizetype count)
    {
        // Both conditions are needed: an idle panel alone could be one that has not begun reading,
        // and the count alone could be met while it is still at work.
        return waitFor([&] {
            return !importPanel->isProcessing()
                   && importPanel->vCardTableViewController()->controllerArrangedObjects().size() == count;
        });
    }

    ContactListTableViewController *list = nullptr;
    VCardImportPanelController *importPanel = nullptr;
};

TEST_F(VCardDropTest, ADropOnEachKindsListOpensTheImportPanelForThatKind)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("labs.vcf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(companyCard(QStringLiteral("Smile Lab")) + companyCard(QStringLiteral("Crown Lab")));
    // Closing writes out what is still buffered, so both cards are on disk before the file is
    // dropped by its URL.
    file.close();
    const QUrl url = QUrl::fromLocalFile(file.fileName());

    // The same list and panel serve all five passes, so each pass also shows that the kind of the
    // one before does not stick.
    for (const quint64 kind : {2, 3, 4, 5, 1}) {
        SCOPED_TRACE(kind);
        list->setContactType(kind);
        // Hidden first, so that a visible window afterwards can only come from this drop.
        importPanel->window()->hide();
        // vCard data through the table's model, as a drop arrives.
        QMimeData data;
        data.setData(ContactListTableViewController::VCardMimeType,
                     companyCard(QStringLiteral("Bay Clinic")));
        KRDataSourceArrayController *model = list->dataSource();
        // Row 0 with an invalid parent is a place between rows, not a drop onto a row, which the
        // list refuses.
        ASSERT_TRUE(model->canDropMimeData(&data, Qt::CopyAction, 0, 0, QModelIndex()));
        ASSERT_TRUE(model->dropMimeData(&data, Qt::CopyAction, 0, 0, QModelIndex()));
        EXPECT_TRUE(importPanel->window()->isVisible());
        EXPECT_EQ(importPanel->currentContactType(), kind);
        EXPECT_TRUE(listsCards(1));
        // A dropped vCard file: both its cards.
        QMimeData files;
        files.setUrls({url});
        // False means not on a row. The file's two cards must replace the card already listed: the
        // count expected next is 2, not 3.
        ASSERT_TRUE(list->acceptDrop(&files, false));
        EXPECT_EQ(importPanel->currentContactType(), kind);
        EXPECT_TRUE(listsCards(2));
    }
}

TEST_F(VCardDropTest, DropsTheListMustNotTakeOpenNothing)
{
    list->setContactType(4);
    // The supplier is stored so that the list has a row to drag; the wait below lets it appear
    // before index 0 is used.
    const qint32 stored = store(QStringLiteral("supplier"), QString(), QString(), QStringLiteral("Own Lab"));
    CORVAN_TRY_COMPARE(list->controllerArrangedObjects().size(), qsizetype(1));
    // These are the data the list itself hands out when its row is dragged. Qt leaves them to the
    // caller to delete, hence the unique_ptr.
    std::unique_ptr<QMimeData> own(list->dataSource()->mimeData({list->dataSource()->index(0, 0)}));
    ASSERT_TRUE(own);
    ASSERT_GT(stored, 0);

    QMimeData card, text;
    card.setData(ContactListTableViewController::VCardMimeType, companyCard(QStringLiteral("Bay Clinic")));
    // The text begins like a card but is set as plain text, so the refusal must rest on the format
    // offered and not on the content.
    text.setText(QStringLiteral("BEGIN:VCARD"));
    // Each case breaks a single condition and meets the others, so a refusal points to that one
    // cause.
    const struct
    {
        const char *what;
        const QMimeData *data;
        bool onRow;
        bool mayCreate;
    } refusals[] = {
        {"on a row", &card, true, true},
        {"the list's own drag", own.get(), false, true},
        {"plain text", &text, false, true},
        {"without the right to create contacts", &card, false, false},
    };
    for (const auto &refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        importPanel->window()->hide();
        const bool mayCreate = refusal.mayCreate;
        // The last of the three rights is the one to create contacts. It is set anew in each pass,
        // while the other two stay the same.
        contactsHost.granted = ContactPermissions::Rights {true, false, mayCreate};
        QSignalSpy dropped(list, &ContactListTableViewController::vCardsDropped);
        // An answer is queued only for the case that raises an alert.
        if (!mayCreate)
            alerts->answerNext(AlertPresenter::FirstButtonReturn);
        // Counted before the two calls, as alerts add up over the passes. Without the right,
        // asking and dropping together may add just one.
        const qsizetype shown = alerts->alerts().size();
        EXPECT_FALSE(list->canAcceptDrop(refusal.data, refusal.onRow));
        EXPECT_FALSE(list->acceptDrop(refusal.data, refusal.onRow));
        EXPECT_EQ(dropped.count(), 0);
        EXPECT_FALSE(importPanel->window()->isVisible());
        // Only the missing right is told.
        EXPECT_EQ(alerts->alerts().size(), shown + (mayCreate ? 0 : 1));
    }
}

} // namespace
