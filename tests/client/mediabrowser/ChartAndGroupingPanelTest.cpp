// The chart-and-grouping panel as the media store's question before a copy,
// a move or an import into a chart the user picks: the accepted chart and
// groupings are used, and a cancel (or no chart) changes nothing; the
// chosen person's groupings, the answers of a modal run and of a sheet, and
// the instruction in the interface's language.

#include "MediaBrowserTestSupport.h"
#include "Screenshots.h"
#include "contacts/PersonSmallContactViewController.h"
#include "contacts/SmallContactPane.h"
#include "media/KRMetablobManager.h"
#include "mediabrowser/MediaBrowserHost.h"
#include "mediabrowser/PersonFileGroupingPanelController.h"
#include "records/CorvanPatientMedia.h"
#include "text/LocalizedStrings.h"
#include "ui/Window.h"
#include "uiimages/CorvanColors.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class ChartAndGroupingPanel : public MediaBrowserTest
{
protected:
    void SetUp() override
    {
        MediaBrowserTest::SetUp();
        // The media store asks the media browser's panel, as in the program.
        media.chooseChart = &PersonFileGroupingPanelController::askForTargetChart;
        panel = KRWindowController::sharedInstance<PersonFileGroupingPanelController>();
        follow(panel);
        ann = storePerson("Ann", "Source");
        bob = storePerson("Bob", "Target");
        bobsGrouping = storeGrouping("X-rays of Bob", bob.rowID);
        annsGrouping = storeGrouping("Letters of Ann", ann.rowID);
        photo = importMedia(ann, "photo.png", png(quarters(20, 20)));
    }

    // Answers the panel the next time it runs: picks the person (none: no
    // chart), selects the groupings and accepts, or cancels.
    void whenPanelRuns(std::optional<CorvanPerson> person, QList<qint32> groupings, bool accept)
    {
        QTimer::singleShot(0, [=, this] {
            shownMessage = panel->messageLabel()->text();
            pickerChoice = person;
            panel->showPersonPickerPanel();
            if (person) {
                CorvanTest::waitFor([&] {
                    const QList<CorvanGrouping> offered = panel->offeredCorvanGroupings();
                    return std::any_of(offered.cbegin(), offered.cend(),
                                       [&](const CorvanGrouping &g) { return g.rowID == bobsGrouping; });
                });
                panel->selectGroupingRowIDs(groupings);
                if (auto *pane = dynamic_cast<SmallContactPane *>(panel->contactPane())) {
                    CorvanTest::waitFor([&] { return pane->controller()->bigName() == u"Bob Target"; });
                    // Without media Bob has no chart yet: his name is set
                    // back once his chart's counts are in, without waiting
                    // for another change, and so in both palettes.
                    const bool hasChart = entriesOf(bob) > 0;
                    EXPECT_TRUE(CorvanTest::waitFor([&] {
                        const QColor shown =
                            pane->controller()->bigNameLabel()->palette().color(QPalette::WindowText);
                        return hasChart ? shown.alpha() == 255
                                        : shown == CorvanColors::corvanInactiveChartLabelColor();
                    })) << (hasChart ? "with a chart" : "without a chart");
                }
                Screenshots::saveLightAndDark(panel->window(), "chart_and_grouping_panel");
            }
            accept ? panel->accept() : panel->cancel();
        });
    }
    CorvanPatientMedia entryOf(qint32 metablobID)
    {
        CorvanPatientMedia entry;
        entry.rowID = int(number(
            QStringLiteral("SELECT row_id FROM patient_media WHERE metablob_id = %1").arg(metablobID)));
        entry.patientID = ann.rowID;
        entry.metablobID = metablobID;
        return entry;
    }
    long long entriesOf(const CorvanPerson &person)
    {
        return number(
            QStringLiteral("SELECT count(*) FROM patient_media WHERE patient_id = %1").arg(*person.rowID));
    }
    long long linksTo(qint32 groupingID)
    {
        return number(QStringLiteral("SELECT count(*) FROM patient_media_grouping WHERE grouping_id = %1")
                          .arg(groupingID));
    }

    PersonFileGroupingPanelController *panel = nullptr;
    std::optional<CorvanPerson> pickerChoice;
    // The person picker of the contact screens stands in as one that hands
    // over the person the test names.
    struct PersonPicker : InstalledHost<MediaBrowserHost>
    {
        explicit PersonPicker(const std::optional<CorvanPerson> &choice)
            : choice(choice)
        { }
        bool canPickPerson() const override { return true; }
        // The contact screens' own pane, as the program shows it.
        std::unique_ptr<ContactPane> makeSmallContactPane(QObject *owner) override
        {
            return std::make_unique<SmallContactPane>(owner);
        }
        void pickPerson(QWidget *, PersonChosen chosen) override
        {
            if (choice)
                chosen(choice);
        }
        const std::optional<CorvanPerson> &choice;
    } personPicker {pickerChoice};
    QString shownMessage;
    CorvanPerson ann;
    CorvanPerson bob;
    qint32 bobsGrouping = 0;
    qint32 annsGrouping = 0;
    qint32 photo = 0;
};

TEST_F(ChartAndGroupingPanel, offersTheChosenChartsGroupingsOnly)
{
    panel->setCurrentPerson(bob);
    EXPECT_EVENTUALLY(!panel->offeredCorvanGroupings().isEmpty());
    QList<qint32> offered;
    for (const CorvanGrouping &grouping : panel->offeredCorvanGroupings())
        offered << grouping.rowID.value_or(0);
    EXPECT_TRUE(offered.contains(bobsGrouping));
    EXPECT_FALSE(offered.contains(annsGrouping));
    EXPECT_EQ(panel->personLabel()->text(), QStringLiteral("Bob Target"));
    // The contact screens' pane shows the chosen person in place of the
    // plain line.
    auto *pane = dynamic_cast<SmallContactPane *>(panel->contactPane());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(panel->personLabel()->isHidden());
    EXPECT_EVENTUALLY(pane->controller()->fetchedPerson()
                      && pane->controller()->fetchedPerson()->rowID == bob.rowID);
    EXPECT_EVENTUALLY_EQ(pane->controller()->bigName(), QStringLiteral("Bob Target"));

    // Cancelling the person picker keeps the chart chosen before; another
    // person chosen brings that chart's groupings in place of Bob's.
    pickerChoice.reset();
    panel->showPersonPickerPanel();
    EXPECT_EQ(panel->currentPerson()->rowID, bob.rowID);
    pickerChoice = ann;
    panel->showPersonPickerPanel();
    EXPECT_EQ(panel->currentPerson()->rowID, ann.rowID);
    const auto offers = [this](qint32 grouping) {
        const QList<CorvanGrouping> offered = panel->offeredCorvanGroupings();
        return std::any_of(offered.cbegin(), offered.cend(),
                           [grouping](const CorvanGrouping &g) { return g.rowID == grouping; });
    };
    EXPECT_EVENTUALLY(offers(annsGrouping));
    EXPECT_FALSE(offers(bobsGrouping));
    EXPECT_EVENTUALLY_EQ(pane->controller()->bigName(), QStringLiteral("Ann Source"));
}

TEST_F(ChartAndGroupingPanel, answersModallyWithTheUsersChoiceAsASheetAtOnceAndFollowsTheLanguage)
{
    struct Case
    {
        const char *name;
        bool onWindow;
        bool accept;
        bool answer;
    };
    const Case cases[] = {
        {"modal, accepted", false, true, true},
        {"modal, cancelled", false, false, false},
        {"sheet, accepted", true, true, true},
        {"sheet, cancelled", true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy finished(panel, &KRWindowController::finished);
        if (!c.onWindow)
            QTimer::singleShot(0, [&] { c.accept ? panel->accept() : panel->cancel(); });
        EXPECT_EQ(panel->showModalSheetForWindow(c.onWindow ? host.get() : nullptr, bob), c.answer);
        EXPECT_EQ(panel->currentPerson()->rowID, bob.rowID);
        if (c.onWindow) {
            // The sheet is up and answers a second question with no, and
            // keeps its person.
            EXPECT_TRUE(panel->isSheet());
            EXPECT_FALSE(panel->showModalSheetForWindow(host.get(), ann));
            EXPECT_FALSE(panel->showModalPanelWithCorvanPerson(ann));
            EXPECT_EQ(panel->currentPerson()->rowID, bob.rowID);
            c.accept ? panel->accept() : panel->cancel();
        }
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().toInt(), c.accept ? 1 : 0);
        EXPECT_FALSE(panel->window()->isVisible());
    }

    // A change of language while the panel is up puts the translated
    // "Select Chart" in place of the caller's message.
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("en.lproj")));
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("fr.lproj")));
    QFile french(root.filePath(QStringLiteral("fr.lproj/Localizable.strings")));
    ASSERT_TRUE(french.open(QIODevice::WriteOnly));
    french.write("\"selectChartTitle\" = \"Choisir le dossier\";\n");
    french.close();
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString programRoot = strings->resourceRoot();
    const auto restore = qScopeGuard([&] {
        strings->setResourceRoot(programRoot);
        strings->setCurrentLanguageCode(QStringLiteral("en"));
    });
    strings->setResourceRoot(root.path());
    strings->setCurrentLanguageCode(QStringLiteral("en"));

    panel->setMessage(QStringLiteral("Select target chart for media file moving..."));
    ASSERT_TRUE(panel->showModalSheetForWindow(host.get(), bob));
    EXPECT_EQ(panel->messageLabel()->text(), QStringLiteral("Select target chart for media file moving..."));
    strings->setCurrentLanguageCode(QStringLiteral("fr"));
    EXPECT_EVENTUALLY_EQ(panel->message(), QStringLiteral("Choisir le dossier"));
    EXPECT_EQ(panel->messageLabel()->text(), QStringLiteral("Choisir le dossier"));
    strings->setCurrentLanguageCode(QStringLiteral("en"));
    EXPECT_EVENTUALLY_EQ(panel->messageLabel()->text(), QStringLiteral("Select Chart"));
    panel->cancel();
}

TEST_F(ChartAndGroupingPanel, copiesAndMovesOnlyWhenTheUserAcceptsAChart)
{
    struct Case
    {
        const char *name;
        bool copy;
        bool withChart;
        bool accept;
    };
    const Case refused[] = {
        {"copy cancelled", true, true, false},
        {"move cancelled", false, true, false},
        {"copy accepted without a chart", true, false, true},
        {"move accepted without a chart", false, false, true},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        const QString before = mediaState();
        whenPanelRuns(c.withChart ? std::optional(bob) : std::nullopt, {bobsGrouping}, c.accept);
        const bool done =
            c.copy ? KRMetablobManager::sharedInstance().selectTargetPersonAndCopyCorvanPatientMedia(
                {entryOf(photo)})
                   : KRMetablobManager::sharedInstance().selectTargetPersonAndMoveCorvanPatientMedia(
                       {entryOf(photo)});
        EXPECT_FALSE(done);
        EXPECT_EQ(shownMessage, c.copy ? QStringLiteral("Select target chart for media file copying...")
                                       : QStringLiteral("Select target chart for media file moving..."));
        EXPECT_EQ(mediaState(), before);
    }

    // An accepted copy: a new entry of Bob's, in his grouping; Ann keeps hers.
    whenPanelRuns(bob, {bobsGrouping}, true);
    EXPECT_TRUE(
        KRMetablobManager::sharedInstance().selectTargetPersonAndCopyCorvanPatientMedia({entryOf(photo)}));
    EXPECT_EQ(entriesOf(bob), 1);
    EXPECT_EQ(entriesOf(ann), 1);
    EXPECT_EQ(linksTo(bobsGrouping), 1);

    // An accepted move: Ann's entry goes to Bob.
    whenPanelRuns(bob, {}, true);
    EXPECT_TRUE(
        KRMetablobManager::sharedInstance().selectTargetPersonAndMoveCorvanPatientMedia({entryOf(photo)}));
    EXPECT_EQ(entriesOf(bob), 2);
    EXPECT_EQ(entriesOf(ann), 0);
}

TEST_F(ChartAndGroupingPanel, importsIntoTheChosenChartAndNothingWhenCancelled)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("scan.png"));
    ASSERT_TRUE(quarters(16, 16).save(path));

    int answers = 0;
    bool success = true;
    const QString before = mediaState();
    whenPanelRuns(bob, {bobsGrouping}, false);
    KRMetablobManager::sharedInstance().selectTargetPersonAndStartImportingPatientMediaFilesAtURLs(
        {QUrl::fromLocalFile(path)}, [&](const MediaImportResult &result) {
            ++answers;
            success = result.success;
        });
    EXPECT_EQ(shownMessage, QStringLiteral("Select target chart for media file importing..."));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(success);
    EXPECT_EQ(mediaState(), before);

    answers = 0;
    whenPanelRuns(bob, {bobsGrouping}, true);
    KRMetablobManager::sharedInstance().selectTargetPersonAndStartImportingPatientMediaFilesAtURLs(
        {QUrl::fromLocalFile(path)}, [&](const MediaImportResult &result) {
            ++answers;
            success = result.success;
        });
    EXPECT_EVENTUALLY_EQ(answers, 1);
    EXPECT_TRUE(success);
    EXPECT_EQ(entriesOf(bob), 1);
    EXPECT_EQ(linksTo(bobsGrouping), 1);
}

} // namespace
