// The preferences store against the real server, logged in as staff
// members, with a second connection standing in for another workstation:
// defaults before any connection, the optimistic writes of per-user and
// office-wide values, the rows it inserts, the login roles.

#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "ScriptedAlertPresenter.h"
#include "StaffLogins.h"

#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "media/MediaPreferences.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "text/LocalizedStrings.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets its own settings folder, staff logins and second connection. The stores it
// creates hang on the fixture's source(), so one publishAs() through that source feeds them and
// the shared permissions manager alike. Checks read either a store's own answer or the database
// through otherWorkstation(), which tells an optimistic value from a stored one.
class PreferencesStoreTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // A fatal failure here leaves SetUp before m_logins exists. GoogleTest then skips the test
        // body but still runs TearDown, where clearing an empty vector and resetting a null
        // pointer do nothing.
        ASSERT_TRUE(m_settingsFolder.isValid());
        // Qt applies this path to QSettings objects created afterwards, so it is set before the
        // test makes its first store.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsFolder.path());
        m_logins = std::make_unique<StaffLogins>(database());
        m_other = std::make_unique<OtherWorkstation>(database());
        // The permissions manager is a singleton that outlives the test, so it has to be pointed
        // at this test's source each time. The password policy test depends on the grants it reads
        // from there.
        KRPermissionsManager::sharedInstance()->setLoginManager(&source());
    }
    void TearDown() override
    {
        // Stores go first, then the logins, and the base class last, because both were built on
        // what the base fixture provides. m_other is left to the fixture's destructor, which runs
        // after TearDown.
        m_stores.clear();
        m_logins.reset();
        ScreenTest::TearDown();
    }

    // The vector owns the store and the caller gets a plain pointer that is valid until TearDown.
    // When the vector grows it moves the unique_ptrs, not the stores, so pointers handed out
    // earlier stay good.
    KRUserDefaultsManager *newStore()
    {
        m_stores.emplace_back(create<KRUserDefaultsManager>());
        return m_stores.back().get();
    }
    StaffLogins &logins() { return *m_logins; }
    // Makes a real connection attempt with these credentials, so the answer comes from the server
    // and not from anything a store remembers.
    bool canLogIn(const QString &userName, const QString &password)
    {
        return logins().connect(userName, password) != nullptr;
    }
    OtherWorkstation &otherWorkstation() { return *m_other; }

    // Logs in as the member and waits until the store has every row.
    void logIn(KRUserDefaultsManager *store, const StaffLogins::Login &member)
    {
        // An ASSERT returns from this helper only, not from the test that called it. The
        // publishing comes before the wait because a store has no queries to wait for until a data
        // layer is there.
        ASSERT_NE(logins().publishAs(source(), member), nullptr);
        waitForRows(store);
        ASSERT_TRUE(store->currentUserStaff().has_value());
    }
    static void waitForRows(KRUserDefaultsManager *store)
    {
        // The lambda asks the store for its queries anew at each poll, so a query that is created
        // or replaced while waiting is picked up. The practice record is not among the four; a
        // test that needs it waits for it separately.
        EXPECT_TRUE(QTest::qWaitFor([store] {
            for (const auto *query : {&store->userQuery(), &store->stringDefaultsQuery(),
                                      &store->integerDefaultsQuery(), &store->floatDefaultsQuery()}) {
                // Two stages are covered: the query may not exist yet, or it may exist without
                // having delivered its results.
                if (!*query || !(*query)->results())
                    return false;
            }
            return true;
        }));
    }
    // The staff row's preferences text as stored.
    // The staff row as the data layer reads it.
    CorvanStaff staffRow(int rowID)
    {
        // Runs a query of its own, synchronously, so the record is the row as it is now and does
        // not depend on what a store has received so far.
        const auto rows = source()
                              .queriesInstance()
                              ->staffWithRowID(rowID, false)
                              ->executeWithDefaultSessionUsingError(nullptr);
        // Anything but exactly one row of the expected type becomes null, and the function then
        // answers a default CorvanStaff. A caller that needs a real row has to check a field
        // first, as the tests below do with rowID or isActive.
        const auto *row = rows && rows->size() == 1
                              ? dynamic_cast<const CorvanStaffResult *>(rows->constFirst().get())
                              : nullptr;
        return row && row->staff() ? *row->staff() : CorvanStaff();
    }
    QString storedPlist(int rowID)
    {
        // The coalesce makes a NULL column distinguishable from empty text. As this runs on the
        // second connection, it sees only what has been committed.
        return otherWorkstation().scalar(
            QStringLiteral("SELECT coalesce(user_preferences_plist, '<null>') FROM staff WHERE row_id = %1")
                .arg(rowID));
    }

private:
    // GoogleTest builds a new fixture object for each test, so the folder is new as well and is
    // removed with it. An appearance saved on the workstation by one test is therefore not read by
    // the next.
    QTemporaryDir m_settingsFolder;
    std::unique_ptr<StaffLogins> m_logins;
    std::unique_ptr<OtherWorkstation> m_other;
    // Declared last, so that even without TearDown the stores would be destroyed before the other
    // members.
    std::vector<std::unique_ptr<KRUserDefaultsManager>> m_stores;
};

// Nothing is published on source() in this test, so the store never gets a data layer and each
// getter has to fall back on its built-in answer.
TEST_F(PreferencesStoreTest, answersDefaultsBeforeAnyConnectionAndDropsOfficeWrites)
{
    KRUserDefaultsManager *store = newStore();
    EXPECT_FALSE(store->userQuery());
    EXPECT_FALSE(store->currentUserStaff());
    EXPECT_FALSE(store->practiceData());

    EXPECT_EQ(store->calendarModePreference(), 1u);
    EXPECT_EQ(store->calendarAuxiliaryModePreference(), 1u);
    EXPECT_EQ(store->fileSizeImportTolerancePreference(), 1572864);
    EXPECT_TRUE(store->patientEventTableSortDirectionAscendingPreference());
    EXPECT_FALSE(store->hasSuppressedAlerts());
    // "Not set" has two forms here. The toolbar identifier and the search settings answer an empty
    // value, while the toolbar configuration and the language answer no value at all, so callers
    // of those two must test for presence first.
    EXPECT_EQ(store->selectedToolbarItemIdentifier(), QString());
    EXPECT_EQ(store->personSearchTableViewControllerSearchSettings(), QVariantMap());
    EXPECT_FALSE(store->lastMainToolbarConfiguration());
    EXPECT_FALSE(store->applicationLanguagePreference());
    EXPECT_TRUE(store->tax1Rate().isZero());
    EXPECT_EQ(store->scheduleTimeInterval(), Decimal(5));
    EXPECT_EQ(store->tax1Name(), QStringLiteral("Tax1"));
    EXPECT_EQ(store->tax2Name(), QStringLiteral("Tax2"));
    EXPECT_EQ(store->appointmentEmailConfirmationSubject(),
              LocalizedStrings::sharedInstance()->defaultAppointmentEmailConfirmationSubject());
    EXPECT_TRUE(store->automaticallyFormatPhoneNumbersPreference());
    EXPECT_TRUE(store->diagnosisHistorySortAscendingPreference());
    EXPECT_FALSE(store->enforceStrongPasswordPreference());
    EXPECT_EQ(store->defaultQuoteExpiryMonthsInterval(), 3u);
    EXPECT_EQ(store->defaultBirthdayDayRangeIndicator(), 10u);
    EXPECT_EQ(store->defaultApplicationAppearance(), 0u);

    // Nothing can be written without a data layer, but the appearance keeps
    // its copy on the workstation and answers it.
    EXPECT_FALSE(store->updateUserPreferencesWithValue(3, QStringLiteral("calendarMode")));
    EXPECT_FALSE(
        store->setCorvanIntegerDefault(1, QStringLiteral("KEY_HIDE_PATIENT_HISTORY_HEADERS_PREFERENCE")));
    // The spy is connected before the call and read without running the event loop, so the change
    // has to be announced by the time the setter returns.
    QSignalSpy appearance(store, &KRUserDefaultsManager::integerDefaultsChanged);
    store->setDefaultApplicationAppearance(2);
    EXPECT_EQ(store->defaultApplicationAppearance(), 2u);
    EXPECT_GE(appearance.count(), 1);
    EXPECT_EQ(newStore()->defaultApplicationAppearance(), 2u) << "another store reads the workstation's copy";
}

TEST_F(PreferencesStoreTest, perUserWritesFollowTheRowAndLoseToAnotherWorkstation)
{
    const auto clerk = logins().create(QStringLiteral("First clerk"));
    KRUserDefaultsManager *store = newStore();
    logIn(store, clerk);
    EXPECT_EQ(store->currentUserNameString(), clerk.userName);
    EXPECT_EQ(store->currentUserFullNameString(), QStringLiteral("First clerk"));
    EXPECT_EQ(storedPlist(clerk.rowID), QStringLiteral("<null>"));
    // This comparison holds only if the optional has a value. No value means something else: text
    // that could not be read as a property list, as the end of this test shows.
    EXPECT_EQ(store->userPreferences(), QVariantMap()) << "a NULL column is an empty dictionary";

    // Three writes in a row, as the shut-down makes them, before the row
    // comes back: each builds on the row the one before stored.
    QSignalSpy changes(store, &KRUserDefaultsManager::userPreferencesChanged);
    const QVariantMap toolbar {{QStringLiteral("items"), QVariantList {QStringLiteral("Info")}}};
    const QVariantMap search {{QStringLiteral("category"), qint64(4)}};
    store->setLastMainToolbarConfiguration(toolbar);
    store->setPersonSearchTableViewControllerSearchSettings(search);
    store->setLastCurrentPersonRowID(1234);
    // Read without any wait, so at least three changes must have been announced by the time the
    // third setter returned. The next line checks in the same way that the store answers its own
    // write at once.
    EXPECT_GE(changes.count(), 3);
    EXPECT_EQ(store->lastCurrentPersonRowID(), 1234);

    // A new store has none of the first one's pending values, and waitForRows() holds it until its
    // queries have delivered. The fixture owns it, so it lives on after the lambda and can be used
    // below to watch later writes arrive.
    auto stored = [&] {
        KRUserDefaultsManager *reader = newStore(); // another workstation's store would read the same
        waitForRows(reader);
        return reader;
    };
    KRUserDefaultsManager *reader = stored();
    EXPECT_EQ(reader->lastMainToolbarConfiguration(), toolbar);
    EXPECT_EQ(reader->personSearchTableViewControllerSearchSettings(), search);
    EXPECT_EQ(reader->lastCurrentPersonRowID(), 1234);

    // Several keys in one write; an invalid value removes its key.
    EXPECT_TRUE(
        store->updateUserPreferencesWithValues({{QStringLiteral("calendarMode"), qint64(3)},
                                                {QStringLiteral("LastCurrentPersonRowID"), QVariant()}}));
    // Only this line has to wait. Both keys travel in the same row, so once calendarMode reads 3
    // the removal of LastCurrentPersonRowID must be visible too.
    EXPECT_EVENTUALLY_EQ(reader->calendarModePreference(), 3u);
    EXPECT_FALSE(reader->lastCurrentPersonRowID());

    // A write that changes nothing sends nothing and succeeds.
    const QString before = otherWorkstation().scalar(
        QStringLiteral("SELECT date_modified FROM staff WHERE row_id = %1").arg(clerk.rowID));
    // Lets the clock move on, so that an unwanted UPDATE would leave a date_modified different
    // from the one in "before". Without the pause the two times could be too close to tell apart.
    QTest::qWait(20);
    EXPECT_TRUE(store->updateUserPreferencesWithValue(qint64(3), QStringLiteral("calendarMode")));
    EXPECT_EQ(otherWorkstation().scalar(
                  QStringLiteral("SELECT date_modified FROM staff WHERE row_id = %1").arg(clerk.rowID)),
              before);

    // Another workstation changes the row; this store's next write, built on
    // the row it knew, is refused and stores nothing, and the store then
    // shows the other value.
    EXPECT_EVENTUALLY_EQ(store->calendarModePreference(), 3u);
    QTest::qWait(200); // let the row this store wrote come back
    ASSERT_TRUE(otherWorkstation().exec(
        QStringLiteral(
            "UPDATE staff SET user_preferences_plist = '<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<plist version=\"1.0\"><dict><key>calendarMode</key><integer>7</integer></dict></plist>' "
            "WHERE row_id = %1")
            .arg(clerk.rowID)));
    // Must follow the UPDATE without a wait in between. The store still knows calendarMode 3 and
    // builds its write on that row; given time it would learn of the 7, and the write would then
    // rest on the current row and be accepted.
    EXPECT_FALSE(store->updateUserPreferencesWithValue(qint64(2), QStringLiteral("calendarMode")));
    EXPECT_EVENTUALLY_EQ(store->calendarModePreference(), 7u);
    EXPECT_TRUE(storedPlist(clerk.rowID).contains(QStringLiteral("<integer>7</integer>")));

    // Text that is no property list reads as defaults, and the next write
    // replaces it.
    ASSERT_TRUE(otherWorkstation().exec(
        QStringLiteral("UPDATE staff SET user_preferences_plist = 'not a list' WHERE row_id = %1")
            .arg(clerk.rowID)));
    EXPECT_EVENTUALLY(!store->userPreferences().has_value());
    EXPECT_EQ(store->calendarModePreference(), 1u);
    EXPECT_TRUE(store->updateUserPreferencesWithValue(qint64(2), QStringLiteral("calendarAuxiliaryMode")));
    // The dictionary holds the new key alone. Unreadable text yields no old entries to carry over,
    // so the earlier calendarMode 7 is gone and reads as its default again.
    EXPECT_EQ(store->userPreferences(), (QVariantMap {{QStringLiteral("calendarAuxiliaryMode"), qint64(2)}}));
}

TEST_F(PreferencesStoreTest, resettingAlertsKeepsThePagesConversionFlagAndReportsAFailedWrite)
{
    const auto clerk = logins().create(QStringLiteral("alerts"));
    KRUserDefaultsManager *store = newStore();
    logIn(store, clerk);

    using Setter = void (KRUserDefaultsManager::*)(bool);
    using Getter = bool (KRUserDefaultsManager::*)() const;
    // Order matters: the pages conversion flag has to stay the last entry, because the check after
    // the reset leaves out the last one. Put a new flag before it.
    const QList<std::pair<Setter, Getter>> flags {
        {&KRUserDefaultsManager::setPdfToMediaCheckSuppressPreference,
         &KRUserDefaultsManager::pdfToMediaCheckSuppressPreference},
        {&KRUserDefaultsManager::setDownloadAlertSuppressPreference,
         &KRUserDefaultsManager::downloadAlertSuppressPreference},
        {&KRUserDefaultsManager::setDragFromPriceListAlertSuppressPreference,
         &KRUserDefaultsManager::dragFromPriceListAlertSuppressPreference},
        {&KRUserDefaultsManager::setMoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference,
         &KRUserDefaultsManager::moveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference},
        {&KRUserDefaultsManager::setDeleteTransferredQuoteAlertCheckSuppressPreference,
         &KRUserDefaultsManager::deleteTransferredQuoteAlertCheckSuppressPreference},
        {&KRUserDefaultsManager::setRestockInventoryAfterTransactionCancelAlertSuppressPreference,
         &KRUserDefaultsManager::restockInventoryAfterTransactionCancelAlertSuppressPreference},
        {&KRUserDefaultsManager::setTranscriptionAutosaveAlertSuppressPreference,
         &KRUserDefaultsManager::transcriptionAutosaveAlertSuppressPreference},
        {&KRUserDefaultsManager::setMissingDataForHistoryEntryAlertSuppressPreference,
         &KRUserDefaultsManager::missingDataForHistoryEntryAlertSuppressPreference},
        {&KRUserDefaultsManager::setAlwaysSavePrintedQuoteAsAttachmentAlertSuppressPreference,
         &KRUserDefaultsManager::alwaysSavePrintedQuoteAsAttachmentAlertSuppressPreference},
        {&KRUserDefaultsManager::setAlwaysConvertPagesTo09FormatAlertSuppressPreference,
         &KRUserDefaultsManager::alwaysConvertPagesTo09FormatAlertSuppressPreference},
    };
    for (const auto &[set, get] : flags) {
        (store->*set)(true);
        EXPECT_TRUE((store->*get)());
    }
    EXPECT_TRUE(store->hasSuppressedAlerts());
    EXPECT_TRUE(store->resetSuppressedAlerts());
    // With ten flags, i runs from 0 to 8, and the conversion flag at index 9 is checked on its own
    // below.
    for (qsizetype i = 0; i + 1 < flags.size(); ++i)
        EXPECT_FALSE((store->*flags[i].second)()) << "flag " << i;
    EXPECT_TRUE(store->alwaysConvertPagesTo09FormatAlertSuppressPreference());
    // Still true after a successful reset, since the conversion flag that was kept counts as a
    // suppressed alert as well.
    EXPECT_TRUE(store->hasSuppressedAlerts());

    // A reset that loses to another workstation's change says so.
    store->setDownloadAlertSuppressPreference(true);
    // Gives the store time to receive the row it has just written, so the other workstation's
    // change is the only reason left for the next write to be refused.
    QTest::qWait(200);
    // Changes the label and not the preferences. That this is enough to refuse the reset shows
    // that the write is guarded by more than the preferences text.
    ASSERT_TRUE(otherWorkstation().exec(
        QStringLiteral("UPDATE staff SET label = 'renamed' WHERE row_id = %1").arg(clerk.rowID)));
    ScriptedAlertPresenter alerts;
    // The answer is queued beforehand because the alert is raised inside resetSuppressedAlerts(),
    // before it returns.
    alerts.answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(store->resetSuppressedAlerts());
    // Fatal on purpose: the next line indexes the list, which must not be empty by then.
    ASSERT_EQ(alerts.alerts().size(), 1);
    EXPECT_EQ(alerts.alerts()[0].messageText, QStringLiteral("Execution Error"));
}

TEST_F(PreferencesStoreTest, officeDefaultsAreInsertedOnFirstWriteAndGuardedAfterwards)
{
    const auto admin = logins().create(QStringLiteral("officeadmin"), true);
    KRUserDefaultsManager *store = newStore();
    logIn(store, admin);
    // Counts rows instead of reading a value, since a second row under the same name is what a
    // wrongly repeated insert would leave behind.
    const auto count = [&](const char *table, const QString &name) {
        return otherWorkstation()
            .scalar(
                QStringLiteral("SELECT count(*) FROM %1 WHERE name = '%2'").arg(QLatin1String(table), name))
            .toInt();
    };
    const QString headers = QStringLiteral("KEY_HIDE_PATIENT_HISTORY_HEADERS_PREFERENCE");
    // A precondition for what follows: with a row left over from elsewhere, the first write would
    // be an update and the insert would go untested.
    ASSERT_EQ(count("integer_default", headers), 0);

    // The first write inserts the row; a second one right after it (before
    // the rows come back) updates that row instead of inserting another.
    store->setHidePatientHistoryHeadersPreference(true);
    EXPECT_TRUE(store->hidePatientHistoryHeadersPreference());
    store->setHidePatientHistoryHeadersPreference(false);
    EXPECT_EQ(count("integer_default", headers), 1);
    EXPECT_EQ(otherWorkstation().scalar(
                  QStringLiteral("SELECT default_value FROM integer_default WHERE name = '%1'").arg(headers)),
              QStringLiteral("0"));
    EXPECT_EVENTUALLY(store->corvanIntegerDefaultForKey(headers) == 0);

    // Texts are trimmed; blank text is stored as NULL and the catalogue's
    // label answers again.
    store->setTax1Name(QStringLiteral("  GST  "));
    EXPECT_EVENTUALLY_EQ(store->tax1Name(), QStringLiteral("GST"));
    store->setTax1Name(QStringLiteral("   "));
    // Read from the database without waiting, as the write is finished when the setter returns.
    // The store's own answer below is given time to settle.
    EXPECT_EQ(otherWorkstation().scalar(QStringLiteral(
                  "SELECT coalesce(default_value, '<null>') FROM string_default WHERE name = 'tax1Name'")),
              QStringLiteral("<null>"));
    EXPECT_EVENTUALLY_EQ(store->tax1Name(), QStringLiteral("Tax1"));
    store->setAppointmentEmailConfirmationSubject(QStringLiteral("  See you  "));
    EXPECT_EVENTUALLY_EQ(store->appointmentEmailConfirmationSubject(), QStringLiteral("See you"));
    store->resetAppointmentEmailConfirmationValues();
    EXPECT_EVENTUALLY_EQ(store->appointmentEmailConfirmationSubject(),
                         LocalizedStrings::sharedInstance()->defaultAppointmentEmailConfirmationSubject());

    // Rates are parsed from text into Decimal, because a value such as 9.975 has no exact binary
    // floating-point form.
    store->setTax1Rate(*Decimal::fromString(u"13"));
    EXPECT_EVENTUALLY_EQ(store->tax1Rate(), Decimal(13));
    // The percent text has at least two decimals and more where the rate needs them: 13 gives
    // "13.00%", while 9.975 keeps its third digit and gives "9.975%".
    EXPECT_EQ(store->tax1RatePercentString(), QStringLiteral("13.00%"));
    store->setTax2Rate(*Decimal::fromString(u"9.975"));
    EXPECT_EVENTUALLY_EQ(store->tax2RatePercentString(), QStringLiteral("9.975%"));

    // Another workstation changes the rate; this store's write built on the
    // old value stores nothing, and the store shows the other value.
    QTest::qWait(200);
    ASSERT_TRUE(otherWorkstation().exec(
        QStringLiteral("UPDATE float_default SET default_value = 15 WHERE name = 'tax1Rate'")));
    // The store still knows 13 while the row already holds 15, so the guarded update finds nothing
    // to change. The count of 1 checked below shows that a refused update does not go on to insert
    // a second row.
    EXPECT_FALSE(store->setCorvanFloatDefault(Decimal(14), QStringLiteral("tax1Rate")));
    EXPECT_EVENTUALLY_EQ(store->tax1Rate(), Decimal(15));
    EXPECT_EQ(count("float_default", QStringLiteral("tax1Rate")), 1);

    // The appearance: the office's row wins over the workstation's copy.
    store->setDefaultApplicationAppearance(1);
    // The store itself has written 1. The statement after this changes just the office's row, so a
    // later answer of 2 can only have come from there.
    EXPECT_EVENTUALLY_EQ(store->defaultApplicationAppearance(), 1u);
    ASSERT_TRUE(
        otherWorkstation().exec(QStringLiteral("UPDATE integer_default SET default_value = 2 WHERE name = "
                                               "'KEY_DEFAULT_APPLICATION_APPEARANCE_PREFERENCE'")));
    EXPECT_EVENTUALLY_EQ(store->defaultApplicationAppearance(), 2u);
}

TEST_F(PreferencesStoreTest, onlyAnAdministratorChangesThePasswordPolicy)
{
    // The administrator has to exist before the clerk's rights are checked. In an office where
    // nobody holds tag 1 everybody counts as a superuser, and the clerk would be allowed to change
    // the policy.
    const auto admin = logins().create(QStringLiteral("policyadmin"), true);
    const auto clerk = logins().create(QStringLiteral("policyclerk"));
    const QString policy = QStringLiteral("KEY_ENFORCE_STRONG_PASSWORD_PREFERENCE");
    const auto stored = [&] {
        return otherWorkstation().scalar(
            QStringLiteral(
                "SELECT coalesce(string_agg(default_value::text, ','), '<none>') FROM integer_default "
                "WHERE name = '%1'")
                .arg(policy));
    };

    KRUserDefaultsManager *store = newStore();
    logIn(store, clerk);
    // Without this wait the next check would prove nothing: before the lists arrive
    // hasSuperuserPermissions() is false for a clerk in any case.
    EXPECT_EVENTUALLY(KRPermissionsManager::sharedInstance()->didFetchPermissions());
    ASSERT_FALSE(KRPermissionsManager::sharedInstance()->hasSuperuserPermissions());
    EXPECT_FALSE(store->setEnforceStrongPasswordPreference(true));
    EXPECT_EQ(stored(), QStringLiteral("<none>"));
    // Nor does the clerk get past the database with the generic write.
    EXPECT_FALSE(store->setCorvanIntegerDefault(1, policy));
    EXPECT_EQ(stored(), QStringLiteral("<none>"));
    // Other office values stay open to every staff member.
    EXPECT_TRUE(store->setCorvanIntegerDefault(
        4, QStringLiteral("KEY_DEFAULT_QUOTE_EXPIRY_MONTHS_INTERVAL_PREFERENCE")));

    KRUserDefaultsManager *adminStore = newStore();
    // This login goes through the same source, so it replaces the clerk's for both stores and for
    // the shared permissions manager. The grants have to be awaited again before the policy can be
    // written.
    logIn(adminStore, admin);
    EXPECT_EVENTUALLY(KRPermissionsManager::sharedInstance()->hasSuperuserPermissions());
    EXPECT_TRUE(adminStore->setEnforceStrongPasswordPreference(true));
    EXPECT_EQ(stored(), QStringLiteral("1"));
    // The clerk's store follows.
    EXPECT_EVENTUALLY(store->enforceStrongPasswordPreference());
    // The server holds new logins to the rule as well; the later tests make
    // logins with short passwords.
    EXPECT_TRUE(adminStore->setEnforceStrongPasswordPreference(false));
}

TEST_F(PreferencesStoreTest, languageAndScheduleColumnOrder)
{
    const auto clerk = logins().create(QStringLiteral("language"));
    KRUserDefaultsManager *store = newStore();
    logIn(store, clerk);

    // value(0) answers an empty string when there are no languages, which the next line catches.
    // An empty code is one of the rejected cases below and would make the accepted ones
    // meaningless.
    const QString known = LocalizedStrings::sharedInstance()->availableLanguageCodes().value(0);
    ASSERT_FALSE(known.isEmpty());
    struct Case
    {
        std::optional<QString> code;
        std::optional<QString> answer;
    };
    // The order is deliberate: the known code is stored again before the unknown and the empty
    // one, so each of these has an entry to remove. The last case asks for none when nothing is
    // stored any more.
    for (const Case &each :
         {Case {known, known}, Case {QStringLiteral("zz"), std::nullopt}, Case {known, known},
          Case {QString(), std::nullopt}, Case {std::nullopt, std::nullopt}}) {
        store->setApplicationLanguagePreference(each.code);
        EXPECT_EQ(store->applicationLanguagePreference(), each.answer)
            << each.code.value_or(QStringLiteral("<none>")).toStdString();
        // Looks at the dictionary itself, so that a rejected code is shown to be absent and not
        // merely hidden by the getter.
        EXPECT_EQ(store->userPreferences()->contains(QStringLiteral("ApplicationLanguagePreference")),
                  each.answer.has_value());
    }

    // Only the column changes: the preferences written just before stay.
    store->setCalendarModePreference(2);
    // A copy, taken after the calendar write so that this write is part of the comparison. Once
    // the column and its two modification stamps are set back below, the whole records must be
    // equal, which shows that no other field changed.
    const auto before = *store->currentUserStaff();
    EXPECT_TRUE(store->setUsesCustomScheduleColumnOrder(true));
    EXPECT_TRUE(store->usesCustomScheduleColumnOrder());
    auto after = *store->currentUserStaff();
    EXPECT_EQ(after.preferredScheduleColumnOrder, 1);
    after.preferredScheduleColumnOrder = before.preferredScheduleColumnOrder;
    after.dateModified = before.dateModified;
    after.modifiedBy = before.modifiedBy;
    EXPECT_EQ(after, before);
    EXPECT_EQ(store->calendarModePreference(), 2u);
}

TEST_F(PreferencesStoreTest, theSharedStoreSetsTheInterfaceLanguageAndReadsThePracticeRecord)
{
    const auto clerk = logins().create(QStringLiteral("speaker"));
    // The singleton is not created by newStore() and is not owned by the fixture, so it gets its
    // source by hand.
    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    store->setLoginManager(&source());
    logIn(store, clerk);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString known = strings->availableLanguageCodes().value(0);
    store->setApplicationLanguagePreference(known);
    EXPECT_EQ(strings->currentLanguageCode(), known);
    // Besides being checked, this puts the interface language back: LocalizedStrings is shared by
    // the whole process and would carry the choice into later tests.
    store->setApplicationLanguagePreference(std::nullopt);
    EXPECT_EQ(strings->currentLanguageCode(), QString()) << "none: the computer's default";

    // The media store reads and writes the same user preferences.
    MediaPreferences &media = MediaPreferences::shared();
    media.setPdfToMediaCheckSuppressPreference(true);
    EXPECT_TRUE(store->pdfToMediaCheckSuppressPreference());
    store->setFileSizeImportTolerancePreference(2048);
    EXPECT_EQ(media.fileSizeImportTolerancePreference(), 2048);
    media.setPdfToMediaCheckSuppressPreference(false);
    media.setMoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference(true);
    EXPECT_TRUE(store->moveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference());
    media.setMoveInsurancePrintoutToAttachmentForNewPrintoutAlertSuppressPreference(false);

    // The practice record has its own wait, since logIn() waits for the user and the three lists
    // of defaults only.
    EXPECT_EVENTUALLY(store->practiceData().has_value());
    EXPECT_EQ(store->databaseUUID(),
              otherWorkstation().scalar(QStringLiteral("SELECT database_uuid FROM practice_data")));
    EXPECT_EQ(
        store->protocolVersion(),
        otherWorkstation().scalar(QStringLiteral("SELECT protocol_version FROM practice_data")).toInt());
}

TEST_F(PreferencesStoreTest, loginRolesAreChangedOnlyWhereTheServerAllowsIt)
{
    const auto admin = logins().create(QStringLiteral("rolesadmin"), true);
    const auto clerk = logins().create(QStringLiteral("rolesclerk"));
    KRUserDefaultsManager *store = newStore();
    logIn(store, admin);

    // A new login works at once; a name taken, or a missing password, fails.
    const QString newcomer = logins().newUserName(QStringLiteral("newcomer"));
    // The failed attempt comes first on purpose. That the same name can be created on the next
    // line shows that the refusal left no login behind.
    EXPECT_FALSE(store->createUserWithUsername(newcomer, QString()));
    EXPECT_TRUE(store->createUserWithUsername(newcomer, QStringLiteral("first one")));
    EXPECT_FALSE(store->createUserWithUsername(newcomer, QStringLiteral("second one")));
    // The first password still works, so the refused second call did not replace it.
    EXPECT_TRUE(canLogIn(newcomer, QStringLiteral("first one")));

    // Disabling a staff member: the row's flag and the login together.
    const CorvanStaff shownActive = staffRow(clerk.rowID);
    ASSERT_EQ(shownActive.isActive, true);
    EXPECT_TRUE(store->setStaff(shownActive, false));
    EXPECT_EQ(otherWorkstation().scalar(
                  QStringLiteral("SELECT is_active FROM staff WHERE row_id = %1").arg(clerk.rowID)),
              QStringLiteral("f"));
    EXPECT_FALSE(canLogIn(clerk.userName, clerk.password));

    // Inside the caller's transaction nothing is committed or rolled back
    // for it: the caller's rollback undoes the change.
    {
        QDTransactionScope outer(*source().queriesInstance());
        // The scope must have begun the transaction itself, so that its rollback below is the one
        // that decides.
        ASSERT_TRUE(outer.ownsTransaction());
        // The row is read again because disabling the clerk changed it. The record in shownActive
        // no longer matches and would be refused.
        EXPECT_TRUE(store->setStaff(staffRow(clerk.rowID), true));
        EXPECT_TRUE(source().queriesInstance()->transactionInProgress());
        outer.rollback();
    }
    EXPECT_EQ(otherWorkstation().scalar(
                  QStringLiteral("SELECT is_active FROM staff WHERE row_id = %1").arg(clerk.rowID)),
              QStringLiteral("f"));
    // The login has to be shut again too, which shows that the change to the role was part of the
    // same transaction as the flag.
    EXPECT_FALSE(canLogIn(clerk.userName, clerk.password));

    // A record that no longer matches the row changes nothing, also when
    // its flag already reads as asked (a screen still showing the clerk
    // active after another workstation disabled him).
    EXPECT_FALSE(store->setStaff(shownActive, true));
    EXPECT_FALSE(canLogIn(clerk.userName, clerk.password));
}

TEST_F(PreferencesStoreTest, aStaffMemberCannotDisableAnotherOne)
{
    const auto admin = logins().create(QStringLiteral("keptadmin"), true);
    const auto clerk = logins().create(QStringLiteral("plainclerk"));
    KRUserDefaultsManager *store = newStore();
    logIn(store, clerk);

    const CorvanStaff adminRow = staffRow(admin.rowID);
    // staffRow() answers a default record when it finds nothing. A refusal for such a record would
    // say nothing about the administrator.
    ASSERT_EQ(adminRow.rowID, admin.rowID);
    EXPECT_FALSE(store->setStaff(adminRow, false));
    // The row's flag went back with the refused login change.
    EXPECT_EQ(otherWorkstation().scalar(
                  QStringLiteral("SELECT is_active FROM staff WHERE row_id = %1").arg(admin.rowID)),
              QStringLiteral("t"));
    EXPECT_TRUE(canLogIn(admin.userName, admin.password));
    // Nor may the clerk set another's password.
    EXPECT_FALSE(store->setPassword(QStringLiteral("Taken-Over-1"), adminRow));
    // The administrator's own password still opens a connection, so the refused call left the
    // login on the server as it was.
    EXPECT_TRUE(canLogIn(admin.userName, admin.password));
}

} // namespace
