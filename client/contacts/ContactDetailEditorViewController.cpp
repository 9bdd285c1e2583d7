#include "contacts/ContactDetailEditorViewController.h"
#include "contacts/ContactTexts.h"

#include "contacts/ContactPermissions.h"
#include "interchange/KRContactManager.h"

#include "access/CorvanQueries.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "records/CorvanInsuranceCompany.h"
#include "records/CorvanInsuranceCompanyAddress.h"
#include "records/CorvanInsuranceCompanyEmail.h"
#include "records/CorvanInsuranceCompanyPhone.h"
#include "records/CorvanInsuranceCompanyWebsite.h"
#include "records/CorvanLocation.h"
#include "records/CorvanLocationAddress.h"
#include "records/CorvanLocationEmail.h"
#include "records/CorvanLocationPhone.h"
#include "records/CorvanLocationWebsite.h"
#include "records/CorvanPerson.h"
#include "records/CorvanPersonAddress.h"
#include "records/CorvanPersonEmail.h"
#include "records/CorvanPersonPhone.h"
#include "records/CorvanPersonWebsite.h"
#include "records/CorvanReferrer.h"
#include "records/CorvanReferrerAddress.h"
#include "records/CorvanReferrerEmail.h"
#include "records/CorvanReferrerPhone.h"
#include "records/CorvanReferrerWebsite.h"
#include "records/CorvanSupplier.h"
#include "records/CorvanSupplierAddress.h"
#include "records/CorvanSupplierEmail.h"
#include "records/CorvanSupplierPhone.h"
#include "records/CorvanSupplierWebsite.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/Window.h"
#include "uicontrols/KRPopUpButton.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

bool hasText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

std::optional<QString> fieldText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The vocabulary code above which a menu item is a custom name, and the
// code of the "Custom" item.
constexpr qint64 LastVocabularyTag = 19;
constexpr qint64 CustomTag = 20;

} // namespace

// --- What differs between the families -----------------------------------

template<class Detail> struct ContactDetailFamily;

template<> struct ContactDetailFamily<CorvanPhone>
{
    static constexpr qint32 OtherCode = 9;
    static constexpr qint32 NewRowType = 2;
    static constexpr auto columns =
        std::make_tuple(&CorvanPhone::number, &CorvanPhone::type, &CorvanPhone::typeCustomName);
    static void loadTypeItems(KRPopUpButton &button) { button.loadPhoneTypeItems(); }
    static QStringList fields() { return {QStringLiteral("number")}; }
    static QStringList placeholders() { return {contactCatalogueText("phoneNumberLabel")}; }
    static bool hasValidData(const CorvanPhone &phone) { return phone.type && hasText(phone.number); }
    static std::optional<QString> value(const CorvanPhone &phone, const QString &) { return phone.number; }
    static void setValue(CorvanPhone &phone, const QString &, const QString &text)
    {
        phone.number = fieldText(text);
    }
};

template<> struct ContactDetailFamily<CorvanEmail>
{
    static constexpr qint32 OtherCode = 4;
    static constexpr qint32 NewRowType = 2;
    static constexpr auto columns =
        std::make_tuple(&CorvanEmail::email, &CorvanEmail::type, &CorvanEmail::typeCustomName);
    static void loadTypeItems(KRPopUpButton &button) { button.loadEmailTypeItems(); }
    static QStringList fields() { return {QStringLiteral("email")}; }
    static QStringList placeholders() { return {contactCatalogueText("emailNotSet")}; }
    static bool hasValidData(const CorvanEmail &email) { return email.type && hasText(email.email); }
    static std::optional<QString> value(const CorvanEmail &email, const QString &) { return email.email; }
    static void setValue(CorvanEmail &email, const QString &, const QString &text)
    {
        email.email = fieldText(text);
    }
};

template<> struct ContactDetailFamily<CorvanWebsite>
{
    static constexpr qint32 OtherCode = 4;
    static constexpr qint32 NewRowType = 1;
    static constexpr auto columns =
        std::make_tuple(&CorvanWebsite::URL, &CorvanWebsite::type, &CorvanWebsite::typeCustomName);
    static void loadTypeItems(KRPopUpButton &button) { button.loadWebsiteTypeItems(); }
    static QStringList fields() { return {QStringLiteral("URL")}; }
    static QStringList placeholders() { return {contactCatalogueText("websiteNotSet")}; }
    static bool hasValidData(const CorvanWebsite &website) { return website.type && hasText(website.URL); }
    static std::optional<QString> value(const CorvanWebsite &website, const QString &) { return website.URL; }
    static void setValue(CorvanWebsite &website, const QString &, const QString &text)
    {
        website.URL = fieldText(text);
    }
};

template<> struct ContactDetailFamily<CorvanAddress>
{
    static constexpr qint32 OtherCode = 3;
    static constexpr qint32 NewRowType = 2;
    static constexpr auto columns = std::make_tuple(
        &CorvanAddress::street, &CorvanAddress::city, &CorvanAddress::state, &CorvanAddress::postalCode,
        &CorvanAddress::country, &CorvanAddress::type, &CorvanAddress::typeCustomName);
    static void loadTypeItems(KRPopUpButton &button) { button.loadAddressTypeItems(); }
    static QStringList fields()
    {
        return {QStringLiteral("street1"), QStringLiteral("street2"),    QStringLiteral("city"),
                QStringLiteral("state"),   QStringLiteral("postalCode"), QStringLiteral("country")};
    }
    static QStringList placeholders()
    {
        return {contactCatalogueText("streetLabel"),     contactCatalogueText("streetLabel"),
                contactCatalogueText("cityLabel"),       contactCatalogueText("stateLabel"),
                contactCatalogueText("postalCodeLabel"), contactCatalogueText("countryLabel")};
    }
    static bool hasValidData(const CorvanAddress &address)
    {
        return address.type
               && (hasText(address.street) || hasText(address.city) || hasText(address.state)
                   || hasText(address.postalCode) || hasText(address.country));
    }
    static std::optional<QString> value(const CorvanAddress &address, const QString &field)
    {
        if (field == u"street1")
            return streetLine(address.street, 0);
        if (field == u"street2")
            return streetLine(address.street, 1);
        if (field == u"city")
            return address.city;
        if (field == u"state")
            return address.state;
        if (field == u"postalCode")
            return address.postalCode;
        return address.country;
    }
    static void setValue(CorvanAddress &address, const QString &field, const QString &text)
    {
        if (field == u"street1")
            address.street = streetWithLine(address.street, 0, text);
        else if (field == u"street2")
            address.street = streetWithLine(address.street, 1, text);
        else if (field == u"city")
            address.city = fieldText(text);
        else if (field == u"state")
            address.state = fieldText(text);
        else if (field == u"postalCode")
            address.postalCode = fieldText(text);
        else if (field == u"country")
            address.country = fieldText(text);
    }
    // The street lines take their text when editing ends: a line removed
    // moves the next one up, which the fields then show.
    static bool takesTextWhenEditingEnds(const QString &field) { return field.startsWith(u"street"); }
};

template<class Family> bool takesTextWhenEditingEnds(const QString &field)
{
    if constexpr (requires { Family::takesTextWhenEditingEnds(QString()); })
        return Family::takesTextWhenEditingEnds(field);
    else
        return false;
}

// --- Street lines ----------------------------------------------------------

std::optional<QString> streetLine(const std::optional<QString> &street, int line)
{
    if (!street)
        return std::nullopt;
    const QStringList lines = street->split(u'\n');
    return line < lines.size() ? std::optional<QString>(lines.at(line)) : std::nullopt;
}

std::optional<QString> streetWithLine(const std::optional<QString> &street, int line, const QString &text)
{
    const QString trimmed = text.trimmed();
    QStringList lines = street ? street->split(u'\n') : QStringList();
    if (!trimmed.isEmpty()) {
        if (line < lines.size())
            lines[line] = trimmed;
        else
            lines.append(trimmed);
    } else if (line < lines.size()) {
        lines.removeAt(line);
    }
    const QString joined = lines.join(u'\n');
    return joined.isEmpty() ? std::nullopt : std::optional<QString>(joined);
}

// --- The shared editor ---------------------------------------------------------

ContactDetailEditorViewController::ContactDetailEditorViewController(QObject *parent)
    : KRViewController(parent)
{ }

ContactDetailEditorViewController::~ContactDetailEditorViewController() = default;

void ContactDetailEditorViewController::setUp()
{
    if (isSetUp())
        return;
    KRViewController::setUp();
    reloadMasterMenu();
    copyMasterMenu();
}

void ContactDetailEditorViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("ContactDetailEditorView"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_collectionView = new KRCollectionView(view);
    layout->addWidget(m_collectionView);
    layout->addStretch(1);
    // The master menu is never shown; each row shows a copy of it.
    m_typePopUp = create<KRPopUpButton>(view);
    m_typePopUp->setAction(KRPopUpButton::Action::None);
    m_typePopUp->setRemovesNullItemIfNotSelected(false);
    m_typePopUp->hide();

    m_collectionView->setItemPrototype([this] {
        auto *item = new ContactEditorCollectionViewItem;
        item->setDelegate(this);
        item->build(fieldNames(), fieldPlaceholders());
        // The row actions rebuild the row views: they run once the control
        // that sent them has returned (the item is only compared, never
        // used, by then).
        connect(
            item, &ContactEditorCollectionViewItem::typeSelectionChanged, this,
            [this](ContactEditorCollectionViewItem *row, qint64 tag) {
                const int index = indexOfItem(row);
                if (index >= 0)
                    typeSelectionChangedInRow(index, tag);
            },
            Qt::QueuedConnection);
        connect(
            item, &ContactEditorCollectionViewItem::deleteMyRow, this,
            [this](ContactEditorCollectionViewItem *row) {
                const int index = indexOfItem(row);
                if (index >= 0)
                    deleteRow(index);
            },
            Qt::QueuedConnection);
        connect(
            item, &ContactEditorCollectionViewItem::addNewRow, this,
            [this](ContactEditorCollectionViewItem *) { addNewRow(); }, Qt::QueuedConnection);
        connect(item, &ContactEditorCollectionViewItem::fieldEdited, this,
                [this](ContactEditorCollectionViewItem *row, const QString &field, const QString &text) {
                    const int index = indexOfItem(row);
                    if (index >= 0)
                        fieldEdited(index, field, text);
                });
        connect(item, &ContactEditorCollectionViewItem::fieldEditingFinished, this,
                [this](ContactEditorCollectionViewItem *row, const QString &field, const QString &text) {
                    const int index = indexOfItem(row);
                    if (index >= 0)
                        fieldEditingFinished(index, field, text);
                });
        return item;
    });
    connect(m_collectionView, &KRCollectionView::bestHeightChanged, this, [this] {
        const double height = m_collectionView->bestHeight();
        if (height == m_bestHeight)
            return;
        m_bestHeight = height;
        emit bestHeightChanged(height);
    });
}

ContactEditorCollectionViewItem *ContactDetailEditorViewController::itemAt(int index) const
{
    return m_collectionView
               ? qobject_cast<ContactEditorCollectionViewItem *>(m_collectionView->itemAtIndex(index))
               : nullptr;
}

int ContactDetailEditorViewController::indexOfItem(ContactEditorCollectionViewItem *item) const
{
    const qsizetype index =
        m_collectionView ? m_collectionView->indexOfItem(item) : KRCollectionView::NotFound;
    return index == KRCollectionView::NotFound ? -1 : int(index);
}

void ContactDetailEditorViewController::reloadMasterMenu()
{
    m_typePopUp->clear();
    loadTypeItems();
    m_masterMenu.clear();
    for (int index = 0; index < m_typePopUp->count(); ++index) {
        if (m_typePopUp->isSeparatorAt(index))
            m_masterMenu.append({QString(), 0, true});
        else
            m_masterMenu.append({m_typePopUp->itemText(index), m_typePopUp->tagAt(index).value_or(0), false});
    }
}

qint64 ContactDetailEditorViewController::customNameTag(const QString &name)
{
    // A name that a vocabulary item carries selects that item.
    for (const ContactDetailTypeMenuItem &item : std::as_const(m_masterMenu))
        if (!item.isSeparator && item.title == name)
            return item.tag;
    m_masterMenu.append({name, 0, false});
    m_masterMenu.last().tag = 1000 + m_masterMenu.size();
    return m_masterMenu.last().tag;
}

std::optional<QString> ContactDetailEditorViewController::customNameOfTag(qint64 tag) const
{
    for (const ContactDetailTypeMenuItem &item : m_masterMenu)
        if (!item.isSeparator && item.tag == tag)
            return item.title;
    return std::nullopt;
}

void ContactDetailEditorViewController::copyMasterMenu()
{
    m_typePopUpMenu = m_masterMenu;
}

void ContactDetailEditorViewController::rebuildRowViews()
{
    if (!m_collectionView)
        return;
    QVariantList content;
    for (int index = 0; index < rowCount(); ++index)
        content.append(index);
    m_collectionView->setContent(content);
    for (int index = 0; index < rowCount(); ++index)
        if (ContactEditorCollectionViewItem *item = itemAt(index))
            showRow(item, index);
    emit itemsChanged();
}

void ContactDetailEditorViewController::endEditingInList()
{
    QWidget *focus = QApplication::focusWidget();
    if (m_collectionView && focus && m_collectionView->isAncestorOf(focus)) {
        commitRowViews();
        m_collectionView->setFocus();
    }
}

bool ContactDetailEditorViewController::commitRowViews()
{
    if (!m_collectionView)
        return true;
    for (KRCollectionViewItem *item : m_collectionView->items())
        if (auto *row = qobject_cast<ContactEditorCollectionViewItem *>(item); row && !row->commitEditing())
            return false;
    return true;
}

// --- The contact row service, by family -------------------------------------

template<class Record>
std::unique_ptr<Record> ownedBy(std::optional<qint32> Record::*owner, qint32 ownerRowID)
{
    auto record = std::make_unique<Record>();
    (*record).*owner = ownerRowID;
    return record;
}

// The row service's operations for one family, and a new empty record of
// the owner's kind (which the service does not make).
template<class Detail> struct ContactDetailService;

#define CORVAN_DETAIL_SERVICE(Family)                                                                        \
    template<> struct ContactDetailService<Corvan##Family>                                                   \
    {                                                                                                        \
        using Detail = Corvan##Family;                                                                       \
        static std::shared_ptr<QDQuery> query(const CorvanContact *contact)                                  \
        {                                                                                                    \
            return KRContactManager::contact##Family##ViewDataQueryWithContact(contact);                     \
        }                                                                                                    \
        static std::unique_ptr<Detail> recordOf(const QDResult *result)                                      \
        {                                                                                                    \
            return KRContactManager::corvan##Family##FromContact##Family##ViewDataWithContactFetchResult(    \
                result);                                                                                     \
        }                                                                                                    \
        static std::optional<qint32> rowID(const Detail *detail)                                             \
        {                                                                                                    \
            return KRContactManager::rowIDForCorvan##Family(detail);                                         \
        }                                                                                                    \
        static std::optional<qint32> ownerID(const Detail *detail)                                           \
        {                                                                                                    \
            return KRContactManager::contactIDForCorvan##Family(detail);                                     \
        }                                                                                                    \
        static std::unique_ptr<Detail> insert(const Detail *detail)                                          \
        {                                                                                                    \
            return KRContactManager::sharedInstance().insertRowForCorvan##Family(detail);                    \
        }                                                                                                    \
        static std::unique_ptr<Detail> update(const Detail *fetched, const Detail *edited)                   \
        {                                                                                                    \
            return KRContactManager::sharedInstance().updateExisting##Family(fetched, edited);               \
        }                                                                                                    \
        static bool remove(const Detail *detail)                                                             \
        {                                                                                                    \
            return KRContactManager::sharedInstance().deleteRowFor##Family(detail);                          \
        }                                                                                                    \
        static bool validate(const Detail *detail)                                                           \
        {                                                                                                    \
            return KRContactManager::sharedInstance().validate##Family(detail);                              \
        }                                                                                                    \
        static std::unique_ptr<Detail> newRecord(const CorvanContact *owner)                                 \
        {                                                                                                    \
            const std::optional<qint32> ownerRowID = KRContactManager::rowIDForCorvanContact(owner);         \
            if (!ownerRowID)                                                                                 \
                return nullptr;                                                                              \
            switch (KRContactManager::contactTypeForContact(owner)) {                                        \
            case 1:                                                                                          \
                return ownedBy(&CorvanPerson##Family::personID, *ownerRowID);                                \
            case 2:                                                                                          \
                return ownedBy(&CorvanLocation##Family::locationID, *ownerRowID);                            \
            case 3:                                                                                          \
                return ownedBy(&CorvanInsuranceCompany##Family::insuranceCompanyID, *ownerRowID);            \
            case 4:                                                                                          \
                return ownedBy(&CorvanSupplier##Family::supplierID, *ownerRowID);                            \
            case 5:                                                                                          \
                return ownedBy(&CorvanReferrer##Family::referrerID, *ownerRowID);                            \
            }                                                                                                \
            return nullptr;                                                                                  \
        }                                                                                                    \
    };

CORVAN_DETAIL_SERVICE(Phone)
CORVAN_DETAIL_SERVICE(Address)
CORVAN_DETAIL_SERVICE(Email)
CORVAN_DETAIL_SERVICE(Website)
#undef CORVAN_DETAIL_SERVICE

// Two records of a detail row alike in every column.
template<class Detail> bool sameDetail(const Detail &a, const Detail &b)
{
    using Service = ContactDetailService<Detail>;
    if (Service::rowID(&a) != Service::rowID(&b) || Service::ownerID(&a) != Service::ownerID(&b))
        return false;
    return std::apply([&](auto... column) { return ((a.*column == b.*column) && ...); },
                      ContactDetailFamily<Detail>::columns);
}

// The person's edits carried onto a newer stored row: the new row with every
// column in which the edited copy differs from the row as it was read.
template<class Detail>
std::unique_ptr<Detail> rebasedDetail(const Detail &oldFetched, const Detail &edited,
                                      const Detail &newFetched)
{
    std::unique_ptr<Detail> result = newFetched.copy();
    std::apply(
        [&](auto... column) {
            ((edited.*column != oldFetched.*column ? void((*result).*column = edited.*column) : void()), ...);
        },
        ContactDetailFamily<Detail>::columns);
    return result;
}

// The empty row a new row begins as, of the same owner.
template<class Detail> std::unique_ptr<Detail> blankLike(const Detail &detail)
{
    std::unique_ptr<Detail> blank = detail.copy();
    std::apply([&](auto... column) { (((*blank).*column).reset(), ...); },
               ContactDetailFamily<Detail>::columns);
    blank->type = ContactDetailFamily<Detail>::NewRowType;
    return blank;
}

// --- One family ------------------------------------------------------------------

template<class Detail> std::optional<qint32> ContactDetailEditorOf<Detail>::rowIDOf(const Row &row) const
{
    return row.current ? ContactDetailService<Detail>::rowID(row.current.get()) : std::nullopt;
}

template<class Detail> bool ContactDetailEditorOf<Detail>::hasValidData(const Row &row) const
{
    return row.edited && ContactDetailFamily<Detail>::hasValidData(*row.edited);
}

template<class Detail> bool ContactDetailEditorOf<Detail>::hasBeenEdited(const Row &row) const
{
    if (!row.edited)
        return false;
    if (row.current)
        return !sameDetail(*row.current, *row.edited);
    // A new row counts as edited once it differs from the empty row it began as.
    return !sameDetail(*blankLike(*row.edited), *row.edited);
}

template<class Detail>
std::shared_ptr<typename ContactDetailEditorOf<Detail>::Row>
ContactDetailEditorOf<Detail>::makeRow(std::unique_ptr<Detail> stored)
{
    auto row = std::make_shared<Row>();
    row->edited = stored->copy();
    row->current = std::move(stored);
    row->typeValue = row->edited->type.value_or(0);
    return row;
}

template<class Detail> void ContactDetailEditorOf<Detail>::applyCustomName(Row &row)
{
    const std::optional<QString> name = row.edited->typeCustomName;
    if (name && !name->trimmed().isEmpty()) {
        row.typeValue = customNameTag(*name);
        row.edited->type = ContactDetailFamily<Detail>::OtherCode;
    } else {
        row.typeValue = row.edited->type.value_or(0);
    }
}

template<class Detail> void ContactDetailEditorOf<Detail>::setCurrentContact(const CorvanContact *contact)
{
    // The same contact is the same kind and row.
    const bool same = contact && m_currentContact
                      && KRContactManager::contactTypeForContact(contact)
                             == KRContactManager::contactTypeForContact(m_currentContact.get())
                      && KRContactManager::rowIDForCorvanContact(contact)
                             == KRContactManager::rowIDForCorvanContact(m_currentContact.get());
    if (!same)
        saveChangesToDatabase();
    std::unique_ptr<CorvanContact> copy = contact ? contact->copy() : nullptr;
    m_currentContact = std::move(copy);

    m_viewQuery.reset();
    if (queriesInstance() && KRContactManager::contactTypeForContact(m_currentContact.get()) != 0)
        m_viewQuery = ContactDetailService<Detail>::query(m_currentContact.get());
    if (!m_viewQuery) {
        setItems({});
        return;
    }
    m_viewQuery->addListener(this, &ContactDetailEditorOf<Detail>::queryDidUpdate);
    m_viewQuery->start();
}

template<class Detail>
void ContactDetailEditorOf<Detail>::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!query || query != m_viewQuery)
        return;
    using Service = ContactDetailService<Detail>;
    const std::optional<QDResultList> results = query->results();
    if (!results)
        return; // a failed run keeps the rows shown
    const std::optional<qint32> ownerRowID = KRContactManager::rowIDForCorvanContact(m_currentContact.get());

    std::vector<std::unique_ptr<Detail>> delivered;
    for (const std::shared_ptr<QDResult> &result : *results)
        if (std::unique_ptr<Detail> record = Service::recordOf(result.get());
            record && Service::rowID(record.get()))
            delivered.push_back(std::move(record));
    std::sort(delivered.begin(), delivered.end(),
              [](const auto &a, const auto &b) { return Service::rowID(a.get()) < Service::rowID(b.get()); });

    // Rows whose field is being edited take its text first.
    endEditingInList();
    reloadMasterMenu();

    std::vector<std::shared_ptr<Row>> rows;
    for (std::unique_ptr<Detail> &record : delivered) {
        const std::optional<qint32> rowID = Service::rowID(record.get());
        const auto existing =
            std::find_if(m_items.begin(), m_items.end(),
                         [&](const std::shared_ptr<Row> &row) { return rowIDOf(*row) == rowID; });
        if (existing == m_items.end()) {
            rows.push_back(makeRow(std::move(record)));
            continue;
        }
        // The person's edits go onto the row as now stored: a column they
        // did not touch takes the other workstation's value.
        Row &row = **existing;
        row.edited = rebasedDetail(*row.current, *row.edited, *record);
        row.current = std::move(record);
        rows.push_back(*existing);
    }
    // Rows not yet stored stay, with their edits, for the contact they were
    // made for; a stored row that went elsewhere goes.
    for (const std::shared_ptr<Row> &row : m_items)
        if (!row->current && Service::ownerID(row->edited.get()) == ownerRowID)
            rows.push_back(row);
    for (const std::shared_ptr<Row> &row : rows)
        row->pendingStored.reset();
    for (const std::shared_ptr<Row> &row : rows)
        applyCustomName(*row);
    copyMasterMenu();
    setItems(std::move(rows));
    if (m_items.empty())
        addNewRow();
}

template<class Detail> void ContactDetailEditorOf<Detail>::setCurrentLanguageCode(const QString &languageCode)
{
    ContactDetailEditorViewController::setCurrentLanguageCode(languageCode);
    if (!m_typePopUp)
        return;
    endEditingInList();
    reloadMasterMenu();
    for (const std::shared_ptr<Row> &row : m_items)
        applyCustomName(*row);
    copyMasterMenu();
    rebuildRowViews();
}

template<class Detail> void ContactDetailEditorOf<Detail>::setItems(std::vector<std::shared_ptr<Row>> items)
{
    m_items = std::move(items);
    updateItems();
}

template<class Detail> void ContactDetailEditorOf<Detail>::updateItems()
{
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        m_items[index]->isLastObject = index + 1 == m_items.size();
        m_items[index]->isOnlyObject = m_items.size() == 1;
    }
    rebuildRowViews();
}

template<class Detail> void ContactDetailEditorOf<Detail>::addNewRow()
{
    if (!ContactDetailService<Detail>::newRecord(m_currentContact.get()))
        return; // no contact of the five kinds, or one not stored
    saveChangesToDatabase();
    auto row = std::make_shared<Row>();
    row->edited = ContactDetailService<Detail>::newRecord(m_currentContact.get());
    row->edited->type = ContactDetailFamily<Detail>::NewRowType;
    row->typeValue = ContactDetailFamily<Detail>::NewRowType;
    m_items.push_back(std::move(row));
    updateItems();
}

template<class Detail> void ContactDetailEditorOf<Detail>::deleteRow(int index)
{
    if (index < 0 || std::size_t(index) >= m_items.size())
        return;
    const std::shared_ptr<Row> row = m_items[std::size_t(index)];
    if (row->current) {
        if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Edit))
            return;
        if (!queriesInstance() || !ContactDetailService<Detail>::remove(row->current.get())) {
            // Without a connection nothing could be tried; otherwise the row
            // is no longer the one read (changed or deleted elsewhere) or
            // other rows still refer to it.
            AlertPresenter::Alert alert;
            alert.messageText = contactCatalogueText("executionErrorTitle");
            alert.informativeText =
                queriesInstance() ? contactCatalogueText("itemDeletionFailedReason")
                                  : contactCatalogueText("commandCouldNotBeCompletedBecauseOfNoConnection");
            AlertPresenter::shared().runModal(alert);
            return;
        }
    }
    m_items.erase(std::find(m_items.begin(), m_items.end(), row));
    if (m_items.empty())
        addNewRow();
    else
        updateItems();
}

template<class Detail> void ContactDetailEditorOf<Detail>::typeSelectionChangedInRow(int index, qint64 tag)
{
    if (index < 0 || std::size_t(index) >= m_items.size())
        return;
    const std::shared_ptr<Row> row = m_items[std::size_t(index)];
    if (tag <= LastVocabularyTag) {
        row->edited->type = qint32(tag);
        row->edited->typeCustomName.reset();
        row->typeValue = tag;
    } else if (tag == CustomTag) {
        CustomNamePanelController *panel = CustomNamePanelController::sharedInstance();
        panel->resetPanel();
        QPointer<ContactDetailEditorViewController> self(this);
        panel->runSheetForWindow(view() ? view()->window() : nullptr, [self, row, panel](int code) {
            if (!self)
                return;
            auto *editor = static_cast<ContactDetailEditorOf<Detail> *>(self.data());
            if (code == 1 && !panel->customName().isEmpty()) {
                row->typeValue = editor->customNameTag(panel->customName());
                row->edited->type = ContactDetailFamily<Detail>::OtherCode;
                row->edited->typeCustomName = panel->customName();
            }
            // Accepted or not, every row shows the menu again by its type.
            editor->copyMasterMenu();
            editor->updateItems();
        });
        return;
    } else {
        const std::optional<QString> name = customNameOfTag(tag);
        if (!name)
            return;
        row->edited->type = ContactDetailFamily<Detail>::OtherCode;
        row->edited->typeCustomName = name;
        row->typeValue = tag;
    }
    if (ContactEditorCollectionViewItem *item = itemAt(index))
        showRow(item, index);
}

template<class Detail> bool ContactDetailEditorOf<Detail>::saveChangesToDatabase()
{
    using Service = ContactDetailService<Detail>;
    if (!commitRowViews())
        return false;
    if (KRContactManager::contactTypeForContact(m_currentContact.get()) == 0)
        return true;

    // What to write: changed stored rows, and new rows that hold valid data
    // (an empty new row is a placeholder and is never stored). A write of
    // an earlier save whose transaction went back is no longer pending.
    std::vector<std::shared_ptr<Row>> writes;
    for (const std::shared_ptr<Row> &row : m_items) {
        row->pendingStored.reset();
        if (row->current ? hasBeenEdited(*row) : hasValidData(*row))
            writes.push_back(row);
    }
    if (writes.empty())
        return true;

    bool valid = true;
    for (const std::shared_ptr<Row> &row : writes)
        valid = Service::validate(row->edited.get()) && valid; // every failure is shown
    if (!valid)
        return false;
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Edit))
        return false;
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;

    QDTransactionScope scope(*queries);
    if (!scope.isActive())
        return false;
    std::vector<std::unique_ptr<Detail>> stored;
    for (const std::shared_ptr<Row> &row : writes) {
        std::unique_ptr<Detail> record = row->current ? Service::update(row->current.get(), row->edited.get())
                                                      : Service::insert(row->edited.get());
        if (!record)
            return false; // the scope undoes the rows written so far
        stored.push_back(std::move(record));
    }
    const bool ownsTransaction = scope.ownsTransaction();
    if (!scope.commit())
        return false;
    if (!ownsTransaction) {
        // The edits stay until the owner of the transaction has committed
        // and discards them.
        for (std::size_t index = 0; index < writes.size(); ++index)
            writes[index]->pendingStored = std::move(stored[index]);
        return true;
    }
    // Committed: the rows now hold what is stored.
    for (std::size_t index = 0; index < writes.size(); ++index) {
        writes[index]->current = std::move(stored[index]);
        writes[index]->edited = writes[index]->current->copy();
        applyCustomName(*writes[index]);
    }
    copyMasterMenu();
    updateItems();
    return true;
}

template<class Detail> void ContactDetailEditorOf<Detail>::discardEditing()
{
    for (const std::shared_ptr<Row> &row : m_items) {
        if (row->pendingStored)
            row->current = std::move(row->pendingStored);
        row->edited = row->current ? row->current->copy() : blankLike(*row->edited);
        applyCustomName(*row);
    }
    copyMasterMenu();
    updateItems();
}

template<class Detail> void ContactDetailEditorOf<Detail>::loadTypeItems()
{
    ContactDetailFamily<Detail>::loadTypeItems(*m_typePopUp);
}

template<class Detail>
void ContactDetailEditorOf<Detail>::showRow(ContactEditorCollectionViewItem *item, int index)
{
    const Row &row = *m_items[std::size_t(index)];
    item->setPopUpMenu(m_typePopUpMenu, row.typeValue);
    const QStringList names = fieldNames();
    for (const QString &name : names)
        if (QLineEdit *edit = item->field(name)) {
            const QString text = ContactDetailFamily<Detail>::value(*row.edited, name).value_or(QString());
            if (edit->text() != text)
                edit->setText(text);
        }
    item->addButton()->setVisible(row.isLastObject);
}

template<class Detail>
void ContactDetailEditorOf<Detail>::fieldEdited(int index, const QString &field, const QString &text)
{
    if (std::size_t(index) >= m_items.size() || takesTextWhenEditingEnds<ContactDetailFamily<Detail>>(field))
        return;
    ContactDetailFamily<Detail>::setValue(*m_items[std::size_t(index)]->edited, field, text);
}

template<class Detail>
void ContactDetailEditorOf<Detail>::fieldEditingFinished(int index, const QString &field, const QString &text)
{
    if (std::size_t(index) >= m_items.size())
        return;
    Row &row = *m_items[std::size_t(index)];
    if (!takesTextWhenEditingEnds<ContactDetailFamily<Detail>>(field)) {
        ContactDetailFamily<Detail>::setValue(*row.edited, field, text);
        return;
    }
    if (ContactDetailFamily<Detail>::value(*row.edited, field).value_or(QString()) == text.trimmed())
        return;
    ContactDetailFamily<Detail>::setValue(*row.edited, field, text);
    if (ContactEditorCollectionViewItem *item = itemAt(index))
        showRow(item, index);
}

template<class Detail> QStringList ContactDetailEditorOf<Detail>::fieldNames() const
{
    return ContactDetailFamily<Detail>::fields();
}

template<class Detail> QStringList ContactDetailEditorOf<Detail>::fieldPlaceholders() const
{
    return ContactDetailFamily<Detail>::placeholders();
}

template class ContactDetailEditorOf<CorvanAddress>;
template class ContactDetailEditorOf<CorvanEmail>;
template class ContactDetailEditorOf<CorvanPhone>;
template class ContactDetailEditorOf<CorvanWebsite>;
