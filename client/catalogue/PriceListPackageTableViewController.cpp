/*
 * Lists packages and carries out the actions on them: adding, editing, grouping, duplicating,
 * deleting, printing and taking dropped price-list items. loadView builds the buttons and
 * connections, followRows binds the list to its query, and updateButtons derives what is visible
 * and enabled from the edit mode, the permission, the rows and the selection. The duplicate,
 * delete and regroup methods return a bool and take a QDError, and ask PriceListWrites for
 * permitted queries before writing. The methods behind the buttons check selection and permission
 * first, then report a failure to the user.
 */
#include "catalogue/PriceListPackageTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/CatalogueRowFilters.h"
#include "catalogue/CatalogueSortChoices.h"
#include "catalogue/PriceListItemPasteboard.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListPackageEditorPopoverController.h"
#include "catalogue/PriceListPackageGroupPickerPopoverController.h"
#include "catalogue/PriceListPackageGroupPickerViewController.h"
#include "catalogue/PriceListPackageGroupPrintSelectorPanelController.h"
#include "catalogue/PriceListPackageInsertPanelController.h"
#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListText.h"
#include "catalogue/PriceListWrites.h"
#include "contacts/ContactListBar.h"
#include "database/QDTransactionScope.h"
#include "documents/KRMailMergeManager.h"
#include "officefiles/TemplatePrintout.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/MenuToolButton.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/ListActionRow.h"
#include "uilists/Predicate.h"
#include "uilists/RowDropDataSourceOf.h"
#include "uilists/TitledColumns.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

PriceListPackageTableViewController::PriceListPackageTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

PriceListPackageTableViewController::~PriceListPackageTableViewController() = default;

void PriceListPackageTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("PriceListPackageTableViewController"));
    const ContactListBar::Bar bar = ContactListBar::install(this, true);
    m_sortButton = bar.sortButton;
    m_addButton = bar.addButton;
    m_addButton->setObjectName(QStringLiteral("addPriceListPackageButton"));
    // setCurrentLanguageCode sets widths for the first two columns only; the last one, the total,
    // takes the space left over.
    tableView()->horizontalHeader()->setStretchLastSection(true);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &PriceListPackageTableViewController::selectedPriceListPackageChanged);
    connect(m_addButton, &QToolButton::clicked, this, [this] { showPriceListPackageInsertPanel(); });
    // The row actions under the list (a picker's list only picks).
    ListActionRow actions(this, QMargins(6, 4, 6, 6));
    // A set m_editButton is read by updateButtons and setCurrentLanguageCode as proof that the
    // whole action row and m_printout exist, so neither may be called between this line and the
    // creation of m_printout.
    m_editButton = actions.addButton("editPriceListPackageButton");
    m_groupButton = actions.addButton("groupPriceListPackageButton");
    m_duplicateButton = actions.addButton("duplicatePriceListPackageButton");
    actions.addStretch();
    m_printoutButton = new MenuToolButton(view());
    m_printoutButton->setObjectName(QStringLiteral("printoutButton"));
    m_printoutMenu = new QMenu(m_printoutButton);
    m_printoutButton->setMenu(m_printoutMenu);
    actions.addWidget(m_printoutButton);
    m_deleteButton = actions.addButton("deletePriceListPackageButton");
    connect(m_editButton, &QPushButton::clicked, this,
            [this] { showPriceListPackageEditorPopover(m_editButton); });
    connect(m_groupButton, &QPushButton::clicked, this,
            [this] { showPriceListPackageGroupingPickerPopover(m_groupButton); });
    connect(m_duplicateButton, &QPushButton::clicked, this,
            &PriceListPackageTableViewController::duplicateSelectedPriceListPackage);
    connect(m_deleteButton, &QPushButton::clicked, this,
            &PriceListPackageTableViewController::deleteSelectedPriceListPackage);
    // The key press does not depend on the delete button, so hiding that button in a picker would
    // not stop it; the edit mode is therefore checked here as well.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this, [this] {
        if (showAddButton())
            deleteSelectedPriceListPackage();
    });
    // Print follows the rows shown (there is nothing to print without one),
    // the row actions the selection.
    for (auto signal : {&KRTableViewController::selectedDataObjectsChanged,
                        &KRTableViewController::controllerArrangedObjectsChanged})
        connect(this, signal, this, &PriceListPackageTableViewController::updateButtons);
    KRTableView *table = tableView();
    table->setAcceptDrops(true);
    // Drop only: rows of this list take price-list items but cannot be dragged elsewhere.
    table->setDragDropMode(QAbstractItemView::DropOnly);
    table->setDropIndicatorShown(true);
    // The package-list templates, followed for as long as the list lives.
    m_printout =
        create<TemplatePrintout>(OfficeFilesTemplatesManager::PackageListTemplates, m_printoutMenu, this);
    m_printout->setWindow(view());
    // The rows are read when the group has been chosen, not at the click.
    m_printout->setSnapshot(
        [] { return TemplatePrintout::Merge([](const QString &, const QString &) { return QString(); }); });
    // The Merge parameter stays unused because the snapshot above yields only empty strings;
    // printAfterChoosingGroup hands the real merge to run.
    m_printout->setBeforeMerge([this](const QString &templatePath, const QString &languageCode,
                                      TemplatePrintout::Merge,
                                      std::function<void(TemplatePrintout::Merge)> run) {
        printAfterChoosingGroup(templatePath, languageCode, std::move(run));
    });
    connect(m_printout, &TemplatePrintout::processingChanged, this,
            [this] { setIsProcessingPrintout(m_printout->isProcessing()); });
    // Sets the first state of the buttons, which must not wait for a selection or row signal.
    updateButtons();
}

// Collects packages from the list's arranged rows, in their order, not by a new query. With no
// group, or a group without a rowID, nothing is filtered out. With a group of rowID 7, a package
// of group 7 stays, while one of group 3 or without a group is left out.
QList<CorvanPriceListPackage> PriceListPackageTableViewController::packagesToPrint(
    const std::optional<CorvanPriceListPackageGroup> &group) const
{
    const bool filtered = group && group->rowID;
    const qint32 wanted = filtered ? *group->rowID : 0;
    QList<CorvanPriceListPackage> packages;
    for (const std::shared_ptr<KRDataObject> &object : controllerArrangedObjects()) {
        const auto row = cast(object);
        const auto package = row ? row->corvanPriceListPackage() : std::nullopt;
        // Rows that are not of this list's row type or carry no package are passed over, so the
        // result can be shorter than the list.
        if (!package)
            continue;
        // A chosen group counts its own packages only (never those without
        // a group).
        if (filtered && package->priceListPackageGroupID.value_or(0) != wanted)
            continue;
        packages << *package;
    }
    return packages;
}

// Asks for a group in a sheet and then gives run a merge holding its own copies of the packages,
// the group and the environment, so the merge no longer reads the list. The path and language
// passed in here are ignored, as the merge receives both again when it is called.
void PriceListPackageTableViewController::printAfterChoosingGroup(
    const QString &, const QString &,
    std::function<void(std::function<QString(const QString &, const QString &)>)> run)
{
    if (controllerArrangedObjects().isEmpty())
        return;
    // The innermost sheet of the list's window: the template may come while
    // a sheet is up on it.
    QWidget *window = KRWindowController::innermostSheetOf(view() ? view()->window() : nullptr);
    auto *selector = KRWindowController::sharedInstance<PriceListPackageGroupPrintSelectorPanelController>();
    // The selector is a shared instance and may have been used before, so it is reset ahead of
    // each run.
    selector->window();
    selector->resetPanel();
    selector->runSheetForWindow(window, [this, selector, run = std::move(run)](int code) {
        // Code 0 ends here without calling run, so no merge takes place.
        if (code == 0)
            return;
        const std::optional<CorvanPriceListPackageGroup> group = selector->selectedPriceListPackageGroup();
        // The rows are gathered after the sheet has ended, so changes made to the list while it
        // was up are taken into account.
        const QList<CorvanPriceListPackage> packages = packagesToPrint(group);
        if (packages.isEmpty()) {
            AlertPresenter::shared().runModal({PriceListText::text("invalidSelectionTitle"),
                                               PriceListText::text("noPackagesInSelectedGroupAlert"),
                                               {}});
            return;
        }
        CorvanQueries *queries = queriesInstance();
        if (!queries)
            return;
        // Read once and copied into the merge, so repeated calls of the same merge work with the
        // same environment.
        const MergeEnvironment environment = CatalogueHost::shared().mergeEnvironment();
        // The merge can outlive this callback, and the queries object may be destroyed before it
        // is called; the guarded pointer then makes it return an empty string.
        QPointer<CorvanQueries> data(queries);
        // packagesToPrint treats a group without a rowID as no filter, so the template must get no
        // group in that case either.
        const std::optional<CorvanPriceListPackageGroup> printed =
            group && group->rowID ? group : std::optional<CorvanPriceListPackageGroup>();
        run([data, packages, printed, environment](const QString &templatePath, const QString &languageCode) {
            if (!data)
                return QString();
            // The manager lives for this one call. The group pointer given to it points into the
            // lambda's own copy, which stays valid as long as the lambda does.
            KRMailMergeManager manager(*data);
            return manager.mailMergeCorvanPriceListPackageTemplate(
                templatePath, languageCode, packages, printed ? &*printed : nullptr, environment);
        });
    });
}

// Price-list items dropped on a package row join that package; hovering over
// a row selects it, so the browser shows its items.
KRDataSourceArrayController *PriceListPackageTableViewController::createDataSource()
{
    return new RowDropDataSourceOf<PriceListPackageTableViewController>(
        this, PriceListItemPasteboard::PriceListItemArrayType,
        RowDropDataSourceOf<PriceListPackageTableViewController>::Where::OnRows);
}

// Visibility follows showAddButton alone, while enabling follows the permission and, for the four
// row actions, a selection too. With the add button shown, the permission given, five rows and
// none selected, add and print are enabled and the other four are visible but disabled.
void PriceListPackageTableViewController::updateButtons()
{
    if (!m_addButton)
        return;
    const bool editing = showAddButton();
    // False is passed here and in canDropData, which run without a click by the user; the button
    // handlers pass true.
    const bool may = PriceListItemTableViewController::canEditOfficePriceList(false);
    m_addButton->setVisible(editing);
    m_addButton->setEnabled(may);
    if (!m_editButton)
        return;
    // Lists inside pickers only pick: they do not print either.
    m_printoutButton->setVisible(editing);
    // Print needs neither the permission nor a selection: one arranged row is enough.
    m_printoutButton->setEnabled(!controllerArrangedObjects().isEmpty());
    const bool selected = selectedPriceListPackage().has_value();
    for (QPushButton *b : {m_editButton, m_groupButton, m_duplicateButton, m_deleteButton}) {
        b->setVisible(editing);
        b->setEnabled(may && selected);
    }
}

void PriceListPackageTableViewController::showPriceListPackageInsertPanel()
{
    auto *panel = KRWindowController::sharedInstance<PriceListPackageInsertPanelController>();
    // This panel is shared too, so it is reset before it is shown again.
    panel->window();
    panel->resetPanel();
    panel->runModalSheetForWindow(view() ? view()->window() : nullptr);
}

// Comes back empty when the selected object is not one of this list's rows or has no package. The
// button handlers rely on that as their test for a usable selection.
std::optional<CorvanPriceListPackage> PriceListPackageTableViewController::selectedPriceListPackage() const
{
    const auto row = cast(selectedDataObject());
    return row ? row->corvanPriceListPackage() : std::nullopt;
}

void PriceListPackageTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    followRows();
}

void PriceListPackageTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    followRows();
}

// Called after the base class's own refresh or reset. Without a queries object the view query is
// left as it was, and the next refresh or reset tries again.
void PriceListPackageTableViewController::followRows()
{
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedSummarizedPriceListPackageData());
}

// Each choice pairs a label key with the row key to sort by. Name and group use the unaccented row
// keys, although the columns show the accented text.
void PriceListPackageTableViewController::loadSortButton()
{
    CatalogueSortChoices::fill(
        this, m_sortButton,
        {{"nameLabel", "unaccentedCorvanPriceListPackageName", CatalogueSortChoices::ByName},
         {"groupLabel", "unaccentedPriceListPackageGroupNameString", CatalogueSortChoices::ByName},
         {"rowIDLabel", "rowID"}});
}

void PriceListPackageTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // When the columns cannot be titled, the method stops here and the widths, button texts and
    // sort choices keep their former state.
    if (!setTitledColumns(this, strings, languageCode,
                          {{"name", "packageLabel", "corvanPriceListPackageName"},
                           {"group", "groupLabel", "priceListPackageGroupNameString"},
                           {"total", "total", "grandTotalString"}}))
        return;
    const auto text = strings->textsIn(languageCode);
    QHeaderView *header = tableView()->horizontalHeader();
    // 105 is a lower limit: a header hint of 90 gives a width of 105, a hint of 130 gives 130.
    tableView()->setColumnWidth(0, std::max(105, header->sectionSizeHint(0)));
    // Room for a group's "Select Grouping" too, in the bold of a selected row.
    QFont bold = tableView()->font();
    bold.setBold(true);
    const int grouping = QFontMetrics(bold).horizontalAdvance(text("selectGroupingTitle")) + 16;
    // The widest of three values wins. With a header hint of 70 and a bold text 84 wide, grouping
    // is 84 + 16 = 100, which beats both 85 and 70.
    tableView()->setColumnWidth(1, std::max({85, header->sectionSizeHint(1), grouping}));
    tableView()->setPlaceholderText(text("noneFound"));
    m_addButton->setToolTip(text("addNewPriceListPackageTitle"));
    if (m_editButton) {
        m_editButton->setText(text("editLabel"));
        m_groupButton->setText(text("groupLabel"));
        m_duplicateButton->setText(text("duplicateSelectedPriceListPackageTitle"));
        m_deleteButton->setText(text("deleteString"));
        m_printoutButton->setText(text("printTitle"));
        // The template menu is rebuilt on each language change that gets this far, along with the
        // button texts.
        m_printout->rebuild();
    }
    loadSortButton();
}

QList<Predicate> PriceListPackageTableViewController::predicateTemplates() const
{
    // Built on the first call and then shared by every instance, so it must not depend on the
    // state of one list or on its language.
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"priceListPackage.name", "self.priceListPackageGroupNameString", "self.grandTotalString"});
    return templates;
}

// Writes.

PriceListPackageItemTableViewController *PriceListPackageTableViewController::itemWriter()
{
    // Made on first use and kept for later calls. This class uses it for its write methods, to
    // copy items for a duplicate and to take dropped ones, and never displays it.
    if (!m_itemWriter)
        m_itemWriter = create<PriceListPackageItemTableViewController>(this);
    return m_itemWriter;
}

void PriceListPackageTableViewController::setPriceListPackagesToHide(
    const QList<CorvanPriceListPackage> &packages)
{
    // Each call replaces the stored list instead of adding to it, so the caller passes the full
    // set of packages to hide.
    m_toHide = packages;
    setAuxiliaryPredicate(CatalogueRowFilters::hidingRowsOf(packages));
}

// Inserts a copy of the package and then copies its items to the new row, all within one
// transaction scope. If either step fails, the method returns before the commit, so a package
// without its items is not committed.
bool PriceListPackageTableViewController::duplicatePriceListPackage(
    const std::optional<CorvanPriceListPackage> &package, QDError *error)
{
    if (!package || !package->rowID)
        return false;
    CorvanQueries *queries = PriceListWrites::permittedQueries(queriesInstance(), error);
    if (!queries)
        return false;
    CorvanPriceListPackage copy = *package;
    // The copy must not carry the original's rowID, since it is to become a row of its own; the ID
    // of that row comes back in inserted.
    copy.rowID.reset();
    // Both values go into a single arg call, which fills the places in one pass. A package named
    // "Offer %2" keeps its name intact, whereas two chained calls would replace the "%2" inside
    // it.
    copy.name = QStringLiteral("%1 %2").arg(package->name.value_or(QString()), PriceListText::text("copy"));
    QDTransactionScope scope(*queries);
    const std::optional<CorvanPriceListPackage> inserted = queries->insertRowForPriceListPackage(copy, error);
    if (!inserted || !inserted->rowID)
        return PriceListWrites::failed(error);
    // The items need the stored row as their target, which is why inserted is passed and not copy,
    // whose rowID is empty.
    if (!itemWriter()->copyItemsFromPriceListPackage(*package, *inserted, error))
        return PriceListWrites::failed(error);
    // A commit that fails counts as a failed duplicate, even though both writes before it went
    // through.
    return scope.commit(error) || PriceListWrites::failed(error);
}

void PriceListPackageTableViewController::duplicateSelectedPriceListPackage()
{
    const std::optional<CorvanPriceListPackage> package = selectedPriceListPackage();
    if (!package || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    QDError error;
    if (!duplicatePriceListPackage(package, &error))
        PriceListWrites::reportFailure(error);
}

bool PriceListPackageTableViewController::deletePriceListPackage(const CorvanPriceListPackage &package,
                                                                 QDError *error)
{
    // Without a rowID there is no row to delete, and this is treated as a failure, not as nothing
    // to do.
    if (!package.rowID)
        return PriceListWrites::failed(error);
    CorvanQueries *queries = PriceListWrites::permittedQueries(queriesInstance(), error);
    if (!queries)
        return false;
    return queries->deleteRowForPriceListPackage(package, error) || PriceListWrites::failed(error);
}

void PriceListPackageTableViewController::deleteSelectedPriceListPackage()
{
    const std::optional<CorvanPriceListPackage> package = selectedPriceListPackage();
    // The Delete key arrives here whatever the enabled state of the delete button, so selection
    // and permission are tested again. Both come before the confirmation, so nobody is asked to
    // confirm a deletion that would then be refused.
    if (!package || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    if (!CatalogueAlerts::confirmWithOK(PriceListText::text, "deletePriceListPackageTitle",
                                        "deletePriceListPackageConfirmation"))
        return;
    QDError error;
    if (!deletePriceListPackage(*package, &error))
        PriceListWrites::reportFailure(error);
}

// Moves a package to another group, or out of its group when none is given or the given one has no
// rowID.
bool PriceListPackageTableViewController::setGroupOfPriceListPackage(
    const CorvanPriceListPackage &package, const std::optional<CorvanPriceListPackageGroup> &group,
    QDError *error)
{
    const std::optional<qint32> groupID = group ? group->rowID : std::nullopt;
    // Two empty values count as equal, so choosing group 4 for a package of group 4, or no group
    // for one without, succeeds without a write. This test comes before the rowID and permission
    // checks, which an unchanged group therefore never reaches.
    if (package.priceListPackageGroupID == groupID)
        return true;
    if (!package.rowID)
        return PriceListWrites::failed(error);
    CorvanQueries *queries = PriceListWrites::permittedQueries(queriesInstance(), error);
    if (!queries)
        return false;
    CorvanPriceListPackage regrouped = package;
    regrouped.priceListPackageGroupID = groupID;
    // The update gets both the record as it was and the changed one, which differ in the group ID
    // only; an empty result counts as a failure.
    return queries->updateExistingPriceListPackage(package, regrouped, error).has_value()
           || PriceListWrites::failed(error);
}

void PriceListPackageTableViewController::showPriceListPackageGroupingPickerPopover(QWidget *sender)
{
    const std::optional<CorvanPriceListPackage> package = selectedPriceListPackage();
    if (!sender || !package || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    if (!m_groupPicker) {
        m_groupPicker = new PriceListPackageGroupPickerPopoverController(this);
        m_groupPicker->priceListPackageGroupPickerViewController()->setCanCancelValue(true);
        // Choosing nil is how a package leaves its group: the picker then returns no group and
        // setGroupOfPriceListPackage writes an empty ID.
        m_groupPicker->priceListPackageGroupPickerViewController()->setCanSelectNilValue(true);
    }
    // The picker is reused between calls, so the current group is selected afresh each time, or
    // none for a package without one.
    m_groupPicker->selectItemWithRowID(package->priceListPackageGroupID
                                           ? std::optional<qint64>(*package->priceListPackageGroupID)
                                           : std::nullopt);
    // The package is captured by value, so the one selected at the click is regrouped even if the
    // selection moves while the popover is open.
    m_groupPicker->popInAttachedToCenterOfView(sender, [this, package](int code) {
        if (code == KRPopoverController::Cancel || !m_groupPicker)
            return;
        QDError error;
        if (!setGroupOfPriceListPackage(*package, m_groupPicker->selectedPriceListPackageGroup(), &error))
            PriceListWrites::reportFailure(error);
    });
}

void PriceListPackageTableViewController::showPriceListPackageEditorPopover(QWidget *sender)
{
    const std::optional<CorvanPriceListPackage> package = selectedPriceListPackage();
    if (!sender || !package || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    if (!m_editor)
        m_editor = new PriceListPackageEditorPopoverController(this);
    // The editor is kept and reused, so it must be given the package before every showing. No
    // completion handler is passed, so this class does nothing further when it closes.
    m_editor->setCurrentPriceListPackage(*package);
    m_editor->popInAttachedToCenterOfView(sender);
}

bool PriceListPackageTableViewController::canDropData(const QMimeData *data, int row) const
{
    if (!showAddButton() || !PriceListItemTableViewController::canEditOfficePriceList(false)
        || !PriceListItemPasteboard::hasItems(data))
        return false;
    // The drop is refused when no row of this list is found at the given position.
    const auto target = cast(dataSource() ? dataSource()->dataObjectAtRow(row) : nullptr);
    if (!target)
        return false;
    // Hovering over a package selects it, so the browser shows its items.
    auto *self = const_cast<PriceListPackageTableViewController *>(this);
    // The method is const, so the selection is changed through the cast pointer. This happens
    // during hovering and remains even if the items are not dropped in the end.
    if (target->rowID())
        self->selectItemsWithRowIDs({*target->rowID()}, false);
    return true;
}

bool PriceListPackageTableViewController::dropData(const QMimeData *data, int row)
{
    // The target is looked up from the row given, not from the selection made while hovering. If
    // no row is found, the item writer gets an empty package and its answer is returned unchanged.
    const auto target = cast(dataSource() ? dataSource()->dataObjectAtRow(row) : nullptr);
    return itemWriter()->dropItemsIntoPriceListPackage(data, target ? target->corvanPriceListPackage()
                                                                    : std::nullopt);
}
