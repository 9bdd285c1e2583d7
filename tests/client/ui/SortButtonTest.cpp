// The lists' sort button as a real widget: its menu, the sort descriptors it
// produces, its title, and choices made from code.

#include "Screenshots.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QListView>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using C = KRSortDescriptor::Comparison;
using Descriptors = QList<KRSortDescriptor>;

// The menu as a person sees it: visible titles, "-" for a separator, "[x]"
// before a ticked item.
QStringList shownMenu(const KRSortTypeAndOrderPopUpButton &button)
{
    // Walks the menu's actions in order and skips hidden ones, so an expected list describes what
    // is on screen; an action that exists but is invisible looks the same here as one that was
    // never added.
    QStringList shown;
    for (const QAction *item : button.menu()->actions()) {
        if (!item->isVisible())
            continue;
        // The separator is tested first, so it comes out as "-" whatever its text or tick; a
        // ticked item titled "Name" comes out as "[x] Name".
        shown << (item->isSeparator()
                      ? QStringLiteral("-")
                      : (item->isChecked() ? QStringLiteral("[x] ") : QString()) + item->text());
    }
    return shown;
}

// Returns the first action whose text matches exactly, hidden or not, and null when there is none.
// Tests that call trigger() on the result must therefore name an item that is in the menu at that
// moment.
QAction *itemTitled(const KRSortTypeAndOrderPopUpButton &button, const QString &title)
{
    for (QAction *item : button.menu()->actions()) {
        if (item->text() == title)
            return item;
    }
    return nullptr;
}

// Each test gets a new fixture object, so no choice, order or language carries over from one test
// to the next.
class SortButtonTest : public ::testing::Test
{
protected:
    // The catalogue files are written and closed before LocalizedStrings receives their folder, so
    // whatever it reads from there is complete.
    void SetUp() override
    {
        // A catalogue of the test's own, with a second language.
        ASSERT_TRUE(QDir().mkpath(texts.filePath("en.lproj")));
        ASSERT_TRUE(QDir().mkpath(texts.filePath("fr.lproj")));
        // The English catalogue has no entries, so the English words the tests expect, such as
        // "Sort By" and "Ascending", do not come from this file.
        QFile english(texts.filePath("en.lproj/Localizable.strings"));
        ASSERT_TRUE(english.open(QIODevice::WriteOnly));
        english.close();
        QFile french(texts.filePath("fr.lproj/Localizable.strings"));
        ASSERT_TRUE(french.open(QIODevice::WriteOnly));
        // The one translated entry is enough to tell the two languages apart in the button's
        // title.
        french.write("\"sortBy\" = \"Trier par\";\n");
        french.close();
        strings = std::make_unique<LocalizedStrings>(texts.path());
        // The language is fixed before the button is built, so the expected titles do not depend
        // on the language of the machine.
        strings->setCurrentLanguageCode(QStringLiteral("en"));
        // The button has no parent, which leaves the fixture's unique_ptr as its owner; it gets
        // the strings as a plain pointer.
        button = std::make_unique<KRSortTypeAndOrderPopUpButton>(nullptr, strings.get());
    }

    // Fills the menu with three choices and leaves "Name" chosen, because the first item added to
    // a new button becomes the choice. Only "Name" asks for a comparison of its own; the other two
    // are expected with C::Default.
    void addABC()
    {
        ASSERT_TRUE(button->addItemWithTitle("Name", "nameLast", C::LocalizedStandard));
        ASSERT_TRUE(button->addItemWithTitle("Date", "dateCreated"));
        ASSERT_TRUE(button->addItemWithTitle("Balance", "balance"));
    }

    // Members are destroyed in reverse order: the button goes first, then the strings it points
    // to, and the folder with the catalogues last. Keep this order when adding members.
    QTemporaryDir texts;
    std::unique_ptr<LocalizedStrings> strings;
    std::unique_ptr<KRSortTypeAndOrderPopUpButton> button;
};

} // namespace

// Before any choice exists, the menu already holds the separator and both orders, with ascending
// ticked, but there are no descriptors and no title.
TEST_F(SortButtonTest, TheFirstChoiceBecomesTheAscendingDefault)
{
    EXPECT_EQ(shownMenu(*button), (QStringList {"-", "[x] Ascending", "Descending"}));
    EXPECT_FALSE(button->sortDescriptors());
    EXPECT_EQ(button->text(), QString());

    // The spy is set up before the first item is added, so its count shows that the implicit
    // choice is announced, and only once.
    QSignalSpy descriptorsChanged(button.get(), &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged);
    ASSERT_TRUE(button->addItemWithTitle("Name", "nameLast", C::LocalizedStandard));

    // Key and order are ticked independently, which is why two items carry a tick at the same
    // time.
    EXPECT_EQ(shownMenu(*button), (QStringList {"[x] Name", "-", "[x] Ascending", "Descending"}));
    EXPECT_EQ(button->selectedSortingKey(), QStringLiteral("nameLast"));
    EXPECT_EQ(button->sortDescriptors(), (Descriptors {{"nameLast", true, C::LocalizedStandard}}));
    EXPECT_EQ(button->text(), QStringLiteral("Sort By Name"));
    EXPECT_EQ(descriptorsChanged.count(), 1);

    // A choice without a title or key is refused and changes nothing.
    EXPECT_FALSE(button->addItemWithTitle(QString(), "x"));
    EXPECT_FALSE(button->addItemWithTitle("X", QString()));
    EXPECT_EQ(shownMenu(*button), (QStringList {"[x] Name", "-", "[x] Ascending", "Descending"}));
}

TEST_F(SortButtonTest, TheChosenKeyComesFirstThenTheOthersInMenuOrder)
{
    addABC();
    // Created after the menu is filled, so title changes during filling are not counted; the one
    // change expected is from "Sort By Name" to "Sort By Date".
    QSignalSpy titleChanged(button.get(), &KRSortTypeAndOrderPopUpButton::buttonTitleChanged);

    itemTitled(*button, "Date")->trigger();

    EXPECT_EQ(shownMenu(*button),
              (QStringList {"Name", "[x] Date", "Balance", "-", "[x] Ascending", "Descending"}));
    // Choosing "Date" moves its descriptor to the front, while "Name" and "Balance" follow as in
    // the menu and each key keeps its own comparison. The menu itself is not reordered.
    EXPECT_EQ(button->sortDescriptors(), (Descriptors {{"dateCreated", true, C::Default},
                                                       {"nameLast", true, C::LocalizedStandard},
                                                       {"balance", true, C::Default}}));
    EXPECT_EQ(button->text(), QStringLiteral("Sort By Date"));
    EXPECT_EQ(titleChanged.count(), 1);

    // The order applies to every descriptor, not just the chosen one, and descending puts a down
    // arrow before the title.
    itemTitled(*button, "Descending")->trigger();

    EXPECT_FALSE(button->sortAscending());
    EXPECT_EQ(shownMenu(*button),
              (QStringList {"Name", "[x] Date", "Balance", "-", "Ascending", "[x] Descending"}));
    EXPECT_EQ(button->sortDescriptors(), (Descriptors {{"dateCreated", false, C::Default},
                                                       {"nameLast", false, C::LocalizedStandard},
                                                       {"balance", false, C::Default}}));
    EXPECT_EQ(button->text(), QStringLiteral("\u2193 Sort By Date"));

    // The language changes: the title follows at once.
    strings->setCurrentLanguageCode(QStringLiteral("fr"));
    // Only the "Sort By" part is translated; "Date" is the title given when the item was added, so
    // callers who want it in the new language have to fill the menu again.
    EXPECT_EQ(button->text(), QStringLiteral("\u2193 Trier par Date"));

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(button.get());
    layout->addWidget(new QListView);
    window.resize(420, 160);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Screenshots::save(&window, "sort-button");
    // popup() returns at once instead of waiting for a choice, so the test can go on to photograph
    // the open menu.
    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->menu()));
    Screenshots::save(button->menu(), "sort-button-menu");
    button->menu()->hide();
    layout->removeWidget(button.get());
    // Adding the button to the layout made the window its parent, and removeWidget() does not undo
    // that. Without this line the window would delete the button on leaving the scope, and the
    // fixture's unique_ptr would delete it a second time.
    button->setParent(nullptr);
}

TEST_F(SortButtonTest, ChoicesAndOrdersFromCode)
{
    addABC();
    QSignalSpy descriptorsChanged(button.get(), &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged);

    // White space around the key is dropped before the lookup, so this selects "balance".
    button->selectItemWithSortingKey("  balance\t");
    EXPECT_EQ(button->selectedSortingKey(), QStringLiteral("balance"));
    EXPECT_EQ(button->sortDescriptors()->constFirst().keyPath, QStringLiteral("balance"));
    // An unknown or empty key changes nothing.
    for (const QString &key : {QStringLiteral("unknown"), QStringLiteral("  "), QString()}) {
        button->selectItemWithSortingKey(key);
        EXPECT_EQ(button->selectedSortingKey(), QStringLiteral("balance"));
    }

    button->setSortDirectionDescending();
    EXPECT_FALSE(button->sortAscending());
    EXPECT_EQ(shownMenu(*button),
              (QStringList {"Name", "Date", "[x] Balance", "-", "Ascending", "[x] Descending"}));
    // The count is taken after the first switch to descending, so the comparison measures the
    // repeated call alone.
    const qsizetype changes = descriptorsChanged.count();
    button->setSortDirectionDescending(); // already descending
    EXPECT_EQ(descriptorsChanged.count(), changes);
    button->setSortDirectionAscending();
    EXPECT_TRUE(button->sortAscending());
    EXPECT_EQ(button->sortDescriptors()->constFirst(), (KRSortDescriptor {"balance", true, C::Default}));
    EXPECT_EQ(button->text(), QStringLiteral("Sort By Balance"));
}

// With an empty menu there is no item to match the key, so neither a choice nor descriptors come
// into being.
TEST_F(SortButtonTest, SelectingByKeyBeforeAnyChoiceDoesNothing)
{
    button->selectItemWithSortingKey("nameLast");
    EXPECT_FALSE(button->selectedSortingTitleAndKey());
    EXPECT_FALSE(button->sortDescriptors());
}

TEST_F(SortButtonTest, RefillingKeepsTheOrderAndTheChosenKey)
{
    addABC();
    button->selectItemWithSortingKey("dateCreated");
    button->setSortDirectionDescending();

    // Filled again in another language: the same key is chosen, with its new
    // title, and the order stays.
    button->removeAllItems();
    // Emptying removes the choices only; the separator and the two orders stay, with the tick
    // still on "Descending".
    EXPECT_EQ(shownMenu(*button), (QStringList {"-", "Ascending", "[x] Descending"}));
    // Although added first, "Nom" does not become the choice as it would on a new button, because
    // the key "dateCreated" is still held. Items are matched by key, so "Date de saisie" takes the
    // tick.
    button->addItemWithTitle("Nom", "nameLast", C::LocalizedStandard);
    button->addItemWithTitle("Date de saisie", "dateCreated");
    EXPECT_EQ(shownMenu(*button),
              (QStringList {"Nom", "[x] Date de saisie", "-", "Ascending", "[x] Descending"}));
    EXPECT_EQ(button->text(), QStringLiteral("\u2193 Sort By Date de saisie"));
    EXPECT_EQ(button->sortDescriptors(),
              (Descriptors {{"dateCreated", false, C::Default}, {"nameLast", false, C::LocalizedStandard}}));

    // Filled with choices that lack the key: the old choice stays chosen and
    // titled, and the descriptors list the new choices in menu order.
    button->removeAllItems();
    button->addItemWithTitle("Code", "code");
    button->addItemWithTitle("Price", "price");
    // The chosen key and the descriptors can disagree: "dateCreated" is still reported, yet no
    // item carries it, so it gets no descriptor.
    EXPECT_EQ(button->selectedSortingKey(), QStringLiteral("dateCreated"));
    EXPECT_EQ(button->text(), QStringLiteral("\u2193 Sort By Date de saisie"));
    EXPECT_EQ(button->sortDescriptors(),
              (Descriptors {{"code", false, C::Default}, {"price", false, C::Default}}));
}

TEST_F(SortButtonTest, TheGroupSwitchIsOfferedOnRequestAndLeavesTheOrder)
{
    addABC();
    QSignalSpy groupChanged(button.get(), &KRSortTypeAndOrderPopUpButton::showGroupSelectedChanged);
    // The switch comes after the orders, behind a separator of its own, and starts without a tick.
    button->setShowGroupItem(true);
    EXPECT_EQ(shownMenu(*button), (QStringList {"[x] Name", "Date", "Balance", "-", "[x] Ascending",
                                                "Descending", "-", "Show Group"}));
    const auto descriptors = button->sortDescriptors();

    itemTitled(*button, "Show Group")->trigger();
    EXPECT_TRUE(button->showGroupSelected());
    EXPECT_TRUE(itemTitled(*button, "Show Group")->isChecked());
    // Grouping is kept apart from sorting: the descriptors are the same as before the switch was
    // triggered.
    EXPECT_EQ(button->sortDescriptors(), descriptors);
    // Rebuilt, the item keeps its state.
    button->addItemWithTitle("Code", "code");
    EXPECT_TRUE(itemTitled(*button, "Show Group")->isChecked());

    itemTitled(*button, "Show Group")->trigger();
    EXPECT_FALSE(button->showGroupSelected());
    itemTitled(*button, "Show Group")->trigger();
    EXPECT_TRUE(button->showGroupSelected());

    // Withdrawing the item also turns the grouping off, so it cannot stay on without a way to
    // change it in the menu.
    button->setShowGroupItem(false);
    EXPECT_FALSE(button->showGroupSelected());
    // Since itemTitled() also finds hidden actions, null means that the action has left the menu
    // altogether.
    EXPECT_EQ(itemTitled(*button, "Show Group"), nullptr);
    // Three triggers turn it on, off and on again, and withdrawing the item turns it off: four
    // changes. Offering the item and rebuilding the menu add none.
    EXPECT_EQ(groupChanged.count(), 4);
}
