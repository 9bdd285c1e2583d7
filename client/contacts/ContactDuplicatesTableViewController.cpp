/*
 * Merges the results of one name-likeness query per contact kind into a single table.
 * setCurrentContact copies the contact and calls updateDuplicatesQuery, which drops the old
 * queries, empties the table and starts new ones. Their deliveries arrive in queryDidUpdate, which
 * rebuilds the rows from the current results of all the queries and then restores the selection.
 * m_queries ties these steps together: a delivery counts only while its query is in that list. The
 * first column's delegate adds the symbol that opens the popover.
 */
#include "contacts/ContactDuplicatesTableViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactDetailAccess.h"
#include "contacts/ContactDuplicatesTableViewController_DataObject.h"
#include "contacts/ContactInfoPopoverController.h"
#include "contacts/ContactListBar.h"
#include "contacts/ContactListQueries.h"
#include "database/QDQuery.h"
#include "interchange/KRContactManager.h"
#include "records/CorvanContact.h"
#include "records/CorvanPerson.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

using DuplicateRow = ContactDuplicatesTableViewController_DataObject;

// The kinds in the order their rows are listed.
constexpr ContactKind listedKinds[] = {ContactKind::Person, ContactKind::Location,
                                       ContactKind::InsuranceCompany, ContactKind::Referrer,
                                       ContactKind::Supplier};

// The kind's cell starts with an info symbol; a click on it shows the row's
// contact in a popover.
class DuplicatesInfoRowView : public KRTableRowView
{
public:
    DuplicatesInfoRowView(ContactDuplicatesTableViewController *list, QObject *parent)
        : KRTableRowView(parent)
        , m_list(list)
    { }

    // Asks the style where the decoration lies, so the clickable area follows the style's own
    // layout. The option must have passed through initStyleOption, which sets the decoration and
    // its size; otherwise the rectangle would not describe the symbol.
    static QRect infoRect(const QStyleOptionViewItem &option)
    {
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        return style->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, option.widget);
    }

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && index.column() == 0) {
            // The option handed in is const and does not yet carry the symbol, so a copy is
            // completed for this cell before it is measured.
            QStyleOptionViewItem cell(option);
            initStyleOption(&cell, index);
            const QRect symbol = infoRect(cell);
            // The mouse position and the cell's rectangle are both in viewport coordinates and can
            // be compared directly; the popover later takes the same rectangle relative to the
            // viewport.
            if (symbol.contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                m_list->showContactInfoPopover(m_list->dataObjectRepresentingTableRowAtIndex(index.row()),
                                               symbol);
                // Reports the release as handled, which keeps the base class from acting on the
                // same click.
                return true;
            }
        }
        return KRTableRowView::editorEvent(event, model, option, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills the option from the model first; the symbol is added afterwards so that
        // it is not overwritten.
        KRTableRowView::initStyleOption(option, index);
        if (index.column() != 0)
            return;
        QStyle *style = option->widget ? option->widget->style() : QApplication::style();
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = style->standardIcon(QStyle::SP_FileDialogInfoView);
        option->decorationSize = QSize(16, 16);
    }

private:
    // Not owned; this list creates the delegate in its loadView and is called back on a click.
    ContactDuplicatesTableViewController *m_list;
};

} // namespace

ContactDuplicatesTableViewController::ContactDuplicatesTableViewController(QObject *parent)
    : KRTableViewController(parent)
{
    // Both signals are passed on because kinds can share a row ID: going from person 7 to supplier
    // 7 changes the selected object but not the ID. One change of selection may therefore be
    // announced twice.
    connect(this, &KRTableViewController::selectedRowIDsChanged, this,
            &ContactDuplicatesTableViewController::selectedContactChanged);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &ContactDuplicatesTableViewController::selectedContactChanged);
}

ContactDuplicatesTableViewController::~ContactDuplicatesTableViewController() = default;

std::shared_ptr<KRDataObject> ContactDuplicatesTableViewController::dataObjectInstance() const
{
    return std::make_shared<DuplicateRow>();
}

void ContactDuplicatesTableViewController::loadView()
{
    KRTableViewController::loadView();
    const ContactListBar::Bar bar = ContactListBar::install(this, false);
    m_searchField = bar.searchField;
    m_sortButton = bar.sortButton;
    // A row's info text may take up to three lines.
    tableView()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableView()->setItemDelegate(new DuplicatesInfoRowView(this, tableView()));
}

ContactInfoPopoverController *ContactDuplicatesTableViewController::contactInfoPopoverController() const
{
    return m_contactInfoPopoverController;
}

void ContactDuplicatesTableViewController::showContactInfoPopover(const std::shared_ptr<KRDataObject> &row,
                                                                  const QRect &rect)
{
    // The cast relies on the rows being DuplicateRow objects, as queryDidUpdate creates them. A
    // null row stays null and ends at the check below.
    const auto duplicate = std::static_pointer_cast<DuplicateRow>(row);
    const std::shared_ptr<const CorvanContact> contact = duplicate ? duplicate->contact() : nullptr;
    KRTableView *table = tableView();
    if (!contact || !table)
        return;
    if (!m_contactInfoPopoverController)
        m_contactInfoPopoverController = new ContactInfoPopoverController(this);
    m_contactInfoPopoverController->setCurrentContact(contact.get());
    m_contactInfoPopoverController->popInAttachedRelativeToRect(rect, table->viewport());
}

void ContactDuplicatesTableViewController::setCurrentContact(const CorvanContact *contact)
{
    // The copy lets the caller release its contact while the queries run, and lets
    // refreshInterface build them again later.
    m_currentContact = contact ? std::shared_ptr<const CorvanContact>(contact->copy()) : nullptr;
    updateDuplicatesQuery();
}

void ContactDuplicatesTableViewController::updateDuplicatesQuery()
{
    // The old queries' later deliveries are ignored (queryDidUpdate matches
    // them against the current ones).
    m_queries.clear();
    // Emptied before the early return, so that setting a null contact also clears the table.
    setItems({});
    CorvanQueries *queries = queriesInstance();
    if (!m_currentContact || !queries)
        return;
    // A null query still takes its place, so the position in m_queries keeps matching listedKinds;
    // the loops over the list skip it.
    for (const ContactKind kind : listedKinds)
        m_queries << ContactListQueries::nameLikenessQuery(*queries, quint64(kind), *m_currentContact);
    // Starting waits until the list is complete, because queryDidUpdate ignores queries missing
    // from it and reads all of them on a delivery.
    for (const auto &query : std::as_const(m_queries)) {
        if (!query)
            continue;
        query->addListener(this, &ContactDuplicatesTableViewController::queryDidUpdate);
        query->start();
    }
}

void ContactDuplicatesTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!m_queries.contains(query))
        return;
    // Collects from all queries, not just the one that reported, since setItems replaces the whole
    // list. With two persons and one supplier present, a delivery of three persons gives four
    // rows, persons first. A query without results so far adds none.
    KRDataObjectList rows;
    for (const auto &kindQuery : std::as_const(m_queries)) {
        if (!kindQuery)
            continue;
        for (const auto &result : kindQuery->results().value_or(QDResultList())) {
            const std::unique_ptr<CorvanContact> contact =
                KRContactManager::corvanContactFromContactWithRowIDFetchResult(result.get());
            // A result that yields no contact is left out instead of becoming an empty row.
            if (!contact)
                continue;
            auto row = std::make_shared<DuplicateRow>();
            // The row takes its own copy, so the converted contact may end with this pass of the
            // loop.
            row->setContact(contact.get());
            rows << row;
        }
    }
    // Rows are rebuilt whole. The selection is kept by kind and row ID: two
    // kinds may share a row ID, and a selection by row ID alone would take
    // the other kind's row along (and a host reading the selected person
    // would get the wrong contact).
    const auto selected = selectedContact();
    // The selection had to be read before this call replaces the rows; the shared pointer keeps
    // the former contact alive for the comparison.
    setItems(rows);
    if (!selected)
        return;
    const auto selectedRowID = KRContactManager::rowIDForCorvanContact(selected.get());
    for (const auto &object : controllerArrangedObjects()) {
        const auto &contact = std::static_pointer_cast<DuplicateRow>(object)->contact();
        if (contactKindOf(contact.get()) == contactKindOf(selected.get())
            && KRContactManager::rowIDForCorvanContact(contact.get()) == selectedRowID) {
            selectOnly(object);
            return;
        }
    }
    // The selected contact is no longer among the rows, so the selection is cleared instead of
    // passing to another one.
    selectItemsWithRowIDs({}, false);
}

void ContactDuplicatesTableViewController::refreshInterface()
{
    KRTableViewController::refreshInterface();
    updateDuplicatesQuery();
}

void ContactDuplicatesTableViewController::resetPanel()
{
    KRTableViewController::resetPanel();
    // A null contact drops the queries and empties the table; the list stays empty until
    // setCurrentContact is given a contact again.
    setCurrentContact(nullptr);
}

void ContactDuplicatesTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    const auto localized = KRSortDescriptor::Comparison::LocalizedStandard;
    // The middle value of an entry is the key path to sort by. Paths starting with "contact." are
    // answered by the row from its record, so the part after the dot must be a name that
    // contactNameForKey understands.
    ContactListBar::fill(this, m_sortButton,
                         {{strings->lastNameLabel(), QStringLiteral("contact.nameLast"), localized},
                          {strings->firstNameLabel(), QStringLiteral("contact.nameFirst"), localized},
                          {strings->nameCompanyLabel(), QStringLiteral("contact.nameCompany"), localized},
                          {strings->contactClassLabel(), QStringLiteral("contactClassString"), localized}});
}

void ContactDuplicatesTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    // The columns are set again for each language because their titles are translated. The kind
    // must stay in column 0, where DuplicatesInfoRowView draws its symbol and tests clicks.
    setColumns(
        {{QStringLiteral("contactClass"), strings->contactClassLabel(), QStringLiteral("contactClassString")},
         {QStringLiteral("contactInfo"), strings->nameLabel(), QStringLiteral("contactInfoString")}});
    // The kind's column follows its longest text; the rows arrive later.
    tableView()->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    loadSortButton();
}

QList<Predicate> ContactDuplicatesTableViewController::predicateTemplates() const
{
    // Built on the first call and shared by all instances; the templates are made from property
    // keys, not from translated text.
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.contactClassString", "self.contactInfoString"});
    return templates;
}

std::shared_ptr<const CorvanContact> ContactDuplicatesTableViewController::selectedContact() const
{
    const auto row = std::static_pointer_cast<DuplicateRow>(selectedDataObject());
    return row ? row->contact() : nullptr;
}

std::shared_ptr<const CorvanContact> ContactDuplicatesTableViewController::selectedPerson() const
{
    auto contact = selectedContact();
    // Decided by the record's class. A selected contact of another kind gives null, the same
    // answer as no selection.
    return dynamic_cast<const CorvanPerson *>(contact.get()) ? contact : nullptr;
}
