#include "shortcuts/ShortcutTableViewController.h"

#include "access/CorvanQueries.h"
#include "shortcuts/ShortcutGroupPickerViewController.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/KRTableViewControllerOf.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QHeaderView>
#include <QPushButton>

using namespace CorvanStringAdditions;

namespace {

// The group column: a button per row, titled with the row's group, that
// opens the group picker.
class GroupButtonDelegate : public KRTableRowView
{
public:
    GroupButtonDelegate(ShortcutTableViewController *list, QObject *parent)
        : KRTableRowView(parent)
        , m_list(list)
    { }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *button = new QPushButton(parent);
        button->setObjectName(QStringLiteral("groupButton"));
        button->setFlat(true);
        button->setFocusPolicy(Qt::NoFocus);
        QPointer<ShortcutTableViewController> list = m_list;
        QObject::connect(button, &QPushButton::clicked, button, [list, button] {
            if (list)
                list->showShortcutGroupPickerPopover(button);
        });
        return button;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *button = qobject_cast<QPushButton *>(editor))
            button->setText(menuTitleFromString(index.data(Qt::DisplayRole).toString()));
    }

    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override { }

protected:
    // The button shows the title: the cell paints only its row.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        KRTableRowView::initStyleOption(option, index);
        option->text.clear();
    }

public:
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        editor->setGeometry(option.rect.adjusted(2, 1, -2, -1));
    }

private:
    QPointer<ShortcutTableViewController> m_list;
};

} // namespace

// List.

ShortcutTableViewController::ShortcutTableViewController(QObject *parent)
    : ShortcutListControllerOf(&CorvanQueries::typedShortcutSummaryQuery, parent)
{ }

ShortcutTableViewController::~ShortcutTableViewController()
{
    delete m_groupPicker.data();
}

KRDataSourceArrayController *ShortcutTableViewController::createDataSource()
{
    using Row = ShortcutTableViewController_DataObject;
    return new ShortcutListSupport::LabelEditingDataSource(
        this, LabelColumn,
        [](const KRDataObject &row) {
            return static_cast<const Row &>(row).shortcutLabel().value_or(QString());
        },
        [](KRDataObject &row, const QString &typed) { static_cast<Row &>(row).setShortcutLabel(typed); });
}

void ShortcutTableViewController::loadView()
{
    ShortcutListControllerOf::loadView();
    addControls(this, &ShortcutTableViewController::showShortcutInsertPanel,
                &ShortcutTableViewController::deleteSelectedShortcut);

    KRTableView *table = tableView();
    table->setItemDelegateForColumn(GroupColumn, new GroupButtonDelegate(this, table));
    table->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setDefaultSectionSize(26);
    retitleColumns();
    table->horizontalHeader()->resizeSection(LabelColumn, 220);

    // Every row shows its group button, wherever the row goes.
    KRDataSourceArrayController *model = dataSource();
    connect(model, &QAbstractItemModel::rowsInserted, this, &ShortcutTableViewController::openGroupButtons);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ShortcutTableViewController::openGroupButtons);
    connect(model, &QAbstractItemModel::modelReset, this, &ShortcutTableViewController::openGroupButtons);
    connect(model, &QAbstractItemModel::dataChanged, this,
            &ShortcutTableViewController::noteSelectedShortcut);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &ShortcutTableViewController::noteSelectedShortcut);
}

void ShortcutTableViewController::retitleColumns()
{
    // An office without shortcuts, or a search that finds none, says so.
    tableView()->setPlaceholderText(ShortcutListSupport::text(this, "noItemsLabel"));
    setColumns({{QStringLiteral("label"), ShortcutListSupport::text(this, "nameLabel"),
                 QStringLiteral("shortcutLabel")},
                {QStringLiteral("group"), ShortcutListSupport::text(this, "groupLabel"),
                 QStringLiteral("groupButtonTitle")}});
}

void ShortcutTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    ShortcutListControllerOf::setCurrentLanguageCode(languageCode);
    if (tableView())
        openGroupButtons();
}

void ShortcutTableViewController::openGroupButtons()
{
    KRTableView *table = tableView();
    const QAbstractItemModel *model = dataSource();
    if (!table || !model)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, GroupColumn);
        if (!table->isPersistentEditorOpen(index))
            table->openPersistentEditor(index);
        else if (QWidget *button = table->indexWidget(index))
            table->itemDelegateForColumn(GroupColumn)->setEditorData(button, index);
    }
}

QWidget *ShortcutTableViewController::groupButtonForRow(int row) const
{
    KRTableView *table = tableView();
    const QAbstractItemModel *model = dataSource();
    if (!table || !model || row < 0 || row >= model->rowCount())
        return nullptr;
    return table->indexWidget(model->index(row, GroupColumn));
}

void ShortcutTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(this, m_controls.sortButton,
                                        {{"nameLabel", "unaccentedShortcutLabel", true},
                                         {"groupLabel", "unaccentedShortcutGroupLabel", true},
                                         {"rowIDLabel", "rowID", false}});
}

QList<Predicate> ShortcutTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = [] {
        QList<Predicate> list;
        for (const char *keyPath : {"shortcut.label", "shortcutGroup.label"})
            list.append(Predicate::comparison(
                Predicate::Expression::keyPath(QString::fromLatin1(keyPath)), Predicate::Like,
                Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive));
        return list;
    }();
    return templates;
}

void ShortcutTableViewController::queryDidUpdate(const std::shared_ptr<QDQuery> &query)
{
    ShortcutListControllerOf::queryDidUpdate(query);
    if (!query || query != viewQuery())
        return;
    // The new shortcut is selected at the first update that lists it, and
    // only when the filter lets it through.
    if (!m_locallyCreatedShortcut || !m_locallyCreatedShortcut->rowID
        || ShortcutListSupport::selectInsertedRowOnceListed(this, *m_locallyCreatedShortcut->rowID))
        m_locallyCreatedShortcut.reset();
    noteSelectedShortcut();
}

std::optional<CorvanShortcut> ShortcutTableViewController::selectedShortcut() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->shortcut() : std::nullopt;
}

void ShortcutTableViewController::noteSelectedShortcut()
{
    const std::optional<CorvanShortcut> now = selectedShortcut();
    if (now == m_lastSelectedShortcut)
        return;
    m_lastSelectedShortcut = now;
    emit selectedShortcutChanged();
}

void ShortcutTableViewController::showShortcutInsertPanel()
{
    QPointer<ShortcutTableViewController> self(this);
    ShortcutListSupport::askForName(this, "newShortcutTitle", [self](const QString &name) {
        if (!self)
            return;
        CorvanShortcut shortcut;
        shortcut.label = name;
        CorvanQueries *queries = self->queriesInstance();
        self->m_locallyCreatedShortcut = queries ? queries->insertRowForShortcut(shortcut) : std::nullopt;
    });
}

void ShortcutTableViewController::deleteSelectedShortcut()
{
    const std::optional<CorvanShortcut> shortcut = selectedShortcut();
    if (!shortcut || !ShortcutListSupport::confirmDeleteSelection(this))
        return;
    // A refused delete leaves the row in the list, which says enough.
    if (CorvanQueries *queries = queriesInstance())
        queries->deleteRowForShortcut(*shortcut);
}

void ShortcutTableViewController::showShortcutGroupPickerPopover(QObject *sender)
{
    auto *view = qobject_cast<QWidget *>(sender);
    if (!view)
        return;
    const std::shared_ptr<KRDataObject> object = dataObjectRepresentingTableRowViewOrSubview(view);
    const std::optional<CorvanShortcut> shortcut = object ? cast(object)->shortcut() : std::nullopt;
    if (!shortcut)
        return;
    if (!m_groupPicker) {
        m_groupPicker = new ShortcutGroupPickerPopoverController;
        m_groupPicker->shortcutGroupPickerViewController()->setCanCancelValue(true);
        m_groupPicker->shortcutGroupPickerViewController()->setCanSelectNilValue(true);
    }
    m_groupPicker->selectItemWithRowID(shortcut->groupID ? std::optional<qint64>(*shortcut->groupID)
                                                         : std::nullopt);
    QPointer<ShortcutTableViewController> self(this);
    QPointer<ShortcutGroupPickerPopoverController> picker = m_groupPicker;
    m_groupPicker->popInAttachedToCenterOfView(view, [self, picker, shortcut](int code) {
        if (!self || !picker || code != KRPopoverController::Accept)
            return;
        CorvanShortcut regrouped = *shortcut;
        const std::optional<CorvanShortcutGroup> group = picker->selectedShortcutGroup();
        regrouped.groupID = group ? group->rowID : std::nullopt;
        CorvanQueries *queries = self->queriesInstance();
        if (!queries || !queries->updateExistingShortcut(*shortcut, regrouped))
            ShortcutListSupport::showExecutionError(self);
    });
}
