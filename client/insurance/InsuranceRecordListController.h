#pragma once

#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "ui/AlertPresenter.h"
#include "ui/ConnectionAware.h"
#include "ui/KRPopoverController.h"
#include "uilists/KRTableViewControllerOf.h"

#include <QPointer>
#include <QToolButton>

#include <optional>

class KRSortTypeAndOrderPopUpButton;

// The base of the insurance lists of one owner's stored records (a person's
// policies, a payer's staff identifiers): a bar with the row-ID sort and the
// add, edit and delete buttons; add opens the owner's entry window, edit the
// record's editor in a popover attached to the row (or to the edit button),
// delete asks first. The list shows the rows of a stored owner, none without
// one. The subclass names the owner's rows, the record of a row, and how a
// record is entered, edited and deleted.
template<class DataObject, class Record, class Owner, class Popover>
class InsuranceRecordListController : public KRTableViewControllerOf<DataObject>
{
public:
    using List = KRTableViewControllerOf<DataObject>;
    using List::List;

    ~InsuranceRecordListController() override
    {
        if (m_editorPopover)
            m_editorPopover->closeWithReturnCode(KRPopoverController::Cancel);
    }

    const std::optional<Owner> &owner() const { return m_owner; }
    // With a row ID the list shows the owner's rows; without, none.
    void setOwner(const std::optional<Owner> &owner)
    {
        m_owner = owner;
        CorvanQueries *queries = this->queriesInstance();
        if (ownerIsStored() && queries)
            this->setViewQuery(rowsOf(*queries, *m_owner->rowID));
        else
            KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
        updateButtons();
        ownerChanged();
    }
    // Whether the owner is stored, so that records can be added to it.
    bool ownerIsStored() const { return m_owner && m_owner->rowID; }

    void refreshInterface() override
    {
        List::refreshInterface();
        setOwner(m_owner);
    }
    void resetPanel() override
    {
        List::resetPanel();
        setOwner(std::nullopt);
    }

    QToolButton *addButton() const { return m_addButton; }
    QToolButton *editButton() const { return m_editButtons.edit; }
    QToolButton *deleteButton() const { return m_editButtons.remove; }
    Popover *editorPopover() const { return m_editorPopover.data(); }

    // The record of the first selected row.
    std::optional<Record> selectedRecord() const
    {
        const auto row = List::cast(this->selectedDataObject());
        return row ? recordOf(*row) : std::nullopt;
    }

    void loadSortButton() override { InsurancePolicyEditing::fillRowIDSortButton(this, m_sortButton); }

    // Shows the add, edit and delete buttons as showAddButton says (a picker
    // only picks) and enables them for the owner and the selection.
    void updateButtons()
    {
        if (!m_addButton)
            return;
        const bool editing = this->showAddButton();
        const bool selected = selectedRecord().has_value();
        m_addButton->setVisible(editing);
        m_editButtons.edit->setVisible(editing);
        m_editButtons.remove->setVisible(editing);
        m_addButton->setEnabled(ownerIsStored());
        m_editButtons.edit->setEnabled(selected);
        m_editButtons.remove->setEnabled(selected);
    }

    // The editor of the record of the row holding sender (a view of the
    // list), or of the selected row for the list's own edit button; attached
    // to sender.
    void showEditorPopover(QWidget *sender)
    {
        if (!sender)
            return;
        auto row = List::cast(this->dataObjectRepresentingTableRowViewOrSubview(sender));
        if (!row && sender == m_editButtons.edit)
            row = List::cast(this->selectedDataObject());
        const std::optional<Record> record = row ? recordOf(*row) : std::nullopt;
        if (!record)
            return;
        if (!m_editorPopover)
            m_editorPopover = new Popover(this);
        edit(*m_editorPopover, record);
        m_editorPopover->popInAttachedToCenterOfView(sender);
    }

    // Asks, then deletes the selected record for good.
    void deleteSelected()
    {
        const std::optional<Record> record = selectedRecord();
        CorvanQueries *queries = this->queriesInstance();
        if (!record || !queries)
            return;
        const QString language = this->currentLanguageCode();
        const auto text = [&](const char *key) { return InsurancePolicyEditing::text(key, language); };
        if (AlertPresenter::shared().runModal(
                {text(m_deleteTitleKey), text(m_deleteConfirmationKey), {text("cancel"), text("ok")}})
            == AlertPresenter::FirstButtonReturn)
            return;
        remove(*queries, *record);
    }

protected:
    // The query of the stored owner's rows.
    virtual QDTypedQuery<typename DataObject::Result> rowsOf(CorvanQueries &queries,
                                                             qint64 ownerID) const = 0;
    virtual void ownerChanged() { }
    // The record a row stands for.
    virtual std::optional<Record> recordOf(const DataObject &row) const = 0;
    virtual void showEntryPanel() = 0;
    virtual void edit(Popover &popover, const std::optional<Record> &record) = 0;
    // Deletes the record as listed.
    virtual void remove(CorvanQueries &queries, const Record &record) = 0;

    // The list with its bar, the view named after the list's class and the
    // buttons after the kind of record ("add<kind>Button", and so on); the
    // delete asks with the texts of the keys.
    void loadRecordListView(const QString &kind, const char *deleteTitleKey,
                            const char *deleteConfirmationKey)
    {
        List::loadView();
        m_deleteTitleKey = deleteTitleKey;
        m_deleteConfirmationKey = deleteConfirmationKey;
        this->view()->setObjectName(QString::fromLatin1(this->metaObject()->className()));
        const ContactListBar::Bar bar = ContactListBar::install(this, true);
        m_sortButton = bar.sortButton;
        m_addButton = bar.addButton;
        m_addButton->setObjectName(QStringLiteral("add%1Button").arg(kind));
        m_editButtons = InsurancePolicyEditing::addEditAndDeleteButtons(
            m_addButton, QStringLiteral("edit%1Button").arg(kind),
            QStringLiteral("delete%1Button").arg(kind));
        this->tableView()->setWordWrap(true);
        this->connect(m_addButton, &QToolButton::clicked, this, [this] { showEntryPanel(); });
        this->connect(m_editButtons.edit, &QToolButton::clicked, this,
                      [this] { showEditorPopover(m_editButtons.edit); });
        this->connect(m_editButtons.remove, &QToolButton::clicked, this, [this] { deleteSelected(); });
        this->connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
                      [this] { deleteSelected(); });
        this->connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
                      [this] { updateButtons(); });
        updateButtons();
    }

private:
    std::optional<Owner> m_owner;
    QPointer<Popover> m_editorPopover;
    KRSortTypeAndOrderPopUpButton *m_sortButton = nullptr;
    QToolButton *m_addButton = nullptr;
    InsurancePolicyEditing::EditButtons m_editButtons;
    const char *m_deleteTitleKey = "";
    const char *m_deleteConfirmationKey = "";
};
