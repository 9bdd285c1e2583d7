// The bulk e-mail: the recipient list (addresses normalized, each listed
// once, the first only or every one of a card), the attachment list
// (folders refused, a file twice listed twice), and a run against a local
// SMTP server whose summary counts the messages sent and leaves the refused
// recipient in the list.

#include "FakeSmtpServer.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"

#include "messaging/FilePickerTableViewController.h"
#include "messaging/FilePickerTableViewController_DataObject.h"
#include "messaging/KREmailSenderManager.h"
#include "messaging/MassEmailSenderViewController.h"
#include "messaging/VCardEmailTableViewController.h"
#include "messaging/VCardEmailTableViewController_DataObject.h"
#include "ui/ConnectionAware.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QByteArray card(const QString &name, const QStringList &addresses, const char *lineEnd = "\r\n")
{
    QByteArray text = "BEGIN:VCARD" + QByteArray(lineEnd) + "VERSION:3.0" + lineEnd;
    if (!name.isEmpty())
        text += "FN:" + name.toUtf8() + lineEnd + "N:" + name.toUtf8() + ";;;;" + lineEnd;
    for (const QString &address : addresses)
        text += "EMAIL;TYPE=INTERNET:" + address.toUtf8() + lineEnd;
    return text + "END:VCARD" + lineEnd;
}

// The text in UTF-16, little-endian, with its byte-order mark.
QByteArray utf16(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    return QByteArray("\xff\xfe", 2)
           + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QStringList listed(VCardEmailTableViewController *list)
{
    QStringList rows;
    for (const auto &row : list->recipients())
        rows << row->nameAndEmailString().replace(QLatin1Char('\n'), QLatin1String(" / "));
    return rows;
}

} // namespace

TEST(MassEmailSender, TheRecipientListHoldsEachNormalizedAddressOnce)
{
    const struct
    {
        const char *name;
        QList<QByteArray> blocks;
        bool multiple;
        QStringList expected;
    } cases[] = {
        {"every address of a card",
         {card(QStringLiteral("Ann Lee"), {"ann@a.example", "ann@b.example", "ann@c.example"})},
         true,
         {"Ann Lee / ann@a.example", "Ann Lee / ann@b.example", "Ann Lee / ann@c.example"}},
        {"the first only",
         {card(QStringLiteral("Ann Lee"), {"ann@a.example", "ann@b.example"})},
         false,
         {"Ann Lee / ann@a.example"}},
        {"the first is no address: nothing",
         {card(QStringLiteral("Ann Lee"), {"not an address", "ann@b.example"})},
         false,
         {}},
        {"blanks and capitals, LF line ends",
         {card(QStringLiteral("Bo Ek"), {"  Bo.Ek @Example.ORG "}, "\n")},
         true,
         {"Bo Ek / bo.ek@example.org"}},
        {"the same address in two cards and two blocks, in UTF-16",
         {card(QStringLiteral("Ann Lee"), {"ann@a.example"})
              + card(QStringLiteral("Other"), {"ANN@a.example"}),
          utf16(card(QStringLiteral("Zoë"), {"ann@a.example", "z@z.example"}))},
         true,
         {"Ann Lee / ann@a.example", "Zoë / z@z.example"}},
        {"a card without a name", {card(QString(), {"x@x.example"})}, true, {"name not set / x@x.example"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto list = std::unique_ptr<VCardEmailTableViewController>(create<VCardEmailTableViewController>());
        list->view();
        ASSERT_TRUE(list->startAddingABPersonsFromVCards(c.blocks, c.multiple));
        EXPECT_TRUE(list->isProcessing());
        EXPECT_TRUE(CorvanTest::waitFor([&] { return !list->isProcessing(); }));
        EXPECT_EQ(listed(list.get()), c.expected);
    }

    // Drops: vCard files and data are taken; other files and drops on a row
    // are not.
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("team.vcf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(card(QStringLiteral("Cy Dee"), {"cy@d.example"}));
    file.close();
    auto list = std::unique_ptr<VCardEmailTableViewController>(create<VCardEmailTableViewController>());
    list->view();
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(folder.filePath(QStringLiteral("notes.txt")))});
    EXPECT_FALSE(list->canAcceptDrop(&text, false));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file.fileName())});
    EXPECT_FALSE(list->canAcceptDrop(&files, true));
    ASSERT_TRUE(list->acceptDrop(&files, false));
    EXPECT_FALSE(list->canAcceptDrop(&files, false)) << "a drop while cards are processed";
    EXPECT_TRUE(CorvanTest::waitFor([&] { return !list->isProcessing(); }));
    QMimeData data;
    data.setData(QStringLiteral("text/vcard"),
                 card(QStringLiteral("Cy Dee"), {"cy@d.example", "e@e.example"}));
    ASSERT_TRUE(list->acceptDrop(&data, false));
    EXPECT_TRUE(CorvanTest::waitFor([&] { return !list->isProcessing(); }));
    EXPECT_EQ(listed(list.get()), (QStringList {"Cy Dee / cy@d.example", "Cy Dee / e@e.example"}));
}

TEST(MassEmailSender, TheAttachmentListRefusesFoldersAndKeepsEveryFileGiven)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("leaflet.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto list = std::unique_ptr<FilePickerTableViewController>(create<FilePickerTableViewController>());
    list->view();
    EXPECT_FALSE(list->addFilePath(folder.path()));
    EXPECT_FALSE(list->addFileURL(QUrl()));
    EXPECT_TRUE(list->addFilePath(file.fileName()));
    QMimeData drop;
    drop.setUrls({QUrl::fromLocalFile(file.fileName()), QUrl::fromLocalFile(folder.path())});
    EXPECT_FALSE(list->canAcceptDrop(&drop, true));
    EXPECT_TRUE(list->acceptDrop(&drop, false));
    // A file that is not there (yet) is listed; its send will say so.
    EXPECT_TRUE(list->addFilePath(folder.filePath(QStringLiteral("later.pdf"))));
    EXPECT_EQ(list->fileURLs(),
              (QList<QUrl> {QUrl::fromLocalFile(file.fileName()), QUrl::fromLocalFile(file.fileName()),
                            QUrl::fromLocalFile(folder.filePath(QStringLiteral("later.pdf")))}));
}

// A row's name and icon follow its URL: the last path component with its
// extension, and the desktop's icon for that path (a folder's is not a
// file's); no URL, no name and no icon. No row has a row ID.
TEST(MassEmailSender, AnAttachmentRowTakesItsNameAndIconFromItsURL)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Befund März.tar.gz"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString bare = folder.filePath(QStringLiteral("README"));
    QFile(bare).open(QIODevice::WriteOnly);
    const QFileIconProvider desktop;
    const auto image = [](const QIcon &icon) { return icon.pixmap(16).toImage(); };
    const struct
    {
        const char *name;
        QUrl url;
        QString fileName;
        QIcon icon;
    } cases[] = {
        {"a file with two extensions and a non-ASCII name", QUrl::fromLocalFile(file),
         QStringLiteral("Befund März.tar.gz"), desktop.icon(QFileInfo(file))},
        {"a file without extension", QUrl::fromLocalFile(bare), QStringLiteral("README"),
         desktop.icon(QFileInfo(bare))},
        {"a file that is not there (yet)", QUrl::fromLocalFile(folder.filePath(QStringLiteral("later.pdf"))),
         QStringLiteral("later.pdf"), desktop.icon(QFileInfo(folder.filePath(QStringLiteral("later.pdf"))))},
        {"a folder", QUrl::fromLocalFile(folder.path()), QFileInfo(folder.path()).fileName(),
         desktop.icon(QFileIconProvider::Folder)},
        {"no URL", QUrl(), QString(), QIcon()},
    };
    ASSERT_NE(image(desktop.icon(QFileIconProvider::Folder)), image(desktop.icon(QFileInfo(bare))));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool later : {false, true}) {
            FilePickerTableViewController_DataObject row(later ? QUrl() : c.url);
            row.setFileURL(c.url);
            EXPECT_EQ(row.fileName(), c.fileName);
            EXPECT_EQ(row.fileName().isNull(), c.fileName.isNull());
            EXPECT_EQ(row.valueForKeyPath(QStringLiteral("self.fileName")).isValid(), !c.fileName.isNull());
            EXPECT_EQ(row.fileIcon().isNull(), c.icon.isNull());
            EXPECT_EQ(row.valueForKey(QStringLiteral("fileIcon")).isValid(), !c.icon.isNull());
            if (!c.icon.isNull()) {
                EXPECT_EQ(image(row.fileIcon()), image(c.icon));
            }
            EXPECT_EQ(row.rowID(), std::nullopt);
            EXPECT_FALSE(row.valueForKey(QStringLiteral("rowID")).isValid());
        }
    }
}

// A listed row given another file is shown, searched and named anew: the
// list, its observer, is told of the change. The rows have no row ID; the
// selection stays on its rows as the search changes.
TEST(MassEmailSender, AnAttachmentRowsNewFileReachesItsList)
{
    QTemporaryDir folder;
    for (const char *name : {"leaflet.pdf", "price list.pdf", "leaflet 2.pdf"})
        QFile(folder.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
    auto list = std::unique_ptr<FilePickerTableViewController>(create<FilePickerTableViewController>());
    list->view();
    ASSERT_TRUE(list->addFilePath(folder.filePath(QStringLiteral("leaflet.pdf"))));
    ASSERT_TRUE(list->addFilePath(folder.filePath(QStringLiteral("price list.pdf"))));
    list->tableView()->selectRow(0);
    ASSERT_EQ(list->selectedDataObjects(), KRDataObjectList {list->items().at(0)});
    list->setPredicateSearchString(QStringLiteral("leaf"));
    ASSERT_EQ(list->controllerArrangedObjects().size(), 1);
    const auto row = std::dynamic_pointer_cast<FilePickerTableViewController_DataObject>(list->items().at(1));
    ASSERT_TRUE(row);
    row->setFileURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("leaflet 2.pdf"))));
    EXPECT_EQ(list->controllerArrangedObjects().size(), 2);
    list->setPredicateSearchString(QString());
    EXPECT_EQ(list->selectedDataObjects(), KRDataObjectList {list->items().at(0)});
    const QModelIndex shown = list->dataSource()->index(1, 0);
    EXPECT_EQ(shown.data().toString(), QStringLiteral("leaflet 2.pdf"));
    EXPECT_FALSE(shown.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(list->fileURLs().at(1), QUrl::fromLocalFile(folder.filePath(QStringLiteral("leaflet 2.pdf"))));
}

// The recipients sort by name or by address, either way round, and keep the
// chosen order across a change of language.
TEST(MassEmailSender, TheRecipientListSortsByTheChoiceOfItsSortButton)
{
    auto composer = std::unique_ptr<MassEmailSenderViewController>(create<MassEmailSenderViewController>());
    composer->view();
    VCardEmailTableViewController *list = composer->emailTableViewController();
    KRSortTypeAndOrderPopUpButton *button = list->sortButton();
    ASSERT_TRUE(button);
    list->addDataObjects({std::make_shared<VCardEmailTableViewController_DataObject>(
                              QStringLiteral("Émile Roy"), QStringLiteral("a@x.example")),
                          std::make_shared<VCardEmailTableViewController_DataObject>(
                              QStringLiteral("bo Ek"), QStringLiteral("c@x.example")),
                          std::make_shared<VCardEmailTableViewController_DataObject>(
                              QStringLiteral("Ann Lee"), QStringLiteral("b@x.example"))});
    const auto arranged = [&] {
        QStringList names;
        for (const auto &row : list->controllerArrangedObjects())
            names << row->valueForKey(QStringLiteral("personLabel")).toString();
        return names;
    };
    const struct
    {
        const char *key;
        bool descending;
        QStringList expected;
    } cases[] = {
        {"personLabel", false, {"Ann Lee", "bo Ek", "Émile Roy"}},
        {"personLabel", true, {"Émile Roy", "bo Ek", "Ann Lee"}},
        {"emailString", true, {"bo Ek", "Ann Lee", "Émile Roy"}},
        {"emailString", false, {"Émile Roy", "Ann Lee", "bo Ek"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.descending ? " descending" : " ascending"));
        button->selectItemWithSortingKey(QString::fromLatin1(c.key));
        if (c.descending)
            button->setSortDirectionDescending();
        else
            button->setSortDirectionAscending();
        EXPECT_EQ(arranged(), c.expected);
    }
    EXPECT_EQ(button->sortTypeMenu()->actions().size(), 3) << "the empty title item and the two choices";
    list->setCurrentLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(button->selectedSortingKey(), QStringLiteral("emailString"));
    EXPECT_EQ(arranged(), cases[3].expected);
}

// Three recipients, one of them refused by the server: two messages
// arrive, the summary says two of three, and the refused one stays listed;
// the list's search does not narrow the run.
TEST(MassEmailSender, ARunSendsToEveryRecipientAndLeavesTheRefusedOnesListed)
{
    FakeSmtpServer server;
    ASSERT_TRUE(server.isRunning());
    QTemporaryDir folder;
    KREmailSenderManager manager(
        folder.filePath(QStringLiteral("Mail.conf")),
        MailPasswordStore(folder.filePath(QStringLiteral("private/passwords")), false));
    MailSettings settings;
    settings.smtp.host = QStringLiteral("127.0.0.1");
    settings.smtp.port = server.port();
    settings.smtp.userName = QLatin1String(FakeSmtpServer::UserName);
    settings.smtp.caFile = server.caFile();
    settings.identities = {{QStringLiteral("Front Desk"), QStringLiteral("desk@clinic.example")}};
    ASSERT_TRUE(manager.setSettings(settings, QLatin1String(FakeSmtpServer::Password)));

    auto composer = std::unique_ptr<MassEmailSenderViewController>(create<MassEmailSenderViewController>());
    composer->view()->resize(900, 560);
    composer->setManager(&manager);
    EXPECT_EQ(composer->viewState(), MassEmailSenderViewController::StateView::Privacy);
    composer->testLoginButton()->click();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(composer->viewState(), MassEmailSenderViewController::StateView::Message,
                                    10000);

    ScriptedAlertPresenter alerts;
    // Nothing to send to: said before anything else.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    composer->sendEmailMessages();
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts().first().messageText, QStringLiteral("No Recipients Found"));

    VCardEmailTableViewController *recipients = composer->emailTableViewController();
    ASSERT_TRUE(recipients->startAddingABPersonsFromVCards(
        {card(QStringLiteral("Ann Lee"), {"ann@example.org", "refused@example.org", "bo@example.org"})},
        true));
    EXPECT_FALSE(composer->canSend()) << "while the cards are processed";
    EXPECT_TRUE(CorvanTest::waitFor([&] { return !recipients->isProcessing(); }));
    QFile leaflet(folder.filePath(QStringLiteral("leaflet.txt")));
    ASSERT_TRUE(leaflet.open(QIODevice::WriteOnly));
    leaflet.write("Open on Saturdays.\n");
    leaflet.close();
    composer->attachmentsTableViewController()->addFilePath(leaflet.fileName());
    composer->subjectField()->setText(QStringLiteral("Our new hours"));
    composer->messageView()->setPlainText(QStringLiteral("Dear patients,\nwe are open on Saturdays."));
    EXPECT_TRUE(composer->canSend());
    Screenshots::saveLightAndDark(composer->view(), QStringLiteral("mass_email_sender"));

    // The search narrows what the list shows, not whom the run sends to.
    composer->recipientSearchField()->setText(QStringLiteral("*bo@*"));
    EXPECT_TRUE(CorvanTest::waitFor([&] { return recipients->controllerArrangedObjects().size() == 1; }));
    QSignalSpy finished(composer.get(), &MassEmailSenderViewController::sendingFinished);
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // send to the recipients
    alerts.answerNext(AlertPresenter::FirstButtonReturn); // the summary
    composer->sendButton()->click();
    EXPECT_TRUE(composer->isSendingToMail());
    EXPECT_FALSE(composer->canSend());
    EXPECT_FALSE(composer->canAddAttachment());
    // What is typed during the run does not reach its messages.
    composer->subjectField()->setText(QStringLiteral("Changed"));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    EXPECT_EQ(finished.first().at(0).toInt(), 2);
    EXPECT_EQ(finished.first().at(1).toInt(), 3);
    ASSERT_EQ(alerts.alerts().size(), 3);
    EXPECT_EQ(alerts.alerts().at(2).informativeText,
              QStringLiteral("A total of 2 messages out of 3 were sent."));
    EXPECT_EQ(listed(recipients), (QStringList {"Ann Lee / refused@example.org"}));
    EXPECT_FALSE(composer->isSendingToMail());
    ASSERT_EQ(server.messageCount(), 2);
    for (const QString &message : server.messageFiles()) {
        const QJsonObject parsed = FakeSmtpServer::inspect(message);
        EXPECT_EQ(parsed.value("defects").toArray(), QJsonArray());
        EXPECT_EQ(parsed.value("subject").toString(), QStringLiteral("Our new hours"));
        EXPECT_EQ(parsed.value("parts").toArray().size(), 2);
    }
}
