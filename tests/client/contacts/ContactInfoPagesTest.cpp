// The search screen's header pages: the history of the persons shown, the
// reuse of a page, swipes that move the search list's selection and the
// current person, the queries of the page on screen only, and a page that
// follows another workstation.

#include "ContactScreenTest.h"
#include "DarkPalette.h"
#include "Screenshots.h"
#include "contacts/ContactDataObject.h"
#include "contacts/ContactInfoSwipingViewController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/PersonBigContactViewController.h"
#include "contacts/PersonSearchCategories.h"
#include "contacts/PersonSearchTableViewController.h"
#include "contacts/PersonSmallContactViewController.h"
#include "database/QDQuery.h"
#include "records/CorvanPerson.h"

#include <QLabel>
#include <QMainWindow>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;

class ContactInfoPages : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        ada = person(store("person", "Ada", "Lovelace"));
        grace = person(store("person", "Grace", "Hopper"));
        alan = person(store("person", "Alan", "Turing"));
        pages = create<ContactInfoSwipingViewController>(host.get());
        QObject::connect(pages, &ContactInfoSwipingViewController::currentPersonChanged,
                         [this](const std::optional<CorvanPerson> &person) { currentPersons << person; });
        QObject::connect(pages, &ContactInfoSwipingViewController::selectedSearchViewPersonCleared,
                         [this] { ++clearedSearchPersons; });
        pages->view()->setParent(host.get());
        pages->view()->setGeometry(0, 0, 640, 200);
        pages->view()->show();
    }
    void TearDown() override
    {
        delete pages;
        delete list;
        ContactScreenTest::TearDown();
    }

    CorvanPerson person(qint32 rowID)
    {
        CorvanPerson person;
        person.rowID = rowID;
        return person;
    }
    // The search list the pages select in, showing every patient.
    PersonSearchTableViewController *searchList()
    {
        list = create<PersonSearchTableViewController>();
        list->setSearchCategorySelection(PersonSearchCategories::AllPatientsCategory);
        pages->setPersonSearchTableViewController(list);
        EXPECT_TRUE(waitFor([this] { return list->items().size() >= 3; }));
        return list;
    }
    static std::optional<qint32> rowIDOf(const ContactDataObject *page)
    {
        return page && page->currentPerson() ? page->currentPerson()->rowID : std::nullopt;
    }
    QList<std::optional<qint32>> history() const
    {
        QList<std::optional<qint32>> ids;
        for (const ContactDataObject *page : pages->arrangedObjects())
            ids << rowIDOf(page);
        return ids;
    }
    // Whether exactly the page on screen runs its queries.
    bool onlySelectedPageRuns() const
    {
        for (const ContactDataObject *page : pages->arrangedObjects()) {
            if (page->queryFetchesPaused() != (page != pages->selectedObject()))
                return false;
        }
        return true;
    }

    ContactInfoSwipingViewController *pages = nullptr;
    PersonSearchTableViewController *list = nullptr;
    CorvanPerson ada, grace, alan;
    QList<std::optional<CorvanPerson>> currentPersons;
    int clearedSearchPersons = 0;
};

TEST_F(ContactInfoPages, keepsAHistoryOfThePersonsSelectedAndReusesTheirPages)
{
    // The first page has no person.
    ASSERT_EQ(pages->arrangedObjects().size(), 1);
    EXPECT_EQ(ContactInfoSwipingViewController::identifierForObject(pages->selectedObject()), "NULL_ROW_ID");
    EXPECT_GT(pages->bestHeight(), 0);

    pages->setSelectedSearchViewPerson(ada);
    pages->setSelectedSearchViewPerson(grace);
    EXPECT_EQ(history(), (QList<std::optional<qint32>> {std::nullopt, ada.rowID, grace.rowID}));
    EXPECT_EQ(ContactInfoSwipingViewController::identifierForObject(pages->selectedObject()),
              QString::number(*grace.rowID));
    EXPECT_EVENTUALLY(pages->currentViewController()->bigNameLabel()->text().contains("Hopper"));
    Screenshots::save(host.get(), "contact_info_pages_big");

    // Selecting a person already in the history reuses his page (no second
    // set of queries) and moves it after the page on screen.
    ContactDataObject *adaPage = pages->arrangedObjects().at(1);
    const std::shared_ptr<QDQuery> adaQuery = adaPage->contactQuery();
    pages->setSelectedSearchViewPerson(ada);
    EXPECT_EQ(pages->selectedObject(), adaPage);
    EXPECT_EQ(adaPage->contactQuery(), adaQuery);
    EXPECT_EQ(history(), (QList<std::optional<qint32>> {std::nullopt, grace.rowID, ada.rowID}));

    // No person finds the empty first page.
    pages->setSelectedSearchViewPerson(std::nullopt);
    EXPECT_EQ(rowIDOf(pages->selectedObject()), std::nullopt);
    EXPECT_EQ(pages->arrangedObjects().size(), 3);

    // Going forward from an earlier page drops the later ones.
    EXPECT_TRUE(pages->swipeBack());
    pages->setSelectedSearchViewPerson(alan);
    EXPECT_EQ(history(), (QList<std::optional<qint32>> {grace.rowID, ada.rowID, alan.rowID}));
}

TEST_F(ContactInfoPages, swipingMovesTheSearchListsSelectionAndTheCurrentPerson)
{
    PersonSearchTableViewController *search = searchList();
    pages->setSelectedSearchViewPerson(ada);
    pages->setSelectedSearchViewPerson(grace);
    EXPECT_TRUE(onlySelectedPageRuns());

    // Back to Ada: the list selects her, the application's current person
    // follows, and only her page runs its queries.
    currentPersons.clear();
    EXPECT_TRUE(pages->swipeBack());
    EXPECT_EQ(rowIDOf(pages->selectedObject()), ada.rowID);
    EXPECT_EQ(pages->currentPerson()->rowID, ada.rowID);
    ASSERT_EQ(currentPersons.size(), 1);
    EXPECT_EQ(currentPersons.first()->rowID, ada.rowID);
    EXPECT_EQ(search->selectedRowIDs(), QList<qint64> {*ada.rowID});
    EXPECT_TRUE(onlySelectedPageRuns());

    // Back to the empty first page: the list's single selection and the
    // application's selected search person are cleared.
    EXPECT_TRUE(pages->swipeBack());
    EXPECT_FALSE(pages->currentPerson());
    EXPECT_TRUE(search->selectedRowIDs().isEmpty());
    EXPECT_EQ(clearedSearchPersons, 1);
    EXPECT_FALSE(pages->swipeBack());

    // A touchpad swipe to the left goes forward again, once per gesture.
    const auto swipe = [this](int dx, Qt::ScrollPhase phase) {
        QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(dx, 0), Qt::NoButton,
                          Qt::NoModifier, phase, false);
        QCoreApplication::sendEvent(pages->view(), &wheel);
    };
    swipe(0, Qt::ScrollBegin);
    for (int i = 0; i < 6; ++i)
        swipe(-120, Qt::ScrollUpdate);
    swipe(0, Qt::ScrollEnd);
    EXPECT_EQ(rowIDOf(pages->selectedObject()), ada.rowID);
}

TEST_F(ContactInfoPages, aSelectionDuringASwipeOnlyStoresThePerson)
{
    pages->setSelectedSearchViewPerson(ada);
    pages->setSelectedSearchViewPerson(grace);
    ContactDataObject *onScreen = pages->selectedObject();
    // The page controller's live transition: while it runs, the search
    // list's selection is kept, not shown.
    QObject::connect(pages, &ContactInfoSwipingViewController::currentPersonChanged,
                     [this](const std::optional<CorvanPerson> &) {
                         if (pages->isDoingTransition())
                             pages->setSelectedSearchViewPerson(alan);
                     });
    EXPECT_TRUE(pages->swipeBack());
    EXPECT_EQ(pages->selectedSearchViewPerson()->rowID, alan.rowID);
    EXPECT_EQ(history(), (QList<std::optional<qint32>> {std::nullopt, ada.rowID, grace.rowID}));
    EXPECT_NE(pages->selectedObject(), onScreen);
    EXPECT_EQ(rowIDOf(pages->selectedObject()), ada.rowID);
}

TEST_F(ContactInfoPages, pagesFollowTheViewTypeAndAnotherWorkstation)
{
    pages->setSelectedSearchViewPerson(grace);
    EXPECT_EVENTUALLY(pages->currentViewController()->bigNameLabel()->text().contains("Hopper"));
    EXPECT_TRUE(dynamic_cast<PersonBigContactViewController *>(pages->currentViewController()));
    EXPECT_TRUE(pages->currentViewController()->showSizeActionButton());
    EXPECT_FALSE(pages->currentViewController()->showPersonPickerButton());

    int sizeButtonPresses = 0;
    QObject::connect(pages, &ContactInfoSwipingViewController::sizeActionButtonPressed,
                     [&](ContactInfoSwipingViewController *controller) {
                         EXPECT_EQ(controller, pages);
                         ++sizeButtonPresses;
                     });
    pages->currentViewController()->sizeActionButtonPressed();
    EXPECT_EQ(sizeButtonPresses, 1);

    pages->setContactViewType(ContactInfoSwipingViewController::SmallContactView);
    pages->setCanChangeContactViewType(false);
    EXPECT_TRUE(dynamic_cast<PersonSmallContactViewController *>(pages->currentViewController()));
    EXPECT_FALSE(pages->currentViewController()->showSizeActionButton());

    otherWorkstationDoes(
        QStringLiteral("UPDATE person SET name_last = 'Murray Hopper' WHERE row_id = %1").arg(*grace.rowID));
    EXPECT_EVENTUALLY(pages->currentViewController()->bigNameLabel()->text().contains("Murray Hopper"));
    Screenshots::save(host.get(), "contact_info_pages_small");
    host->setPalette(darkPalette());
    Screenshots::save(host.get(), "contact_info_pages_small_dark");
}

} // namespace
