#include "shortcuts/ShortcutGroupTableViewController.h"

#include "access/CorvanQueries.h"
#include "access/CorvanShortcutResult.h"
#include "database/QDTransactionScope.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QHeaderView>
#include <QPushButton>

using namespace CorvanStringAdditions;

// List.

ShortcutGroupTableViewController::ShortcutGroupTableViewController(QObject *parent)
    : ShortcutListControllerOf(&CorvanQueries::typedAllShortcutGroupRows, parent)
{ }

ShortcutGroupTableViewController::~ShortcutGroupTableViewController() = default;

KRDataSourceArrayController *ShortcutGroupTableViewController::createDataSource()
{
    using Row = ShortcutGroupTableViewController_DataObject;
    return new ShortcutListSupport::LabelEditingDataSource(
        this, 0,
        [](const KRDataObject &row) {
            return static_cast<const Row &>(row).shortcutGroupLabel().value_or(QString());
        },
        [](KRDataObject &row, const QString &typed) {
            static_cast<Row &>(row).setShortcutGroupLabel(typed);
        });
}

void ShortcutGroupTableViewController::loadView()
{
    ShortcutListControllerOf::loadView();
    addControls(this, &ShortcutGroupTableViewController::showShortcutGroupInsertPanel,
                &ShortcutGroupTableViewController::deleteSelectedShortcutGroup);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &ShortcutGroupTableViewController::selectedShortcutGroupChanged);
    KRTableView *table = tableView();
    table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // Several groups may be deleted at once; the picker takes the first.
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->verticalHeader()->setDefaultSectionSize(24);
    retitleColumns();
}

void ShortcutGroupTableViewController::retitleColumns()
{
    setColumns({{QStringLiteral("label"), ShortcutListSupport::text(this, "groupLabel"),
                 QStringLiteral("shortcutGroupLabel")}});
}

void ShortcutGroupTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(
        this, m_controls.sortButton,
        {{"nameLabel", "unaccentedShortcutGroupLabel", true}, {"rowIDLabel", "rowID", false}});
}

QList<Predicate> ShortcutGroupTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("shortcutGroup.label")), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

void ShortcutGroupTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    ShortcutListControllerOf::queryDidUpdate(query);
    if (!query || query != viewQuery() || !m_locallyCreatedGroup)
        return;
    // The new group is selected once it is listed.
    if (ShortcutListSupport::selectInsertedRowOnceListed(this, *m_locallyCreatedGroup->rowID))
        m_locallyCreatedGroup.reset();
}

std::optional<CorvanShortcutGroup> ShortcutGroupTableViewController::selectedShortcutGroup() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->shortcutGroup() : std::nullopt;
}

void ShortcutGroupTableViewController::showShortcutGroupInsertPanel()
{
    QPointer<ShortcutGroupTableViewController> self(this);
    ShortcutListSupport::askForName(this, "newGroup", [self](const QString &name) {
        if (!self)
            return;
        CorvanShortcutGroup group;
        group.label = name;
        CorvanQueries *queries = self->queriesInstance();
        std::optional<CorvanShortcutGroup> stored =
            queries ? queries->insertRowForShortcutGroup(group) : std::nullopt;
        if (stored && stored->rowID)
            self->m_locallyCreatedGroup = stored;
        else
            ShortcutListSupport::showExecutionError(self);
    });
}

void ShortcutGroupTableViewController::deleteSelectedShortcutGroup()
{
    QList<CorvanShortcutGroup> groups;
    for (const std::shared_ptr<KRDataObject> &row : selectedDataObjects())
        if (const std::optional<CorvanShortcutGroup> group = cast(row)->shortcutGroup();
            group && group->rowID)
            groups.append(*group);
    if (groups.isEmpty() || !ShortcutListSupport::confirmDeleteSelection(this))
        return;
    // Every selected group, or none.
    CorvanQueries *queries = queriesInstance();
    bool deleted = queries != nullptr;
    if (deleted) {
        QDTransactionScope scope(*queries);
        for (const CorvanShortcutGroup &group : groups)
            if (!(deleted = deleteRowForShortcutGroup(group)))
                break;
        deleted = deleted && scope.commit();
    }
    if (!deleted)
        ShortcutListSupport::showExecutionError(this);
}

bool ShortcutGroupTableViewController::deleteRowForShortcutGroup(const CorvanShortcutGroup &group)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !group.rowID)
        return false;
    // The shortcuts refer to their group: they leave it first, each guarded
    // by the values read, and the group goes only when all of them could.
    QDTransactionScope scope(*queries);
    const auto shortcuts = queries->typedAllShortcutRows().execute();
    if (!shortcuts)
        return false;
    for (const auto &row : *shortcuts) {
        const std::optional<CorvanShortcut> &shortcut = row->shortcut();
        if (!shortcut || shortcut->groupID != group.rowID)
            continue;
        CorvanShortcut ungrouped = *shortcut;
        ungrouped.groupID.reset();
        if (!queries->updateExistingShortcut(*shortcut, ungrouped))
            return false;
    }
    if (!queries->deleteRowForShortcutGroup(group))
        return false;
    return scope.commit();
}
