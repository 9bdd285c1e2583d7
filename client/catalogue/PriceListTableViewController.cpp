/*
 * Shows the office's price lists in a table that follows a live query, and carries out the
 * commands on them: add, rename, copy, delete and print. The row class at the top supplies the
 * values by key; the controller builds the controls in loadView() and adjusts them in
 * updateButtons() whenever the selection changes. User commands check the editing right, then call
 * a writing method that checks it again and works in one transaction. Items are copied and deleted
 * through an item list, either the one set from outside or the shared one. Printing takes a
 * snapshot of the selected list and merges that.
 */
#include "catalogue/PriceListTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueRowFilters.h"
#include "catalogue/PriceListEditorPopoverController.h"
#include "catalogue/PriceListInsertPanelController.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListPrintout.h"
#include "catalogue/SelectedRowButton.h"
#include "contacts/ContactListBar.h"
#include "database/QDTransactionScope.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/TemplatePrintout.h"
#include "shortcuts/ShortcutListSupport.h"
#include "support/PlaceholderFormatter.h"
#include "ui/AlertPresenter.h"
#include "ui/MenuToolButton.h"
#include "uilists/KRTableView.h"
#include "uipreview/PreviewPanel.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace CorvanStringAdditions;

// Row.

std::optional<qint64>
PriceListTableViewController_DataObject::rowIDForResult(const CorvanPriceListResult &result)
{
    // Needs both a price list in the result and a row ID on it; if either is missing the row has
    // no ID.
    const std::optional<CorvanPriceList> &list = result.priceList();
    return list && list->rowID ? std::optional<qint64>(*list->rowID) : std::nullopt;
}

std::optional<CorvanPriceList> PriceListTableViewController_DataObject::corvanPriceList() const
{
    return result() ? result()->priceList() : std::nullopt;
}

std::optional<QString> PriceListTableViewController_DataObject::unaccentedCorvanPriceListName() const
{
    const std::optional<CorvanPriceList> list = corvanPriceList();
    // A missing list and a list without a name are both passed on as none.
    return corvanUnaccentedStringFromString(list ? list->name : std::nullopt);
}

bool PriceListTableViewController_DataObject::editButtonHidden() const
{
    // The right is only looked up for a selected row, since the first test already settles the
    // others.
    return !isSelected() || !PriceListItemTableViewController::canEditOfficePriceList(false);
}

QVariant PriceListTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("name")) {
        const std::optional<CorvanPriceList> list = corvanPriceList();
        // A missing name gives an invalid QVariant, which differs from a name that is present but
        // empty.
        return list && list->name ? QVariant(*list->name) : QVariant();
    }
    if (key == QLatin1String("unaccentedCorvanPriceListName")) {
        const std::optional<QString> name = unaccentedCorvanPriceListName();
        return name ? QVariant(*name) : QVariant();
    }
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> PriceListTableViewController_DataObject::csvFriendlyStringData() const
{
    const std::optional<CorvanPriceList> list = corvanPriceList();
    // Both columns are always filled, with empty strings for missing values, so exported rows keep
    // the same width.
    return QStringList {prefixedRowIDString().value_or(QString()),
                        list ? list->name.value_or(QString()) : QString()};
}

// List.

void PriceListTableViewController::setItemTableViewController(PriceListItemTableViewController *items)
{
    // Optional: itemList() uses this list when it is set. The price list window sets the list
    // shown beside this one.
    m_items = items;
}

PriceListTableViewController::PriceListTableViewController(QObject *parent)
    : KRTableViewControllerOf<PriceListTableViewController_DataObject>(parent)
{ }

PriceListTableViewController::~PriceListTableViewController() = default;

void PriceListTableViewController::loadView()
{
    // Must come first: the code below needs the view, its layout and the table.
    KRTableViewControllerOf<PriceListTableViewController_DataObject>::loadView();
    const ShortcutListSupport::ListControls controls = ShortcutListSupport::addListControls(this);
    m_searchField = controls.searchField;
    m_sortButton = controls.sortButton;
    m_addButton = controls.addButton;
    m_deleteButton = controls.deleteButton;
    m_addButton->setObjectName(QStringLiteral("addPriceListButton"));
    m_deleteButton->setObjectName(QStringLiteral("deletePriceListButton"));
    QLayout *layout = view()->layout();
    // The button bar is found by position, as the last entry of the view's layout, so nothing may
    // be appended after addListControls() before this line. If that entry isn't a horizontal
    // layout, bottom is null and the two extra buttons are not placed in a bar.
    auto *bottom = qobject_cast<QHBoxLayout *>(layout->itemAt(layout->count() - 1)->layout());
    // The rename is offered by the selected row itself, at its right end.
    m_editButton = new SelectedRowButton(this, [this](const KRDataObject &row) {
        // showAddButton() is false inside pickers, so no row offers the rename there, even to a
        // member who may edit.
        return showAddButton()
               && !static_cast<const PriceListTableViewController_DataObject &>(row).editButtonHidden();
    });
    m_editButton->setObjectName(QStringLiteral("renamePriceListButton"));
    m_duplicateButton = new QPushButton(view());
    m_duplicateButton->setObjectName(QStringLiteral("duplicatePriceListButton"));
    m_printoutButton = new MenuToolButton(view());
    m_printoutButton->setObjectName(QStringLiteral("printoutButton"));
    m_printoutMenu = new QMenu(m_printoutButton);
    m_printoutButton->setMenu(m_printoutMenu);
    if (bottom) {
        // Index 2 puts the copy button third in the bar; the print button goes to its end.
        bottom->insertWidget(2, m_duplicateButton);
        bottom->addWidget(m_printoutButton);
    }
    connect(m_addButton, &QPushButton::clicked, this,
            &PriceListTableViewController::showPriceListInsertPanel);
    connect(m_deleteButton, &QPushButton::clicked, this,
            &PriceListTableViewController::deleteSelectedPriceList);
    connect(m_editButton, &QPushButton::clicked, this, [this] { showPriceListEditorPopover(m_editButton); });
    connect(m_duplicateButton, &QPushButton::clicked, this,
            &PriceListTableViewController::duplicateSelectedPriceList);
    // The delete key takes the same path as the delete button, with its right check and its
    // question.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &PriceListTableViewController::deleteSelectedPriceList);
    // One selection change both informs listeners and brings the buttons up to date.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        emit selectedPriceListChanged();
        updateButtons();
    });
    tableView()->verticalHeader()->setDefaultSectionSize(24);
    // The office's price-list templates, followed for as long as the list
    // lives; a printout merges the list selected at the click.
    m_printout =
        create<TemplatePrintout>(OfficeFilesTemplatesManager::PriceListTemplates, m_printoutMenu, this);
    // Evaluated when a printout is started, not here; the function it returns holds its own copy
    // of the list, so a later change of selection doesn't alter a running merge.
    m_printout->setSnapshot([this] { return printoutMerge(selectedPriceList()); });
    // An empty path means nothing was merged. No document is opened then, but printoutFinished is
    // still emitted, so a listener hears of that outcome too.
    m_printout->setFinished([this](const QString &merged) {
        if (!merged.isEmpty())
            PreviewPanel::openMadeDocumentWithDefaultApplication(QUrl::fromLocalFile(merged));
        emit printoutFinished(merged);
    });
    connect(m_printout, &TemplatePrintout::processingChanged, this,
            &PriceListTableViewController::isProcessingPrintoutChanged);
    // Comes after all the buttons exist, because it sets their texts; updateButtons() then sets
    // what is visible and enabled.
    retitle();
    updateButtons();
}

QPushButton *PriceListTableViewController::editButton() const
{
    return m_editButton;
}

void PriceListTableViewController::retitle()
{
    // Sets the whole column again just to renew its title. The key stays the same in every
    // language.
    setColumns(
        {{QStringLiteral("name"), ShortcutListSupport::text(this, "nameLabel"), QStringLiteral("name")}});
    // The edit button stands for all three created in loadView(); before that there is nothing to
    // label.
    if (m_editButton) {
        m_editButton->setText(ShortcutListSupport::text(this, "editLabel"));
        m_editButton->follow();
        m_duplicateButton->setText(ShortcutListSupport::text(this, "copy"));
        m_printoutButton->setText(ShortcutListSupport::text(this, "printTitle"));
    }
}

void PriceListTableViewController::updateButtons()
{
    // Can be called before the view is loaded, as the picker may do; loadView() calls it again at
    // its end.
    if (!m_editButton)
        return;
    // Two questions are kept apart: whether this list edits at all decides what is visible, while
    // the selection and the right decide what is enabled. With a list selected but no right to
    // edit, copy is disabled and print stays enabled.
    const bool selected = selectedPriceList().has_value();
    const bool mayEdit = PriceListItemTableViewController::canEditOfficePriceList(false);
    const bool edits = showAddButton();
    for (QPushButton *button : {m_addButton, m_duplicateButton, m_deleteButton})
        if (button)
            button->setVisible(edits);
    m_editButton->follow();
    if (m_duplicateButton)
        m_duplicateButton->setEnabled(selected && mayEdit);
    // Lists inside pickers only pick: they do not print either.
    if (m_printoutButton) {
        m_printoutButton->setVisible(edits);
        m_printoutButton->setEnabled(selected);
    }
}

void PriceListTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class takes the new language first, so that the texts fetched by retitle() are in
    // it.
    KRTableViewControllerOf<PriceListTableViewController_DataObject>::setCurrentLanguageCode(languageCode);
    // The language may be set before the table exists; loadView() then does the titling.
    if (tableView())
        retitle();
    if (m_printout)
        m_printout->rebuild();
}

void PriceListTableViewController::refreshInterface()
{
    KRTableViewControllerOf<PriceListTableViewController_DataObject>::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    // Without a data layer an empty query is set, so the list doesn't go on following the previous
    // one.
    if (queries)
        setViewQuery(queries->typedAllPriceListRows());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void PriceListTableViewController::resetPanel()
{
    // The data layer is asked for again after the base class has reset, so the new query doesn't
    // run on one remembered from before.
    KRTableViewControllerOf<PriceListTableViewController_DataObject>::resetPanel();
    setViewQuery(queriesInstance() ? queriesInstance()->typedAllPriceListRows()
                                   : QDTypedQuery<CorvanPriceListResult>());
}

// Printouts.

bool PriceListTableViewController::isProcessingPrintout() const
{
    // The printout is created in loadView(); until then nothing can be running.
    return m_printout && m_printout->isProcessing();
}

int PriceListTableViewController::pendingTemplateDownloads() const
{
    return m_printout ? m_printout->pendingDownloadCount() : 0;
}

// Returns an empty function when there is no list, no row ID on it or no data layer, so callers
// must be ready for one that can't be called.
std::function<QString(const QString &, const QString &)>
PriceListTableViewController::printoutMerge(const std::optional<CorvanPriceList> &priceList) const
{
    PriceListPrintoutRequest request;
    if (!priceList || !PriceListPrintout::prepare(request, *priceList, queriesInstance()))
        return {};
    // The function owns the request and doesn't capture this, so it can run on another thread
    // without touching the controller or its selection.
    return [request = std::move(request)](const QString &templatePath, const QString &languageCode) {
        return PriceListPrintout::merge(request, templatePath, languageCode);
    };
}

void PriceListTableViewController::generatePrintoutWithFile(const QUrl &file, const QString &languageCode,
                                                            const std::optional<CorvanPriceList> &priceList)
{
    // Does nothing before the view is loaded. The merge function is built here, on the caller's
    // thread, and only its call is left to the background.
    if (m_printout)
        m_printout->mergeInBackground(file, languageCode, printoutMerge(priceList));
}

void PriceListTableViewController::loadSortButton()
{
    // The second string of each entry is a key for valueForKey(): names sort by their unaccented
    // form, and rowID is answered by the base class.
    ShortcutListSupport::fillSortButton(
        this, m_sortButton,
        {{"nameLabel", "unaccentedCorvanPriceListName", true}, {"rowIDLabel", "rowID", false}});
}

QList<Predicate> PriceListTableViewController::predicateTemplates() const
{
    // Built on the first call and then shared by all instances.
    static const QList<Predicate> templates = ContactListBar::searchTemplates({"name"});
    return templates;
}

std::optional<CorvanPriceList> PriceListTableViewController::selectedPriceList() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->corvanPriceList() : std::nullopt;
}

void PriceListTableViewController::setPriceListsToHide(const QList<CorvanPriceList> &priceLists)
{
    // Replaces the earlier set and does not add to it, so callers pass every list they want
    // hidden.
    m_priceListsToHide = priceLists;
    setAuxiliaryPredicate(CatalogueRowFilters::hidingRowsOf(priceLists));
}

PriceListItemTableViewController *PriceListTableViewController::itemList() const
{
    // The shared instance stands in when no item list was set, so copying and deleting also work
    // where none is shown alongside.
    return m_items ? m_items.data()
                   : KRTableViewController::sharedInstance<PriceListItemTableViewController>();
}

void PriceListTableViewController::showFailure(const QDError &error) const
{
    CatalogueAlerts::showExecutionError(
        error, [this](const char *key) { return ShortcutListSupport::text(this, key); });
}

void PriceListTableViewController::showPriceListInsertPanel()
{
    if (!PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    auto *panel = KRWindowController::sharedInstance<PriceListInsertPanelController>();
    // The panel is shared and may hold what was entered last time, so it is reset before it is
    // shown.
    panel->resetPanel();
    // The completion does nothing, as the new list reaches the table through its query.
    panel->runSheetForWindow(view()->window(), [](int) {});
}

void PriceListTableViewController::showPriceListEditorPopover(QWidget *sender)
{
    // The list of the row that holds the sender.
    const std::shared_ptr<KRDataObject> row =
        sender ? dataObjectRepresentingTableRowViewOrSubview(sender) : nullptr;
    // Taken from the row the button sits on, not from the selection. A null sender, or one outside
    // a row, gives no list and so no popover.
    const std::optional<CorvanPriceList> list = row ? cast(row)->corvanPriceList() : std::nullopt;
    if (!list || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    // Created on first use and kept; the price list is therefore set anew before each showing.
    if (!m_editorPopover)
        m_editorPopover = new PriceListEditorPopoverController(this);
    m_editorPopover->setCurrentPriceList(*list);
    m_editorPopover->popInAttachedToCenterOfView(sender);
}

void PriceListTableViewController::duplicateSelectedPriceList()
{
    // Copied out before the work starts, so a selection that changes during the copy doesn't
    // matter.
    const std::optional<CorvanPriceList> list = selectedPriceList();
    if (!list || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    QDError error;
    if (!duplicatePriceList(list, &error))
        showFailure(error);
}

bool PriceListTableViewController::duplicatePriceList(const std::optional<CorvanPriceList> &priceList,
                                                      QDError *error)
{
    CorvanQueries *queries = queriesInstance();
    // The right is checked here as well, because this method can be called without going through
    // duplicateSelectedPriceList().
    if (!priceList || !queries || !PriceListItemTableViewController::canEditOfficePriceList(false))
        return false;
    CorvanPriceList copy;
    // A list named "Fees" becomes "Fees Copy" where the text for copy is "Copy". Only the name is
    // carried over; the new record has no row ID yet.
    copy.name =
        PlaceholderFormatter::format(QStringLiteral("%@ %@"), {priceList->name.value_or(QString()),
                                                               ShortcutListSupport::text(this, "copy")});
    // Opened before the first write, so the new list and its items are stored together or not at
    // all. Each early return below leaves the scope uncommitted.
    QDTransactionScope scope(*queries);
    const std::optional<CorvanPriceList> stored = queries->insertRowForPriceList(copy, error);
    // The items have to be filed under the stored list, so without its row ID the copy can't go
    // on.
    if (!stored || !stored->rowID)
        return false;
    // The new list holds nothing yet: its items are written without asking.
    if (!itemList()->copyItemsFromPriceList(*priceList, *stored, error, true))
        return false;
    // Success is reported only if the commit itself succeeds.
    return scope.commit(error);
}

void PriceListTableViewController::deleteSelectedPriceList()
{
    const std::optional<CorvanPriceList> list = selectedPriceList();
    // Comes before the question, so a member without the right isn't asked to confirm something
    // that would be refused.
    if (!list || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    if (!CatalogueAlerts::confirmWithOK(
            [this](const char *key) { return ShortcutListSupport::text(this, key); }, "deletePriceListTitle",
            "deletePriceListConfirmation"))
        return;
    QDError error;
    // Deletes the list as it was when the question was asked, even if the selection has changed
    // since.
    if (!deletePriceList(*list, &error))
        showFailure(error);
}

bool PriceListTableViewController::deletePriceList(const CorvanPriceList &priceList, QDError *error)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !PriceListItemTableViewController::canEditOfficePriceList(false))
        return false;
    // The items go with their list (and their package memberships with
    // them), all in one unit of work; a refusal leaves everything.
    QDTransactionScope scope(*queries);
    // Read from the database inside the transaction and not from the item list on screen, which
    // may be showing another price list or a filtered part of this one.
    const std::optional<QList<CorvanPriceListItem>> items =
        PriceListItemTableViewController::itemsStoredOnPriceList(*queries, priceList, error);
    // None means the read failed and stops here; a price list without items gives an empty list,
    // which is not a failed read.
    if (!items || !itemList()->deletePriceListItems(*items, error))
        return false;
    // Comes after the items, so that none of them is left pointing at a list that is gone.
    if (!queries->deleteRowForPriceList(priceList, error))
        return false;
    // Until this succeeds nothing is final: if the items were deleted but the list's row was
    // refused, the return above skips the commit and the items stay.
    return scope.commit(error);
}
