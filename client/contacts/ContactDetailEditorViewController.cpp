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
