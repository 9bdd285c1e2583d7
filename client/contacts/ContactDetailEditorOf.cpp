/*
 * Keeps the rows of one detail family of a contact: takes them from a query, holds the person's
 * edits and writes them back. Each row has two records: current, as last read or stored (null for
 * a new row), and edited, which the fields change; comparing them tells what to save. A delivery
 * is merged into the rows, a save makes the stored result current, and a discard copies current
 * back over edited. Where the type menu is renewed, the order is reloadMasterMenu, applyCustomName
 * for the rows, copyMasterMenu, then a rebuild of the row views.
 */
#include "contacts/ContactDetailEditorOf.h"
#include "contacts/ContactDetailFamily.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactPermissions.h"
#include "contacts/ContactTexts.h"
#include "database/QDQuery.h"
#include "database/QDTransactionScope.h"
#include "interchange/KRContactManager.h"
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

// --- The contact row service, by family -------------------------------------

template<class Record>
std::unique_ptr<Record> ownedBy(std::optional<qint32> Record::*owner, qint32 ownerRowID)
{
    // Record is deduced from the class that declares the owner column, so a caller names just that
    // column and the record class follows from it.
    auto record = std::make_unique<Record>();
    (*record).*owner = ownerRowID;
    return record;
}

// The row service's operations for one family, and a new empty record of
// the owner's kind (which the service does not make).
template<class Detail> struct ContactDetailService;

// Pasting the family into the names ties a specialization to its service functions: Phone gives
// ContactDetailService<CorvanPhone>, whose rowID calls rowIDForCorvanPhone. newRecord goes by the
// contact's type code, so an owner of type 2 has its row ID put in locationID. A contact with no
// row ID, or a type outside 1 to 5, gives null, so no record is made without an owner.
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

// The general template is only declared, so the editor cannot be compiled for a family without a
// line here.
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
    // The columns are optionals: two unset ones are equal, while an unset one and one set to empty
    // text differ and make the row count as changed.
    return std::apply([&](auto... column) { return ((a.*column == b.*column) && ...); },
                      ContactDetailFamily<Detail>::columns);
}

// The person's edits carried onto a newer stored row: the new row with every
// column in which the edited copy differs from the row as it was read.
template<class Detail>
std::unique_ptr<Detail> rebasedDetail(const Detail &oldFetched, const Detail &edited,
                                      const Detail &newFetched)
{
    // Starting from the new row gives the result its row ID, its owner and the columns not edited.
    std::unique_ptr<Detail> result = newFetched.copy();
    // Say a row was read with columns (a, b), edited to (x, b) and is now stored as (a, c): the
    // result is (x, c). If both sides changed the same column, the edited value wins.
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
    // Read from current, so a new row has no ID even while its insert waits in pendingStored.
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
    // The copy is taken before stored is moved from, and gives the row two separate records. A
    // custom name is not looked at until applyCustomName runs.
    auto row = std::make_shared<Row>();
    row->edited = stored->copy();
    row->current = std::move(stored);
    row->typeValue = row->edited->type.value_or(0);
    return row;
}

// Call this for the rows before copyMasterMenu: customNameTag may append the name to the master
// menu, and a row view is given only the copy.
template<class Detail> void ContactDetailEditorOf<Detail>::applyCustomName(Row &row)
{
    const std::optional<QString> name = row.edited->typeCustomName;
    if (name && !name->trimmed().isEmpty()) {
        // A name equal to a vocabulary title takes that item's tag for typeValue, yet type still
        // becomes OtherCode, so the two can differ.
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
    // Must come before the contact and rows change: the save works on m_currentContact and
    // m_items, which still belong to the previous contact.
    if (!same)
        saveChangesToDatabase();
    // Copied before the held record is released, so contact may be the very record held here.
    std::unique_ptr<CorvanContact> copy = contact ? contact->copy() : nullptr;
    m_currentContact = std::move(copy);

    // Once the old query is let go, a late result from it no longer equals m_viewQuery and
    // queryDidUpdate ignores it. Clearing m_hasDelivered keeps focusRowOfType from making a row
    // before the new contact's rows are in.
    m_viewQuery.reset();
    m_hasDelivered = false;
    if (queriesInstance() && KRContactManager::contactTypeForContact(m_currentContact.get()) != 0)
        m_viewQuery = ContactDetailService<Detail>::query(m_currentContact.get());
    if (!m_viewQuery) {
        setItems({});
        return;
    }
    m_viewQuery->addListener(this, &ContactDetailEditorOf<Detail>::queryDidUpdate);
    m_viewQuery->start();
}

// Merges a delivery into the rows instead of replacing them, so a change made on another
// workstation does not cost the person their unsaved edits. Stored rows are matched by row ID; one
// that is no longer delivered is dropped together with its edits.
template<class Detail>
void ContactDetailEditorOf<Detail>::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    if (!query || query != m_viewQuery)
        return;
    using Service = ContactDetailService<Detail>;
    const std::optional<QDResultList> results = query->results();
    if (!results)
        return; // a failed run keeps the rows shown
    m_hasDelivered = true;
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
    // The reload drops the custom names added to the master menu; the applyCustomName loop below
    // adds back those still in use.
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
        // Merge first, then replace: the merge needs current as it was read before, and record is
        // moved from in the next step. A row without edits simply becomes the delivered one.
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
    // Nothing stored leaves one blank row to type in. The save within addNewRow finds no rows and
    // writes nothing.
    if (m_items.empty())
        addNewRow();
}

// The records hold type codes and custom names, not vocabulary titles, so only the menu and each
// typeValue have to be worked out again.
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
    // The flags depend on position: of three rows only index 2 is last, and a single row is both
    // last and only. showRow reads isLastObject, so they are set before the rebuild.
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        m_items[index]->isLastObject = index + 1 == m_items.size();
        m_items[index]->isOnlyObject = m_items.size() == 1;
    }
    rebuildRowViews();
}

template<class Detail> void ContactDetailEditorOf<Detail>::addNewRow()
{
    // This record is thrown away; it only tells whether a row can be made, before anything is
    // saved.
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

// Looks for a row in three steps: one that has the type, then the first row if firstStandsIn
// allows it, then a blank row that is given the type. Null means nothing was focused.
template<class Detail>
QLineEdit *ContactDetailEditorOf<Detail>::focusRowOfType(qint32 type, bool firstStandsIn,
                                                         const QStringList &fields)
{
    if (!m_hasDelivered)
        return nullptr; // the stored row of the type may be on its way
    const auto indexWhere = [this](const auto &predicate) {
        const auto found = std::find_if(m_items.begin(), m_items.end(),
                                        [&](const std::shared_ptr<Row> &row) { return predicate(*row); });
        return found == m_items.end() ? -1 : int(found - m_items.begin());
    };
    // A row with a custom name is passed over even if its type matches: such rows are kept under
    // OtherCode, so a search for that code finds only rows without a name of their own.
    int index = indexWhere([type](const Row &row) {
        return row.edited->type == type && !ContactDetailFamilies::hasText(row.edited->typeCustomName);
    });
    if (index < 0 && firstStandsIn && !m_items.empty())
        index = 0;
    if (index < 0) {
        // The placeholder row of an empty list takes the type; otherwise a
        // new row is made for it.
        index = indexWhere([this](const Row &row) { return !row.current && !hasValidData(row); });
        if (index < 0) {
            addNewRow();
            if (m_items.empty())
                return nullptr;
            index = int(m_items.size()) - 1;
        }
        typeSelectionChangedInRow(index, type);
    }
    ContactEditorCollectionViewItem *item = itemAt(index);
    if (!item || item->fields().isEmpty())
        return nullptr;
    // The first named field that is empty gets the focus, else the first named field the row has.
    // With two names, the first field filled and the second empty, the loop keeps the first as a
    // fallback, then ends on the second.
    QLineEdit *field = nullptr;
    for (const QString &name : fields) {
        QLineEdit *candidate = item->field(name);
        if (candidate && !field)
            field = candidate;
        if (candidate && candidate->text().trimmed().isEmpty()) {
            field = candidate;
            break;
        }
    }
    if (!field)
        field = item->fields().first();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return field;
}

// A stored row is deleted in the database first and leaves the list only if that worked. A row
// never stored is just dropped, without a permission check.
template<class Detail> void ContactDetailEditorOf<Detail>::deleteRow(int index)
{
    if (index < 0 || std::size_t(index) >= m_items.size())
        return;
    const std::shared_ptr<Row> row = m_items[std::size_t(index)];
    if (row->current) {
        if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Edit))
            return;
        // current is handed over, as the delete depends on the row still being the one read;
        // edited may hold unsaved changes.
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

// A tag has one of three meanings: up to LastVocabularyTag it is the type code itself, CustomTag
// asks for a new name, and any other stands for a name already in the menu under a tag from
// customNameTag. The change is made in edited only; saving comes later.
template<class Detail> void ContactDetailEditorOf<Detail>::typeSelectionChangedInRow(int index, qint64 tag)
{
    if (index < 0 || std::size_t(index) >= m_items.size())
        return;
    const std::shared_ptr<Row> row = m_items[std::size_t(index)];
    // The custom name has to go as well, or the next applyCustomName would turn the type back to
    // OtherCode.
    if (tag <= ContactDetailFamilies::LastVocabularyTag) {
        row->edited->type = qint32(tag);
        row->edited->typeCustomName.reset();
        row->typeValue = tag;
    } else if (tag == ContactDetailFamilies::CustomTag) {
        CustomNamePanelController *panel = CustomNamePanelController::sharedInstance();
        panel->resetPanel();
        // The editor may be gone when the sheet ends, so the handler holds it weakly. It holds the
        // row itself, not its index, which can shift in the meantime.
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

// True means that nothing had to be written or that all writes succeeded, perhaps inside an outer
// transaction still open. False leaves the rows' edits in place for another try.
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
    // A changed stored row is written even if its data is no longer valid, and so has to pass
    // validate below, while a new row without valid data is passed over silently.
    for (const std::shared_ptr<Row> &row : m_items) {
        row->pendingStored.reset();
        if (row->current ? hasBeenEdited(*row) : hasValidData(*row))
            writes.push_back(row);
    }
    // Returning here keeps a save without changes from asking for the edit permission or opening a
    // transaction.
    if (writes.empty())
        return true;

    bool valid = true;
    // validate stands to the left of && so that it runs even when an earlier row has failed.
    for (const std::shared_ptr<Row> &row : writes)
        valid = Service::validate(row->edited.get()) && valid; // every failure is shown
    if (!valid)
        return false;
    if (!ContactPermissions::checkAndAlert(ContactPermissions::Action::Edit))
        return false;
    CorvanQueries *queries = queriesInstance();
    // One transaction spans all the rows, so that a failure midway does not leave some of them
    // written.
    QDTransactionScope scope(queries);
    if (!scope.isActive())
        return false;
    std::vector<std::unique_ptr<Detail>> stored;
    for (const std::shared_ptr<Row> &row : writes) {
        // The results are collected apart and the rows stay untouched until the commit, so a
        // failure loses no edits.
        std::unique_ptr<Detail> record = row->current ? Service::update(row->current.get(), row->edited.get())
                                                      : Service::insert(row->edited.get());
        if (!record)
            return false; // the scope undoes the rows written so far
        // Filled in the order of writes, so stored[index] belongs to writes[index] in both loops
        // below.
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
        // edited starts again as a copy of what the service returned, so later edits are compared
        // with the stored row.
        writes[index]->edited = writes[index]->current->copy();
        applyCustomName(*writes[index]);
    }
    copyMasterMenu();
    updateItems();
    return true;
}

// Serves two cases. After an outer transaction has committed, pendingStored becomes current, so an
// inserted row turns into a stored one. Without a pending write, current stays and the edits are
// dropped; a row not yet stored goes back to blank.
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
    // The row gets the copied menu, so a new tag from customNameTag can be selected only once
    // copyMasterMenu has run.
    item->setPopUpMenu(m_typePopUpMenu, row.typeValue);
    const QStringList names = fieldNames();
    for (const QString &name : names)
        if (QLineEdit *edit = item->field(name)) {
            const QString text = ContactDetailFamily<Detail>::value(*row.edited, name).value_or(QString());
            // QLineEdit's setText moves the cursor to the end and clears the selection and undo
            // history, so text that is already right is left alone.
            if (edit->text() != text)
                edit->setText(text);
        }
    item->addButton()->setVisible(row.isLastObject);
}

template<class Detail>
void ContactDetailEditorOf<Detail>::fieldEdited(int index, const QString &field, const QString &text)
{
    // The cast turns an index of -1 into a huge number, so the one comparison rejects it too.
    // Fields that take their text when editing ends are left to fieldEditingFinished.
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
    // Leaving a field without a change does not set it again. An unset value equals empty text
    // here, and blanks around the typed text do not count.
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

// The member functions are defined in this source file, so the four families are instantiated here
// to match the extern declarations in the header; another family used elsewhere would fail to link
// without its own line.
template class ContactDetailEditorOf<CorvanAddress>;
template class ContactDetailEditorOf<CorvanEmail>;
template class ContactDetailEditorOf<CorvanPhone>;
template class ContactDetailEditorOf<CorvanWebsite>;
