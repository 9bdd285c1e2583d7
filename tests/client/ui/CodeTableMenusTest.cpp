// The pop-up button's code-table menus as real widgets: the items and
// separators of every vocabulary and transaction-type menu in order, the
// null item's rules with and without a bound tag, the image menus, and
// titles that keep their language until the menu is loaded again. No server.

#include "PopUpMenus.h"
#include "Screenshots.h"
#include "TestCatalogue.h"
#include "uicontrols/KRPopUpButton.h"
#include "vocabulary/CorvanStrings.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<KRPopUpButton> newButton()
{
    return std::unique_ptr<KRPopUpButton>(create<KRPopUpButton>());
}

} // namespace

TEST(CodeTableMenus, EveryMenuListsItsEntriesAndSeparatorsInOrder)
{
    using Load = void (KRPopUpButton::*)();
    struct Case
    {
        const char *name;
        Load load;
        const char *items;
        const char *nullTitle;
    };
    const Case cases[] = {
        {"product type", &KRPopUpButton::loadProductTypeItems, "1 2 *0", "Select Product Type"},
        {"phone", &KRPopUpButton::loadPhoneTypeItems, "1 2 3 4 5 6 7 8 9 | 10 20 *0", "Select Phone Type"},
        {"address", &KRPopUpButton::loadAddressTypeItems, "1 2 3 | 20 *0", "Select Address Type"},
        {"e-mail", &KRPopUpButton::loadEmailTypeItems, "1 2 3 4 | 20 *0", "Select Email Type"},
        {"website", &KRPopUpButton::loadWebsiteTypeItems, "1 2 3 4 | 20 *0", "Select Website Type"},
        // 170 has no entry, so thirteen separators rather than fourteen.
        {"search category", &KRPopUpButton::loadSearchCategoryTypeItems,
         "20 30 31 32 33 34 40 | 50 | 60 70 80 90 | 100 110 120 130 140 | 146 147 148 | 150 160 180 | "
         "190 200 202 | 210 220 230 | 240 | 250 260 | 300 310 320 330 340 350 | 400 410 420 430 | "
         "500 1000 1010 1020 3000 | 10000 *0",
         "Select Search Category Type"},
        {"office statistics category", &KRPopUpButton::loadOfficeStatsSearchCategoryTypeItems,
         "1 2 3 4 5 7 | 10 11 | 20 21 22 | 30 40 | 50 51 52 53 54 55 | 60 61 62 *0",
         "Select Search Category Type"},
        {"outcome", &KRPopUpButton::loadOutcomeTypeItems, "1 2 3 4 5 6 *0", "Select Outcome Type"},
        {"contact type", &KRPopUpButton::loadContactTypeItems, "1 2 3 4 5 *0", "Select Contact Type"},
        {"contact type without patients", &KRPopUpButton::loadContactTypeItemsWithoutPatientType,
         "2 3 4 5 *0", "Select Contact Type"},
        {"transcription status", &KRPopUpButton::loadDictationStatusType, "1 2 3 4 *0",
         "Select Transcription Status Type"},
        {"smoking", &KRPopUpButton::loadSmokerStatusItems, "1 2 *0", "Select Smoking Status"},
        {"alcohol", &KRPopUpButton::loadAlcoholUseTypeItems, "1 2 3 4 5 *0", "Select Alcohol Use Type"},
        {"drug use", &KRPopUpButton::loadDrugUseTypeItems, "1 2 3 4 9 *0", "Select Drug Use Type"},
        {"policy", &KRPopUpButton::loadInsurancePolicyTypeItems, "1 2 3 4 5 6 10 *0", "Select Policy Type"},
        {"second identifier", &KRPopUpButton::loadHIPAAReferenceIdentifierTypeItems,
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 *0", "Select 2\u00b0 Identifier Type"},
        {"service place", &KRPopUpButton::loadServicePlaceTypeItems,
         "11 12 13 21 22 23 24 25 26 31 32 33 34 41 42 50 51 52 53 54 55 56 60 61 62 65 71 72 81 99 *0",
         "Select Service Place"},
        {"appointment status", &KRPopUpButton::loadAppointmentStatusTypeItems, "1 2 3 4 5 6 7 8 *0",
         "Status"},
        {"fees", &KRPopUpButton::loadFeeTransactionTypeItems, "1 2 3 30 31 32 33 34 35 36 *0",
         "Select Transaction Type"},
        {"payments", &KRPopUpButton::loadPaymentTransactionTypeItems, "6 7 8 9 10 11 *0",
         "Select Transaction Type"},
        {"credits", &KRPopUpButton::loadCreditTransactionTypeItems, "50 *0", "Select Transaction Type"},
        {"product reimbursements", &KRPopUpButton::loadProductReimbursementTransactionTypeItems, "4 *0",
         "Select Transaction Type"},
        {"money reimbursements", &KRPopUpButton::loadMoneyReimbursementTransactionTypeItems,
         "80 81 82 83 84 85 *0", "Select Transaction Type"},
        {"adjustments", &KRPopUpButton::loadAdjustmentTransactionTypeItems, "5 *0",
         "Select Transaction Type"},
        {"all transaction types", &KRPopUpButton::loadAllTransactionTypeItems,
         "1 2 3 30 31 32 33 34 35 36 |100 6 7 8 9 10 11 50 |101 20 21 22 23 |102 4 5 80 81 82 83 84 85 *0",
         "Select Transaction Type"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto button = newButton();
        (button.get()->*c.load)();
        EXPECT_EQ(PopUpMenus::tags(*button), QString::fromUtf8(c.items));
        EXPECT_EQ(button->currentText(), QString::fromUtf8(c.nullTitle));
        EXPECT_EQ(button->currentQueryMenuType(), KRPopUpButton::NoQuery);
        EXPECT_EQ(button->menuQuery(), nullptr);
        EXPECT_EQ(button->action(), KRPopUpButton::Action::RemoveNullMenuItemIfNotSelected);
        EXPECT_TRUE(button->removesNullItemIfNotSelected());
    }

    // Entries are titled with their names, not their identifiers; the fees
    // by the catalogue, the other groups by the entries' own names.
    const auto phone = newButton();
    phone->loadPhoneTypeItems();
    EXPECT_EQ(phone->itemText(phone->indexOfItemWithTag(20)),
              CorvanStrings::sharedInstance().stringForKey(CorvanStrings_PhoneType, 20));
    const auto all = newButton();
    all->loadAllTransactionTypeItems();
    for (const qint64 tag : {1, 6, 50, 20, 4, 83}) {
        EXPECT_EQ(all->itemText(all->indexOfItemWithTag(tag)),
                  CorvanStrings::sharedInstance().stringForKey(CorvanStrings_TransactionType, tag))
            << tag;
    }
}

TEST(CodeTableMenus, TheNullItemGoesOnceAnotherItemIsChosen)
{
    // Bound to 0: the null item is selected and stays until a person picks
    // an entry; the separator stays.
    BoundValue model;
    model.setValue(0);
    const auto button = newButton();
    button->bindSelectedTag(&model, "value");
    button->loadPhoneTypeItems();
    EXPECT_EQ(PopUpMenus::tags(*button), QStringLiteral("1 2 3 4 5 6 7 8 9 | 10 20 *0"));
    PopUpMenus::pick(*button, 4);
    EXPECT_EQ(PopUpMenus::tags(*button), QStringLiteral("1 2 3 *4 5 6 7 8 9 | 10 20"));
    EXPECT_EQ(model.value(), QVariant(qint64(4))) << "the pick is written back";
    // The model changes: the menu follows.
    model.setValue(20);
    EXPECT_EQ(button->selectedTag(), 20);

    // A new button bound to an entry selects it and has no null item.
    model.setValue(20);
    const auto fresh = newButton();
    fresh->bindSelectedTag(&model, "value");
    fresh->loadPhoneTypeItems();
    EXPECT_EQ(PopUpMenus::tags(*fresh), QStringLiteral("1 2 3 4 5 6 7 8 9 | 10 *20"));

    // A button that was a query menu has the rule off while the first build
    // runs, so it keeps its null item then.
    const auto former = newButton();
    former->bindSelectedTag(&model, "value");
    former->loadAllStaffItems();
    former->loadPhoneTypeItems();
    EXPECT_EQ(PopUpMenus::tags(*former), QStringLiteral("1 2 3 4 5 6 7 8 9 | 10 *20 0"));

    // The patient entry is not offered: a bound patient selects nothing
    // (and, being selected while the menu was built, took the null item).
    model.setValue(1);
    const auto contacts = newButton();
    contacts->bindSelectedTag(&model, "value");
    contacts->loadContactTypeItemsWithoutPatientType();
    EXPECT_EQ(PopUpMenus::tags(*contacts), QStringLiteral("2 3 4 5"));
    EXPECT_EQ(contacts->currentIndex(), -1);

    // The transaction types open on the null item whatever the model says.
    model.setValue(7);
    const auto payments = newButton();
    payments->bindSelectedTag(&model, "value");
    payments->loadPaymentTransactionTypeItems();
    EXPECT_EQ(PopUpMenus::tags(*payments), QStringLiteral("6 7 8 9 10 11 *0"));
    // A pick takes the null item out, the rule being on.
    PopUpMenus::pick(*payments, 9);
    EXPECT_EQ(model.value(), QVariant(qint64(9)));
    EXPECT_EQ(PopUpMenus::tags(*payments), QStringLiteral("6 7 8 *9 10 11"));
}

TEST(CodeTableMenus, FlagAndGenderMenusShowUntitledPictures)
{
    const auto flags = newButton();
    flags->resize(60, 24);
    flags->loadFlagTypeItems();
    const auto genders = newButton();
    genders->resize(60, 24);
    genders->loadGenderTypeItems();
    struct Case
    {
        KRPopUpButton *button;
        const char *tags;
    };
    // Flag 0 is a real entry (white), not a null item.
    for (const Case &c : {Case {flags.get(), "*0 1 2 3 4 10"}, Case {genders.get(), "*0 1 2"}}) {
        EXPECT_EQ(PopUpMenus::tags(*c.button), QString::fromUtf8(c.tags));
        for (int index = 0; index < c.button->count(); ++index) {
            EXPECT_EQ(c.button->itemText(index), QString());
            // Drawn at the button's height for each kind of screen: at 2x
            // the picture has twice the pixels, not a 1x picture blown up.
            EXPECT_EQ(c.button->itemIcon(index).pixmap(QSize(24, 24), 2).size(), QSize(48, 48));
        }
        EXPECT_EQ(c.button->action(), KRPopUpButton::Action::None);
        EXPECT_TRUE(c.button->nullItemTitle().isNull());
        EXPECT_EQ(c.button->iconSize(), QSize(24, 24));
    }
    // Picking flag 0 keeps every item: there is no null item to remove.
    PopUpMenus::pick(*flags, 3);
    PopUpMenus::pick(*flags, 0);
    EXPECT_EQ(PopUpMenus::tags(*flags), QStringLiteral("*0 1 2 3 4 10"));
}

TEST(CodeTableMenus, TitlesKeepTheirLanguageUntilTheMenuIsLoadedAgain)
{
    // A catalogue of the test's own, with a French table.
    const QString mobile = CorvanStrings::sharedInstance().identifierForKey(CorvanStrings_PhoneType, 4);
    const auto table = [&](const QString &phone, const QString &select) {
        return QStringLiteral("\"%1\" = \"%2\";\n\"selectPhoneTypeTitle\" = \"%3\";\n")
            .arg(mobile, phone, select)
            .toUtf8();
    };
    TestCatalogue strings(table(QStringLiteral("Portable"), QStringLiteral("Type de téléphone")),
                          table(QStringLiteral("Mobile"), QStringLiteral("Select Phone Type")));

    const auto button = newButton();
    button->setSharedLocalizedStrings(&strings.strings());
    button->loadPhoneTypeItems();
    const int mobileIndex = button->indexOfItemWithTag(4);
    EXPECT_EQ(button->itemText(mobileIndex), QStringLiteral("Mobile"));

    strings->setCurrentLanguageCode(QStringLiteral("fr"));
    EXPECT_EQ(button->itemText(mobileIndex), QStringLiteral("Mobile"));
    button->loadPhoneTypeItems();
    EXPECT_EQ(button->itemText(button->indexOfItemWithTag(4)), QStringLiteral("Portable"));
    EXPECT_EQ(button->currentText(), QStringLiteral("Type de téléphone"));
}

TEST(CodeTableMenus, Screenshot)
{
    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *button = create<KRPopUpButton>(&window);
    button->loadAllTransactionTypeItems();
    layout->addWidget(button);
    window.resize(320, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Screenshots::save(&window, "popup-transaction-types-closed");
    button->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(button->view()->window()));
    Screenshots::save(button->view(), "popup-transaction-types-open");
    button->hidePopup();
}
