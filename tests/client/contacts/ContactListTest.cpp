// The contact list of one kind and the duplicates list: what each row shows,
// the filter, the all-or-nothing deletion with its refusals, and the
// likeness rules of the duplicates over all five kinds.

#include "ContactScreenTest.h"
#include "Screenshots.h"
#include "contacts/ContactDetailAccess.h"
#include "contacts/ContactDuplicatesTableViewController.h"
#include "contacts/ContactDuplicatesTableViewController_DataObject.h"
#include "contacts/ContactInfoPopoverController.h"
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactListTableViewController_DataObject.h"
#include "contacts/ContactPermissions.h"
#include "contacts/ContactPickerPopoverController.h"
#include "contacts/ContactPickerViewController.h"
#include "contacts/NewContactPanelController.h"
#include "contacts/SmallContactInfoViewController.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"
#include "records/CorvanPerson.h"
#include "ui/ConnectionAware.h"
#include "ui/ResizingPopover.h"
#include "ui/Window.h"
#include "uilists/KRTableView.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;
using ContactRow = ContactListTableViewController_DataObject;

// A list of the class shown in the test's window.
template<class List> class ListScreenTest : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        list.reset(create<List>());
        list->view()->setParent(host.get());
        list->view()->resize(host->size());
        list->view()->show();
    }
    void TearDown() override
    {
        list.reset();
        ContactScreenTest::TearDown();
    }

    std::unique_ptr<List> list;
};

class ContactList : public ListScreenTest<ContactListTableViewController>
{
protected:
    std::shared_ptr<ContactRow> rowWithID(qint64 rowID) const
    {
        for (const auto &object : list->items()) {
            if (object->rowID() == rowID)
                return std::static_pointer_cast<ContactRow>(object);
        }
        return nullptr;
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (const auto &object : list->controllerArrangedObjects())
            names << std::static_pointer_cast<ContactRow>(object)->bigNameString();
        return names;
    }
};

TEST_F(ContactList, showsTheRowsOfItsKindAndFollowsOtherWorkstations)
{
    struct Case
    {
        QString first, last, company;
        QString bigName;
        std::optional<QString> smallName;
        bool disabledColour;
    };
    const Case cases[] = {
        {"Anne", "Smith", QString(), "Smith, Anne", std::nullopt, false},
        {"Anne", "Lee", "Lee Dental", "Lee, Anne", QString("Lee Dental"), false},
        {QString(), QString(), "Acme", "Acme", std::nullopt, false},
        {QString(), QString(), QString(), "name not set", std::nullopt, true},
        {" Bo ", QString(), "Bo", "Bo", std::nullopt, false}, // the company equals the name
    };
    list->setContactType(quint64(ContactKind::Referrer));
    QList<qint32> rowIDs;
    for (const Case &c : cases)
        rowIDs << store("referrer", c.first, c.last, c.company);
    ASSERT_TRUE(waitFor([&] { return list->items().size() == qsizetype(std::size(cases)); }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(qPrintable(cases[i].bigName));
        const auto row = rowWithID(rowIDs[i]);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->bigNameString(), cases[i].bigName);
        EXPECT_EQ(row->smallNameString(), cases[i].smallName);
        EXPECT_EQ(row->bigNameFontColor().isValid(), cases[i].disabledColour);
    }
    Screenshots::save(list->view(), "contact_list");

    // Another workstation's rename reaches the same row object.
    const auto before = rowWithID(rowIDs[0]);
    otherWorkstationDoes(
        QStringLiteral("UPDATE referrer SET name_last = 'Smythe' WHERE row_id = %1").arg(rowIDs[0]));
    EXPECT_EVENTUALLY_EQ(before->bigNameString(), QStringLiteral("Smythe, Anne"));
    EXPECT_EQ(rowWithID(rowIDs[0]), before);

    // Another kind replaces the rows; the person list holds the office's own
    // chart; a kind outside 1 to 5 has no query and no rows.
    list->setContactType(quint64(ContactKind::Person));
    ASSERT_TRUE(waitFor([&] { return rowWithID(1) != nullptr; }));
    EXPECT_EQ(list->items().size(), 1);
    for (const quint64 kind : {quint64(0), quint64(6)}) {
        list->setContactType(kind);
        EXPECT_FALSE(list->viewQuery());
        EXPECT_TRUE(list->items().isEmpty());
    }
}

TEST_F(ContactList, filtersByEitherNameInAnyCase)
{
    store("location", "Anne", "Smith");
    store("location", QString(), QString(), "North Clinic");
    store("location", "Joe", "Bloggs", "Smithfield Care");
    list->setContactType(quint64(ContactKind::Location));
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3; }));
    list->searchField()->setText(QStringLiteral("SMITH"));
    EXPECT_EVENTUALLY_EQ(shownNames().size(), 2);
    EXPECT_TRUE(shownNames().contains("Smith, Anne"));
    EXPECT_TRUE(shownNames().contains("Bloggs, Joe"));
    list->searchField()->setText(QStringLiteral("clinic"));
    EXPECT_EVENTUALLY_EQ(shownNames(), QStringList {"North Clinic"});
}

TEST_F(ContactList, deletesAllOrNothingAndSaysWhy)
{
    const qint32 first = store("referrer", "Amy", "Adams");
    const qint32 middle = store("referrer", "Ben", "Baker");
    const qint32 last = store("referrer", "Cal", "Carter");
    // A patient refers to the middle one: its row cannot go.
    otherWorkstationDoes(
        QStringLiteral(
            "INSERT INTO person (name_first, name_last, type, referrer_id) VALUES ('P', 'Q', 0, %1)")
            .arg(middle));
    list->setContactType(quint64(ContactKind::Referrer));
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3; }));
    const auto referrers = [&] { return count("SELECT count(*) FROM referrer"); };

    // Cancel in the warning deletes nothing.
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    EXPECT_FALSE(list->deleteItems(list->items()));
    EXPECT_EQ(referrers(), 3);

    // Yes: the middle row fails, the first is undone with it, and the alert
    // names the contact and the reason.
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    list->selectItemsWithRowIDs({first, middle, last}, false);
    EXPECT_FALSE(list->deleteSelectedRows());
    EXPECT_EQ(referrers(), 3);
    ASSERT_EQ(alerts->alerts().size(), 3);
    EXPECT_EQ(alerts->alerts()[2].messageText, "Execution Error");
    EXPECT_TRUE(alerts->alerts()[2].informativeText.contains("Baker, Ben"));
    EXPECT_TRUE(alerts->alerts()[2].informativeText.contains("referencing"));
    EXPECT_FALSE(database().scalar("SELECT 1").isEmpty()) << "the session stays usable";

    // Without the reference all three go, and the list follows.
    otherWorkstationDoes("UPDATE person SET referrer_id = NULL WHERE row_id != 1");
    alerts->answerNext(AlertPresenter::FirstButtonReturn + 1);
    EXPECT_TRUE(list->deleteItems(list->items()));
    EXPECT_EQ(referrers(), 0);
    EXPECT_EVENTUALLY(list->items().isEmpty());
    EXPECT_TRUE(list->deleteItems({})) << "nothing to delete is no failure";
}

TEST_F(ContactList, refusesWithoutTheRightAndForTheOfficeChartAndStaff)
{
    const qint32 staffPerson = store("person", "Sam", "Staff");
    otherWorkstationDoes(
        QStringLiteral("INSERT INTO staff (row_id, user_name, label) VALUES (%1, 'sam_staff', 'S Staff')")
            .arg(staffPerson));
    const qint32 patient = store("person", "Pat", "Patient");
    list->setContactType(quint64(ContactKind::Person));
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 3; }));

    // A staff member with access to the charts but no administrator right.
    contactsHost.granted = ContactPermissions::Rights {true, false, true};
    alerts->answerNext(AlertPresenter::FirstButtonReturn);
    list->selectItemsWithRowIDs({patient}, false);
    EXPECT_FALSE(list->deleteSelectedRows());
    ASSERT_EQ(alerts->alerts().size(), 1);
    EXPECT_EQ(alerts->alerts()[0].messageText, "Invalid Permissions");

    // An administrator: the office chart and a staff member's person are
    // refused before the warning, each with its reason.
    contactsHost.granted = ContactPermissions::Rights {true, true, true};
    for (const qint64 rowID : {qint64(1), qint64(staffPerson)}) {
        alerts->answerNext(AlertPresenter::FirstButtonReturn);
        list->selectItemsWithRowIDs({patient, rowID}, false);
        EXPECT_FALSE(list->deleteSelectedRows());
        EXPECT_TRUE(alerts->alerts().last().informativeText.contains("cannot be deleted"));
    }
    EXPECT_EQ(count("SELECT count(*) FROM person"), 3);
}

TEST_F(ContactList, itsAddButtonOpensTheNewContactPanelForItsKind)
{
    auto *panel = KRWindowController::sharedInstance<NewContactPanelController>();
    follow(panel);
    list->setContactType(quint64(ContactKind::Supplier));
    list->addButton()->click();
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(panel->contactType(), quint64(ContactKind::Supplier));
    EXPECT_EQ(panel->window()->windowTitle(), "New Supplier");
    EXPECT_EQ(panel->contact() ? panel->contact()->type : std::nullopt, 1);
    panel->closeWithCode(0);
    EXPECT_FALSE(panel->window()->isVisible());
}

TEST_F(ContactList, dragsCarryTheVCardsAsDataAndAFile)
{
    const qint32 amy = store("referrer", "Amy", "Adams");
    const qint32 ben = store("referrer", "Ben", "Baker");
    list->setContactType(quint64(ContactKind::Referrer));
    ASSERT_TRUE(waitFor([&] { return list->items().size() == 2; }));
    list->selectItemsWithRowIDs({amy, ben}, false);

    std::unique_ptr<QMimeData> data(list->mimeDataForDraggedRows(list->selectedDataObjects()));
    ASSERT_TRUE(data);
    const QByteArray vCard = data->data(ContactListTableViewController::VCardMimeType);
    EXPECT_EQ(vCard.count("BEGIN:VCARD"), 2);
    ASSERT_EQ(data->urls().size(), 1);
    const QString path = data->urls().first().toLocalFile();
    EXPECT_TRUE(path.endsWith(" and 1 other.vcf")) << qPrintable(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), vCard);
    EXPECT_FALSE(QFileInfo(path).permissions() & QFileDevice::ReadOther) << "patient data readable by others";

    // Access to the patient charts is enough to drag them out, as to drop
    // them in; without it nothing leaves the program.
    contactsHost.granted = ContactPermissions::Rights {true, false, true};
    std::unique_ptr<QMimeData> byStaff(list->mimeDataForDraggedRows(list->selectedDataObjects()));
    ASSERT_TRUE(byStaff);
    EXPECT_EQ(byStaff->data(ContactListTableViewController::VCardMimeType).count("BEGIN:VCARD"), 2);
    contactsHost.granted = ContactPermissions::Rights {true, false, false};
    EXPECT_FALSE(list->mimeDataForDraggedRows(list->selectedDataObjects()));
}

class DuplicatesList : public ListScreenTest<ContactDuplicatesTableViewController>
{
protected:
    // The kinds and names listed for a contact with those names, once all
    // five queries have answered.
    QStringList duplicatesOf(const QString &first, const QString &last, const QString &company)
    {
        CorvanPerson contact;
        if (!first.isNull())
            contact.nameFirst = first;
        if (!last.isNull())
            contact.nameLast = last;
        if (!company.isNull())
            contact.nameCompany = company;
        list->setCurrentContact(&contact);
        EXPECT_TRUE(waitFor([&] {
            for (const auto &query : list->duplicatesQueries()) {
                if (!query->results())
                    return false;
            }
            return true;
        }));
        QStringList found;
        for (const auto &object : list->items()) {
            const auto row =
                std::static_pointer_cast<ContactDuplicatesTableViewController_DataObject>(object);
            found << row->contactClassString() + ": " + row->contactInfoString().section('\n', 0, 0);
        }
        found.sort();
        return found;
    }
};

TEST_F(DuplicatesList, findsResemblingContactsOfEveryKind)
{
    store("person", "Anne", "Smith");
    store("referrer", "Joanna", "Smithers");
    store("location", "Ann", "Jones");
    store("supplier", QString(), QString(), "Acme Dental Supply");
    store("insurance_company", QString(), QString(), "1000 Dental Plan");
    otherWorkstationDoes("UPDATE person SET name_company = 'Acme Office' WHERE row_id = 1");

    struct Case
    {
        QString first, last, company;
        QStringList found;
    };
    const Case cases[] = {
        {"ann", "smi", QString(), {"Patient: Smith, Anne", "Referrer: Smithers, Joanna"}},
        {"ÁNN", "SMÍ", QString(), {"Patient: Smith, Anne", "Referrer: Smithers, Joanna"}},
        // A company alone finds by company; the office's own chart never.
        {QString(), QString(), "acme", {"Supplier: Acme Dental Supply"}},
        // One of the two names finds nothing, whatever the company.
        {"ann", QString(), "acme", {}},
        {"  ", "smi", QString(), {}},
        // Names never match by company.
        {"x", "y", "acme", {}},
        // A "%" in a name is a character, not a wildcard.
        {QString(), QString(), "100% dental", {}},
        {QString(), QString(), "1000 dental", {"Insurance Company: 1000 Dental Plan"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.first + '|' + c.last + '|' + c.company));
        EXPECT_EQ(duplicatesOf(c.first, c.last, c.company), c.found);
    }
    Screenshots::save(list->view(), "contact_duplicates");

    // The list follows: a new resembling referrer appears.
    duplicatesOf("ann", "smi", QString());
    store("referrer", "Annie", "Smithson");
    EXPECT_EVENTUALLY_EQ(list->items().size(), 3);
}

// A person and a referrer may share a row ID; the selected one stays the one
// selected when any of the five lists answers again.
TEST_F(DuplicatesList, keepsTheSelectedKindWhenAnotherKindSharesItsRowID)
{
    const qint32 person = store("person", "Anne", "Smith");
    otherWorkstationDoes(
        QStringLiteral("INSERT INTO referrer (row_id, name_first, name_last, type) OVERRIDING SYSTEM VALUE "
                       "VALUES (%1, 'Joanna', 'Smithers', 0)")
            .arg(person));
    ASSERT_EQ(duplicatesOf("ann", "smi", QString()),
              (QStringList {"Patient: Smith, Anne", "Referrer: Smithers, Joanna"}));
    KRTableView *table = list->tableView();
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        const auto object = std::static_pointer_cast<ContactDuplicatesTableViewController_DataObject>(
            list->dataObjectRepresentingTableRowAtIndex(row));
        if (contactKindOf(object->contact().get()) == ContactKind::Referrer)
            table->selectRow(row);
    }
    ASSERT_EQ(contactKindOf(list->selectedContact().get()), ContactKind::Referrer);

    // Another resembling person makes the person list answer again.
    store("person", "Annie", "Smithson");
    EXPECT_EVENTUALLY_EQ(list->items().size(), 3);
    EXPECT_EQ(list->selectedDataObjects().size(), 1);
    EXPECT_EQ(contactKindOf(list->selectedContact().get()), ContactKind::Referrer);
    EXPECT_EQ(list->selectedPerson(), nullptr);
}

// The info symbol in front of a row's kind shows that contact in a popover;
// a click elsewhere in the row only selects it.
TEST_F(DuplicatesList, theInfoSymbolOfARowShowsItsContactInAPopover)
{
    store("person", "Quentin", "Quarry");
    ASSERT_EQ(duplicatesOf("quen", "quar", QString()), QStringList {"Patient: Quarry, Quentin"});
    KRTableView *table = list->tableView();
    const QRect cell = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.center().y()));
    EXPECT_EQ(list->contactInfoPopoverController(), nullptr);

    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    ContactInfoPopoverController *popover = list->contactInfoPopoverController();
    ASSERT_TRUE(popover && popover->popover() && popover->popover()->isShown());
    SmallContactInfoViewController *pane = popover->popoverContactInfoViewController();
    ASSERT_TRUE(pane && pane->fetchedPerson());
    EXPECT_EQ(pane->bigName(), "Quentin Quarry");
    Screenshots::save(list->view(), "contact_duplicates_info");
    popover->closeWithReturnCode(KRPopoverController::Cancel);
}

} // namespace

namespace {

class ContactPicker : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        popover.reset(new ContactPickerPopoverController);
        anchor = new QPushButton(QStringLiteral("Location"), host.get());
        anchor->move(20, 20);
        anchor->show();
    }
    void TearDown() override
    {
        popover.reset();
        ContactScreenTest::TearDown();
    }

    // Shows the picker for locations on the current choice; the code the
    // popover closes with lands in *code.
    ContactPickerViewController *open(std::optional<qint64> current, std::optional<int> *code)
    {
        popover->setContactType(quint64(ContactKind::Location));
        popover->selectItemWithRowID(current);
        popover->popInAttachedToCenterOfView(anchor, [code](int returnCode) { *code = returnCode; });
        ContactPickerViewController *picker = popover->contactPickerViewController();
        EXPECT_TRUE(waitFor([&] { return picker->contactListTableViewController()->items().size() == 2; }));
        return picker;
    }

    std::unique_ptr<ContactPickerPopoverController> popover;
    QPushButton *anchor = nullptr;
};

TEST_F(ContactPicker, choosesClearsCancelsAndStaysOpenOnAClickOutside)
{
    const qint32 north = store("location", QString(), QString(), "North Clinic");
    store("location", QString(), QString(), "South Clinic");

    // The current choice is selected as soon as the rows arrive.
    std::optional<int> code;
    ContactPickerViewController *picker = open(north, &code);
    EXPECT_EVENTUALLY(popover->selectedContact() != nullptr);
    EXPECT_EQ(KRContactManager::rowIDForCorvanContact(popover->selectedContact().get()), north);
    Screenshots::save(picker->view()->window(), "contact_picker");
    EXPECT_FALSE(popover->popoverShouldClose(popover->popover())) << "a click outside closed the picker";
    picker->accept(picker->contactListTableViewController()->view());
    EXPECT_EQ(code, 1);
    EXPECT_EQ(KRContactManager::rowIDForCorvanContact(popover->selectedContact().get()), north);

    // No choice, or one that is not listed, selects nothing; the none row
    // accepts with no contact, the cancel row closes with 0.
    for (const std::optional<qint64> current : {std::optional<qint64>(), std::optional<qint64>(999999)}) {
        code.reset();
        picker = open(current, &code);
        EXPECT_FALSE(popover->selectedContact());
        picker->selectNonePressed();
        EXPECT_EQ(code, 1);
        EXPECT_FALSE(popover->selectedContact());
    }
    code.reset();
    picker = open(north, &code);
    picker->cancel(picker->cancelButton());
    EXPECT_EQ(code, 0);

    // Without the none and cancel rows, both are hidden.
    picker->setCanSelectNilValue(false);
    picker->setCanCancelValue(false);
    EXPECT_TRUE(picker->nilValueView()->isHidden());
    EXPECT_TRUE(picker->cancelView()->isHidden());
}

} // namespace
