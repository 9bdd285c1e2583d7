#include "catalogue/PriceListItemPackageSummaryTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "database/QDTransactionScope.h"
#include "shortcuts/ShortcutListSupport.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>

PriceListItemPackageSummaryTableViewController::PriceListItemPackageSummaryTableViewController(
    QObject *parent)
    : KRTableViewControllerOf<PriceListItemPackageSummaryTableViewController_DataObject>(parent)
{ }

PriceListItemPackageSummaryTableViewController::~PriceListItemPackageSummaryTableViewController() = default;

void PriceListItemPackageSummaryTableViewController::loadView()
{
    KRTableViewControllerOf<PriceListItemPackageSummaryTableViewController_DataObject>::loadView();
    view()->setObjectName(QStringLiteral("PriceListItemPackageSummaryTableViewController"));
    const ShortcutListSupport::ListControls controls = ShortcutListSupport::addListControls(this);
    m_sortButton = controls.sortButton;
    m_deleteButton = controls.deleteButton;
    m_deleteButton->setObjectName(QStringLiteral("deletePriceListPackageItemButton"));
    // Package items are added from the item list (Put In Package).
    controls.addButton->hide();
    QLayout *bar = m_deleteButton->parentWidget()->layout();
    auto *bottom = qobject_cast<QHBoxLayout *>(bar->itemAt(bar->count() - 1)->layout());
    m_showButton = new QPushButton(view());
    m_showButton->setObjectName(QStringLiteral("showPriceListPackageButton"));
    m_editButton = new QPushButton(view());
    m_editButton->setObjectName(QStringLiteral("editPriceListPackageItemButton"));
    if (bottom) {
        bottom->insertWidget(2, m_showButton);
        bottom->insertWidget(3, m_editButton);
    }
    connect(m_showButton, &QPushButton::clicked, this,
            [this] { showPriceListPackageItemForMyRow(m_showButton); });
    connect(m_editButton, &QPushButton::clicked, this,
            [this] { editPriceListPackageItemForMyRow(m_editButton); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteMyRow(m_deleteButton); });
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { deleteMyRow(m_deleteButton); });
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { editPriceListPackageItemForMyRow(m_editButton); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &PriceListItemPackageSummaryTableViewController::updateButtons);
    connect(this, &KRTableViewController::visibleItemsChanged, this,
            &PriceListItemPackageSummaryTableViewController::updateButtons);
    retitle();
    updateButtons();
}

void PriceListItemPackageSummaryTableViewController::retitle()
{
    if (!tableView())
        return;
    setColumns(
        {{QStringLiteral("package"), ShortcutListSupport::text(this, "packageLabel"),
          QStringLiteral("packageName")},
         {QStringLiteral("units"), ShortcutListSupport::text(this, "units"), QStringLiteral("unitsString")}});
    tableView()->horizontalHeader()->resizeSection(0, 200);
    tableView()->horizontalHeader()->setStretchLastSection(true);
    tableView()->setPlaceholderText(ShortcutListSupport::text(this, "noneFound"));
    m_showButton->setText(ShortcutListSupport::text(this, "showTitle"));
    m_editButton->setText(ShortcutListSupport::text(this, "editLabel"));
    loadSortButton();
}

void PriceListItemPackageSummaryTableViewController::updateButtons()
{
    if (!m_showButton)
        return;
    const bool hasItem = packageItemForSender(nullptr).has_value();
    const bool mayEdit = PriceListItemTableViewController::canEditOfficePriceList(false);
    m_showButton->setEnabled(hasItem);
    m_editButton->setEnabled(hasItem && mayEdit);
    m_deleteButton->setEnabled(hasItem && mayEdit);
}

void PriceListItemPackageSummaryTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<
        PriceListItemPackageSummaryTableViewController_DataObject>::setCurrentLanguageCode(languageCode);
    retitle();
}

void PriceListItemPackageSummaryTableViewController::refreshInterface()
{
    KRTableViewControllerOf<PriceListItemPackageSummaryTableViewController_DataObject>::refreshInterface();
    setCurrentPriceListItem(m_currentPriceListItem);
}

void PriceListItemPackageSummaryTableViewController::resetPanel()
{
    KRTableViewControllerOf<PriceListItemPackageSummaryTableViewController_DataObject>::resetPanel();
    setCurrentPriceListItem(std::nullopt);
}

void PriceListItemPackageSummaryTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(
        this, m_sortButton,
        {{"packageLabel", "unaccentedPackageName", true}, {"rowIDLabel", "rowID", false}});
}

QList<Predicate> PriceListItemPackageSummaryTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("packageName")), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

void PriceListItemPackageSummaryTableViewController::setCurrentPriceListItem(
    const std::optional<CorvanPriceListItem> &item)
{
    const bool changed = (item ? item->rowID : std::nullopt)
                         != (m_currentPriceListItem ? m_currentPriceListItem->rowID : std::nullopt);
    m_currentPriceListItem = item;
    CorvanQueries *queries = queriesInstance();
    if (queries && item && item->rowID)
        setViewQuery(queries->typedSummarizedPriceListPackageItemDataWithPriceListItemID(*item->rowID));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
    updateButtons();
    if (changed)
        emit currentPriceListItemChanged();
}

void PriceListItemPackageSummaryTableViewController::setCorvanSummarizedPriceListPackageItemDataResults(
    const Results &results)
{
    m_results.clear();
    QDResultList list;
    for (const auto &result : results)
        if (result) {
            m_results << result;
            list << std::const_pointer_cast<CorvanSummarizedPriceListPackageItemDataResult>(result);
        }
    queryDidUpdateWithResults(list);
}

QString PriceListItemPackageSummaryTableViewController::priceListPackageButtonTitle() const
{
    return ShortcutListSupport::text(this, visibleItems().isEmpty() ? "addToPriceListPackageTitle"
                                                                    : "priceListPackageLabel");
}

QList<CorvanPriceListPackage> PriceListItemPackageSummaryTableViewController::priceListPackages() const
{
    QList<CorvanPriceListPackage> packages;
    for (const std::shared_ptr<KRDataObject> &object : controllerArrangedObjects())
        if (const std::optional<CorvanPriceListPackage> package = cast(object)->priceListPackage())
            packages << *package;
    return packages;
}

std::optional<CorvanPriceListPackageItem>
PriceListItemPackageSummaryTableViewController::packageItemForSender(QWidget *sender) const
{
    std::shared_ptr<KRDataObject> row =
        sender ? dataObjectRepresentingTableRowViewOrSubview(sender) : nullptr;
    if (!row)
        row = selectedDataObject();
    if (!row)
        return std::nullopt;
    const std::optional<CorvanPriceListPackageItem> item = cast(row)->priceListPackageItem();
    return item && item->rowID ? item : std::nullopt;
}

void PriceListItemPackageSummaryTableViewController::showPriceListPackageItemForMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListPackageItem> item = packageItemForSender(sender);
    if (!sender || !item)
        return;
    if (!m_packagePicker)
        m_packagePicker = new PriceListPackagePickerPopoverController(this);
    m_packagePicker->selectPriceListPackageWithRowID(item->priceListPackageID);
    m_packagePicker->selectPriceListPackageItemWithRowID(*item->rowID);
    // Only shown: nothing chosen in it is applied.
    m_packagePicker->popInAttachedToCenterOfView(sender, [](int) {});
}

void PriceListItemPackageSummaryTableViewController::editPriceListPackageItemForMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListPackageItem> item = packageItemForSender(sender);
    if (!sender || !item)
        return;
    if (!m_editorPopover)
        m_editorPopover = new PriceListPackageItemEditorPopoverController(this);
    m_editorPopover->setCurrentPriceListPackageItem(*item);
    m_editorPopover->popInAttachedToCenterOfView(sender);
}

void PriceListItemPackageSummaryTableViewController::deleteMyRow(QWidget *sender)
{
    if (!sender)
        return;
    const std::optional<CorvanPriceListPackageItem> item = packageItemForSender(sender);
    if (!item) {
        qWarning("Corvan Developer Alert: PriceListItemPackageSummaryTableViewController cannot find the "
                 "dataObject and priceListPackageItem corresponding to the subview %s. Will abort from code "
                 "'deleteMyRow:'",
                 qPrintable(sender->objectName()));
        return;
    }
    confirmAndPermanentlyDeleteCorvanPriceListPackageItems({*item});
}

bool PriceListItemPackageSummaryTableViewController::confirmAndPermanentlyDeleteCorvanPriceListPackageItems(
    const QList<CorvanPriceListPackageItem> &items)
{
    if (items.isEmpty())
        return false;
    if (!PriceListItemTableViewController::canEditOfficePriceList(true))
        return false;
    AlertPresenter::Alert alert;
    alert.messageText = ShortcutListSupport::text(this, "irreversibleFileDeletion");
    alert.informativeText = ShortcutListSupport::text(this, "irreversibleFileDeletionAlert");
    alert.buttonTitles = {ShortcutListSupport::text(this, "cancel"),
                          ShortcutListSupport::text(this, "deleteString")};
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return false;
    QDError error;
    if (permanentlyDeleteCorvanPriceListPackageItems(items, &error))
        return true;
    QString informative = ShortcutListSupport::text(this, "fileDeletionProblemAlert");
    if (!error.description().isEmpty())
        informative += QLatin1Char('\n') + error.description();
    AlertPresenter::shared().runModal(
        {ShortcutListSupport::text(this, "fileDeletionProblem"), informative, {}});
    return false;
}

bool PriceListItemPackageSummaryTableViewController::permanentlyDeleteCorvanPriceListPackageItems(
    const QList<CorvanPriceListPackageItem> &items, QDError *error)
{
    CorvanQueries *queries = queriesInstance();
    if (items.isEmpty() || !queries)
        return false;
    // The right is asked at the write itself, whoever calls it.
    if (!PriceListItemTableViewController::canEditOfficePriceList(false)) {
        QDError::fail(error, QStringLiteral("CorvanCatalogue"), 2,
                      ShortcutListSupport::text(this, "invalidPermissionsToModifyPriceLists"));
        return false;
    }
    QDTransactionScope scope(*queries);
    for (const CorvanPriceListPackageItem &item : items)
        if (!queries->deleteRowForPriceListPackageItem(item, error))
            return false;
    return scope.commit(error);
}
