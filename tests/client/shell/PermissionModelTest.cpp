// The permission model against the real server, logged in as staff members,
// with grants changed from a second connection: the superuser rule, the
// checks following the database without a click, and the update counter.

#include "InstalledHost.h"
#include "OtherWorkstation.h"
#include "QtTestWaits.h"
#include "ScreenTest.h"
#include "StaffLogins.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactPermissions.h"
#include "database/QDQuery.h"
#include "interchange/KRChartManager.h"
#include "interchange/VCardConversionPanelController.h"
#include "shell/KRPermissionsManager.h"
#include "shell/ShellContactsHost.h"
#include "shell/ShellInterchangeHost.h"
#include "shell/ShellUiHost.h"
#include "uiimages/ImageBadge.h"
#include "uilists/KRTableViewController.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PermissionModelTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_logins = std::make_unique<StaffLogins>(database());
        m_other = std::make_unique<OtherWorkstation>(database());
        // The office starts without administrators in every test.
        otherWorkstation().exec(QStringLiteral("DELETE FROM staff_permission WHERE permission_id IN (SELECT "
                                               "row_id FROM permission WHERE tag = 1)"));
    }
    void TearDown() override
    {
        m_models.clear();
        m_logins.reset();
        ScreenTest::TearDown();
    }

    KRPermissionsManager *newModel()
    {
        m_models.emplace_back(create<KRPermissionsManager>());
        return m_models.back().get();
    }
    StaffLogins &logins() { return *m_logins; }
    OtherWorkstation &otherWorkstation() { return *m_other; }

    // Waits until the model knows the user, his grants and the office's
    // administrators.
    static bool settled(KRPermissionsManager *model)
    {
        return QTest::qWaitFor([model] {
            return model->currentUserStaff() && model->didFetchPermissions() && model->superusersQuery()
                   && model->superusersQuery()->results();
        });
    }
    // The checks that answer YES.
    static QList<quint32> granted(const KRPermissionsManager *model)
    {
        QList<quint32> tags;
        for (quint32 tag : KRPermissionsManager::allTags()) {
            if (model->hasPermissionForTag(tag))
                tags.append(tag);
        }
        return tags;
    }

private:
    std::unique_ptr<StaffLogins> m_logins;
    std::unique_ptr<OtherWorkstation> m_other;
    std::vector<std::unique_ptr<KRPermissionsManager>> m_models;
};

TEST_F(PermissionModelTest, theSuperuserRule)
{
    const QList<quint32> all = KRPermissionsManager::allTags();
    const QList<quint32> none;
    struct Case
    {
        const char *what;
        bool administratorElsewhere; // somebody else holds tag 1
        QList<int> grants; // the user's own tags
        bool superuser;
        QList<quint32> checks;
    };
    const QList<Case> cases {
        {"an office without administrators makes everybody one", false, {}, true, all},
        {"a holder of tag 1 passes every check", true, {1}, true, all},
        {"a clerk gets his own tags only", true, {18, 21}, false, {18, 21}},
        {"the inventory row grants nothing, whatever its tag", true, {10}, false, none},
        {"a clerk without grants gets nothing", true, {}, false, none},
    };
    const auto keeper = logins().create(QStringLiteral("keeper"));
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        const auto user = logins().create(QStringLiteral("user"));
        for (int tag : each.grants)
            logins().grant(user, tag);
        if (each.administratorElsewhere)
            logins().grant(keeper, 1);
        KRPermissionsManager *model = newModel();
        ASSERT_NE(logins().publishAs(source(), user), nullptr);
        ASSERT_TRUE(settled(model));
        EXPECT_EQ(model->currentUserStaff()->rowID, user.rowID);
        EXPECT_EQ(model->hasSuperuserPermissions(), each.superuser);
        EXPECT_EQ(granted(model), each.checks);
        logins().withdraw(keeper, 1);
    }

    // Staff row 1 (here the installer's own login) passes every check with
    // no grant, also while an administrator exists elsewhere.
    logins().grant(keeper, 1);
    KRPermissionsManager *model = newModel();
    ASSERT_TRUE(source().connectAndPublish());
    ASSERT_TRUE(settled(model));
    EXPECT_EQ(model->currentUserStaff()->rowID, 1);
    EXPECT_EQ(granted(model), all);
}

TEST_F(PermissionModelTest, beforeTheListsArriveOnlyRowOneAndOwnTagsCount)
{
    // No data layer: no queries, every check NO, the counter at 1.
    KRPermissionsManager *model = newModel();
    EXPECT_EQ(model->permissionsUpdateCount(), 1);
    EXPECT_FALSE(model->userQuery());
    EXPECT_FALSE(model->didFetchPermissions());
    EXPECT_TRUE(granted(model).isEmpty());

    // The administrators' list has not been delivered: an office without
    // administrators does not yet make a clerk one; row 1 is one already.
    CorvanStaff clerk;
    clerk.rowID = 7;
    model->setCurrentUserStaff(clerk);
    EXPECT_FALSE(model->hasSuperuserPermissions());
    CorvanStaff office;
    office.rowID = 1;
    model->setCurrentUserStaff(office);
    EXPECT_TRUE(model->hasSuperuserPermissions());
    model->setCurrentUserStaff(std::nullopt);
    EXPECT_FALSE(model->hasSuperuserPermissions());
}

TEST_F(PermissionModelTest, failedQueriesGrantNothing)
{
    const auto keeper = logins().create(QStringLiteral("failkeeper"));
    const auto clerk = logins().create(QStringLiteral("failclerk"));
    logins().grant(clerk, 18);

    // Grants that cannot be read: the user's own tags are unknown and the
    // office's administrators too, so an office without any does not make
    // him one.
    ASSERT_TRUE(
        otherWorkstation().exec(QStringLiteral("REVOKE SELECT ON staff_permission FROM corvan_staff")));
    KRPermissionsManager *model = newModel();
    ASSERT_NE(logins().publishAs(source(), clerk), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([model] {
        return model->currentUserStaff() && model->permissionsQuery()
               && !model->permissionsQuery()->error().isNull() && model->superusersQuery()
               && !model->superusersQuery()->error().isNull();
    }));
    EXPECT_FALSE(model->didFetchPermissions());
    EXPECT_TRUE(granted(model).isEmpty());
    ASSERT_TRUE(otherWorkstation().exec(QStringLiteral("GRANT SELECT ON staff_permission TO corvan_staff")));

    // A user query that fails leaves no user and every check NO.
    ASSERT_TRUE(otherWorkstation().exec(QStringLiteral("REVOKE SELECT ON person FROM corvan_staff")));
    KRPermissionsManager *blind = newModel();
    ASSERT_NE(logins().publishAs(source(), clerk), nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([blind] { return blind->userQuery() && !blind->userQuery()->error().isNull(); }));
    QTest::qWait(100);
    EXPECT_FALSE(blind->currentUserStaff());
    EXPECT_FALSE(blind->permissionsQuery());
    EXPECT_TRUE(granted(blind).isEmpty());
    ASSERT_TRUE(otherWorkstation().exec(QStringLiteral("GRANT SELECT ON person TO corvan_staff")));
    (void)keeper;
}

TEST_F(PermissionModelTest, grantsFromAnotherWorkstationChangeTheChecksWithoutAClick)
{
    const auto admin = logins().create(QStringLiteral("liveadmin"), true);
    const auto clerk = logins().create(QStringLiteral("liveclerk"));
    KRPermissionsManager *model = newModel();
    ASSERT_NE(logins().publishAs(source(), clerk), nullptr);
    ASSERT_TRUE(settled(model));
    ASSERT_FALSE(model->canAccessOfficeCalendarView());

    QSignalSpy changes(model, &KRPermissionsManager::permissionsChanged);
    // Observers hear of each delivery once, whichever query brought it.
    QSignalSpy userDeliveries(model->userQuery().get(), &QDQuery::resultsChanged);
    QSignalSpy grantDeliveries(model->permissionsQuery().get(), &QDQuery::resultsChanged);
    QSignalSpy superuserDeliveries(model->superusersQuery().get(), &QDQuery::resultsChanged);
    const qint64 count = model->permissionsUpdateCount();
    logins().grant(clerk, 18);
    EXPECT_EVENTUALLY(model->canAccessOfficeCalendarView());
    QTest::qWait(200);
    EXPECT_EQ(model->permissionsUpdateCount(), count + 1);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(changes.count(),
              userDeliveries.count() + grantDeliveries.count() + superuserDeliveries.count());
    EXPECT_FALSE(model->canAccessPatientCharts());

    // Withdrawing the office's last administrator grant makes everybody a
    // superuser once the administrators' list runs again; that list alone
    // does not count as an update of the user's grants.
    const qint64 before = model->permissionsUpdateCount();
    logins().withdraw(admin, 1);
    EXPECT_EVENTUALLY(model->hasSuperuserPermissions());
    EXPECT_TRUE(model->canAccessPatientCharts());
    EXPECT_EQ(model->permissionsUpdateCount(), before);

    // The list export asks the shared model at the moment of the export,
    // through the shell's hosts as the program installs them.
    InstalledHost<ShellUiHost> lists;
    InstalledHost<ShellContactsHost> contacts;
    InstalledHost<ShellInterchangeHost> interchange;
    KRPermissionsManager::sharedInstance()->setLoginManager(&source());
    EXPECT_EVENTUALLY(KRPermissionsManager::sharedInstance()->didFetchPermissions());
    logins().grant(admin, 1);
    EXPECT_EVENTUALLY(!KRPermissionsManager::sharedInstance()->canAccessPatientCharts());
    EXPECT_FALSE(KRTableViewController::canAccessPatientCharts());
    // So do the contact screens, where they write.
    EXPECT_FALSE(ContactPermissions::may(ContactPermissions::Action::Edit));
    logins().grant(clerk, 21);
    EXPECT_EVENTUALLY(KRTableViewController::canAccessPatientCharts());
    EXPECT_TRUE(ContactPermissions::may(ContactPermissions::Action::Edit));
    EXPECT_FALSE(ContactPermissions::may(ContactPermissions::Action::Delete));
    // Chart merges and contact exports are an administrator's.
    EXPECT_FALSE(KRChartManager::mayMergeCharts());
    EXPECT_FALSE(VCardConversionPanelController::mayExportContactData());
    logins().grant(clerk, 1);
    EXPECT_EVENTUALLY(KRChartManager::mayMergeCharts());
    EXPECT_TRUE(VCardConversionPanelController::mayExportContactData());
}

TEST_F(PermissionModelTest, aReconnectionKeepsTheUserUntilTheServerSaysAgain)
{
    const auto clerk = logins().create(QStringLiteral("reconnect"));
    logins().grant(clerk, 18);
    KRPermissionsManager *model = newModel();
    ASSERT_NE(logins().publishAs(source(), clerk), nullptr);
    ASSERT_TRUE(settled(model));
    const std::shared_ptr<QDQuery> firstGrants = model->permissionsQuery();

    source().loseConnection();
    EXPECT_TRUE(model->canAccessOfficeCalendarView()) << "a lost connection clears nothing";
    ASSERT_NE(logins().publishAs(source(), clerk), nullptr);
    EXPECT_EQ(model->currentUserStaff()->rowID, clerk.rowID) << "kept until the user query delivers";
    EXPECT_FALSE(model->permissionsQuery());
    ASSERT_TRUE(settled(model));
    EXPECT_NE(model->permissionsQuery(), firstGrants) << "rebuilt on the new data layer";
    EXPECT_TRUE(model->canAccessOfficeCalendarView());
}

TEST_F(PermissionModelTest, iconsOfTheTags)
{
    QTemporaryDir images;
    ASSERT_TRUE(images.isValid());
    const auto draw = [&](const char *name, Qt::GlobalColor colour) {
        QImage image(32, 32, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(images.filePath(QLatin1String(name) + QLatin1String(".png"))));
    };
    draw("media_tb_image", Qt::blue);
    draw("question_document_image", Qt::red);
    const QStringList searchPaths = QDir::searchPaths(QStringLiteral("corvanimages"));
    QDir::setSearchPaths(QStringLiteral("corvanimages"), {images.path()});

    const QImage plain = KRPermissionsManager::iconForType(35);
    const QImage badged = KRPermissionsManager::iconForType(26);
    const QImage unknown = KRPermissionsManager::iconForType(3);
    const QImage missing = KRPermissionsManager::iconForType(18); // its image is not there
    QDir::setSearchPaths(QStringLiteral("corvanimages"), searchPaths);

    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.pixelColor(16, 16), QColor(Qt::blue));
    ASSERT_FALSE(badged.isNull());
    EXPECT_EQ(badged, ImageBadge::corvanBadgedFolderToolbarImage(plain))
        << "the office's media module is drawn over the folder";
    EXPECT_EQ(unknown.pixelColor(16, 16), QColor(Qt::red));
    EXPECT_EQ(missing.pixelColor(16, 16), QColor(Qt::red));
}

} // namespace
