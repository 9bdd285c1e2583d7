/*
 * Fills a combo box with tagged items from a live menu query and keeps its selection in step with
 * a bound model value. A loader binds the null-item title and then sets the kind, which builds and
 * starts the query; a delivery of the current query rebuilds all items and reselects the bound
 * tag. A person's pick runs the other way, through itemActivated: write to the model, run the
 * action, emit itemPicked. The add item's action opens a picker panel as a sheet, and a row chosen
 * there is selected at once or kept until a rebuild lists it.
 */
#include "uicontrols/KRPopUpButton.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "text/LocalizedStrings.h"
#include "ui/KRWindowController.h"
#include "ui/ResizingPopover.h"
#include "uicontrols/PropertyLink.h"

#include <QPointer>

#include <utility>

namespace {

// Qt::UserRole itself is the default data role of QComboBox items, so tag and record take roles
// above it.
constexpr int TagRole = Qt::UserRole + 1;
constexpr int RepresentedObjectRole = Qt::UserRole + 2;
const QString SelectedTagBinding = QStringLiteral("selectedTag");
const QString NullItemTitleBinding = QStringLiteral("nullItemTitle");

// What each query menu kind shows: its query, the key of the record its
// rows hold and the catalogue text of its add item (none: no add item).
struct QueryMenuKind
{
    // A pointer to member, so the query is built on whichever CorvanQueries object is current when
    // the kind is set.
    std::shared_ptr<QDQuery> (CorvanQueries::*query)();
    const char *representedObjectKey;
    const char *addItemTextKey;
};

// The table stands in MenuType order and is read by position, so a new kind must take the same
// place in both: Locations is 10 and reads kinds[9]. Zero and anything above Locations give null.
const QueryMenuKind *queryMenuKind(quint64 type)
{
    static const QueryMenuKind kinds[] = {
        {&CorvanQueries::menuDataForAllProducts, "product", "addNewProductTitle"},
        {&CorvanQueries::menuDataForAllDiagnoses, "diagnosis", "addNewDiagnosisTitle"},
        {&CorvanQueries::menuDataForAllReferrers, "referrer", "addNewReferrerTitle"},
        {&CorvanQueries::menuDataForAllStaff, "staff", nullptr},
        {&CorvanQueries::menuDataForAllActiveStaff, "staff", nullptr},
        {&CorvanQueries::menuDataForAllDoctorStaff, "staff", nullptr},
        {&CorvanQueries::menuDataForAllActiveDoctorStaff, "staff", nullptr},
        {&CorvanQueries::menuDataForAllPriceList, "priceList", "addNewPriceListTitle"},
        {&CorvanQueries::menuDataForAllAppointmentTemplate, "appointmentTemplate", "addNewTemplateTitle"},
        {&CorvanQueries::menuDataForAllLocations, "location", "newLocationTitle"},
    };
    if (type < KRPopUpButton::Products || type > KRPopUpButton::Locations)
        return nullptr;
    return &kinds[type - 1];
}

} // namespace

KRPopUpButton::KRPopUpButton(QWidget *parent)
    : MobilePopUpButton(parent)
{
    connect(this, &QComboBox::activated, this, &KRPopUpButton::itemActivated);
}

KRPopUpButton::~KRPopUpButton()
{
    flushButton();
}

void KRPopUpButton::setUp()
{
    if (isSetUp())
        return;
    // Set before the base attaches, whose reset of a published data layer
    // is the only one: with kind 0 it builds no query.
    m_action = Action::None;
    m_removesNullItemIfNotSelected = true;
    m_includeAddItemIfAvailable = true;
    MobilePopUpButton::setUp();
}

void KRPopUpButton::setCurrentQueryMenuType(quint64 type)
{
    m_currentQueryMenuType = type;
    // A row waiting from a picker panel belongs to the menu that opened it, so setting a kind
    // forgets it, even when the kind is the same.
    m_rowChosenInPanel.reset();
    // Let go, not stopped: only the current query is listened to.
    m_menuQuery.reset();
    const QueryMenuKind *kind = queryMenuKind(type);
    if (kind == nullptr) {
        // Kind 0 wipes the title too, so a loader that wants a null item has to bind its title
        // afterwards.
        m_nullItemTitle = QString();
        m_queryRepresentedObjectKey = QString();
        return;
    }
    m_queryRepresentedObjectKey = QString::fromLatin1(kind->representedObjectKey);
    if (CorvanQueries *queries = queriesInstance(); queries != nullptr) {
        m_menuQuery = (queries->*kind->query)();
        // m_menuQuery is set and the listener added before the start, so a delivery made during
        // start() would already pass the check in queryDidUpdate.
        if (m_menuQuery) {
            m_menuQuery->addListener(this, &KRPopUpButton::queryDidUpdate);
            m_menuQuery->start();
        }
    }
}

void KRPopUpButton::resetActiveQueries()
{
    MobilePopUpButton::resetActiveQueries();
    // Setting the unchanged kind again is what drops the old query and builds a new one from the
    // present queries instance.
    setCurrentQueryMenuType(m_currentQueryMenuType);
}

void KRPopUpButton::abortActiveQueries()
{
    MobilePopUpButton::abortActiveQueries();
    setCurrentQueryMenuType(m_currentQueryMenuType);
}

void KRPopUpButton::setCurrentLanguageCode(const QString &languageCode)
{
    MobilePopUpButton::setCurrentLanguageCode(languageCode);
    // rebuildMenuFromQuery uses m_menuQuery without a check of its own, so a menu without a query
    // must stop here.
    if (!m_menuQuery)
        return;
    // The title binding may hear of the change after this: take its text now,
    // so the null item is titled in the new language too.
    if (const PropertyLink *link = Bindings::binding(this, NullItemTitleBinding); link != nullptr)
        m_nullItemTitle = link->value().toString();
    rebuildMenuFromQuery();
}

void KRPopUpButton::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    // A replaced query may still deliver; the comparison keeps its rows out of the new menu.
    if (!query || query != m_menuQuery)
        return;
    rebuildMenuFromQuery();
}

// Needs a menu query. The items go in as rows, separator, add item, null item, and the selection
// is made last because Qt by itself selects the first item put into an empty combo box. The model
// is written only when a panel's row was waiting, since QComboBox emits activated for a person's
// pick and not for changes made in code.
void KRPopUpButton::rebuildMenuFromQuery()
{
    const qint64 remembered = selectedTagNumberFromBindings().value_or(NullItemTag);
    setCurrentIndex(-1);
    clear();
    if (const std::optional<QDResultList> results = m_menuQuery->results()) {
        for (const std::shared_ptr<QDResult> &row : *results) {
            // A row without a name gets an empty title.
            const QString name = row->value(QStringLiteral("name")).toString();
            // The tag is cut to 32 signed bits: a stored 4294967295 becomes -1.
            const qint64 tag = qint32(row->value(QStringLiteral("tag")).toLongLong());
            appendItem(name, tag,
                       m_queryRepresentedObjectKey.isEmpty() ? QVariant()
                                                             : row->value(m_queryRepresentedObjectKey));
        }
    }
    const QueryMenuKind *kind = queryMenuKind(m_currentQueryMenuType);
    if (kind != nullptr && kind->addItemTextKey != nullptr && m_includeAddItemIfAvailable) {
        appendSeparator(AddItemSeparatorTag);
        const QString key = QString::fromLatin1(kind->addItemTextKey);
        appendItem(sharedLocalizedStrings() == nullptr ? key : sharedLocalizedStrings()->textForKey(key),
                   AddItemTag);
    }
    addNullMenuItem();
    // A bound tag that no item carries leaves nothing selected; that reads as tag 0, so the next
    // step keeps the null item.
    selectItemWithTag(remembered);
    removeNullMenuItemIfNotSelected();
    if (m_rowChosenInPanel && indexOfItemWithTag(*m_rowChosenInPanel) >= 0) {
        // Cleared before itemPicked goes out, so a listener that causes another rebuild does not
        // have the row chosen a second time.
        const qint64 rowID = *std::exchange(m_rowChosenInPanel, std::nullopt);
        selectItemWithTag(rowID);
        writeBackSelectedTag();
        emit itemPicked(rowID);
    }
}

void KRPopUpButton::appendItem(const QString &title, qint64 tag, const QVariant &representedObject)
{
    addItem(title);
    const int index = count() - 1;
    setItemData(index, tag, TagRole);
    if (representedObject.isValid())
        setItemData(index, representedObject, RepresentedObjectRole);
}

void KRPopUpButton::appendSeparator(qint64 tag)
{
    insertSeparator(count());
    // Qt inserts a separator as an item of its own, so it is counted and can carry a tag.
    setItemData(count() - 1, tag, TagRole);
}

// A tag the menu lacks adds no separator. The new separator stays untagged, unlike one from
// appendSeparator.
void KRPopUpButton::insertSeparatorAfterTag(qint64 tag)
{
    const int index = indexOfItemWithTag(tag);
    if (index >= 0)
        insertSeparator(index + 1);
}

std::optional<qint64> KRPopUpButton::tagAt(int index) const
{
    const QVariant tag = itemData(index, TagRole);
    if (!tag.isValid())
        return std::nullopt;
    return tag.toLongLong();
}

bool KRPopUpButton::isSeparatorAt(int index) const
{
    // QComboBox marks its separators with this text in the accessible description role.
    return index >= 0 && index < count()
           && itemData(index, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

QVariant KRPopUpButton::representedObjectAt(int index) const
{
    return itemData(index, RepresentedObjectRole);
}

// Separators are skipped because their tags can equal row IDs: a row with ID 100 is found although
// AddItemSeparatorTag is 100 too. Of several items with one tag the first wins.
int KRPopUpButton::indexOfItemWithTag(qint64 tag) const
{
    for (int index = 0; index < count(); ++index) {
        if (!isSeparatorAt(index) && tagAt(index) == tag)
            return index;
    }
    return -1;
}

bool KRPopUpButton::selectItemWithTag(qint64 tag)
{
    const int index = indexOfItemWithTag(tag);
    setCurrentIndex(index);
    return index >= 0;
}

// 0 means the null item or no selection at all; a caller that must tell them apart checks
// currentIndex(), as writeBackSelectedTag does.
qint64 KRPopUpButton::selectedTag() const
{
    return currentIndex() < 0 ? NullItemTag : tagAt(currentIndex()).value_or(NullItemTag);
}

QVariant KRPopUpButton::selectedRepresentedObject() const
{
    return currentIndex() < 0 ? QVariant() : representedObjectAt(currentIndex());
}

// The null item.

void KRPopUpButton::addNullMenuItem()
{
    if (m_nullItemTitle.isNull() || indexOfItemWithTag(NullItemTag) >= 0)
        return;
    appendItem(m_nullItemTitle, NullItemTag);
}

void KRPopUpButton::removeNullMenuItem()
{
    const int index = indexOfItemWithTag(NullItemTag);
    if (index >= 0)
        removeItemKeepingSelection(index);
}

void KRPopUpButton::removeItemKeepingSelection(int index)
{
    // The platform would select a neighbour in place of a removed selected
    // item; the menu selects nothing then.
    const bool wasSelected = index == currentIndex();
    removeItem(index);
    if (wasSelected)
        setCurrentIndex(-1);
}

void KRPopUpButton::removeNullMenuItemIfNotSelected()
{
    if (m_removesNullItemIfNotSelected && selectedTag() != NullItemTag)
        removeNullMenuItem();
}

void KRPopUpButton::flushButton()
{
    // The items stay, so a loader that calls this clears them itself. It binds its title only
    // after this call, which wipes the title and drops the binding.
    setCurrentQueryMenuType(NoQuery);
    Bindings::unbind(this, NullItemTitleBinding);
}

// Bindings.

void KRPopUpButton::bindSelectedTag(QObject *object, const QByteArray &propertyName)
{
    // This method moves no selection itself; the item follows with the next valueChanged or the
    // next rebuild.
    PropertyLink *link = Bindings::bind(this, SelectedTagBinding, object, propertyName);
    if (link != nullptr)
        connect(link, &PropertyLink::valueChanged, this, &KRPopUpButton::boundTagChanged);
}

void KRPopUpButton::unbindSelectedTag()
{
    Bindings::unbind(this, SelectedTagBinding);
}

// Text that converts counts as a number: "12" gives 12, while "abc" gives none rather than 0. A
// stored 0 comes back as 0 and so matches the null item.
std::optional<qint64> KRPopUpButton::selectedTagNumberFromBindings() const
{
    const PropertyLink *link = Bindings::binding(this, SelectedTagBinding);
    if (link == nullptr)
        return std::nullopt;
    const QVariant value = link->value();
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool isNumber = false;
    const qint64 tag = value.toLongLong(&isNumber);
    return isNumber ? std::optional<qint64>(tag) : std::nullopt;
}

void KRPopUpButton::boundTagChanged()
{
    // Set while writeBackSelectedTag stores a pick, so the model's echo of that value does not
    // select again.
    if (m_followingBoundTag)
        return;
    // No item is added here: if the null item has been removed and the model turns null, nothing
    // is selected.
    selectItemWithTag(selectedTagNumberFromBindings().value_or(NullItemTag));
}

void KRPopUpButton::writeBackSelectedTag()
{
    PropertyLink *link = Bindings::binding(this, SelectedTagBinding);
    // No selection also reads as tag 0, so without the index check it would be stored as a null
    // value.
    if (link == nullptr || currentIndex() < 0)
        return;
    const qint64 tag = selectedTag();
    if (tag == AddItemTag || isSeparatorAt(currentIndex()))
        return;
    m_followingBoundTag = true;
    // Picking row 12 stores 12; the null item stores an invalid QVariant, not the number 0.
    link->setValue(tag == NullItemTag ? QVariant() : QVariant(tag));
    m_followingBoundTag = false;
}

void KRPopUpButton::bindNullItemTitle(const char *textKey)
{
    Bindings::unbind(this, NullItemTitleBinding);
    Bindings::bind(this, NullItemTitleBinding, sharedLocalizedStrings(), textKey, "nullItemTitle");
}

// Picks.

void KRPopUpButton::itemActivated(int index)
{
    if (isSeparatorAt(index))
        return;
    // A new pick outranks a row still waiting from a panel.
    m_rowChosenInPanel.reset();
    // The write comes first, so the action and the listeners of itemPicked find the model already
    // holding the pick.
    writeBackSelectedTag();
    runAction(m_action);
    // Read after the action, which may have moved the selection: in a referrer menu the add item,
    // tag -100, has by then been deselected.
    emit itemPicked(selectedTag());
}

void KRPopUpButton::runAction(Action action)
{
    switch (action) {
    case Action::None:
        break;
    case Action::RemoveNullMenuItemIfNotSelected:
        removeNullMenuItemIfNotSelected();
        break;
    case Action::ReferrerSelectionChanged:
        referrerSelectionChanged(this);
        break;
    case Action::LocationSelectionChanged:
        locationSelectionChanged(this);
        break;
    case Action::DiagnosisSelectionChanged:
        diagnosisSelectionChanged(this);
        break;
    case Action::ProductSelectionChanged:
        productSelectionChanged(this);
        break;
    }
}

// Query menu loaders.

void KRPopUpButton::loadQueryMenu(quint64 type, const char *nullTextKey, Action action)
{
    // The title comes first, so a rebuild made while the query starts can already add the null
    // item.
    bindNullItemTitle(nullTextKey);
    setCurrentQueryMenuType(type);
    m_action = action;
    // With the rule off, Action::RemoveNullMenuItemIfNotSelected removes nothing after a pick
    // until the owner turns the rule on.
    m_removesNullItemIfNotSelected = false;
}

void KRPopUpButton::loadAllProductItems()
{
    loadQueryMenu(Products, "selectGoodsAndServicesTitle", Action::ProductSelectionChanged);
}

void KRPopUpButton::loadAllDiagnosisItems()
{
    loadQueryMenu(Diagnoses, "selectDiagnosisTitle", Action::DiagnosisSelectionChanged);
}

void KRPopUpButton::loadAllReferrerItems()
{
    loadQueryMenu(Referrers, "selectReferrerTitle", Action::ReferrerSelectionChanged);
}

void KRPopUpButton::loadAllStaffItems()
{
    loadQueryMenu(Staff, "selectStaffTitle", Action::RemoveNullMenuItemIfNotSelected);
}

void KRPopUpButton::loadAllActiveStaffItems()
{
    loadQueryMenu(ActiveStaff, "selectStaffTitle", Action::RemoveNullMenuItemIfNotSelected);
}

void KRPopUpButton::loadAllDoctorItems()
{
    loadQueryMenu(DoctorStaff, "selectDoctorTitle", Action::RemoveNullMenuItemIfNotSelected);
}

void KRPopUpButton::loadAllActiveDoctorItems()
{
    loadQueryMenu(ActiveDoctorStaff, "selectDoctorTitle", Action::RemoveNullMenuItemIfNotSelected);
}

void KRPopUpButton::loadAllPriceListItems()
{
    loadQueryMenu(PriceLists, "selectPriceListTitle", Action::RemoveNullMenuItemIfNotSelected);
}

void KRPopUpButton::loadAllLocationItems()
{
    loadQueryMenu(Locations, "selectLocationTitle", Action::LocationSelectionChanged);
}

void KRPopUpButton::loadOfficeStatsAllProductItems()
{
    bindNullItemTitle("selectGoodsAndServicesTitle");
    // Set before the kind, so no rebuild adds the item. loadQueryMenu does not turn it on again,
    // so it stays off for later loads on this button.
    m_includeAddItemIfAvailable = false;
    setCurrentQueryMenuType(Products);
    m_action = Action::ProductSelectionChanged;
    m_removesNullItemIfNotSelected = false;
}

void KRPopUpButton::loadOfficeStatsAllDoctorItems()
{
    bindNullItemTitle("allDoctorsTitle");
    m_includeAddItemIfAvailable = false;
    setCurrentQueryMenuType(DoctorStaff);
    m_action = Action::RemoveNullMenuItemIfNotSelected;
    m_removesNullItemIfNotSelected = false;
}

// The add item.

void KRPopUpButton::referrerSelectionChanged(QObject *sender)
{
    addItemPicked(RowPickerPanels::Kind::Referrer, sender);
}

void KRPopUpButton::locationSelectionChanged(QObject *sender)
{
    addItemPicked(RowPickerPanels::Kind::Location, sender);
}

void KRPopUpButton::diagnosisSelectionChanged(QObject *sender)
{
    addItemPicked(RowPickerPanels::Kind::Diagnosis, sender);
}

void KRPopUpButton::productSelectionChanged(QObject *sender)
{
    addItemPicked(RowPickerPanels::Kind::Product, sender);
}

void KRPopUpButton::addItemPicked(RowPickerPanels::Kind kind, QObject *sender)
{
    // Picks of ordinary rows come through here too, as the action runs for them as well; they end
    // here.
    if (sender != this || selectedTag() != AddItemTag)
        return;
    // The add item never stays shown as the choice.
    addNullMenuItem();
    selectItemWithTag(NullItemTag);
    RowPickerPanels *panels = RowPickerPanels::sharedInstance();
    KRWindowController *panel = panels == nullptr ? nullptr : panels->panelForKind(kind);
    if (panel == nullptr)
        return;
    // The callback may run after the button or the panel is gone; a QPointer turns null when its
    // object is deleted.
    QPointer<KRPopUpButton> button(this);
    QPointer<KRWindowController> heldPanel(panel);
    // A menu inside a popover: the popover keeps the mouse and the keyboard
    // and stays above the sheet, so it steps aside while the panel runs on
    // the window beneath it.
    const ResizingPopover::Aside aside(this);
    panel->runSheetForWindow(aside.window(), [button, heldPanel, kind, aside](int returnCode) {
        // Comes before the check, so the popover returns even when the button no longer exists.
        aside.resume();
        if (button && heldPanel)
            button->addItemPanelClosed(kind, heldPanel, returnCode);
    });
}

void KRPopUpButton::addItemPanelClosed(RowPickerPanels::Kind kind, KRWindowController *panel, int returnCode)
{
    // A return code of 2, for example, is no choice from a referrer panel but is one from a
    // product panel.
    const bool contactPanel =
        kind == RowPickerPanels::Kind::Referrer || kind == RowPickerPanels::Kind::Location;
    // The contact panel counts only an accepted choice; the catalogue panels
    // any choice but a cancelled one.
    if (contactPanel ? returnCode != 1 : returnCode == 0) {
        showNoRowChosenInPanel();
        return;
    }
    RowPickerPanels *panels = RowPickerPanels::sharedInstance();
    const std::optional<qint64> rowID = panels == nullptr ? std::nullopt : panels->chosenRowID(kind, panel);
    // Say the menu lists 12 and 30. Choosing 30 selects it, stores it and emits itemPicked(30)
    // here; choosing 57 leaves 57 waiting, and the first rebuild that lists it does those three
    // steps.
    if (rowID && indexOfItemWithTag(*rowID) >= 0) {
        selectItemWithTag(*rowID);
        writeBackSelectedTag();
        emit itemPicked(*rowID);
        return;
    }
    // A row just made in the panel reaches the menu with the query's next
    // delivery; it is chosen then, so the person's choice is not lost.
    m_rowChosenInPanel = rowID;
    showNoRowChosenInPanel();
}

void KRPopUpButton::showNoRowChosenInPanel()
{
    addNullMenuItem();
    // The panel changed nothing: a bound model still holds its row, and the
    // menu shows that row rather than "none" over a value that stays stored.
    const std::optional<qint64> bound = selectedTagNumberFromBindings();
    // A bound row the menu does not list falls back to the null item on screen. Nothing is written
    // and no itemPicked goes out, so the model keeps its value.
    if (!bound || !selectItemWithTag(*bound))
        selectItemWithTag(NullItemTag);
}
