// The pop-up button's query menus as real widgets against the server: a
// referrer menu following another workstation's inserts, renames and
// deletes while keeping its bound tag, the null and add items of each kind,
// replaced and failed queries, a change of language, and the template
// menu's add item.

#include "OtherWorkstation.h"
#include "PopUpMenus.h"
#include "ScreenTest.h"
#include "Screenshots.h"
#include "TestCatalogue.h"
#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "records/CorvanReferrer.h"
#include "ui/KRWindowController.h"
#include "ui/Window.h"
#include "uicontrols/KRPopUpButton.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives pop-up menus from live queries while a second connection plays another workstation: a
// test changes rows there, then waits until the button's titles match. SetUp empties the menu
// tables before it publishes the data layer, so menus start from known rows. In the title lists a
// star marks the selected item and a dash the separator. Rows come first, then the separator and
// add item where the kind has them, then the null item. The wait comes before any check that
// depends on delivered rows, since loading a menu returns before they arrive.
class PopUpButtonTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before database() and source() are used here.
        ScreenTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its second connection.
        ASSERT_TRUE(workstation.isConnected()) << workstation.errorMessage().toStdString();
        ASSERT_TRUE(database().exec("DELETE FROM referrer; DELETE FROM product; DELETE FROM diagnosis; "
                                    "DELETE FROM appointment_template;"));
        QString error;
        ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    }

    // Appends the RETURNING clause to the text it is given, so the statement must not end in a
    // semicolon. The result is the new row's id, which the menus use as its tag.
    qint64 insert(const QString &sql) { return workstation.scalar(sql + " RETURNING row_id").toLongLong(); }
    qint64 insertReferrer(const QString &last)
    {
        return insert(QStringLiteral("INSERT INTO referrer (name_last) VALUES ('%1')").arg(last));
    }

    // The button is created without a parent, so the unique_ptr is its sole owner and deletes it
    // when the test ends.
    std::unique_ptr<KRPopUpButton> newButton()
    {
        auto button = std::unique_ptr<KRPopUpButton>(create<KRPopUpButton>());
        button->resize(240, 28);
        return button;
    }

    // Opened while the fixture is constructed, before SetUp runs; that is why SetUp checks the
    // connection instead of making it.
    OtherWorkstation workstation {database()};
};

} // namespace

TEST_F(PopUpButtonTest, ReferrerMenuFollowsAnotherWorkstationAndKeepsItsBoundTag)
{
    // Inserted out of alphabetical order, so the expected menu also shows that rows are sorted by
    // name.
    const qint64 brandt = insertReferrer("Brandt");
    const qint64 abbott = insertReferrer("Abbott");
    BoundValue model;
    model.setValue(brandt);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *button = create<KRPopUpButton>(&window);
    layout->addWidget(button);
    // Bound before loading, with the model already holding Brandt's id, so the first delivered
    // rows come up with Brandt selected.
    button->bindSelectedTag(&model, "value");
    button->loadAllReferrerItems();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(
        PopUpMenus::titles(*button),
        (QStringList {"Abbott", "*Brandt", "-", "Add New Referrer", "Select Referrer"}), 10000);
    // Items 0 and 1 are rows tagged with their ids; 2, 3 and 4 are the separator, the add item and
    // the null item, told apart by reserved tags.
    EXPECT_EQ(button->tagAt(0), abbott);
    EXPECT_EQ(button->selectedTag(), brandt);
    EXPECT_EQ(button->selectedRepresentedObject().value<CorvanReferrer>().nameLast, QStringLiteral("Brandt"));
    EXPECT_EQ(button->tagAt(2), KRPopUpButton::AddItemSeparatorTag);
    EXPECT_EQ(button->tagAt(3), KRPopUpButton::AddItemTag);
    EXPECT_EQ(button->tagAt(4), KRPopUpButton::NullItemTag);
    window.resize(300, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Screenshots::save(&window, "popup-referrers-closed");
    button->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->view()->window()));
    Screenshots::save(button->view(), "popup-referrers-open");
    button->hidePopup();

    // An insert and a rename that moves a row: the bound row stays chosen.
    const qint64 cole = insertReferrer("Cole");
    // The rename moves this row from index 0 to index 2 under the same id. Selection and tags must
    // therefore follow the id, not the position.
    ASSERT_TRUE(workstation.exec(
        QStringLiteral("UPDATE referrer SET name_last = 'Zimmer' WHERE row_id = %1").arg(abbott)));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(
        PopUpMenus::titles(*button),
        (QStringList {"*Brandt", "Cole", "Zimmer", "-", "Add New Referrer", "Select Referrer"}), 10000);
    EXPECT_EQ(button->tagAt(2), abbott);

    // The bound row goes: nothing is selected and the null item stays.
    ASSERT_TRUE(workstation.exec(QStringLiteral("DELETE FROM referrer WHERE row_id = %1").arg(brandt)));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(
        PopUpMenus::titles(*button),
        (QStringList {"Cole", "Zimmer", "-", "Add New Referrer", "Select Referrer"}), 10000);
    // The bound id matches no item any more. With a bound tag the button does not fall back to the
    // null item, as an unbound one does.
    EXPECT_EQ(button->currentIndex(), -1);

    // A person picks Cole: the model hears it, and the next rebuild keeps it.
    PopUpMenus::pick(*button, cole);
    // Picking writes the tag back to the model, which is what lets the next rebuild find Cole
    // again.
    EXPECT_EQ(model.value().toLongLong(), cole);
    insertReferrer("Dunn");
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(
        PopUpMenus::titles(*button),
        (QStringList {"*Cole", "Dunn", "Zimmer", "-", "Add New Referrer", "Select Referrer"}), 10000);
    // The null item picked: the model holds no referrer.
    PopUpMenus::pick(*button, KRPopUpButton::NullItemTag);
    // The model receives an invalid variant, not the reserved tag number, so NullItemTag never
    // reaches the stored value.
    EXPECT_FALSE(model.value().isValid());
}

TEST_F(PopUpButtonTest, EachKindHasItsNullAndAddItems)
{
    // The staff row below reuses this id as its own row_id, so the person has to be inserted
    // first.
    const qint64 person = insert("INSERT INTO person (name_last) VALUES ('Zed')");
    ASSERT_TRUE(workstation.exec(
        QStringLiteral(
            "INSERT INTO staff (row_id, label, is_active, is_doctor) VALUES (%1, 'Dr Zed', true, true)")
            .arg(person)));
    insert("INSERT INTO appointment_template (reason, order_num) VALUES ('Checkup', 1)");
    insert("INSERT INTO product (name) VALUES ('Floss')");

    // Pairs a way of loading the menu with the exact titles it must end up with.
    struct Case
    {
        const char *name;
        std::function<void(KRPopUpButton &)> load;
        QStringList menu;
    };
    const Case cases[] = {
        {"referrers, none yet",
         [](KRPopUpButton &b) { b.loadAllReferrerItems(); },
         {"-", "Add New Referrer", "*Select Referrer"}},
        {"staff: never an add item",
         [](KRPopUpButton &b) { b.loadAllStaffItems(); },
         {"Dr Zed", "*Select Staff"}},
        {"active doctors",
         [](KRPopUpButton &b) { b.loadAllActiveDoctorItems(); },
         {"Dr Zed", "*Select Doctor"}},
        {"office statistics doctors",
         [](KRPopUpButton &b) { b.loadOfficeStatsAllDoctorItems(); },
         {"Dr Zed", "*All Doctors"}},
        {"office statistics products",
         [](KRPopUpButton &b) { b.loadOfficeStatsAllProductItems(); },
         {"Floss", "*Select Goods/Services"}},
        {"products without the add item",
         [](KRPopUpButton &b) {
             // Set before loading, so the menu is built without the separator and the add item;
             // the next case loads the same products with both.
             b.setIncludeAddItemIfAvailable(false);
             b.loadAllProductItems();
         },
         {"Floss", "*Select Goods/Services"}},
        {"products",
         [](KRPopUpButton &b) { b.loadAllProductItems(); },
         {"Floss", "-", "Add New Goods/Service", "*Select Goods/Services"}},
        // No loader and no null-item title: nothing to select.
        {"appointment templates set directly",
         [](KRPopUpButton &b) { b.setCurrentQueryMenuType(KRPopUpButton::AppointmentTemplates); },
         {"Checkup", "-", "Add New Template"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each case, so a setting such as the switched-off add item cannot carry
        // over into the next one.
        const auto button = newButton();
        c.load(*button);
        CORVAN_TRY_COMPARE_WITH_TIMEOUT(PopUpMenus::titles(*button), c.menu, 10000);
    }
}

// A pick lives only in the current items when no model is bound. The rebuild caused by Lang has
// nothing to restore Keller from and selects the null item.
TEST_F(PopUpButtonTest, WithoutABoundTagARebuildSelectsTheNullItem)
{
    const qint64 keller = insertReferrer("Keller");
    const auto button = newButton();
    button->loadAllReferrerItems();
    // Four items: one row, the separator, the add item and the null item.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(button->count(), 4, 10000);
    PopUpMenus::pick(*button, keller);
    EXPECT_EQ(PopUpMenus::titles(*button),
              (QStringList {"*Keller", "-", "Add New Referrer", "Select Referrer"}));
    insertReferrer("Lang");
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(
        PopUpMenus::titles(*button),
        (QStringList {"Keller", "Lang", "-", "Add New Referrer", "*Select Referrer"}), 10000);
}

TEST_F(PopUpButtonTest, ALetGoQueryChangesNothingAndAFailedRunKeepsTheExtraItems)
{
    insertReferrer("Moser");
    const auto button = newButton();
    button->loadAllReferrerItems();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(button->count(), 4, 10000);
    // Holding the pointer keeps the query alive after the button drops it, so it can still receive
    // the new row and the test can see when it did.
    const std::shared_ptr<QDQuery> letGo = button->menuQuery();

    // Kind 0: no query, no null-item title, the items as they were.
    button->setCurrentQueryMenuType(KRPopUpButton::NoQuery);
    EXPECT_EQ(button->menuQuery(), nullptr);
    EXPECT_TRUE(button->nullItemTitle().isNull());
    EXPECT_TRUE(button->queryRepresentedObjectKey().isNull());
    const QStringList before = PopUpMenus::titles(*button);
    EXPECT_EQ(before, (QStringList {"Moser", "-", "Add New Referrer", "*Select Referrer"}));
    // The query it let go still tells it of a new row: the menu stays.
    insertReferrer("Novak");
    // Waits until the dropped query has delivered both Moser and Novak. Without this, the
    // unchanged menu could merely mean that the news had not arrived yet.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(letGo->results() && letGo->results()->size() == 2, 10000);
    EXPECT_EQ(PopUpMenus::titles(*button), before);

    // A failed run leaves the add and null items.
    const auto failing = newButton();
    failing->loadAllReferrerItems();
    // Two rows, Moser and Novak, plus the three extra items make 5.
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(failing->count(), 5, 10000);
    // Renaming the table away makes the next run fail. A rename fires no row trigger, so the
    // notice that starts that run is sent by hand.
    ASSERT_TRUE(workstation.exec("ALTER TABLE referrer RENAME TO referrer_away; NOTIFY referrer;"));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(PopUpMenus::titles(*failing),
                                    (QStringList {"-", "Add New Referrer", "*Select Referrer"}), 10000);
    // Puts the table back for later tests too. The count returning to 5 shows that the same button
    // recovers from a failed run.
    ASSERT_TRUE(workstation.exec("ALTER TABLE referrer_away RENAME TO referrer; NOTIFY referrer;"));
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(failing->count(), 5, 10000);
}

TEST_F(PopUpButtonTest, EachNewDataLayerGivesTheMenuAFreshQuery)
{
    insertReferrer("Ruiz");
    // The connection goes before the button exists, so loading finds no data layer. The button
    // remembers the kind and builds its query once one is published.
    source().loseConnection();
    const auto button = newButton();
    button->loadAllReferrerItems();
    // No data layer: no query, and the menu waits.
    EXPECT_EQ(button->menuQuery(), nullptr);
    // Not even the add and null items appear before a query has delivered.
    EXPECT_EQ(button->count(), 0);

    QString error;
    ASSERT_TRUE(source().connectAndPublish(&error)) << error.toStdString();
    // Checked without waiting: publishing itself gives the button its query, while the rows follow
    // later.
    ASSERT_NE(button->menuQuery(), nullptr);
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(PopUpMenus::titles(*button),
                                    (QStringList {"Ruiz", "-", "Add New Referrer", "*Select Referrer"}),
                                    10000);

    // Another server's data layer replaces this one's: a new query, and the
    // items stay until it delivers.
    const std::shared_ptr<QDQuery> first = button->menuQuery();
    CorvanQueries *other = source().connectQueries(&error);
    ASSERT_NE(other, nullptr) << error.toStdString();
    source().publish(other, nullptr, QStringLiteral("127.0.0.2:5434"));
    ASSERT_NE(button->menuQuery(), nullptr);
    EXPECT_NE(button->menuQuery(), first);
    // Still Ruiz and the three extra items, right after the switch and before the new query has
    // delivered.
    EXPECT_EQ(button->count(), 4);
    insertReferrer("Sato");
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(
        PopUpMenus::titles(*button),
        (QStringList {"Ruiz", "Sato", "-", "Add New Referrer", "*Select Referrer"}), 10000);
}

TEST_F(PopUpButtonTest, ALanguageChangeRetitlesTheMenuFromTheSameResults)
{
    insertReferrer("Olsen");
    // Holds just the two titles this menu shows, so the expected French texts are fixed by the
    // test itself.
    TestCatalogue strings("\"addNewReferrerTitle\" = \"Nouveau prescripteur\";\n"
                          "\"selectReferrerTitle\" = \"Choisir un prescripteur\";\n");

    const auto button = newButton();
    // Given before loading, so the button takes its titles from this catalogue from the first
    // build on.
    button->setSharedLocalizedStrings(&strings.strings());
    button->loadAllReferrerItems();
    CORVAN_TRY_COMPARE_WITH_TIMEOUT(PopUpMenus::titles(*button),
                                    (QStringList {"Olsen", "-", "Add New Referrer", "*Select Referrer"}),
                                    10000);
    const std::shared_ptr<QDQuery> query = button->menuQuery();
    // A copy of the rows, to compare with what the same query holds after the language change.
    const QDResultList results = *query->results();

    strings->setCurrentLanguageCode(QStringLiteral("fr"));
    // Compared without a wait, so the new titles must be in place when the language setter
    // returns. The null item keeps its selection although its text changed.
    EXPECT_EQ(PopUpMenus::titles(*button),
              (QStringList {"Olsen", "-", "Nouveau prescripteur", "*Choisir un prescripteur"}));
    // Not run again: the same query, idle, with the very same rows.
    EXPECT_EQ(button->menuQuery(), query);
    EXPECT_FALSE(query->pending());
    EXPECT_EQ(*query->results(), results);
}

// The add items of the referrer and location menus open the program's
// contact panel (the shell's tests); an appointment-template menu's add item
// only sends the button's action.
TEST_F(PopUpButtonTest, TheTemplateMenusAddItemOnlySendsTheButtonsAction)
{
    const auto templates = newButton();
    insert("INSERT INTO appointment_template (reason, order_num) VALUES ('Cleaning', 2)");
    templates->setCurrentQueryMenuType(KRPopUpButton::AppointmentTemplates);
    templates->setAction(KRPopUpButton::Action::RemoveNullMenuItemIfNotSelected);
    // The add item appears only once the query has delivered, and picking it needs it to be there.
    CORVAN_TRY_VERIFY_WITH_TIMEOUT(templates->indexOfItemWithTag(KRPopUpButton::AddItemTag) >= 0, 10000);
    QList<qint64> picked;
    QObject::connect(templates.get(), &KRPopUpButton::itemPicked, [&](qint64 tag) { picked.append(tag); });
    PopUpMenus::pick(*templates, KRPopUpButton::AddItemTag);
    // Fatal on purpose: last() must not be called on an empty list.
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(picked.last(), KRPopUpButton::AddItemTag);
}
