// The code-table menus of KRPopUpButton: one item per vocabulary entry,
// titled in the button's language and tagged with the entry's code, built
// once by each loader.

#include "text/LocalizedStrings.h"
#include "uicontrols/KRPopUpButton.h"
#include "uicontrols/PropertyLink.h"
#include "uiimages/KRDataToImage.h"
#include "vocabulary/CorvanStrings.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>

#include <algorithm>

namespace {

// Without a text catalogue the title comes straight from the vocabulary, with no language passed;
// otherwise the button's own language code decides.
QString vocabularyTitle(const KRPopUpButton &button, const QString &vocabularyKey, qint64 tag)
{
    const LocalizedStrings *strings = button.sharedLocalizedStrings();
    if (strings == nullptr)
        return CorvanStrings::sharedInstance().stringForKey(vocabularyKey, tag);
    return strings->stringForCorvanStringKey(vocabularyKey, tag, button.currentLanguageCode());
}

} // namespace

// Like the lists below, built on the first call and returned by reference, so callers share one
// list. The menu loaders only test membership in it.
const QList<qint64> &KRPopUpButton::transactionTypeFeeTags()
{
    static const QList<qint64> tags {1, 2, 3, 30, 31, 32, 33, 34, 35, 36};
    return tags;
}

const QList<qint64> &KRPopUpButton::transactionTypePaymentTags()
{
    static const QList<qint64> tags {6, 7, 8, 9, 10, 11};
    return tags;
}

// Has a loader of its own, but stands in one group with the payments in
// loadAllTransactionTypeItems.
const QList<qint64> &KRPopUpButton::transactionTypeCreditTags()
{
    static const QList<qint64> tags {50};
    return tags;
}

const QList<qint64> &KRPopUpButton::transactionTypeAdjustmentTags()
{
    static const QList<qint64> tags {5};
    return tags;
}

// Stands between the separators 101 and 102 of the full transaction menu.
const QList<qint64> &KRPopUpButton::transactionTypeDepositTags()
{
    static const QList<qint64> tags {20, 21, 22, 23};
    return tags;
}

const QList<qint64> &KRPopUpButton::transactionTypeProductReimbursementTags()
{
    static const QList<qint64> tags {4};
    return tags;
}

const QList<qint64> &KRPopUpButton::transactionTypeMoneyReimbursementTags()
{
    static const QList<qint64> tags {80, 81, 82, 83, 84, 85};
    return tags;
}

// Holds the product reimbursement tag 4 and the adjustment tag 5 together. A tag added to one of
// those two lists has to be added here as well to show in loadAllTransactionTypeItems.
const QList<qint64> &KRPopUpButton::transactionTypeOtherTags()
{
    static const QList<qint64> tags {4, 5};
    return tags;
}

void KRPopUpButton::loadMenuForCorvanStringsKey(const QString &vocabularyKey)
{
    // Kind 0 without touching the null-item title its loader has just bound.
    m_currentQueryMenuType = NoQuery;
    // With the query kept, its next delivery would replace the vocabulary's items with rows.
    m_menuQuery.reset();
    m_queryRepresentedObjectKey = QString();

    // The bound value decides the selection, not the item shown before; without a binding the menu
    // opens on the null item.
    const qint64 remembered = selectedTagNumberFromBindings().value_or(NullItemTag);
    setCurrentIndex(-1);
    clear();
    // A vocabulary that is not found gives a null pointer and leaves the null item alone in the
    // menu.
    if (const QList<QDString> *entries = CorvanStrings::sharedInstance().stringsForKey(vocabularyKey)) {
        for (const QDString &entry : *entries)
            appendItem(vocabularyTitle(*this, vocabularyKey, entry.tag()), entry.tag());
    }
    addNullMenuItem();
    selectItemWithTag(remembered);
    // With tag 3 bound and listed, item 3 is selected and the null item goes if the rule is on. A
    // bound tag the vocabulary lacks selects nothing, and the null item stays.
    removeNullMenuItemIfNotSelected();
}

void KRPopUpButton::loadVocabularyMenu(const QString &vocabularyKey, const char *nullTextKey,
                                       const QList<qint64> &separatorsAfter)
{
    // Bound before the load, which adds the null item from this title as it builds the menu.
    bindNullItemTitle(nullTextKey);
    loadMenuForCorvanStringsKey(vocabularyKey);
    // Each tag is looked up afresh, so separators already inserted do not misplace the later ones,
    // and Qt moves the current index along with the selected item. A tag without an item draws no
    // line.
    for (const qint64 tag : separatorsAfter)
        insertSeparatorAfterTag(tag);
    // From now on a person's pick of an entry removes the null item, so "no choice" can no longer
    // be picked.
    m_action = Action::RemoveNullMenuItemIfNotSelected;
    m_removesNullItemIfNotSelected = true;
}

void KRPopUpButton::loadProductTypeItems()
{
    loadVocabularyMenu(CorvanStrings_ProductType, "selectProductTypeTitle");
}

void KRPopUpButton::loadPhoneTypeItems()
{
    // The 9 is an entry's code, not a position: the line goes below the item tagged 9, wherever
    // the vocabulary puts it.
    loadVocabularyMenu(CorvanStrings_PhoneType, "selectPhoneTypeTitle", {9});
}

void KRPopUpButton::loadAddressTypeItems()
{
    loadVocabularyMenu(CorvanStrings_AddressType, "selectAddressTypeTitle", {3});
}

void KRPopUpButton::loadEmailTypeItems()
{
    loadVocabularyMenu(CorvanStrings_EmailType, "selectEmailTypeTitle", {4});
}

void KRPopUpButton::loadWebsiteTypeItems()
{
    loadVocabularyMenu(CorvanStrings_WebsiteType, "selectWebsiteTypeTitle", {4});
}

void KRPopUpButton::loadSearchCategoryTypeItems()
{
    // Each code names the item that ends a group, so reordering the vocabulary's entries moves the
    // borders of the groups.
    loadVocabularyMenu(CorvanStrings_SearchCategory, "selectSearchCategoryTypeTitle",
                       {40, 50, 90, 140, 148, 170, 180, 202, 230, 240, 260, 350, 430, 3000});
}

void KRPopUpButton::loadOfficeStatsSearchCategoryTypeItems()
{
    // Uses a vocabulary of its own, so these codes are unrelated to those in
    // loadSearchCategoryTypeItems; only the null item's title is shared.
    loadVocabularyMenu(CorvanStrings_OfficeStatsSearchCategory, "selectSearchCategoryTypeTitle",
                       {7, 11, 22, 40, 55});
}

void KRPopUpButton::loadOutcomeTypeItems()
{
    loadVocabularyMenu(CorvanStrings_Outcome, "selectOutcomeTypeTitle");
}

void KRPopUpButton::loadContactTypeItems()
{
    loadVocabularyMenu(CorvanStrings_ContactType, "selectContactTypeTitle");
}

void KRPopUpButton::loadContactTypeItemsWithoutPatientType()
{
    // The full menu is built first and the item tagged 1 taken out afterwards. If a bound model
    // holds 1, that item was the selected one: the menu then selects nothing, while the model
    // keeps its 1.
    loadVocabularyMenu(CorvanStrings_ContactType, "selectContactTypeTitle");
    // Patients are not contacts of the contact panel.
    if (const int patient = indexOfItemWithTag(1); patient >= 0)
        removeItemKeepingSelection(patient);
}

void KRPopUpButton::loadDictationStatusType()
{
    loadVocabularyMenu(CorvanStrings_DictationStatus, "selectDictationStatusTypeTitle");
}

void KRPopUpButton::loadSmokerStatusItems()
{
    loadVocabularyMenu(CorvanStrings_Smoker, "selectSmokingStatusTitle");
}

void KRPopUpButton::loadAlcoholUseTypeItems()
{
    loadVocabularyMenu(CorvanStrings_Alcohol, "selectAlcoholUseTypeTitle");
}

void KRPopUpButton::loadDrugUseTypeItems()
{
    loadVocabularyMenu(CorvanStrings_DrugUse, "selectDrugUseTypeTitle");
}

void KRPopUpButton::loadInsurancePolicyTypeItems()
{
    loadVocabularyMenu(CorvanStrings_InsurancePolicyType, "selectInsurancePolicyTypeTitle");
}

void KRPopUpButton::loadHIPAAReferenceIdentifierTypeItems()
{
    loadVocabularyMenu(CorvanStrings_HIPAAReferenceIDType, "selectSecondaryIdentifierTypeTitle");
}

void KRPopUpButton::loadServicePlaceTypeItems()
{
    loadVocabularyMenu(CorvanStrings_ServicePlace, "selectServicePlaceTitle");
}

void KRPopUpButton::loadAppointmentStatusTypeItems()
{
    loadVocabularyMenu(CorvanStrings_AppointmentStatus, "statusTitle");
}

// Transaction types.

void KRPopUpButton::loadTransactionTypeGroup(const QList<qint64> &tags)
{
    // Has to come before the bind, as it wipes the title and drops its binding. It also lets a
    // running query go, so no delivery refills the menu.
    flushButton();
    bindNullItemTitle("selectTransactionTypeTitle");
    clear();
    if (const QList<QDString> *entries =
            CorvanStrings::sharedInstance().stringsForKey(CorvanStrings_TransactionType)) {
        // Walking the vocabulary rather than the tags keeps the vocabulary's order, and a tag
        // without an entry gives no item.
        for (const QDString &entry : *entries) {
            if (tags.contains(entry.tag()))
                appendItem(vocabularyTitle(*this, CorvanStrings_TransactionType, entry.tag()), entry.tag());
        }
    }
    addNullMenuItem();
    // Moves only the menu; a bound model keeps its value until the person picks an item.
    selectItemWithTag(NullItemTag);
    m_action = Action::RemoveNullMenuItemIfNotSelected;
    m_removesNullItemIfNotSelected = true;
}

void KRPopUpButton::loadFeeTransactionTypeItems()
{
    loadTransactionTypeGroup(transactionTypeFeeTags());
}

void KRPopUpButton::loadPaymentTransactionTypeItems()
{
    loadTransactionTypeGroup(transactionTypePaymentTags());
}

void KRPopUpButton::loadCreditTransactionTypeItems()
{
    loadTransactionTypeGroup(transactionTypeCreditTags());
}

void KRPopUpButton::loadProductReimbursementTransactionTypeItems()
{
    loadTransactionTypeGroup(transactionTypeProductReimbursementTags());
}

void KRPopUpButton::loadMoneyReimbursementTransactionTypeItems()
{
    loadTransactionTypeGroup(transactionTypeMoneyReimbursementTags());
}

void KRPopUpButton::loadAdjustmentTransactionTypeItems()
{
    loadTransactionTypeGroup(transactionTypeAdjustmentTags());
}

void KRPopUpButton::loadAllTransactionTypeItems()
{
    flushButton();
    bindNullItemTitle("selectTransactionTypeTitle");
    clear();
    const QList<QDString> *entries =
        CorvanStrings::sharedInstance().stringsForKey(CorvanStrings_TransactionType);
    // A named list, so both arms of the conditional in the loop are const lists that outlive it,
    // and the loop walks one of them without a copy.
    const QList<QDString> none;
    // The groups passed in below share no tag, so an entry falls into one group at most.
    const auto appendGroup = [&](const QList<qint64> &tags, bool localized) {
        for (const QDString &entry : entries == nullptr ? none : *entries) {
            if (!tags.contains(entry.tag()))
                continue;
            // The fees are titled in the button's language, the other groups
            // by the entries' own names.
            appendItem(localized ? vocabularyTitle(*this, CorvanStrings_TransactionType, entry.tag())
                                 : entry.name(),
                       entry.tag());
        }
    };
    appendGroup(transactionTypeFeeTags(), true);
    // The separators go in whether or not the groups beside them found entries.
    appendSeparator(AddItemSeparatorTag);
    // Money in (payments and credits), deposits, and the rest, money taken
    // back among them: every type a ledger row can have.
    appendGroup(transactionTypePaymentTags() + transactionTypeCreditTags(), false);
    appendSeparator(SecondGroupSeparatorTag);
    appendGroup(transactionTypeDepositTags(), false);
    appendSeparator(ThirdGroupSeparatorTag);
    // Together these are the tags 4, 5 and 80 to 85.
    appendGroup(transactionTypeOtherTags() + transactionTypeMoneyReimbursementTags(), false);
    addNullMenuItem();
    selectItemWithTag(NullItemTag);
    m_action = Action::RemoveNullMenuItemIfNotSelected;
    m_removesNullItemIfNotSelected = true;
}

// Image menus.

void KRPopUpButton::loadImageItems(const QList<qint64> &tags, bool flags)
{
    flushButton();
    m_nullItemTitle = QString();
    m_action = Action::None;
    clear();
    // The button's height once it has been given one; before its layout
    // runs a button has a made-up height, so it takes its text's height, which
    // keeps its row as tall as the rows beside it.
    const int side = testAttribute(Qt::WA_Resized) ? height() : std::max(16, fontMetrics().height());
    // A button not yet sized gets 16 when its text is 13 high and 20 when it is 20 high. The icon
    // size has to match the drawn size, or Qt would show larger pictures scaled down.
    setIconSize(QSize(side, side));
    for (const qint64 tag : tags) {
        // Drawn at that size for both kinds of screen.
        const QIcon icon = flags ? KRDataToImage::flagTypeIconForValue(tag, QSizeF(side, side))
                                 : KRDataToImage::genderIconForValue(tag, QSizeF(side, side));
        // The item goes in even when its picture is null, so its tag can still be found and
        // selected.
        appendItem(QString(), tag);
        if (!icon.isNull())
            setItemIcon(count() - 1, icon);
    }
}

void KRPopUpButton::loadFlagTypeItems()
{
    QList<qint64> tags;
    // The vocabulary decides which flags are offered and in what order; without it the menu is
    // empty.
    if (const QList<QDString> *entries =
            CorvanStrings::sharedInstance().stringsForKey(CorvanStrings_FlagType)) {
        for (const QDString &entry : *entries)
            tags.append(entry.tag());
    }
    loadImageItems(tags, true);
}

void KRPopUpButton::loadGenderTypeItems()
{
    // Tag 0 is also NullItemTag, so picking that item stores a null value in a bound model, and
    // addNullMenuItem finds its place taken.
    loadImageItems({0, 1, 2}, false);
}
