// The contact picker button: its title over the kinds, the choice made in
// its popover, and how it follows the contact's row and the connection.

#include "contacts/ContactPickerButton.h"
#include "ContactScreenTest.h"
#include "PseudoLanguage.h"
#include "Screenshots.h"
#include "contacts/ContactListTableViewController.h"
#include "contacts/ContactPickerPopoverController.h"
#include "contacts/ContactPickerViewController.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"
#include "text/LocalizedStrings.h"

#include "uilists/KRTableView.h"
#include <QStyle>

#include <gtest/gtest.h>

namespace {

using CorvanTest::waitFor;

class ContactPickerButtonTest : public ContactScreenTest
{
protected:
    void SetUp() override
    {
        ContactScreenTest::SetUp();
        button = create<ContactPickerButton>(host.get());
        button->move(20, 20);
        button->resize(260, 30);
        button->show();
    }
    void TearDown() override
    {
        delete button;
        ContactScreenTest::TearDown();
    }

    // Opens the picker and waits for its list to show that many rows.
    ContactPickerViewController *open(qsizetype rows)
    {
        button->click();
        ContactPickerPopoverController *popover = button->contactPickerPopoverController();
        EXPECT_TRUE(popover);
        if (!popover)
            return nullptr;
        ContactPickerViewController *picker = popover->contactPickerViewController();
        EXPECT_TRUE(
            waitFor([&] { return picker->contactListTableViewController()->items().size() == rows; }));
        return picker;
    }

    ContactPickerButton *button = nullptr;
};

TEST_F(ContactPickerButtonTest, titleNamesTheChosenContactOrPromptsForItsKind)
{
    const qint32 referrer = store("referrer", "Ada", "Lovelace");
    const qint32 company = store("insurance_company", QString(), QString(), "Mutual Shield");
    const qint32 nameless = store("supplier", QString(), QString());

    struct Case
    {
        quint32 type;
        std::optional<qint32> rowID;
        QString title;
    };
    const Case cases[] = {
        {1, std::nullopt, "Select Patient"},
        {2, std::nullopt, "Select Location"},
        {3, std::nullopt, "Select Insurance Company"},
        {4, std::nullopt, "Select Supplier"},
        {5, std::nullopt, "Select Referrer"},
        {0, std::nullopt, "Select Contact Type"},
        {9, std::nullopt, "Select Contact Type"},
        {5, referrer, "Lovelace, Ada"},
        {3, company, "Mutual Shield"},
        // A contact without any name has an empty title; a row that is gone
        // falls back to the prompt while the row ID stays.
        {4, nameless, ""},
        {5, 999999, "Select Referrer"},
    };
    for (const Case &c : cases) {
        button->setContactType(c.type);
        button->setCurrentContactRowID(c.rowID);
        EXPECT_TRUE(waitFor([&] { return button->text() == c.title; }))
            << c.type << ": " << qPrintable(button->text());
        EXPECT_EQ(button->currentContactRowID(), c.rowID);
    }
    EXPECT_FALSE(button->fetchedContactRowID());

    // The title changes language with the interface.
    button->setCurrentContactRowID(std::nullopt);
    {
        CorvanTest::PseudoLanguage language(LocalizedStrings::sharedInstance());
        language.activate();
        QCoreApplication::processEvents();
        EXPECT_TRUE(CorvanTest::PseudoLanguage::isMarked(button->text())) << qPrintable(button->text());
    }
    EXPECT_EQ(button->text(), "Select Referrer");
}

TEST_F(ContactPickerButtonTest, choosingInThePickerSetsTheRowIDAndCancellingKeepsIt)
{
    const qint32 first = store("referrer", "Grace", "Hopper");
    const qint32 second = store("referrer", "Alan", "Turing");
    button->setContactType(5);
    button->setCurrentContactRowID(first);
    EXPECT_EVENTUALLY(button->text() == "Hopper, Grace");
    int changes = 0;
    QObject::connect(button, &ContactPickerButton::currentContactRowIDChanged, [&] { ++changes; });

    // The current choice is selected when the picker opens; a double click
    // on another row chooses it.
    ContactPickerViewController *picker = open(2);
    ASSERT_TRUE(picker);
    EXPECT_EVENTUALLY(KRContactManager::rowIDForCorvanContact(picker->selectedContact().get()) == first);
    Screenshots::save(picker->view()->window(), "contact_picker_button");
    picker->contactListTableViewController()->selectContactWithRowID(second);
    picker->accept(picker->contactListTableViewController()->view());
    EXPECT_EQ(button->currentContactRowID(), second);
    EXPECT_EVENTUALLY(button->text() == "Turing, Alan");
    EXPECT_EQ(button->fetchedContactRowID(), second);

    // Cancelling changes nothing; the none row clears the choice.
    picker = open(2);
    picker->cancel(picker->cancelButton());
    EXPECT_EQ(button->currentContactRowID(), second);
    picker = open(2);
    picker->selectNonePressed();
    EXPECT_EQ(button->currentContactRowID(), std::nullopt);
    EXPECT_EQ(button->text(), "Select Referrer");
    EXPECT_EQ(changes, 2);

    // The picker offers exactly the rows the button allows.
    button->setCanSelectNilValue(false);
    button->setCanCancelValue(false);
    picker = open(2);
    EXPECT_TRUE(picker->nilValueView()->isHidden());
    EXPECT_TRUE(picker->cancelView()->isHidden());
    picker->cancel(picker->cancelButton());
}

// Locations of one practice share a long start: each name shows whole.
TEST_F(ContactPickerButtonTest, namesWithALongCommonStartShowWhole)
{
    const QStringList names {QStringLiteral("Clinique dentaire du Plateau"),
                             QStringLiteral("Clinique dentaire du Plateau \u2014 Laval")};
    for (const QString &name : names)
        store("location", QString(), QString(), name);
    button->setContactType(2);
    ContactPickerViewController *picker = open(2);
    ASSERT_TRUE(picker);
    QTableView *table = picker->contactListTableViewController()->tableView();
    const int margin = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int row = 0; row < 2; ++row) {
        const QString shown = table->model()->index(row, 0).data().toString();
        EXPECT_TRUE(names.contains(shown)) << shown.toStdString();
        EXPECT_EQ(table->fontMetrics().elidedText(shown, Qt::ElideRight, table->columnWidth(0) - margin),
                  shown);
    }
    picker->cancel(picker->cancelButton());
}

TEST_F(ContactPickerButtonTest, withoutAKindNothingOpens)
{
    button->click();
    EXPECT_FALSE(button->contactPickerPopoverController());
    button->setContactType(5);
    button->showPicker(nullptr);
    EXPECT_FALSE(button->contactPickerPopoverController());
}

TEST_F(ContactPickerButtonTest, followsARenameOnAnotherWorkstationAndTheConnection)
{
    const qint32 referrer = store("referrer", "Ada", "Byron");
    button->setContactType(5);
    button->setCurrentContactRowID(referrer);
    EXPECT_EVENTUALLY(button->text() == "Byron, Ada");

    otherWorkstationDoes(
        QStringLiteral("UPDATE referrer SET name_last = 'Lovelace' WHERE row_id = %1").arg(referrer));
    EXPECT_EVENTUALLY(button->text() == "Lovelace, Ada");

    // A new data layer of the same server reads the row again; another
    // server's clears the choice.
    source().loseConnection();
    QString error;
    ASSERT_TRUE(source().connectAndPublish(&error)) << qPrintable(error);
    EXPECT_EVENTUALLY(button->text() == "Lovelace, Ada");
    EXPECT_EQ(button->currentContactRowID(), referrer);
    // The hosts write the chosen row into the record they edit (a person's
    // referrer, a claim's facility): the cleared choice is no choice of the
    // user's and must not reach them.
    int changes = 0;
    QObject::connect(button, &ContactPickerButton::currentContactRowIDChanged, [&] { ++changes; });
    CorvanQueries *elsewhere = source().connectQueries(&error);
    ASSERT_TRUE(elsewhere) << qPrintable(error);
    source().publish(elsewhere, nullptr, QStringLiteral("elsewhere.example:5434"));
    EXPECT_EQ(button->currentContactRowID(), std::nullopt);
    EXPECT_EQ(button->text(), "Select Referrer");
    EXPECT_EQ(changes, 0);
}

} // namespace
