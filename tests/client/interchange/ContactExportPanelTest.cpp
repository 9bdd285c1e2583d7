// The contact export sheet against the real server, as real widgets
// offscreen: the vCard file of several persons in their order, the CSV
// contact list with the chosen detail kinds, refusals (no window, no person,
// a running export, no permission), cancelling and files that cannot be
// written.
#include "InterchangeTestHost.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "ScriptedAlertPresenter.h"
#include "interchange/ABPerson.h"
#include "interchange/ContactDataExportPickerPanelController.h"
#include "interchange/ContactKinds.h"
#include "interchange/KRAddressBookConversions.h"
#include "interchange/KRCSVReader.h"
#include "interchange/KRContactManager.h"
#include "interchange/VCardConversionPanelController.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uilists/SavePanelPresenter.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One delegate callback as the tests compare it: which callback arrived and which URL it carried.
// The url is optional because the vCard callbacks can report no file at all, which a test must be
// able to tell apart from a destination.
struct Message
{
    QString kind;
    std::optional<QUrl> url;
};

// Turns the four callbacks of the panel into one ordered list, so a test can wait for the list to
// grow and then check both the kind and the URL. Tests that run several exports either clear the
// list in between or count on, as the cancel test does with its second message at index 1.
class RecordingDelegate : public VCardConversionPanelControllerDelegate
{
public:
    QList<Message> messages;
    void vCardConversionPanelControllerDidSaveVCardConversionAtURL(VCardConversionPanelController *,
                                                                   const std::optional<QUrl> &url) override
    {
        messages.append({QStringLiteral("vCard saved"), url});
    }
    void vCardConversionPanelControllerDidCancelConversionAtURL(VCardConversionPanelController *,
                                                                const std::optional<QUrl> &url) override
    {
        messages.append({QStringLiteral("vCard cancelled"), url});
    }
    // The CSV callbacks take a plain QUrl, so a CSV message has a value in url every time; only
    // the vCard callbacks can leave it empty.
    void vCardConversionPanelControllerDidSaveEmailCSVFileExportAtURL(VCardConversionPanelController *,
                                                                      const QUrl &url) override
    {
        messages.append({QStringLiteral("CSV saved"), url});
    }
    void vCardConversionPanelControllerDidCancelEmailCSVFileExportAtURL(VCardConversionPanelController *,
                                                                        const QUrl &url) override
    {
        messages.append({QStringLiteral("CSV cancelled"), url});
    }
};

class ContactExportPanelTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The base class sets up first, since the connection and the database calls below rely on
        // the fixture it prepares. An ASSERT that fails here leaves SetUp early and the test body
        // is not run.
        ScreenTest::SetUp();
        QString why;
        ASSERT_TRUE(source().connectAndPublish(&why)) << why.toStdString();
        QString error;
        // Starts each test from one person only, row 1. The detail tables are emptied before the
        // persons they point to, and referrer_id is cleared because persons can refer to each
        // other, which could otherwise block the delete.
        ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM person_phone; DELETE FROM person_address;"
                                                   "DELETE FROM person_email; DELETE FROM person_website;"
                                                   "DELETE FROM person_messaging;"
                                                   "UPDATE person SET referrer_id = NULL;"
                                                   "DELETE FROM person WHERE row_id <> 1"),
                                    &error))
            << error.toStdString();
        // The permission is granted by default; the tests of the refusal switch it off halfway
        // through.
        interchange.exportContactData = true;
        host.resize(640, 420);
        host.show();
        ASSERT_TRUE(folder.isValid());
    }

    // The panel is one shared object, so state left by one export would be seen by the next. That
    // is why the tests wait for each export to finish before they start another or end.
    static VCardConversionPanelController *panel()
    {
        return KRWindowController::sharedInstance<VCardConversionPanelController>();
    }

    std::shared_ptr<CorvanPerson> stored(const QString &first, const QString &last, int phones, int emails)
    {
        CorvanPerson person;
        person.nameFirst = first;
        person.nameLast = last;
        auto row = KRContactManager::sharedInstance().insertRowForCorvanContact(&person);
        EXPECT_TRUE(row);
        // Copies the person part of the inserted row into an object of its own, which the contact
        // list can then share.
        auto result = std::make_shared<CorvanPerson>(static_cast<CorvanPerson &>(*row));
        for (int i = 1; i <= phones; ++i)
            EXPECT_TRUE(database().exec(QStringLiteral("INSERT INTO person_phone (person_id, type, number) "
                                                       "VALUES (%1, 1, '555-%2')")
                                            .arg(*result->rowID)
                                            .arg(i)));
        for (int i = 1; i <= emails; ++i)
            EXPECT_TRUE(database().exec(QStringLiteral("INSERT INTO person_email (person_id, type, email) "
                                                       "VALUES (%1, 2, '%2%3@example.org')")
                                            .arg(*result->rowID)
                                            .arg(first)
                                            .arg(i)));
        return result;
    }

    // A file that cannot be opened gives the same empty array as an empty file, so callers that
    // care check for existence or for the parsed rows as well.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // True only for a file that exists and that neither group nor others may read or write. A
    // missing file gives false, so a failed export cannot pass as a private one. Execute bits are
    // not looked at.
    static bool ownerOnly(const QString &path)
    {
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther;
        return QFileInfo::exists(path) && !(QFileInfo(path).permissions() & others);
    }

    // Only builds the URL; nothing is created. A name with a subfolder, such as
    // missing/patients.vcf, therefore points into a folder that does not exist and cannot be
    // written to.
    QUrl fileURL(const QString &name) const { return QUrl::fromLocalFile(folder.filePath(name)); }

    QWidget host;
    InterchangeTestHost interchange;
    QTemporaryDir folder;
    // Exports get a bare pointer to this object, so it has to outlive them; each test waits for
    // the final message of an export that it started with it.
    RecordingDelegate delegate;
    ScriptedAlertPresenter alerts;
};

TEST_F(ContactExportPanelTest, VCardFileHoldsEachPersonsCardInOrderAndReplacesTheDestination)
{
    // The order is deliberately not alphabetical: sorted by last name it would be Adams, Moss,
    // Zeller. The location in second place is not a person and must be passed over without a card
    // and without disturbing the order.
    const KRContactList persons {stored(u"Ann"_qs, u"Zeller"_qs, 1, 0), std::make_shared<CorvanLocation>(),
                                 stored(u"Bob"_qs, u"Adams"_qs, 0, 1), stored(u"Cy"_qs, u"Moss"_qs, 2, 2)};
    const QUrl destination = fileURL(u"patients.vcf"_qs);
    // Puts old content at the destination, so that the card count and the permissions checked
    // later show that the file was replaced and not appended to.
    QFile existing(destination.toLocalFile());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();

    QStringList progress;
    // Collects each progress text once, since the signal may come several times with the same text
    // or with none. The lambda refers to the local list, so the connection must be cut before the
    // list goes out of scope, and before the second export below adds its own texts.
    QObject::connect(panel(), &VCardConversionPanelController::progressChanged, panel(), [&] {
        if (panel()->progressMessage().isEmpty() || progress.contains(panel()->progressMessage()))
            return;
        progress.append(panel()->progressMessage());
        // At the second text the export is surely under way, so this is the moment to check that
        // the sheet is visible and to take its picture.
        if (progress.size() == 2) {
            EXPECT_TRUE(panel()->window()->isVisible());
            Screenshots::save(panel()->window(), u"VCardConversionPanelController"_qs);
        }
    });
    ASSERT_TRUE(panel()->showModalSheetForWindowConvertVCardFromCorvanPersons(&host, persons, destination,
                                                                              &delegate));
    // The call returns while the export still runs; the rest happens in the event loop, which the
    // wait below keeps turning for up to ten seconds.
    EXPECT_TRUE(panel()->isProcessing());
    EXPECT_EQ(panel()->progressMaxValue(), 4);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(delegate.messages.size(), 1, 10000);
    QObject::disconnect(panel(), &VCardConversionPanelController::progressChanged, panel(), nullptr);

    EXPECT_EQ(delegate.messages[0].kind, u"vCard saved"_qs);
    EXPECT_EQ(delegate.messages[0].url, destination);
    // The location gets no number: Bob is third in the list but second in the texts, and no text
    // for 4/4 appears.
    EXPECT_EQ(progress,
              (QStringList {u"1/4 Processing 'Ann Zeller'..."_qs, u"2/4 Processing 'Bob Adams'..."_qs,
                            u"3/4 Processing 'Cy Moss'..."_qs}));
    EXPECT_FALSE(panel()->isProcessing());
    EXPECT_FALSE(panel()->window()->isVisible());
    EXPECT_TRUE(ownerOnly(destination.toLocalFile()));
    const QList<QByteArray> cards =
        KRAddressBookConversions::vCardsBySplittingData(contents(destination.toLocalFile()));
    // Three cards for four contacts, since the location has none. The count must be asserted
    // before cards[2] is used.
    ASSERT_EQ(cards.size(), 3);
    QStringList lastNames;
    for (const QByteArray &card : cards)
        lastNames.append(ABPerson::fromVCard(card)->lastName.value_or(QString()));
    EXPECT_EQ(lastNames, (QStringList {u"Zeller"_qs, u"Adams"_qs, u"Moss"_qs}));
    EXPECT_EQ(ABPerson::fromVCard(cards[2])->phones->size(), 2);

    // A destination that cannot be written: a save without a file, and the
    // user told which file was not saved.
    delegate.messages.clear();
    const QUrl unwritable = fileURL(u"missing/patients.vcf"_qs);
    // The answer has to be queued before the export starts, because the alert comes up while the
    // test waits for the delegate.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    ASSERT_TRUE(
        panel()->showModalSheetForWindowConvertVCardFromCorvanPersons(&host, persons, unwritable, &delegate));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(delegate.messages.size(), 1, 10000);
    EXPECT_EQ(delegate.messages[0].kind, u"vCard saved"_qs);
    EXPECT_FALSE(delegate.messages[0].url);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, u"File Could Not Be Saved"_qs);
    EXPECT_TRUE(
        alerts.alerts()[0].informativeText.contains(QDir::toNativeSeparators(unwritable.toLocalFile())))
        << qPrintable(alerts.alerts()[0].informativeText);
}

TEST_F(ContactExportPanelTest, EntriesRefuseWhatTheyCannotExport)
{
    const KRContactList persons {stored(u"Ann"_qs, u"Zeller"_qs, 0, 0)};
    const QUrl destination = fileURL(u"out.vcf"_qs);
    // Each case spoils exactly one argument and leaves the others valid, so a refusal can only
    // come from that one. The supplier stands for a list that is not empty but has no person in
    // it.
    struct Case
    {
        const char *name;
        QWidget *window;
        KRContactList contacts;
        QUrl url;
    };
    for (const Case &c :
         {Case {"no window", nullptr, persons, destination},
          Case {"no person", &host, KRContactList {std::make_shared<CorvanSupplier>()}, destination},
          Case {"no destination", &host, persons, QUrl()}}) {
        SCOPED_TRACE(c.name);
        // Both entries are tried with the same arguments, since the vCard and the CSV export must
        // refuse alike. A refusal is the false return value; the delegate hears nothing.
        EXPECT_FALSE(panel()->showModalSheetForWindowConvertVCardFromCorvanPersons(c.window, c.contacts,
                                                                                   c.url, &delegate));
        EXPECT_FALSE(panel()->showModalSheetForWindowExportCSVContactListFromCorvanPersons(
            c.window, c.contacts, true, true, true, true, true, c.url, &delegate));
    }
    // These refusals are silent, unlike the missing permission further down, which shows an alert.
    EXPECT_TRUE(alerts.alerts().isEmpty());

    // A second export while one runs is refused; the first one carries on.
    ASSERT_TRUE(panel()->showModalSheetForWindowConvertVCardFromCorvanPersons(&host, persons, destination,
                                                                              &delegate));
    // The second export is of the other kind, which shows that the two kinds share one running
    // state. Its destination differs too, so the URL checked below proves that the refused call
    // did not overwrite that of the running export.
    EXPECT_FALSE(panel()->showModalSheetForWindowExportCSVContactListFromCorvanPersons(
        &host, persons, true, true, true, true, true, fileURL(u"out.csv"_qs), &delegate));
    // The first export must be over before the permission is tested, or the refusal there could
    // simply mean that the panel is busy.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(delegate.messages.size(), 1, 10000);
    EXPECT_EQ(delegate.messages[0].url, destination);

    // Without the permission to export contact data nothing is written.
    interchange.exportContactData = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(panel()->showModalSheetForWindowConvertVCardFromCorvanPersons(
        &host, persons, fileURL(u"refused.vcf"_qs), &delegate));
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].informativeText,
              LocalizedStrings::sharedInstance()->invalidPermissionsToExportFiles());
    EXPECT_FALSE(QFile::exists(folder.filePath(u"refused.vcf"_qs)));
}

TEST_F(ContactExportPanelTest, CancelledExportsWriteNothing)
{
    const KRContactList persons {stored(u"Ann"_qs, u"Zeller"_qs, 1, 1), stored(u"Bob"_qs, u"Adams"_qs, 1, 1)};
    const QUrl vCard = fileURL(u"cancelled.vcf"_qs);
    ASSERT_TRUE(
        panel()->showModalSheetForWindowConvertVCardFromCorvanPersons(&host, persons, vCard, &delegate));
    // The click comes before the event loop has run again, so the export is stopped before it
    // could write its file.
    panel()->cancelButton()->click();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(delegate.messages.size(), 1, 10000);
    EXPECT_EQ(delegate.messages[0].kind, u"vCard cancelled"_qs);
    EXPECT_EQ(delegate.messages[0].url, vCard);
    EXPECT_FALSE(QFile::exists(vCard.toLocalFile()));
    EXPECT_FALSE(panel()->cancelConversionPressed()) << "every close resets the sheet";

    const QUrl csv = fileURL(u"cancelled.csv"_qs);
    ASSERT_TRUE(panel()->showModalSheetForWindowExportCSVContactListFromCorvanPersons(
        &host, persons, true, true, true, true, true, csv, &delegate));
    // Escape asks the export to stop, like the cancel button.
    QTest::keyClick(panel()->window(), Qt::Key_Escape);
    // The key press only raises the flag. The export notices it later in the event loop, and the
    // cancel message follows then.
    EXPECT_TRUE(panel()->cancelConversionPressed());
    // The list was not cleared after the vCard export, so the CSV message is the second one.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(delegate.messages.size(), 2, 10000);
    EXPECT_EQ(delegate.messages[1].kind, u"CSV cancelled"_qs);
    EXPECT_EQ(delegate.messages[1].url, csv);
    EXPECT_FALSE(QFile::exists(csv.toLocalFile()));
    EXPECT_FALSE(panel()->window()->isVisible());
}

TEST_F(ContactExportPanelTest, CsvListHasTheChosenGroupsAndNeverReplacesAFile)
{
    // The two persons need different numbers of slots: Ann has one phone and two e-mail addresses,
    // Bob three phones and none. The comma and the quotes in Bob's last name force the writer to
    // quote the field.
    const KRContactList persons {stored(u"Ann"_qs, u"Zeller"_qs, 1, 2),
                                 stored(u"Bob"_qs, u"Adams, \"Jr\""_qs, 3, 0)};
    const QString taken = folder.filePath(u"contacts.csv"_qs);
    QFile existing(taken);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();

    // The groups not named here, which are the second, fourth and fifth flags of the call, stay
    // off in both cases.
    struct Case
    {
        const char *name;
        bool phones, emails;
        qsizetype columns;
    };
    // Eleven contact columns, then two per phone and e-mail slot.
    const QList<Case> cases {{"phones and e-mails", true, true, 11 + 3 * 2 + 2 * 2},
                             {"neither", false, false, 11}};
    // The chosen name is taken in both runs, and the first run leaves contacts-1.csv behind, so
    // the second has to arrive at contacts-2.csv.
    int expectedNumber = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delegate.messages.clear();
        ASSERT_TRUE(panel()->showModalSheetForWindowExportCSVContactListFromCorvanPersons(
            &host, persons, c.phones, false, c.emails, false, false, QUrl::fromLocalFile(taken), &delegate));
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(delegate.messages.size(), 1, 10000);
        const QString written = folder.filePath(QStringLiteral("contacts-%1.csv").arg(expectedNumber++));
        EXPECT_EQ(delegate.messages[0].kind, u"CSV saved"_qs);
        EXPECT_EQ(delegate.messages[0].url, QUrl::fromLocalFile(written));
        EXPECT_TRUE(ownerOnly(written));
        const auto rows = KRCSVReader::rows(contents(written));
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 2);
        // Both rows have the full width: Ann's two unused phone slots and Bob's two unused e-mail
        // slots are still written as empty columns, so that columns line up between persons.
        EXPECT_EQ(rows->at(0).size(), c.columns);
        EXPECT_EQ(rows->at(1).size(), c.columns);
        // Column 3 is the last name, and it must come back with its comma and quotes unchanged.
        EXPECT_EQ(rows->at(1).at(3), u"Adams, \"Jr\""_qs);
    }
    EXPECT_EQ(contents(taken), "keep me");

    // Persons that were never stored have no rows to count: the export
    // cannot start and says so without a destination.
    delegate.messages.clear();
    ASSERT_TRUE(panel()->showModalSheetForWindowExportCSVContactListFromCorvanPersons(
        &host, KRContactList {std::make_shared<CorvanPerson>()}, true, true, true, true, true,
        QUrl::fromLocalFile(taken), &delegate));
    // Checked without waiting, because the message arrives before the call returns. The call still
    // returns true, and the message is the vCard cancel even though a CSV list was asked for; its
    // empty URL marks that no export began.
    ASSERT_EQ(delegate.messages.size(), 1);
    EXPECT_EQ(delegate.messages[0].kind, u"vCard cancelled"_qs);
    EXPECT_FALSE(delegate.messages[0].url);

    // A person whose rows cannot be read (removed by another workstation
    // since the list was shown) stops the whole list: nothing is written.
    const auto gone = stored(u"Cy"_qs, u"Gone"_qs, 1, 1);
    ASSERT_TRUE(database().exec(QStringLiteral("DELETE FROM person_phone WHERE person_id = %1;"
                                               "DELETE FROM person_email WHERE person_id = %1;"
                                               "DELETE FROM person WHERE row_id = %1")
                                    .arg(*gone->rowID)));
    delegate.messages.clear();
    const QUrl stopped = fileURL(u"stopped.csv"_qs);
    // The missing person stands between two good ones, so Ann has been reached before the failure
    // and a half-finished file would show up.
    ASSERT_TRUE(panel()->showModalSheetForWindowExportCSVContactListFromCorvanPersons(
        &host, KRContactList {persons[0], gone, persons[1]}, true, true, true, true, true, stopped,
        &delegate));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(delegate.messages.size(), 1, 10000);
    EXPECT_EQ(delegate.messages[0].kind, u"CSV cancelled"_qs);
    EXPECT_EQ(delegate.messages[0].url, stopped);
    EXPECT_FALSE(QFile::exists(stopped.toLocalFile()));

    // A file that cannot be written is reported to the caller as a cancel
    // with the destination passed in, and to the user as a file not saved,
    // with the file and the system's reason; a cancel or a stop says nothing.
    delegate.messages.clear();
    // Covers all the exports above: neither the saves, nor the list that could not start, nor the
    // stopped one showed an alert.
    EXPECT_TRUE(alerts.alerts().isEmpty());
    const QUrl unwritable = fileURL(u"missing/contacts.csv"_qs);
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    ASSERT_TRUE(panel()->showModalSheetForWindowExportCSVContactListFromCorvanPersons(
        &host, persons, true, true, true, true, true, unwritable, &delegate));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(delegate.messages.size(), 1, 10000);
    // Differs from the vCard export, which reports the same failure as a save without a URL.
    EXPECT_EQ(delegate.messages[0].kind, u"CSV cancelled"_qs);
    EXPECT_EQ(delegate.messages[0].url, unwritable);
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, u"File Could Not Be Saved"_qs);
    const QString told = alerts.alerts()[0].informativeText;
    EXPECT_TRUE(told.startsWith(u"There was an error when trying to save the file."_qs)) << qPrintable(told);
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(unwritable.toLocalFile()))) << qPrintable(told);
    // At least three line breaks are needed, so a text with only the sentence and the path on
    // separate lines would not pass.
    EXPECT_GT(told.count(u'\n'), 2) << "no reason given: " << qPrintable(told);
}

} // namespace

namespace {

// Takes the place of the shared save panel for as long as it lives, and returns a prepared path
// instead of opening a dialog. It has to exist before the export button is clicked; the destructor
// clears the shared pointer so that it does not dangle.
class PickerSavePanel : public SavePanelPresenter
{
public:
    PickerSavePanel() { setShared(this); }
    ~PickerSavePanel() override { setShared(nullptr); }
    QString answer;
    // Keeps each request, so a test can check the offered file types and also that no save panel
    // was asked for.
    QList<Request> requests;
    QString runModal(const Request &request, QWidget *) override
    {
        requests.append(request);
        return answer;
    }
};

TEST_F(ContactExportPanelTest, PickedDetailKindsAloneGoIntoTheContactDataExport)
{
    // The location must not produce a row, which is why a file with exactly one row is expected
    // below.
    const KRContactList persons {stored(u"Ann"_qs, u"Zeller"_qs, 2, 1), std::make_shared<CorvanLocation>()};
    // The fixture's helper adds only phones and e-mail addresses, so the address is inserted by
    // hand. It is the detail that must survive when the other two kinds are unticked.
    ASSERT_TRUE(
        database().exec(QStringLiteral("INSERT INTO person_address (person_id, type, city) VALUES (%1, 1, "
                                       "'Townsville')")
                            .arg(*KRContactManager::rowIDForCorvanContact(persons[0].get()))));
    auto *picker = KRWindowController::sharedInstance<ContactDataExportPickerPanelController>();
    PickerSavePanel savePanel;

    // The columns of the file written with the kinds the user leaves ticked.
    const auto exportWith = [&](const QString &name, const QList<int> &untick) -> QStringList {
        // Each run uses a fresh name, so the file is written under exactly this path and not under
        // a numbered one.
        savePanel.answer = folder.filePath(name);
        delegate.messages.clear();
        ContactDataExportPickerPanelController::exportContactDataForCorvanPersons(&host, persons, &delegate);
        EXPECT_TRUE(picker->isSheet());
        // A new run starts with every kind ticked.
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_TRUE(picker->checkBox(kind)->isChecked()) << kind;
        // A click toggles the box, which works as unticking only because all five were just found
        // ticked.
        for (const int kind : untick)
            picker->checkBox(kind)->click();
        if (untick.size() == 2)
            Screenshots::save(picker->window(), u"ContactDataExportPickerPanelController"_qs);
        picker->exportButton()->click();
        // The ASSERT macros cannot be used in a function that returns a value, so failures come
        // back as a marker list that makes the checks of the caller fail.
        if (!QTest::qWaitFor([&] { return !delegate.messages.isEmpty(); }, 10000))
            return {u"no export"_qs};
        EXPECT_EQ(delegate.messages[0].kind, u"CSV saved"_qs);
        const auto rows = KRCSVReader::rows(contents(savePanel.answer));
        return rows && rows->size() == 1 ? rows->first() : QStringList {u"unreadable"_qs};
    };

    const QStringList all = exportWith(u"all.csv"_qs, {});
    EXPECT_TRUE(all.contains(u"555-2"_qs));
    EXPECT_TRUE(all.contains(u"Ann1@example.org"_qs));
    EXPECT_TRUE(all.contains(u"Townsville"_qs));

    // Phones and e-mail addresses unticked: their column groups go.
    const QStringList picked = exportWith(u"picked.csv"_qs, {0, 2});
    EXPECT_FALSE(picked.contains(u"555-1"_qs));
    EXPECT_FALSE(picked.contains(u"Ann1@example.org"_qs));
    EXPECT_TRUE(picked.contains(u"Townsville"_qs));
    // Two columns per slot: Ann's two phones take four and her one e-mail address two, so the
    // second file is six columns narrower.
    EXPECT_EQ(all.size() - picked.size(), 2 * 2 + 1 * 2) << "two phone slots and one e-mail slot";
    ASSERT_EQ(savePanel.requests.size(), 2);
    EXPECT_EQ(savePanel.requests[0].allowedFileTypes, QStringList {u"csv"_qs});

    // Cancelling the picker asks for no file and writes nothing.
    ContactDataExportPickerPanelController::exportContactDataForCorvanPersons(&host, persons, &delegate);
    picker->cancelButton()->click();
    // Still the two requests of the finished exports, so cancelling ended before the save panel
    // was reached.
    EXPECT_EQ(savePanel.requests.size(), 2);
    EXPECT_FALSE(picker->isSheet());

    // Without the right to export: the alert, and no picker.
    interchange.exportContactData = false;
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    ContactDataExportPickerPanelController::exportContactDataForCorvanPersons(&host, persons, &delegate);
    EXPECT_FALSE(picker->isSheet());
    ASSERT_FALSE(alerts.alerts().isEmpty());
    EXPECT_EQ(alerts.alerts().last().informativeText,
              LocalizedStrings::sharedInstance()->invalidPermissionsToExportFiles());
}

} // namespace

namespace {

// The program's own export (no delegate of the caller's) says where the
// file went: beside a file of the chosen name, under the next free one.
TEST_F(ContactExportPanelTest, TheContactDataExportSaysWhereItsFileWent)
{
    const KRContactList persons {stored(u"Ann"_qs, u"Zeller"_qs, 1, 1)};
    auto *picker = KRWindowController::sharedInstance<ContactDataExportPickerPanelController>();
    PickerSavePanel savePanel;
    savePanel.answer = folder.filePath(u"contacts.csv"_qs);
    // An empty file is enough to occupy the chosen name.
    QFile taken(savePanel.answer);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    // No delegate is passed in this test, so the alert is the only sign that the export has
    // finished; the wait below looks for one more alert than there were before.
    const qsizetype before = alerts.alerts().size();
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    ContactDataExportPickerPanelController::exportContactDataForCorvanPersons(&host, persons);
    ASSERT_TRUE(picker->isSheet());
    picker->exportButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.alerts().size() > before; }, 10000));
    const QString written = folder.filePath(u"contacts-1.csv"_qs);
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_EQ(alerts.alerts().last().informativeText,
              QStringLiteral("The contact list was saved as '%1'.").arg(QDir::toNativeSeparators(written)));
    // One line per person, no header line.
    const auto rows = KRCSVReader::rows(contents(written));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1);
}

} // namespace
