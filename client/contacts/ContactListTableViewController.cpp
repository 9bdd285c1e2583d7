/*
 * Keeps a table of one kind of contact in step with a live query, and carries out what the user
 * does with its rows: select, delete, drag out, drop in and add. The contact type number decides
 * the query; setting it, refreshing or resetting the panel all go through the same step that
 * fetches the query again. Deletion and drops check permission before they act, and deletion runs
 * as one transaction. A selection asked for before its row has arrived is remembered and retried
 * whenever the arranged rows change.
 */
#include "contacts/ContactListTableViewController.h"

#include "access/CorvanQueries.h"
#include "access/CorvanStaffResult.h"
#include "contacts/ContactAlerts.h"
#include "contacts/ContactListBar.h"
#include "contacts/ContactListQueries.h"
#include "contacts/ContactListTableViewController_DataObject.h"
#include "contacts/ContactPermissions.h"
#include "contacts/NewContactPanelController.h"
#include "contacts/VCardDrops.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"
#include "records/CorvanPerson.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uilists/DragAndDropDataSourceOf.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

using ContactRow = ContactListTableViewController_DataObject;

// The contact rows' model: a row without a primary name shows "name not
// set" in the disabled colour.
class ContactListDataSource : public DragAndDropDataSourceOf<ContactListTableViewController>
{
public:
    using DragAndDropDataSourceOf::DragAndDropDataSourceOf;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the text colour of the first column is special; a row whose colour is invalid falls
        // through to the base class like every other role.
        if (index.column() == 0 && role == Qt::ForegroundRole) {
            const auto row = std::static_pointer_cast<ContactRow>(dataObjectAtRow(index.row()));
            if (row) {
                if (const QColor color = row->bigNameFontColor(); color.isValid())
                    return color;
            }
        }
        return DragAndDropDataSourceOf::data(index, role);
    }

    QStringList mimeTypes() const override
    {
        // The list's own source marker is not declared here; it is read directly from the dragged
        // data when a drop is judged.
        return {ContactListTableViewController::VCardMimeType, QStringLiteral("text/x-vcard"),
                QStringLiteral("text/uri-list")};
    }
};

// The format that marks a drag as the list's own.
const QString ContactListDragSourceType = QStringLiteral("application/x-corvan-contact-list-source");

// Why a contact may not go: the office's own chart, or a staff member's
// person (the staff row shares the person's row ID). Empty when it may.
bool isProtected(CorvanQueries &queries, const CorvanContact &contact, bool *checkFailed)
{
    // True means the contact must stay. Contacts that are not persons, and persons not stored yet,
    // cannot be staff and pass without a query.
    const auto *person = dynamic_cast<const CorvanPerson *>(&contact);
    if (!person || !person->rowID)
        return false;
    // Row 1 of the persons is the office's own chart, so it needs no lookup.
    if (*person->rowID == 1)
        return true;
    QDError error;
    const auto staff = queries.typedStaffWithRowID(*person->rowID, false).execute(&error);
    // A failed lookup counts as protected, so an error cannot let a staff member's person be
    // deleted. The flag is only ever set, not cleared, so the caller starts it at false.
    if (!staff) {
        *checkFailed = true;
        return true;
    }
    return !staff->isEmpty();
}

} // namespace

const QString ContactListTableViewController::VCardMimeType = QStringLiteral("text/vcard");

// Each list object draws its own random drag mark, so a drag from another list of this class is
// not mistaken for its own.
ContactListTableViewController::ContactListTableViewController(QObject *parent)
    : KRTableViewController(parent)
    , m_dragMark(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
    connect(this, &KRTableViewController::selectedRowIDsChanged, this,
            &ContactListTableViewController::selectedContactChanged);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &ContactListTableViewController::selectedContactChanged);
    // A contact to select is selected once its row is shown, after the
    // merge that brought it has put its own selection back.
    connect(this, &KRTableViewController::controllerArrangedObjectsChanged, this,
            &ContactListTableViewController::selectPendingRow, Qt::QueuedConnection);
}

ContactListTableViewController::~ContactListTableViewController() = default;

std::shared_ptr<KRDataObject> ContactListTableViewController::dataObjectInstance() const
{
    return std::make_shared<ContactRow>();
}

KRDataSourceArrayController *ContactListTableViewController::createDataSource()
{
    return new ContactListDataSource(this);
}

void ContactListTableViewController::loadView()
{
    // The base class goes first, because the bar is inserted into the view it builds.
    KRTableViewController::loadView();
    const ContactListBar::Bar bar = ContactListBar::install(this, true, true);
    m_searchField = bar.searchField;
    m_sortButton = bar.sortButton;
    m_addButton = bar.addButton;
    // The flag may have been set before the buttons existed, so it is applied to them here.
    m_addButton->setVisible(showAddButton());
    connect(m_addButton, &QToolButton::clicked, this, &ContactListTableViewController::showContactEntryPanel);
    // The selected contacts go as by the Delete key: asked first, refused
    // for the office's chart and staff members.
    m_removeButton = bar.removeButton;
    m_removeButton->setVisible(showAddButton());
    // Disabled until a selection change finds at least one selected row.
    m_removeButton->setEnabled(false);
    connect(m_removeButton, &QToolButton::clicked, this, [this] { deleteSelectedRows(); });
    // The button is the connection's context object, so the lambda is disconnected when the button
    // is destroyed and does not touch a dead pointer.
    connect(this, &ContactListTableViewController::selectedContactChanged, m_removeButton,
            [this] { m_removeButton->setEnabled(!selectedDataObjects().isEmpty()); });
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { deleteSelectedRows(); });
    tableView()->setDragEnabled(true);
    tableView()->setAcceptDrops(true);
    dropsBetweenAndOnRows(tableView());
    tableView()->setDragDropMode(QAbstractItemView::DragDrop);
    // A drag proposes a copy, since dragging contacts out is not meant to take them off the list.
    tableView()->setDefaultDropAction(Qt::CopyAction);
}

void ContactListTableViewController::setShowAddButton(bool show)
{
    // The base class keeps the flag; before the view is loaded the buttons are still null and only
    // the flag changes.
    KRTableViewController::setShowAddButton(show);
    if (m_addButton)
        m_addButton->setVisible(show);
    if (m_removeButton)
        m_removeButton->setVisible(show);
}

void ContactListTableViewController::setContactType(quint64 type)
{
    if (type != m_contactType) {
        // Row IDs count per table, so a pending row 7 among the persons would pick an unrelated
        // supplier 7 after the switch.
        m_pendingSelection.reset();
        // The old kind's query is dropped before the type changes and the signal goes out, so
        // listeners do not meet the new type paired with the old query.
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
        m_contactType = type;
        emit contactTypeChanged();
    }
    // Runs for an unchanged type too, which sets the query afresh.
    applyContactType();
}

void ContactListTableViewController::applyContactType()
{
    // The data layer is asked for each time and not kept, so a refresh or reset picks up the
    // current one. Without a data layer, or for an unknown kind, a null query is set.
    CorvanQueries *queries = queriesInstance();
    std::shared_ptr<QDQuery> query =
        queries ? ContactListQueries::allRowsQuery(*queries, m_contactType) : nullptr;
    KRTableViewController::setViewQuery(query);
}

void ContactListTableViewController::refreshInterface()
{
    KRTableViewController::refreshInterface();
    applyContactType();
}

void ContactListTableViewController::resetPanel()
{
    KRTableViewController::resetPanel();
    applyContactType();
}

void ContactListTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    // The two names sort by localized comparison as text; the row ID keeps the descriptor's
    // default comparison. The keys match the columns' sort keys and do not change with the
    // language.
    ContactListBar::fill(this, m_sortButton,
                         {{strings->bigNameLabel(), QStringLiteral("bigNameString"),
                           KRSortDescriptor::Comparison::LocalizedStandard},
                          {strings->smallNameLabel(), QStringLiteral("smallNameString"),
                           KRSortDescriptor::Comparison::LocalizedStandard},
                          {strings->rowIDLabel(), QStringLiteral("rowID")}});
}

void ContactListTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    tableView()->setPlaceholderText(strings->textForKey(QStringLiteral("noContactsFoundLabel")));
    // The columns are set before the width, which needs the first column to exist. That column
    // gets 45 percent of the view, 180 of 400 pixels for example, and the last one stretches over
    // the rest.
    setColumns({{QStringLiteral("bigName"), strings->bigNameLabel(), QStringLiteral("bigNameString")},
                {QStringLiteral("smallName"), strings->smallNameLabel(), QStringLiteral("smallNameString")}});
    tableView()->setColumnWidth(0, int(view()->width() * 0.45));
    loadSortButton();
}

QList<Predicate> ContactListTableViewController::predicateTemplates() const
{
    // Built once and shared by all lists, which works because the key paths do not depend on
    // language or contact type.
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.bigNameString", "self.smallNameString"});
    return templates;
}

std::shared_ptr<const CorvanContact> ContactListTableViewController::selectedContact() const
{
    const auto row = std::static_pointer_cast<ContactRow>(selectedDataObject());
    // Casting a null row gives null, so an empty selection ends here as a null contact.
    return row ? row->contact() : nullptr;
}

ContactListTableViewController::Contacts ContactListTableViewController::selectedCorvanContacts() const
{
    Contacts contacts;
    for (const auto &object : selectedDataObjects()) {
        if (const auto &contact = std::static_pointer_cast<ContactRow>(object)->contact())
            contacts << contact;
    }
    return contacts;
}

void ContactListTableViewController::selectContactWithRowID(std::optional<qint64> rowID)
{
    // Until the contact is listed nothing is selected.
    m_pendingSelection = rowID;
    selectItemsWithRowIDs({}, false);
    selectPendingRow();
}

void ContactListTableViewController::selectPendingRow()
{
    if (!m_pendingSelection)
        return;
    // If row 12 is wanted while rows 3 and 9 are listed, nothing happens and the wish stays; once
    // 12 appears it is selected alone and the wish is cleared, so later changes leave the user's
    // selection be.
    for (const auto &object : controllerArrangedObjects()) {
        if (object->rowID() == m_pendingSelection) {
            selectItemsWithRowIDs({*m_pendingSelection}, false);
            m_pendingSelection.reset();
            return;
        }
    }
}

bool ContactListTableViewController::deleteSelectedRows()
{
    return deleteItems(selectedDataObjects());
}

bool ContactListTableViewController::deleteItems(const KRDataObjectList &rows)
{
    Contacts contacts;
    for (const auto &object : rows) {
        if (const auto &contact = std::static_pointer_cast<ContactRow>(object)->contact())
            contacts << contact;
    }
    // Rows without a contact were skipped above, so an empty list counts as done, with no
    // permission alert or warning.
    if (contacts.isEmpty())
        return true;
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Delete))
        return false;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        ContactAlerts::showExecutionError(strings->commandCouldNotBeCompleted());
        return false;
    }
    // The office's chart and the staff members' persons hold the practice
    // and its logins together: they are refused before anything is asked.
    bool checkFailed = false;
    // One protected contact refuses the whole request: with three selected and one of them staff,
    // none is deleted.
    for (const auto &contact : std::as_const(contacts)) {
        if (isProtected(*queries, *contact, &checkFailed)) {
            ContactAlerts::showExecutionError(checkFailed ? strings->commandCouldNotBeCompleted()
                                                          : strings->protectedContactDeletionAlert());
            return false;
        }
    }

    AlertPresenter::Alert warning;
    warning.messageText = strings->irreversibleContactDeletion();
    warning.informativeText = strings->irreversibleContactDeletionAlert();
    // The order matters: the first button is Cancel, and the test below treats the first button as
    // a refusal. Swapping the titles would delete on Cancel.
    warning.buttonTitles = {strings->cancel(), strings->yes()};
    if (AlertPresenter::shared().runModal(warning) == AlertPresenter::FirstButtonReturn)
        return false;

    // Opened only after the user has answered, so no transaction is held while the warning is on
    // screen.
    QDTransactionScope scope(*queries);
    if (!scope.isActive()) {
        ContactAlerts::showExecutionError(strings->commandCouldNotBeCompleted());
        return false;
    }
    for (const auto &contact : std::as_const(contacts)) {
        if (!KRContactManager::sharedInstance().deleteRowForContact(contact.get())) {
            // Undone before the alert, so the contacts already deleted in this loop are back and
            // nothing stays open while the user reads it.
            scope.rollback();
            // Usually another record still refers to the contact; the name
            // says which one stopped the deletion.
            ContactAlerts::showExecutionError(
                strings->itemDeletionFailedReason() + QStringLiteral("\n\n")
                + KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*contact));
            return false;
        }
    }
    QDError commitError;
    // Success is reported only after the commit; deletions that went through one by one do not
    // count until then.
    if (!scope.commit(&commitError)) {
        ContactAlerts::showExecutionError(strings->commandCouldNotBeCompleted());
        return false;
    }
    return true;
}

QMimeData *ContactListTableViewController::mimeDataForDraggedRows(const KRDataObjectList &rows)
{
    // Refused silently, unlike a deletion: a null result simply means no drag.
    if (!ContactPermissions::may(ContactPermissions::Action::DragOut))
        return nullptr;
    KRContactList contacts;
    for (const auto &object : rows) {
        if (const auto &contact = std::static_pointer_cast<ContactRow>(object)->contact())
            contacts << contact;
    }
    if (contacts.isEmpty()) {
        qWarning().noquote() << "Error: No CorvanContacts were found in the dragged items for Type"
                             << VCardMimeType;
        return nullptr;
    }
    KRContactManager &manager = KRContactManager::sharedInstance();
    // A failed conversion and an empty vCard are treated alike: both leave the path empty and lead
    // to the same alert as a file that could not be written.
    const QByteArray vCard = manager.vCardFromCorvanContacts(contacts).value_or(QByteArray());
    const QString path =
        vCard.isEmpty()
            ? QString()
            : KRDragFiles::shared().writeFile(manager.vCardExportFileNameForCorvanContacts(contacts).value_or(
                                                  QStringLiteral("Corvan Export.vcf")),
                                              vCard);
    if (path.isEmpty()) {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        AlertPresenter::Alert alert;
        alert.messageText = strings->problemExporting();
        alert.informativeText = strings->vCardCouldNotBeCreatedAlert();
        AlertPresenter::shared().runModal(alert);
        return nullptr;
    }
    // Created only after the last failure exit, so no early return leaks it. It has no parent;
    // ownership passes to the caller.
    auto *data = new QMimeData;
    data->setData(VCardMimeType, vCard);
    // The mark travels with the data so that this list can recognise its own drag when it comes
    // back.
    data->setData(ContactListDragSourceType, m_dragMark);
    data->setUrls({QUrl::fromLocalFile(path)});
    return data;
}

bool ContactListTableViewController::canAcceptDrop(const QMimeData *data, bool onRow) const
{
    // Drops must land between rows, and the list must show one of the five kinds, since the cards
    // are read as contacts of that kind.
    if (!data || onRow || m_contactType < 1 || m_contactType > 5)
        return false;
    // Data from elsewhere lacks this format and yields an empty array, which cannot equal the
    // mark.
    if (data->data(ContactListDragSourceType) == m_dragMark)
        return false;
    // Only asks about the permission without an alert; the dialog is left to the actual drop.
    return ContactPermissions::may(ContactPermissions::Action::Create) && VCardDrops::offersVCards(data);
}

bool ContactListTableViewController::acceptDrop(const QMimeData *data, bool onRow)
{
    if (!data || onRow || data->data(ContactListDragSourceType) == m_dragMark
        || !VCardDrops::offersVCards(data))
        return false;
    // Asked after the checks on the data, so the user is told about a missing right only for a
    // drop that really offers vCards.
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Create))
        return false;
    if (m_contactType < 1 || m_contactType > 5)
        return false;
    const QList<QByteArray> cards = VCardDrops::cardsOfDrop(data);
    // Data can offer a vCard format and still yield no card, and then the panel stays closed.
    if (cards.isEmpty())
        return false;
    // The range check above keeps the type between 1 and 5, so narrowing it to 32 bits loses
    // nothing.
    VCardDrops::openImportPanel(cards, quint32(m_contactType));
    emit vCardsDropped(cards);
    return true;
}

void ContactListTableViewController::showContactEntryPanel()
{
    auto *panel = KRWindowController::sharedInstance<NewContactPanelController>();
    // The panel is a shared instance, so it is reset before it receives this list's kind and is
    // shown.
    panel->resetPanel();
    panel->setContactType(m_contactType);
    panel->runModalSheetForWindow(view() ? view()->window() : nullptr);
}
