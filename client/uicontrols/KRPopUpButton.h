#pragma once

#include "ui/MobilePopUpButton.h"
#include "uicontrols/RowPickerPanels.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QDQuery;

// The pop-up button of every editor and filter that picks one row of a small
// table (a product, diagnosis, referrer, location, staff member, doctor,
// price list or appointment template) or one entry of a shared vocabulary.
//
// A query menu (kinds 1 to 10) lists the rows of one live menu query, each
// item tagged with its row ID and holding the row's record, and is rebuilt
// whole on every delivery, so it follows the database on every workstation.
// A code-table menu (kind 0) lists the entries of one vocabulary, tagged
// with their codes, and is built once by its loader. Around the entries the
// button keeps the null item (tag 0, titled by nullItemTitle) that stands
// for no choice and, for rows that can be added on the spot, a separator
// (tag 100) and the add item (tag -100), which opens the kind's picker panel
// as a sheet.
//
// The button never stores a choice: its owner reads the selected tag or
// binds it (bindSelectedTag). With a bound tag every rebuild selects the
// model's value rather than the previous menu state, the model's changes
// select their item, and a person's pick is written back to the model (the
// tag; null for the null item; nothing for the add item).
class KRPopUpButton : public MobilePopUpButton
{
    Q_OBJECT
    Q_PROPERTY(QString nullItemTitle READ nullItemTitle WRITE setNullItemTitle)

public:
    // Reserved item tags.
    static constexpr qint64 NullItemTag = 0;
    static constexpr qint64 AddItemTag = -100;
    static constexpr qint64 AddItemSeparatorTag = 100; // also the first group separator
    static constexpr qint64 SecondGroupSeparatorTag = 101;
    static constexpr qint64 ThirdGroupSeparatorTag = 102;

    // The menu kinds (currentQueryMenuType); any other value is NoQuery.
    enum MenuType : quint64 {
        NoQuery = 0,
        Products = 1,
        Diagnoses = 2,
        Referrers = 3,
        Staff = 4,
        ActiveStaff = 5,
        DoctorStaff = 6,
        ActiveDoctorStaff = 7,
        PriceLists = 8,
        AppointmentTemplates = 9,
        Locations = 10,
    };

    // What a person's pick sends. An owner that hears picks itself sets
    // None and listens to itemPicked.
    enum class Action {
        None,
        RemoveNullMenuItemIfNotSelected,
        ReferrerSelectionChanged,
        LocationSelectionChanged,
        DiagnosisSelectionChanged,
        ProductSelectionChanged,
    };

    explicit KRPopUpButton(QWidget *parent = nullptr);
    ~KRPopUpButton() override;

    // The base's set-up, then: action none, the null item removed once
    // another is selected, add items included.
    void setUp() override;

    quint64 currentQueryMenuType() const { return m_currentQueryMenuType; }
    // Stores the kind and builds its query afresh from the current data
    // layer (also for the same kind), listening to and starting it. The
    // previous query is let go: whatever it still delivers is ignored. Kind
    // 0 (or any unknown kind) drops the query, the represented-object key
    // and the null-item title; the items stay.
    void setCurrentQueryMenuType(quint64 type);
    const std::shared_ptr<QDQuery> &menuQuery() const { return m_menuQuery; }
    // The key under which each row holds the record its item represents.
    const QString &queryRepresentedObjectKey() const { return m_queryRepresentedObjectKey; }
    // Null: the menu gets no null item.
    const QString &nullItemTitle() const { return m_nullItemTitle; }
    void setNullItemTitle(const QString &title) { m_nullItemTitle = title; }
    bool removesNullItemIfNotSelected() const { return m_removesNullItemIfNotSelected; }
    void setRemovesNullItemIfNotSelected(bool removes) { m_removesNullItemIfNotSelected = removes; }
    bool includeAddItemIfAvailable() const { return m_includeAddItemIfAvailable; }
    void setIncludeAddItemIfAvailable(bool include) { m_includeAddItemIfAvailable = include; }
    Action action() const { return m_action; }
    void setAction(Action action) { m_action = action; }

    // Query menus. Each binds the null-item title to its catalogue text,
    // sets the kind, the action and removesNullItemIfNotSelected (off).
    void loadAllProductItems();
    void loadAllDiagnosisItems();
    void loadAllReferrerItems();
    void loadAllStaffItems();
    void loadAllActiveStaffItems();
    void loadAllDoctorItems();
    void loadAllActiveDoctorItems();
    void loadAllPriceListItems();
    void loadAllLocationItems();
    // The office statistics' menus: never an add item.
    void loadOfficeStatsAllProductItems();
    void loadOfficeStatsAllDoctorItems();

    // Code-table menus (KRPopUpButton_CodeTables.cpp). Each binds the
    // null-item title, builds the vocabulary's items in registration order
    // titled in the button's language, adds its separators, and removes the
    // null item once another item is selected.
    void loadMenuForCorvanStringsKey(const QString &vocabularyKey);
    void loadProductTypeItems();
    void loadPhoneTypeItems();
    void loadAddressTypeItems();
    void loadEmailTypeItems();
    void loadWebsiteTypeItems();
    void loadSearchCategoryTypeItems();
    void loadOfficeStatsSearchCategoryTypeItems();
    void loadOutcomeTypeItems();
    void loadContactTypeItems();
    void loadContactTypeItemsWithoutPatientType();
    void loadDictationStatusType();
    void loadSmokerStatusItems();
    void loadAlcoholUseTypeItems();
    void loadDrugUseTypeItems();
    void loadInsurancePolicyTypeItems();
    void loadHIPAAReferenceIdentifierTypeItems();
    void loadServicePlaceTypeItems();
    void loadAppointmentStatusTypeItems();
    // Transaction types, one group each; these always open on the null
    // item, whatever the bound tag says.
    void loadFeeTransactionTypeItems();
    void loadPaymentTransactionTypeItems();
    void loadCreditTransactionTypeItems();
    void loadProductReimbursementTransactionTypeItems();
    void loadMoneyReimbursementTransactionTypeItems();
    void loadAdjustmentTransactionTypeItems();
    // Fees, payments, deposits and the others, in groups between the
    // separators 100, 101 and 102.
    void loadAllTransactionTypeItems();
    // Untitled items showing the flag colours and the genders, as squares
    // of the button's height; no null item, no action.
    void loadFlagTypeItems();
    void loadGenderTypeItems();

    // The transaction-type tags each group offers (in the vocabulary's order
    // whatever their order here).
    static const QList<qint64> &transactionTypeFeeTags();
    static const QList<qint64> &transactionTypePaymentTags();
    static const QList<qint64> &transactionTypeCreditTags();
    static const QList<qint64> &transactionTypeAdjustmentTags();
    static const QList<qint64> &transactionTypeDepositTags();
    static const QList<qint64> &transactionTypeProductReimbursementTags();
    static const QList<qint64> &transactionTypeMoneyReimbursementTags();
    static const QList<qint64> &transactionTypeOtherTags();

    // Binds the selected tag to object's property (see the class comment);
    // replaces an earlier selected-tag binding.
    void bindSelectedTag(QObject *object, const QByteArray &propertyName);
    void unbindSelectedTag();
    // The bound value as a number; none without a binding or for a null
    // value.
    std::optional<qint64> selectedTagNumberFromBindings() const;

    // The null item: appended (last) unless the menu has a tag-0 item or
    // there is no title; removed (never a separator); removed when the rule
    // is on and another item is selected.
    void addNullMenuItem();
    void removeNullMenuItem();
    void removeNullMenuItemIfNotSelected();
    // Kind 0 and no null-item title binding; the items stay.
    void flushButton();

    // The add item's actions: act only for this button as sender with the
    // add item selected; they select the null item and run the kind's
    // picker panel as a sheet, then select the row chosen there.
    void referrerSelectionChanged(QObject *sender);
    void locationSelectionChanged(QObject *sender);
    void diagnosisSelectionChanged(QObject *sender);
    void productSelectionChanged(QObject *sender);

    // Items. Tags and represented objects of separators are not looked at
    // when selecting by tag.
    std::optional<qint64> tagAt(int index) const;
    bool isSeparatorAt(int index) const;
    QVariant representedObjectAt(int index) const;
    // The first item (not a separator) with the tag; -1 when none.
    int indexOfItemWithTag(qint64 tag) const;
    // Selects that item, or nothing when there is none; false then.
    bool selectItemWithTag(qint64 tag);
    // The selected item's tag; 0 when nothing is selected.
    qint64 selectedTag() const;
    QVariant selectedRepresentedObject() const;

    // Connection and language hooks.
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;
    void queryDidUpdate(const std::shared_ptr<QDQuery> &query);

signals:
    // A person picked the item (after the action ran), or a row chosen in
    // the add item's panel was selected.
    void itemPicked(qint64 tag);

private:
    void rebuildMenuFromQuery();
    void appendItem(const QString &title, qint64 tag, const QVariant &representedObject = {});
    void appendSeparator(qint64 tag);
    void insertSeparatorAfterTag(qint64 tag);
    void removeItemKeepingSelection(int index);
    void itemActivated(int index);
    void runAction(Action action);
    void boundTagChanged();
    void writeBackSelectedTag();
    void bindNullItemTitle(const char *textKey);
    void loadQueryMenu(quint64 type, const char *nullTextKey, Action action);
    void loadVocabularyMenu(const QString &vocabularyKey, const char *nullTextKey,
                            const QList<qint64> &separatorsAfter = {});
    void loadTransactionTypeGroup(const QList<qint64> &tags);
    void loadImageItems(const QList<qint64> &tags, bool flags);
    void addItemPicked(RowPickerPanels::Kind kind, QObject *sender);
    void addItemPanelClosed(RowPickerPanels::Kind kind, KRWindowController *panel, int returnCode);
    void showNoRowChosenInPanel();

    quint64 m_currentQueryMenuType = NoQuery;
    std::shared_ptr<QDQuery> m_menuQuery;
    QString m_queryRepresentedObjectKey;
    QString m_nullItemTitle;
    bool m_removesNullItemIfNotSelected = true;
    bool m_includeAddItemIfAvailable = true;
    Action m_action = Action::None;
    bool m_followingBoundTag = false;
    // A row accepted in an add item's panel before this menu's query has
    // delivered it: chosen as soon as a rebuild lists it, unless the person
    // picks something else first.
    std::optional<qint64> m_rowChosenInPanel;
};
