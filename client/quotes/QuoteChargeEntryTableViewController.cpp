/*
 * Keeps the charges of a quote being written as rows in memory and lets the user edit, step,
 * rebate and delete them. New rows come in through takeNewCharges(), which the base class calls. A
 * double click or a footer button finds its row and either steps its units or opens the list's one
 * editor popover on it. Edits and steps end in rowsChanged(), whose totalsChanged signal runs
 * updateButtons() to match the footer to the selected row. The buttons exist from loadView() on,
 * so code that can run earlier tests m_editButton first.
 */
#include "quotes/QuoteChargeEntryTableViewController.h"

#include "charges/ChargeListColumns.h"
#include "contacts/ContactListBar.h"
#include "quotes/QuoteChargeEditorPopoverController.h"
#include "quotes/QuoteChargeEditorViewController.h"
#include "quotes/QuoteScreensHost.h"
#include "uilists/KRTableView.h"
#include "uilists/ListActionRow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using EntryList = QuoteChargeEntryTableViewController;

EntryList::QuoteChargeEntryTableViewController(QObject *parent)
    : QuoteChargeListController(parent)
{
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { tableViewDeleteKeyPressed(); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, &EntryList::updateButtons);
    // The rows learn they are selected after the selection is told.
    connect(this, &KRTableViewController::selectionIndexesChanged, this, &EntryList::updateButtons);
    // A step leaves the selection as it is, so the totals signal is what refreshes the buttons
    // then: from 1 unit a step down gives 0, and the step-down button must go grey.
    connect(this, &QuoteChargeListController::totalsChanged, this, &EntryList::updateButtons);
}

EntryList::~QuoteChargeEntryTableViewController() = default;

std::shared_ptr<KRDataObject> EntryList::dataObjectInstance() const
{
    return std::make_shared<EntryRow>();
}

// Reads items(), so rows hidden by a search are handed out too.
QList<std::shared_ptr<EntryList::EntryRow>> EntryList::chargeRows() const
{
    QList<std::shared_ptr<EntryRow>> rows;
    for (const std::shared_ptr<KRDataObject> &object : items())
        if (auto row = std::dynamic_pointer_cast<EntryRow>(object))
            rows << row;
    return rows;
}

void EntryList::removeAllCharges()
{
    setItems({});
}

void EntryList::loadView()
{
    // Comes first because the footer below takes totalsLabel(), which the base class makes here.
    // The base's own rowsChanged() already reaches updateButtons(), which returns as there are no
    // buttons yet.
    QuoteChargeListController::loadView();
    view()->setObjectName(QStringLiteral("QuoteChargeEntryTableViewController"));
    // Searched, not sorted: the rows keep the order they were added in.
    if (const ContactListBar::Bar bar = ContactListBar::install(this, false); bar.sortButton)
        bar.sortButton->hide();
    // The row double-clicked, as the view found it under the pointer: the
    // list's selection may not have followed the first click yet.
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this, [this] {
        editCharge(std::dynamic_pointer_cast<EntryRow>(
                       dataObjectRepresentingTableRowAtIndex(tableView()->doubleClickedRow())),
                   tableView());
    });
    ListActionRow footer(this, QMargins(6, 2, 6, 0), totalsLabel());
    const ChargeListColumns::UnitButtons buttons = ChargeListColumns::addUnitButtons(footer);
    m_editButton = buttons.edit;
    m_stepDownButton = buttons.stepDown;
    m_stepUpButton = buttons.stepUp;
    m_rebateButton = footer.addButton("addRebateButton");
    footer.addStretch();
    connect(m_editButton, &QPushButton::clicked, this,
            [this] { showQuoteChargeEditorPopover(m_editButton); });
    // The editor, at its rebate.
    connect(m_rebateButton, &QPushButton::clicked, this, [this] {
        showQuoteChargeEditorPopover(m_rebateButton);
        if (QuoteChargeEditorViewController *editor =
                editorPopover() ? editorPopover()->popoverQuoteChargeEditorViewController() : nullptr)
            editor->unitRebateField()->setFocus(Qt::PopupFocusReason);
    });
    connect(m_stepUpButton, &QPushButton::clicked, this,
            [this] { stepUnitsUpButtonPressed(m_stepUpButton); });
    connect(m_stepDownButton, &QPushButton::clicked, this,
            [this] { stepUnitsDownButtonPressed(m_stepDownButton); });
    // Comes last, as it sets the columns, the edit button's title and the button states, and skips
    // what is not built yet.
    setCurrentLanguageCode(currentLanguageCode());
}

void EntryList::setCurrentLanguageCode(const QString &languageCode)
{
    QuoteChargeListController::setCurrentLanguageCode(languageCode);
    if (m_editButton)
        m_editButton->setText(text("editLabel"));
    updateButtons();
}

QList<Predicate> EntryList::predicateTemplates() const
{
    // Built on the first call and shared by every list after that.
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.productName", "self.multilineChargesString", "self.multilineCommentString"});
    return templates;
}

bool EntryList::takeNewCharges(const QList<std::shared_ptr<EntryRow>> &rows)
{
    bool added = false;
    // The add stands before the || so that it runs for each row: with added tested first, a
    // package's second row would be skipped once the first was in. True means at least one row was
    // added.
    for (const std::shared_ptr<EntryRow> &row : rows)
        added = addDataObject(row) || added;
    return added;
}

std::shared_ptr<EntryList::EntryRow> EntryList::entryRowOfSender(QWidget *sender) const
{
    return std::dynamic_pointer_cast<EntryRow>(rowOfSender(sender));
}

void EntryList::showQuoteChargeEditorPopover(QWidget *sender)
{
    editCharge(entryRowOfSender(sender), sender);
}

// A null row, as from a sender that has no entry row, is ignored here, so callers pass on their
// cast unchecked.
void EntryList::editCharge(const std::shared_ptr<EntryRow> &row, QWidget *sender)
{
    if (!row || !QuoteScreensHost::shared().mayModifyBilling())
        return;
    QuoteChargeEditorPopoverController *popover = ensureEditorPopover();
    QuoteChargeEditorViewController *editor = popover->popoverQuoteChargeEditorViewController();
    if (!editor)
        return;
    editor->loadWithValuesFromChargeEntryDataObject(*row, grandTotal());
    // By the time the popover closes, the list or the editor may be gone, hence the guarded
    // pointers. The row is held by a shared pointer and stays valid even if it has left the list.
    // Code 0 leaves it untouched.
    QPointer<EntryList> list(this);
    popover->popInAttachedToCenterOfView(sender, [list, editor = QPointer(editor), row](int code) {
        if (!list || !editor || code == 0)
            return;
        editor->loadValuesToChargeEntryDataObject(*row);
        list->rowsChanged();
    });
}

void EntryList::stepUnitsUpButtonPressed(QWidget *sender)
{
    if (const std::shared_ptr<EntryRow> row = entryRowOfSender(sender)) {
        row->stepUnitsUp();
        rowsChanged();
    }
}

void EntryList::stepUnitsDownButtonPressed(QWidget *sender)
{
    if (const std::shared_ptr<EntryRow> row = entryRowOfSender(sender)) {
        row->stepUnitsDown();
        rowsChanged();
    }
}

void EntryList::tableViewDeleteKeyPressed()
{
    // A copy, so that the loop does not depend on a selection that can change as rows are removed.
    const KRDataObjectList selected = selectedDataObjects();
    for (const std::shared_ptr<KRDataObject> &object : selected)
        removeDataObject(object);
}

void EntryList::updateButtons()
{
    if (!m_editButton)
        return;
    const std::shared_ptr<EntryRow> only = std::dynamic_pointer_cast<EntryRow>(onlySelectedDataObject());
    // The one selected row, for a user who may change charges.
    m_editButton->setEnabled(only && QuoteScreensHost::shared().mayModifyBilling());
    m_stepUpButton->setEnabled(bool(only));
    m_stepDownButton->setEnabled(only && only->canStepUnitsDown());
    m_rebateButton->setVisible(only && !only->rebateButtonHidden());
    // The title comes from the row; without one the button is hidden and may keep its old text.
    if (only)
        m_rebateButton->setText(only->rebateButtonTitle());
}
