// The contact info pane's printout menu against the test server: the person
// templates of the shared template manager, kept in step with the office
// file tree; choosing one merges the template's file for the shown person in
// the template's language, and a template the catalogue refuses is not
// fetched.

#include "ContactScreenTest.h"
#include "QtTestWaits.h"
#include "Screenshots.h"
#include "contacts/PersonBigContactViewController.h"

#include "blobs/BlobManager.h"
#include "contacts/ContactInfoViewController.h"
#include "officefiles/OfficeFileMenuItems.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/TemplatePrintout.h"
#include "records/CorvanPerson.h"
#include "support/PropertyList.h"
#include "text/LocalizedStrings.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// SetUp() gives every test an empty template tree, a fresh blob cache and a catalogue that refuses
// one template. The tests then add files with templateFile(), as another workstation would, and
// watch the menu of a pane from makePane() follow the shared template manager.
class ContactInfoPrintoutTest : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_cache.isValid());
        // Set before the base class starts anything, so that whatever looks up the cache directory
        // there gets the temporary one. A template file cached by an earlier run therefore can't
        // stand in for a fetch.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
        ContactScreenTest::SetUp();
        LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
        source().blobManagerInstance()->setCacheIdentifier(QStringLiteral("com.corvan.Printouts"),
                                                           QStringLiteral("I-1"), QStringLiteral("D-1"));
        // IS NOT TRUE also matches NULL, which is what templateFile() leaves in system_flag, so
        // files of earlier tests go too. The system's own folders stay, as the person templates'
        // folder is looked up below.
        otherWorkstationDoes(QStringLiteral("UPDATE practice_data SET templates_plist_blob_id = NULL;"
                                            "DELETE FROM office_file_node WHERE system_flag IS NOT TRUE;"));
        // The shared template manager follows this test's connection and
        // reads a catalogue that is current for its version.
        templates().setClientVersion(QStringLiteral("7.2"));
        follow(&templates());
        // The client is at 7.2, the catalogue's default maximum. The template "old" is limited to
        // 1.0 through 6.0, so 7.2 lies outside its range and it is refused; a template the
        // catalogue doesn't list is not limited by this entry.
        const QVariantMap catalogue {
            {QStringLiteral("default_max_application_version"), QStringLiteral("7.2")},
            {QStringLiteral("templates"),
             QVariantList {
                 QVariantMap {{QStringLiteral("template_uuid"), QStringLiteral("old")},
                              {QStringLiteral("min_application_version"), QStringLiteral("1.0")},
                              {QStringLiteral("max_application_version"), QStringLiteral("6.0")}}}}};
        const qint32 blobID = storedBlob(*PropertyList::serialize(catalogue, PropertyList::Format::Xml),
                                         QStringLiteral("templates.plist"));
        otherWorkstationDoes(
            QStringLiteral("UPDATE practice_data SET templates_plist_blob_id = %1").arg(blobID));
        // The manager fetches the catalogue on its own time. A test that began earlier could
        // choose a template before there was anything to refuse it.
        CORVAN_TRY_VERIFY(!templates().currentPListURL().isEmpty()
                          && !templates().currentPListNeedsUpdating());
        personFolder = other
                           ->scalar(QStringLiteral(
                               "SELECT row_id FROM office_file_node WHERE label = '$Person_Templates$'"))
                           .toInt();
    }

    static OfficeFilesTemplatesManager &templates() { return OfficeFilesTemplatesManager::sharedInstance(); }

    // A template file in the folder, as another workstation imports one.
    void templateFile(qint32 folder, const QString &name, const QByteArray &bytes, const QString &language,
                      const QString &uuid = QStringLiteral("NULL"))
    {
        // A file takes three rows, each needing the ID of the one before: the blob with the bytes,
        // the metablob with the language, and the node that hangs it into the folder.
        const qint32 blobID = storedBlob(bytes, name);
        const QString metablob = other->scalar(
            QStringLiteral(
                "INSERT INTO metablob (file_data_blob_id, language_code) VALUES (%1, '%2') RETURNING row_id")
                .arg(blobID)
                .arg(language));
        // The uuid goes into the SQL as it stands: the default is the keyword NULL, and a caller
        // with a real value has to bring the quotes, as in "'old'".
        otherWorkstationDoes(
            QStringLiteral("INSERT INTO office_file_node (node_type, parent_node_id, metablob_id, "
                           "template_uuid) VALUES (2, %1, %2, %3)")
                .arg(folder)
                .arg(metablob, uuid));
    }
    std::unique_ptr<ContactInfoViewController> makePane(qint32 personID)
    {
        std::unique_ptr<ContactInfoViewController> pane(create<PersonBigContactViewController>());
        follow(pane.get());
        pane->view()->resize(620, 240);
        pane->view()->show();
        CorvanPerson person;
        person.rowID = personID;
        pane->setCurrentContact(&person);
        return pane;
    }
    // Lists the top level only, in menu order, with "-" for a separator; what a submenu holds does
    // not appear.
    static QStringList printoutTitles(const ContactInfoViewController &pane)
    {
        QStringList titles;
        for (const QAction *item : pane.printoutMenu()->actions())
            titles << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return titles;
    }
    // Gives the first top-level entry with this title, or null. Look it up again after the menu
    // may have been rebuilt instead of keeping the pointer.
    static QAction *printoutItem(const ContactInfoViewController &pane, const QString &title)
    {
        for (QAction *item : pane.printoutMenu()->actions())
            if (item->text() == title)
                return item;
        return nullptr;
    }

    qint32 personFolder = 0;

private:
    QTemporaryDir m_cache;
};

// What the printout callback received. The mutex guards every field, because the callback need not
// run on the test's thread; both sides take it.
struct RecordedMerge
{
    std::mutex mutex;
    QByteArray templateBytes;
    QString languageCode;
    std::optional<qint32> personID;
    int count = 0;
};

TEST_F(ContactInfoPrintoutTest, choosingATemplateMergesItsFileForTheShownPersonInItsLanguage)
{
    // Shared with the callback, which holds its own reference and so can still write here if it
    // runs after the test has returned early.
    auto recorded = std::make_shared<RecordedMerge>();
    contactsHost.printout = [recorded](const QString &file, const QString &language,
                                       const CorvanPerson &person) {
        // The file is read inside the callback, while it is sure to be the one being merged. If it
        // can't be opened the bytes stay empty and the comparison below fails.
        QFile read(file);
        const QByteArray bytes = read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        std::lock_guard lock(recorded->mutex);
        recorded->templateBytes = bytes;
        recorded->languageCode = language;
        recorded->personID = person.rowID;
        ++recorded->count;
    };
    templateFile(personFolder, QStringLiteral("Lettre.docx"), QByteArrayLiteral("lettre au patient"),
                 QStringLiteral("fr"));
    // Its uuid is the one the catalogue limits to version 6.0. It still appears in the menu; the
    // refusal comes only when it is chosen.
    templateFile(personFolder, QStringLiteral("Withdrawn.docx"), QByteArrayLiteral("old"),
                 QStringLiteral("en"), QStringLiteral("'old'"));
    const qint32 personID = store(QStringLiteral("person"), QStringLiteral("Ida"), QStringLiteral("Kind"));
    const auto pane = makePane(personID);

    // The face stays first; the person templates follow it.
    CORVAN_TRY_COMPARE(printoutTitles(*pane), QStringList({"Print", "Lettre.docx", "Withdrawn.docx"}));
    // The first action is the button's face: hidden in the open menu, it only lends the button its
    // text.
    EXPECT_FALSE(pane->printoutMenu()->actions().first()->isVisible());
    EXPECT_EQ(pane->printoutButton()->text(), "Print");
    Screenshots::save(pane->view(), "contact_info_pane_printout");

    // A template the catalogue refuses is not fetched: its alert is the
    // only report.
    alerts->answerNext(1000);
    printoutItem(*pane, QStringLiteral("Withdrawn.docx"))->trigger();
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts().last().informativeText,
              LocalizedStrings::sharedInstance()->templateNotCompatibleAlert());
    // Checked without waiting: a fetch, had one been started, would still count as pending here.
    EXPECT_EQ(pane->pendingTemplateCount(), 0);

    printoutItem(*pane, QStringLiteral("Lettre.docx"))->trigger();
    CORVAN_TRY_VERIFY([&] {
        // The callback fills all fields under one lock, so a count of 1 means that the others are
        // complete.
        std::lock_guard lock(recorded->mutex);
        return recorded->count == 1;
    }());
    {
        // The braces release the lock before the wait below, which could otherwise hold up the
        // callback.
        std::lock_guard lock(recorded->mutex);
        EXPECT_EQ(recorded->templateBytes, "lettre au patient");
        EXPECT_EQ(recorded->languageCode, "fr");
        EXPECT_EQ(recorded->personID, personID);
    }
    CORVAN_TRY_VERIFY(!pane->isProcessingPrintout());
    EXPECT_EQ(pane->pendingTemplateCount(), 0);
}

TEST_F(ContactInfoPrintoutTest, theMenuFollowsAnotherWorkstationsTemplatesAndTheLanguage)
{
    const qint32 personID = store(QStringLiteral("person"), QStringLiteral("Ida"), QStringLiteral("Kind"));
    const auto pane = makePane(personID);
    // Without a template the menu says so.
    CORVAN_TRY_COMPARE(printoutTitles(*pane), QStringList({"Print", "No Templates For Patients"}));

    // Another workstation files a template in a subfolder: the pane's menu
    // shows it, and the file inside merges through the pane.
    const QString letters = other->scalar(
        QStringLiteral(
            "INSERT INTO office_file_node (node_type, parent_node_id, label) VALUES (1, %1, 'Letters') "
            "RETURNING row_id")
            .arg(personFolder));
    // Filed inside "Letters", so the top level gains the folder's title and not "Recall.docx".
    templateFile(letters.toInt(), QStringLiteral("Recall.docx"), QByteArrayLiteral("recall"),
                 QStringLiteral("en"));
    CORVAN_TRY_COMPARE(printoutTitles(*pane), QStringList({"Print", "Letters"}));
    // The folder's row lands before its file's: the submenu fills after it.
    const auto lettersMenu = [&pane]() -> QMenu * {
        // Looked up on every poll, since a rebuilt menu may have replaced the entry, and null
        // while the folder has no submenu.
        QAction *item = printoutItem(*pane, QStringLiteral("Letters"));
        return item ? item->menu() : nullptr;
    };
    CORVAN_TRY_VERIFY(lettersMenu() && lettersMenu()->actions().size() == 1);
    QMenu *submenu = lettersMenu();
    // The templates come from a manager shared by all panes, so the entry must name this pane's
    // printout as its target, or the choice would not reach the person shown here.
    EXPECT_EQ(OfficeFileMenuItems::target(submenu->actions().first()), pane->printout());

    // A change of language rebuilds the menu and keeps its face first.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("fr"));
    // No waiting here: the rebuild is done when the call that sets the language returns. Size 2
    // means that the face and "Letters" are each there once, not added a second time.
    EXPECT_EQ(printoutTitles(*pane).size(), 2);
    EXPECT_EQ(printoutTitles(*pane).last(), "Letters");
    // The language setting is shared by the whole process, so it goes back to English.
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(QStringLiteral("en"));
}

} // namespace
