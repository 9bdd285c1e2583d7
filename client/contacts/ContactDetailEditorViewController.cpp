/*
 * Handles what the detail editors share: the list of row views, the menu of types and the wiring
 * between a row's controls and the editor. The subclass owns the rows; this class knows them by
 * index and calls back through methods such as rowCount, showRow and loadTypeItems. The type menu
 * passes through three stages: the hidden pop-up, m_masterMenu, which also takes custom names, and
 * m_typePopUpMenu, the copy that the rows show.
 */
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
    // A street with no lines left becomes unset, not empty text.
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
    // reloadMasterMenu uses m_typePopUp unchecked, and loadView makes it, so the menu waits until
    // the base class has set up.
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

    // The handlers find the row's index when they run, because adding or deleting rows shifts it;
    // an item that has left the list by then gives -1 and is ignored.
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
        // The two field signals are not queued, unlike the row actions, so the text is in the row
        // before a queued add or delete runs.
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
        // Passing on an unchanged height would set off listeners for nothing.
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

// Throws away the custom names, so a typeValue made by customNameTag is void until that has run
// again for the row, followed by copyMasterMenu.
void ContactDetailEditorViewController::reloadMasterMenu()
{
    m_typePopUp->clear();
    loadTypeItems();
    m_masterMenu.clear();
    for (int index = 0; index < m_typePopUp->count(); ++index) {
        // A separator's entry also has tag 0, hence the isSeparator tests in the lookups by title
        // and tag.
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
    // The tag follows from the size after the append: with 8 entries, separators included, a new
    // name becomes the ninth and gets tag 1009. Entries are only added until the next reload, so
    // the numbers keep rising, and a name used by two rows gets the same tag through the search
    // above.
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

// Names added to the master menu reach the rows only through this copy, so it is called after the
// last customNameTag and before the rows are shown.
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
    // The content is only the numbers from 0 to rowCount() - 1; what a row displays comes from
    // showRow below.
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
        // Takes the focus out of the field, as callers go on to rebuild the row views.
        m_collectionView->setFocus();
    }
}

bool ContactDetailEditorViewController::commitRowViews()
{
    if (!m_collectionView)
        return true;
    // Stops at the first row that refuses, so later rows may still hold uncommitted text when this
    // returns false.
    for (KRCollectionViewItem *item : m_collectionView->items())
        if (auto *row = qobject_cast<ContactEditorCollectionViewItem *>(item); row && !row->commitEditing())
            return false;
    return true;
}
