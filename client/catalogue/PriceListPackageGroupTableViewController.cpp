/*
 * Lists all package groups with search, sorting and, where the add button is shown, buttons to
 * create, rename and delete. A change of selection is announced and then sets the state of the
 * buttons. Creating goes through a shared sheet, renaming through a popover editor kept for reuse,
 * and deleting through a confirmation; each of them asks for edit permission first. The rows come
 * from a query that is set again at every refresh and reset, and captions are filled in when the
 * language is set.
 */
#include "catalogue/PriceListPackageGroupTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueSortChoices.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListPackageGroupEditorPopoverController.h"
#include "catalogue/PriceListPackageGroupInsertPanelController.h"
#include "catalogue/PriceListText.h"
#include "contacts/ContactListBar.h"
#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ResizingPopover.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QToolButton>

PriceListPackageGroupTableViewController::PriceListPackageGroupTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

PriceListPackageGroupTableViewController::~PriceListPackageGroupTableViewController() = default;

void PriceListPackageGroupTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("PriceListPackageGroupTableViewController"));
    const ContactListBar::Bar bar = ContactListBar::install(this, true, true);
    m_sortButton = bar.sortButton;
    m_addButton = bar.addButton;
    m_addButton->setObjectName(QStringLiteral("addPriceListPackageGroupButton"));
    m_deleteButton = bar.removeButton;
    m_deleteButton->setObjectName(QStringLiteral("deletePriceListPackageGroupButton"));
    m_editButton = new QToolButton(m_addButton->parentWidget());
    m_editButton->setObjectName(QStringLiteral("editPriceListPackageGroupButton"));
    m_editButton->setAutoRaise(true);
    // The edit button goes directly after the delete button: with that at index 3, it is inserted
    // at 4. In any other kind of layout it would keep its parent but not be placed.
    if (auto *row = qobject_cast<QHBoxLayout *>(m_addButton->parentWidget()->layout()))
        row->insertWidget(row->indexOf(m_deleteButton) + 1, m_editButton);
    tableView()->horizontalHeader()->setStretchLastSection(true);
    // Listeners are told before the buttons are updated; both steps read the selection afresh from
    // the table.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        emit selectedPriceListPackageGroupChanged();
        updateButtons();
    });
    connect(m_addButton, &QToolButton::clicked, this,
            &PriceListPackageGroupTableViewController::showPriceListPackageGroupInsertPanel);
    connect(m_editButton, &QToolButton::clicked, this,
            [this] { showPriceListPackageGroupEditorPopover(m_editButton); });
    connect(m_deleteButton, &QToolButton::clicked, this,
            &PriceListPackageGroupTableViewController::deleteSelectedPriceListPackageGroup);
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this, [this] {
        // The key reaches the list even when the buttons are hidden, so the same flag that hides
        // them also blocks deletion by key.
        if (showAddButton())
            deleteSelectedPriceListPackageGroup();
    });
    // Sets the first state, since no selection change has been heard yet.
    updateButtons();
}

void PriceListPackageGroupTableViewController::updateButtons()
{
    // Can be called before loadView, when none of the buttons exist; loadView makes the call again
    // once they do.
    if (!m_addButton)
        return;
    const bool may = PriceListItemTableViewController::canEditOfficePriceList(false);
    const bool selected = selectedPriceListPackageGroup().has_value();
    // Visibility follows showAddButton alone, while permission and selection decide what is
    // enabled. With permission but no selected row, the add button works and the other two are
    // greyed.
    for (QToolButton *b : {m_addButton, m_editButton, m_deleteButton})
        b->setVisible(showAddButton());
    m_addButton->setEnabled(may);
    m_editButton->setEnabled(may && selected);
    m_deleteButton->setEnabled(may && selected);
}

void PriceListPackageGroupTableViewController::showPriceListPackageGroupInsertPanel()
{
    if (!PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    // The panel is a shared instance, so it may hold an earlier entry. Its window is requested
    // before the reset, so that there are controls to reset.
    auto *panel = KRWindowController::sharedInstance<PriceListPackageGroupInsertPanelController>();
    panel->window();
    panel->resetPanel();
    // Inside the group picker the sheet goes on the window beneath, with the
    // picker out of its way until the sheet ends.
    const ResizingPopover::Aside aside(view());
    if (!aside.isInPopover()) {
        panel->runModalSheetForWindow(aside.window());
        return;
    }
    // The completion takes its own copy of aside, because it can run after this function has
    // returned and the local one is gone.
    panel->runSheetForWindow(aside.window(), [aside](int) { aside.resume(); });
}

void PriceListPackageGroupTableViewController::showPriceListPackageGroupEditorPopover(QWidget *sender)
{
    const std::optional<CorvanPriceListPackageGroup> group = selectedPriceListPackageGroup();
    // Permission is asked last, so a call without a sender or a selected group ends before that
    // check is made.
    if (!sender || !group || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    if (!m_editor)
        m_editor = new PriceListPackageGroupEditorPopoverController(this);
    // The popover is reused, so it is given the selected group before every showing; otherwise it
    // would open on the previous one.
    m_editor->setCurrentPriceListPackageGroup(*group);
    m_editor->popInAttachedToCenterOfView(sender);
}

bool PriceListPackageGroupTableViewController::deletePriceListPackageGroup(
    const CorvanPriceListPackageGroup &group, QDError *error)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !group.rowID)
        return false;
    // Permission is checked here as well as in deleteSelectedPriceListPackageGroup, so a direct
    // caller is refused too and gets the reason through error.
    if (!PriceListItemTableViewController::canEditOfficePriceList(false)) {
        QDError::fail(error, QStringLiteral("CorvanCatalogue"), 2,
                      PriceListText::text("invalidPermissionsToModifyPriceLists"));
        return false;
    }
    // Its packages stay, without a group (the reference's rule).
    return queries->deleteRowForPriceListPackageGroup(group, error);
}

void PriceListPackageGroupTableViewController::deleteSelectedPriceListPackageGroup()
{
    const std::optional<CorvanPriceListPackageGroup> group = selectedPriceListPackageGroup();
    if (!group || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    // The question, and any failure, where the user can answer them: the
    // group picker steps aside meanwhile.
    const ResizingPopover::Aside aside(view());
    // The guard brings the picker back on every way out: a declined question, a successful
    // deletion, or a failure once its alert has been shown. It is declared after aside and so runs
    // before aside is destroyed.
    const auto back = qScopeGuard([&aside] { aside.resume(); });
    if (!CatalogueAlerts::confirmWithOK(PriceListText::text, "deleteSelectionTitle",
                                        "deleteSelectionConfirmation"))
        return;
    QDError error;
    // Nothing is removed from the table here; the rows belong to the view query, and success
    // simply ends the method.
    if (deletePriceListPackageGroup(*group, &error))
        return;
    CatalogueAlerts::showExecutionError(error, PriceListText::text);
}

std::optional<CorvanPriceListPackageGroup>
PriceListPackageGroupTableViewController::selectedPriceListPackageGroup() const
{
    // The cast gives null when nothing is selected, which becomes an empty result.
    const auto row = cast(selectedDataObject());
    return row ? row->priceListPackageGroup() : std::nullopt;
}

void PriceListPackageGroupTableViewController::refreshInterface()
{
    // The base does its own refresh first, then the query is set again; resetPanel keeps the same
    // order.
    KRTableViewControllerOf::refreshInterface();
    followRows();
}

void PriceListPackageGroupTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    followRows();
}

void PriceListPackageGroupTableViewController::followRows()
{
    // Without a queries instance the present query stays as it is; a later refresh or reset tries
    // again.
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAllPriceListPackageGroupRows());
}

void PriceListPackageGroupTableViewController::loadSortButton()
{
    // Sorting by name uses the unaccented form, while the column shows the name as written, so
    // "Écrans" sorts among the names with E. The row ID is the second choice.
    CatalogueSortChoices::fill(
        this, m_sortButton,
        {{"nameLabel", "unaccentedNameString", CatalogueSortChoices::ByName}, {"rowIDLabel", "rowID"}});
}

void PriceListPackageGroupTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The column needs both the strings and the table; if either is missing, the method ends after
    // the base has stored the language.
    if (!strings || !tableView())
        return;
    // Column titles are translated text, so the column is defined again at each language change.
    setColumns({{QStringLiteral("name"),
                 strings->localizedStringForProperty(QStringLiteral("nameLabel"), languageCode),
                 QStringLiteral("nameString")}});
    // One check is enough for the three buttons, as loadView creates them together.
    if (m_addButton) {
        m_addButton->setToolTip(PriceListText::text("createNewPriceListPackageGroupLabel"));
        m_editButton->setText(PriceListText::text("editLabel"));
        m_deleteButton->setToolTip(PriceListText::text("deleteString"));
    }
    // The sort choices carry translated labels too, so they are filled again for the new language.
    loadSortButton();
}

QList<Predicate> PriceListPackageGroupTableViewController::predicateTemplates() const
{
    // Built at the first call and shared by all instances; returning the list is cheap because
    // QList shares its data. The search looks at nameString, the same text the column shows.
    static const QList<Predicate> templates = ContactListBar::searchTemplates({"self.nameString"});
    return templates;
}
