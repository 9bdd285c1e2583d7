// The language list, the language picker and its popover, and the file-size
// tolerance view, as real widgets on the offscreen platform against the test
// server; localized names come from another workstation.

#include "InstalledHost.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "StaffLogins.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "shell/FileSizeToleranceViewController.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/LanguageListTableViewController.h"
#include "shell/LanguagePickerViewController.h"
#include "shell/ShellUiHost.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A list whose system prefers English (United States) and French (Canada)
// and whose program speaks English and French.
class FixedLanguageList : public LanguageListTableViewController
{
protected:
    // The two overrides replace what the computer and the program would report, so the expected
    // rows are the same on every machine.
    QStringList preferredLanguages() const override
    {
        return {QStringLiteral("en-US"), QStringLiteral("fr-CA")};
    }
    QStringList applicationLocalizations() const override
    {
        // "Base" stands among the localizations on purpose: it must give no row, so the list has
        // four rows: en-US, fr-CA, en and fr.
        return {QStringLiteral("Base"), QStringLiteral("en"), QStringLiteral("fr")};
    }
};

// Reads the arranged objects, which follow the list's current sorting, hiding and search, so a
// test can check order and filtering in one comparison. The static_cast is unchecked: each row has
// to be a LanguageListTableViewController_DataObject.
QStringList shownCodes(const LanguageListTableViewController &list)
{
    QStringList codes;
    for (const auto &row : list.controllerArrangedObjects())
        codes.append(
            static_cast<const LanguageListTableViewController_DataObject *>(row.get())->languageCode());
    return codes;
}

// Keeps what a test makes alive until TearDown, and makes the staff logins only for a test that
// asks for them.
class LanguageViewsTest : public ScreenTest
{
protected:
    void TearDown() override
    {
        // The order matters: the widgets and stores go first, then the logins, which were built on
        // database(), and the base fixture is torn down last.
        m_owned.clear();
        m_logins.reset();
        ScreenTest::TearDown();
    }
    // Takes ownership and returns the same pointer, so creation and use fit in one expression. The
    // object must be a QObject that nothing else deletes.
    template<class T> T *own(T *object)
    {
        m_owned.emplace_back(object);
        return object;
    }
    StaffLogins &logins()
    {
        if (!m_logins)
            m_logins = std::make_unique<StaffLogins>(database());
        return *m_logins;
    }

private:
    std::unique_ptr<StaffLogins> m_logins;
    // Declared after m_logins, so plain member destruction would also free these objects before
    // the logins.
    std::vector<std::unique_ptr<QObject>> m_owned;
};

TEST_F(LanguageViewsTest, theListIsBuiltOnceAndRankedByTheLocalizedNames)
{
    // The preferred languages come first in their own order, then the program's. "en" is in both
    // and appears once, at its first place, and "Base" is dropped.
    EXPECT_EQ(
        LanguageListTableViewController::languageCodesForList({"en-US", "fr-CA", "en"}, {"Base", "en", "fr"}),
        (QStringList {"en-US", "fr-CA", "en", "fr"}));
    EXPECT_EQ(LanguageListTableViewController::languageCodesForList({"Base"}, {}), QStringList());

    ASSERT_TRUE(source().connectAndPublish());
    OtherWorkstation other(database());
    // Starts every language at a count of zero, so the priorities below come only from the names
    // this test inserts.
    ASSERT_TRUE(other.exec("DELETE FROM localized_grouping_name"));
    auto *list = own(create<FixedLanguageList>());
    // The count query may not exist yet when the list is made, so the pointer is tested before its
    // results.
    ASSERT_TRUE(QTest::qWaitFor(
        [list] { return list->languageCountQuery() && list->languageCountQuery()->results(); }));
    EXPECT_EQ(list->items().size(), 4);

    // Names only under fr: that row first, the rest (en-US included, whose
    // names would be under en) at 0, by name among themselves.
    ASSERT_TRUE(other.exec("INSERT INTO localized_grouping_name (language_code, localized_name) "
                           "VALUES ('fr', 'un'), ('fr', 'deux')"));
    // The priority is the negated number of names, so that an ascending sort puts the language
    // with the most names on top: two names under fr give -2. The wait is needed because the other
    // workstation's commit arrives through the event loop.
    EXPECT_EVENTUALLY_EQ(list->rowForLanguageCode("fr")->prorityValue(), -2);
    EXPECT_EQ(list->rowForLanguageCode("en-US")->prorityValue(), 0);
    EXPECT_EQ(list->rowForLanguageCode("en")->prorityValue(), 0);
    EXPECT_EQ(shownCodes(*list), (QStringList {"fr", "en", "en-US", "fr-CA"}));

    // The selection stays on its language when the ranking changes.
    list->selectItemsWithLanguageCodes({"en"}, false);
    EXPECT_EQ(list->selectedLanguageCode(), QStringLiteral("en"));
    ASSERT_TRUE(other.exec("INSERT INTO localized_grouping_name (language_code, localized_name) "
                           "VALUES ('en', 'a'), ('en', 'b'), ('en', 'c')"));
    // Three names put en at -3, ahead of fr at -2. en-US and fr-CA stay at 0, since a name counts
    // only for its exact code.
    EXPECT_EVENTUALLY_EQ(shownCodes(*list), (QStringList {"en", "fr", "en-US", "fr-CA"}));
    EXPECT_EQ(list->selectedLanguageCode(), QStringLiteral("en"));

    // Selecting codes of which only some are listed selects those.
    list->selectItemsWithLanguageCodes({"fr", "de"}, false);
    // "de" has no row and is passed over. The false replaces the earlier selection of en, so one
    // row remains selected.
    ASSERT_EQ(list->selectedDataObjects().size(), 1);
    EXPECT_EQ(list->selectedLanguageCode(), QStringLiteral("fr"));
    list->selectItemsWithLanguageCodes({"en"}, true);
    // With true the selection is extended: fr stays selected and en joins it.
    EXPECT_EQ(list->selectedDataObjects().size(), 2);

    // Hiding: exactly the rows named; nothing named shows every row.
    list->setLanguageCodesToHide({"en", "xx"});
    // mid(1) drops the leading "en" from the full order, leaving fr, en-US and fr-CA. The unknown
    // "xx" hides nothing.
    EXPECT_EQ(shownCodes(*list), (QStringList {"en", "fr", "en-US", "fr-CA"}).mid(1));
    list->setLanguageCodesToHide({});
    EXPECT_EQ(shownCodes(*list).size(), 4);
    // An empty list of codes takes the predicate away altogether instead of leaving one that
    // matches every row.
    EXPECT_TRUE(list->auxiliaryPredicate().isNull());

    // Sorting by code, and searching by name or code.
    list->sortButton()->selectItemWithSortingKey("languageCode");
    EXPECT_EQ(shownCodes(*list), (QStringList {"en", "en-US", "fr", "fr-CA"}));
    list->setPredicateSearchString("CA");
    EXPECT_EQ(shownCodes(*list), (QStringList {"fr-CA"}));
    list->setPredicateSearchString(QString());

    list->view()->resize(360, 220);
    list->view()->show();
    Screenshots::save(list->view(), "language-list");
}

TEST_F(LanguageViewsTest, thePickerOffersNoneAndCancelAsAskedAndAcceptsThroughItsPopover)
{
    ASSERT_TRUE(source().connectAndPublish());
    // The shell's own host makes the popover's picker.
    InstalledHost<ShellUiHost> host;
    auto *popover = own(new LanguagePickerPopoverController);
    // The popover hands out a general type; the cast is null if the host made some other kind of
    // picker, and everything below needs this one.
    auto *picker = dynamic_cast<LanguagePickerViewController *>(popover->languagePickerViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->canSelectNilValue());
    EXPECT_TRUE(picker->canCancelValue());
    picker->view()->resize(320, 360);
    // QWidget::isVisible is true only when the parents are shown as well, so the view has to be on
    // screen before the checks that follow.
    picker->view()->show();
    EXPECT_TRUE(picker->nilValueView()->isVisible());
    picker->setCanSelectNilValue(false);
    EXPECT_FALSE(picker->nilValueView()->isVisible());
    picker->setCanCancelValue(false);
    EXPECT_FALSE(picker->cancelView()->isVisible());
    EXPECT_TRUE(picker->acceptButton()->isVisible()) << "accepting stays possible";
    picker->setCanSelectNilValue(true);
    picker->setCanCancelValue(true);
    EXPECT_TRUE(picker->nilValueView()->isVisible());
    EXPECT_TRUE(picker->cancelView()->isVisible());
    Screenshots::save(picker->view(), "language-picker");
    picker->view()->hide();

    QWidget anchor;
    anchor.resize(200, 40);
    anchor.show();
    QList<int> codes;
    // Starts with a value no picker returns, so that nullopt, the answer for none, cannot be
    // mistaken for a callback that never ran.
    std::optional<QString> chosen = QStringLiteral("<unset>");
    // Opens the popover and records each answer: 1 for accepted, 0 for cancelled. The choice is
    // read inside the callback, after the code is appended, so once a wait on codes succeeds,
    // chosen is up to date too.
    const auto open = [&] {
        popover->popInAttachedToCenterOfView(&anchor, [&](int code) {
            codes.append(code);
            chosen = popover->selectedLanguageCode();
        });
    };

    // A chosen code, accepted.
    open();
    popover->selectItemWithCode(QStringLiteral("en"));
    EXPECT_EQ(picker->selectedLanguageCode(), QStringLiteral("en"));
    picker->acceptButton()->click();
    // Comparing the whole list of codes, not just its last entry, also catches a popover that
    // answers twice for one click.
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1}));
    EXPECT_EQ(chosen, QStringLiteral("en"));

    // The none button clears the choice and accepts.
    open();
    // A language is selected first, so the nullopt below shows that the button cleared a real
    // choice.
    popover->selectItemWithCode(QStringLiteral("en"));
    picker->selectNoneButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1}));
    EXPECT_EQ(chosen, std::nullopt);

    // Accepting with no row selected gives none too; cancelling answers 0.
    open();
    popover->selectItemWithCode(std::nullopt);
    picker->acceptButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1, 1}));
    EXPECT_EQ(chosen, std::nullopt);
    open();
    picker->cancelButton()->click();
    EXPECT_EVENTUALLY_EQ(codes, (QList<int> {1, 1, 1, 0}));
}

TEST_F(LanguageViewsTest, theScreensPickersOfferEveryLanguageOnceAndTheProgramsOnlyItsOwn)
{
    const QStringList added = LanguageListTableViewController::everyLanguageCodeBesides({"fr-CA", "en"});
    // "fr" has to be missing although only the regional "fr-CA" was passed in.
    EXPECT_FALSE(added.contains("fr"));
    EXPECT_FALSE(added.contains("en"));
    for (const char *code : {"de", "es", "it", "nl", "pt", "zh"})
        EXPECT_TRUE(added.contains(QLatin1String(code))) << code;
    // A set drops duplicates, so equal sizes mean that no code is offered twice.
    EXPECT_EQ(QSet<QString>(added.cbegin(), added.cend()).size(), added.size());

    ASSERT_TRUE(source().connectAndPublish());
    InstalledHost<ShellUiHost> host;
    auto *popover = own(new LanguagePickerPopoverController);
    auto *picker = dynamic_cast<LanguagePickerViewController *>(popover->languagePickerViewController());
    ASSERT_NE(picker, nullptr);
    LanguageListTableViewController *list = picker->languageListTableViewController();
    // A French name can be added, found by its code or its name.
    for (const char *typed : {"fr", "French"}) {
        SCOPED_TRACE(typed);
        list->setPredicateSearchString(QLatin1String(typed));
        // Asks only that fr is among the rows found, because the search text may match other rows
        // as well.
        EXPECT_TRUE(shownCodes(*list).contains("fr")) << shownCodes(*list).join(' ').toStdString();
    }
    list->setPredicateSearchString(QString());
    // The language of the program itself is chosen among its own.
    auto *programs = create<LanguagePickerViewController>();
    // This picker is created directly, not by the popover through the shell's host, and so does
    // not offer every language: "de", offered above, has no row here.
    EXPECT_FALSE(programs->languageListTableViewController()->offersEveryLanguage());
    EXPECT_EQ(programs->languageListTableViewController()->rowForLanguageCode("de"), nullptr);
    // Not handed to own(), so it is deleted here; doing both would free it twice.
    delete programs;
}

TEST_F(LanguageViewsTest, theToleranceViewShowsAndWritesTheUsersLimit)
{
    const auto clerk = logins().create(QStringLiteral("tolerance"));
    auto *store = own(create<KRUserDefaultsManager>());
    ASSERT_NE(logins().publishAs(source(), clerk), nullptr);
    // The store is made before the login is published and learns of its user through the event
    // loop. The views are attached only once that user is known.
    ASSERT_TRUE(QTest::qWaitFor([store] { return store->currentUserStaff().has_value(); }));
    auto *view = own(create<FileSizeToleranceViewController>());
    // A second view on the same store, never written to directly, to show that a change made in
    // one view reaches the other.
    auto *second = own(create<FileSizeToleranceViewController>());
    view->setSharedDefaultsManager(store);
    second->setSharedDefaultsManager(store);

    // Nothing stored: 1.5 MB.
    EXPECT_DOUBLE_EQ(view->toleranceValue(), 1.5);
    EXPECT_EQ(view->sliderLabel(), QStringLiteral("1.50MB"));
    // The slider counts tenths of a megabyte: 1.5 MB is 15, and 40 further down is 4.0 MB.
    EXPECT_EQ(view->slider()->value(), 15);
    EXPECT_EQ(view->valueLabel()->text(), QStringLiteral("1.50MB"));
    view->view()->resize(460, 150);
    view->view()->show();
    Screenshots::save(view->view(), "file-size-tolerance");

    // The bytes are megabytes times 1024 * 1024 with the fraction cut off: 0.3 gives 314572.8,
    // stored as 314572. Zero is labelled "Never" instead of 0.00MB.
    struct Case
    {
        double megabytes;
        qint64 bytes;
        const char *label;
    };
    for (const Case &each :
         {Case {2.5, 2621440, "2.50MB"}, Case {0, 0, "Never"}, Case {0.3, 314572, "0.30MB"}}) {
        view->setToleranceValue(each.megabytes);
        // Checked without a wait: the store and both labels follow within the call, before
        // anything is read back from the database.
        EXPECT_EQ(store->fileSizeImportTolerancePreference(), each.bytes);
        EXPECT_EQ(view->sliderLabel(), QLatin1String(each.label));
        EXPECT_EQ(second->sliderLabel(), QLatin1String(each.label)) << "every instance shows the one value";
    }
    // The slider writes too.
    view->slider()->setValue(40);
    EXPECT_EQ(store->fileSizeImportTolerancePreference(), 4 * 1024 * 1024);
    // The row is written later than the store's own value, so the query is polled, and the macro
    // runs it anew each time. arg() replaces only %1; the doubled percent signs stay and match in
    // LIKE as a single one would.
    EXPECT_EVENTUALLY_EQ(
        OtherWorkstation(database())
            .scalar(QStringLiteral("SELECT user_preferences_plist LIKE '%%<integer>4194304</integer>%%' "
                                   "FROM staff WHERE row_id = %1")
                        .arg(clerk.rowID)),
        QStringLiteral("t"));

    // Another workstation's change wins over this view's write made on the
    // old row, and the view shows the other value.
    QTest::qWait(200);
    OtherWorkstation other(database());
    // Replaces the user's whole preferences with one key, 3145728 bytes, which is 3 * 1024 * 1024
    // and shows as 3.00MB.
    ASSERT_TRUE(other.exec(
        QStringLiteral(
            "UPDATE staff SET user_preferences_plist = '<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<plist version=\"1.0\"><dict><key>patientFileSizeTolerance</key><integer>3145728</integer>"
            "</dict></plist>' WHERE row_id = %1")
            .arg(clerk.rowID)));
    view->setToleranceValue(9);
    // The view's own write would read 9.00MB, so 3.00MB can only have come from the other
    // workstation's row.
    EXPECT_EVENTUALLY_EQ(view->sliderLabel(), QStringLiteral("3.00MB"));
    EXPECT_EQ(view->slider()->value(), 30);
    EXPECT_EQ(store->fileSizeImportTolerancePreference(), 3145728);

    // The store is the media import's preferences: its large-file question
    // shows the shared slider, which edits this store's value.
    QWidget *question = store->fileSizeToleranceView();
    // A shared instance, separate from the two views above. The test only borrows it and so does
    // not pass it to own().
    FileSizeToleranceViewController *shared = FileSizeToleranceViewController::sharedInstance();
    ASSERT_TRUE(question);
    EXPECT_EQ(question, shared->view());
    EXPECT_EQ(shared->sliderLabel(), QStringLiteral("3.00MB"));
    shared->slider()->setValue(20);
    EXPECT_EQ(store->fileSizeImportTolerancePreference(), 2 * 1024 * 1024);
    // The first view follows a change made on the shared slider: 20 tenths are 2.0 MB, or 2097152
    // bytes in the store.
    EXPECT_EVENTUALLY_EQ(view->sliderLabel(), QStringLiteral("2.00MB"));
}

} // namespace
