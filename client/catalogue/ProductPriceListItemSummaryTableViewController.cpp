#include "catalogue/ProductPriceListItemSummaryTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListItemEditorPopoverController.h"
#include "catalogue/PriceListItemPickerPopoverController.h"
#include "database/QDTransactionScope.h"
#include "shortcuts/ShortcutListSupport.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRTableView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProductPriceListItemSummaryTableViewController::ProductPriceListItemSummaryTableViewController(
    QObject *parent)
    : KRTableViewControllerOf<PriceListItemTableViewController_DataObject>(parent)
{ }

ProductPriceListItemSummaryTableViewController::~ProductPriceListItemSummaryTableViewController() = default;

void ProductPriceListItemSummaryTableViewController::loadView()
{
    KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::loadView();
    view()->setObjectName(QStringLiteral("ProductPriceListItemSummaryTableViewController"));
    const ShortcutListSupport::ListControls controls = ShortcutListSupport::addListControls(this);
    m_sortButton = controls.sortButton;
    m_deleteButton = controls.deleteButton;
    m_deleteButton->setObjectName(QStringLiteral("deleteProductPriceListItemButton"));
    // The add button names what it does: a product is put on a price list.
    controls.addButton->hide();
    auto *bottom =
        qobject_cast<QHBoxLayout *>(m_deleteButton->parentWidget()
                                        ->layout()
                                        ->itemAt(m_deleteButton->parentWidget()->layout()->count() - 1)
                                        ->layout());
    m_showButton = new QPushButton(view());
    m_showButton->setObjectName(QStringLiteral("showProductPriceListButton"));
    m_editButton = new QPushButton(view());
    m_editButton->setObjectName(QStringLiteral("editProductPriceListItemButton"));
    m_addButton = new QPushButton(view());
    m_addButton->setObjectName(QStringLiteral("addProductToPriceListButton"));
    if (bottom) {
        bottom->insertWidget(2, m_showButton);
        bottom->insertWidget(3, m_editButton);
        bottom->addWidget(m_addButton);
    }
    connect(m_showButton, &QPushButton::clicked, this, [this] { showPriceListForMyRow(m_showButton); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { editPriceListItemForMyRow(m_editButton); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteMyRow(m_deleteButton); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { emit addToPriceListPressed(m_addButton); });
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { deleteMyRow(m_deleteButton); });
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { editPriceListItemForMyRow(m_editButton); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &ProductPriceListItemSummaryTableViewController::updateButtons);
    connect(this, &KRTableViewController::visibleItemsChanged, this,
            &ProductPriceListItemSummaryTableViewController::updateButtons);
    KRTableView *table = tableView();
    table->setWordWrap(true);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().lineSpacing() * 3 + 8);
    retitle();
    updateButtons();
}

void ProductPriceListItemSummaryTableViewController::retitle()
{
    if (!tableView())
        return;
    setColumns({{QStringLiteral("priceList"), ShortcutListSupport::text(this, "priceListLabel"),
                 QStringLiteral("priceListName")},
                {QStringLiteral("charges"), ShortcutListSupport::text(this, "unitChargeLabel"),
                 QStringLiteral("multilineChargesString")},
                {QStringLiteral("total"), ShortcutListSupport::text(this, "total"),
                 QStringLiteral("totalAmountString")}});
    tableView()->horizontalHeader()->resizeSection(0, 150);
    tableView()->horizontalHeader()->resizeSection(1, 170);
    tableView()->horizontalHeader()->setStretchLastSection(true);
    tableView()->setPlaceholderText(ShortcutListSupport::text(this, "noItemsLabel"));
    m_showButton->setText(ShortcutListSupport::text(this, "showTitle"));
    m_editButton->setText(ShortcutListSupport::text(this, "editLabel"));
    m_addButton->setText(ShortcutListSupport::text(this, "addToPriceListTitle"));
    loadSortButton();
}

void ProductPriceListItemSummaryTableViewController::updateButtons()
{
    if (!m_addButton)
        return;
    const bool hasItem = itemForSender(nullptr).has_value();
    const bool mayEdit = PriceListItemTableViewController::canEditOfficePriceList(false);
    m_showButton->setEnabled(hasItem);
    m_editButton->setEnabled(hasItem && mayEdit);
    m_deleteButton->setEnabled(hasItem && mayEdit);
    m_addButton->setEnabled(m_currentProduct && m_currentProduct->rowID && mayEdit);
}

void ProductPriceListItemSummaryTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::setCurrentLanguageCode(
        languageCode);
    retitle();
}

void ProductPriceListItemSummaryTableViewController::refreshInterface()
{
    KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::refreshInterface();
    setCurrentProduct(m_currentProduct);
}

void ProductPriceListItemSummaryTableViewController::resetPanel()
{
    KRTableViewControllerOf<PriceListItemTableViewController_DataObject>::resetPanel();
    setCurrentProduct(std::nullopt);
}

void ProductPriceListItemSummaryTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(
        this, m_sortButton,
        {{"priceListLabel", "unaccentedPriceListName", true}, {"rowIDLabel", "rowID", false}});
}

QList<Predicate> ProductPriceListItemSummaryTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("priceListName")), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

void ProductPriceListItemSummaryTableViewController::setCurrentProduct(
    const std::optional<CorvanProduct> &product)
{
    const bool changed = (product ? product->rowID : std::nullopt)
                         != (m_currentProduct ? m_currentProduct->rowID : std::nullopt);
    m_currentProduct = product;
    CorvanQueries *queries = queriesInstance();
    if (queries && product && product->rowID)
        setViewQuery(queries->typedPriceListItemTableViewDataWithProductID(product->rowID));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
    updateButtons();
    if (changed)
        emit currentProductChanged();
}

void ProductPriceListItemSummaryTableViewController::setCorvanPriceListItemTableViewDataResults(
    const Results &results)
{
    m_results.clear();
    QDResultList list;
    for (const auto &result : results)
        if (result) {
            m_results << result;
            list << std::const_pointer_cast<CorvanPriceListItemTableViewDataResult>(result);
        }
    queryDidUpdateWithResults(list);
}

QString ProductPriceListItemSummaryTableViewController::priceListButtonTitle() const
{
    return ShortcutListSupport::text(this,
                                     visibleItems().isEmpty() ? "addToPriceListTitle" : "priceListLabel");
}

QList<CorvanPriceList> ProductPriceListItemSummaryTableViewController::priceLists() const
{
    QList<CorvanPriceList> lists;
    for (const std::shared_ptr<KRDataObject> &object : controllerArrangedObjects())
        if (const std::optional<CorvanPriceList> priceList = cast(object)->priceList())
            lists << *priceList;
    return lists;
}

std::optional<CorvanPriceListItem>
ProductPriceListItemSummaryTableViewController::itemForSender(QWidget *sender) const
{
    std::shared_ptr<KRDataObject> row =
        sender ? dataObjectRepresentingTableRowViewOrSubview(sender) : nullptr;
    if (!row)
        row = selectedDataObject();
    if (!row)
        return std::nullopt;
    const std::optional<CorvanPriceListItem> item = cast(row)->corvanPriceListItem();
    return item && item->rowID ? item : std::nullopt;
}

void ProductPriceListItemSummaryTableViewController::showPriceListForMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListItem> item = itemForSender(sender);
    if (!sender || !item || !item->priceListID)
        return;
    if (!m_itemPicker)
        m_itemPicker = new PriceListItemPickerPopoverController(this);
    m_itemPicker->selectPriceListWithRowID(*item->priceListID);
    m_itemPicker->selectPriceListItemWithRowID(*item->rowID);
    // Only shown: nothing chosen in it is applied.
    m_itemPicker->popInAttachedToCenterOfView(sender, [](int) {});
}

void ProductPriceListItemSummaryTableViewController::editPriceListItemForMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListItem> item = itemForSender(sender);
    if (!sender || !item || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return;
    if (!m_editorPopover)
        m_editorPopover = new PriceListItemEditorPopoverController(this);
    m_editorPopover->setCurrentPriceListItem(*item);
    m_editorPopover->popInAttachedToCenterOfView(sender);
}

void ProductPriceListItemSummaryTableViewController::deleteMyRow(QWidget *sender)
{
    const std::optional<CorvanPriceListItem> item = itemForSender(sender);
    if (!item) {
        qWarning("Corvan Developer Alert: PriceListItemTableViewController cannot find the dataObject and "
                 "priceListItem corresponding to the subview %s. Will abort from code 'deleteMyRow:'",
                 sender ? qPrintable(sender->objectName()) : "(none)");
        return;
    }
    confirmAndPermanentlyDeleteCorvanPriceListItems({*item});
}

bool ProductPriceListItemSummaryTableViewController::confirmAndPermanentlyDeleteCorvanPriceListItems(
    const QList<CorvanPriceListItem> &items)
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
    if (permanentlyDeleteCorvanPriceListItems(items, &error))
        return true;
    QString informative = ShortcutListSupport::text(this, "fileDeletionProblemAlert");
    if (!error.description().isEmpty())
        informative += QLatin1Char('\n') + error.description();
    AlertPresenter::shared().runModal(
        {ShortcutListSupport::text(this, "fileDeletionProblem"), informative, {}});
    return false;
}

bool ProductPriceListItemSummaryTableViewController::permanentlyDeleteCorvanPriceListItems(
    const QList<CorvanPriceListItem> &items, QDError *error)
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
    for (const CorvanPriceListItem &item : items)
        if (!queries->deleteRowForPriceListItem(item, error))
            return false;
    return scope.commit(error);
}
