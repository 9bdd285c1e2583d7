/*
 * Runs the product list: its main query, the filters on top of it, the price-list items shown
 * inside the rows, and the buttons to edit and delete products. Up to three queries work side by
 * side: the products, the IDs of products on no price list, and the priced items of all products.
 * The last two are started only while their option is on, and their results are kept in members
 * that rowPassesFilter and applyFlags read row by row. After such a member changes,
 * ownConditionsChanged or flagsChanged must be called for the rows to take it up. Setters may run
 * before loadView: they store their value, and loadView applies it once the buttons exist.
 */
#include "catalogue/ProductTableViewController.h"

#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/LocalizedProductNamePanelController.h"
#include "catalogue/LocalizedProductNameTableViewController.h"
#include "catalogue/PriceListItemInsertPopoverController.h"
#include "catalogue/PriceListText.h"
#include "catalogue/ProductDataSource.h"
#include "catalogue/ProductEditorPopoverController.h"
#include "catalogue/ProductInsertPanelController.h"
#include "catalogue/ProductTableCellView.h"
#include "contacts/ContactListBar.h"
#include "media/KRMetablobManager.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/LiveRowSetBase.h"

#include <QCollator>
#include <QHBoxLayout>
#include <QMetaObject>
#include <QPushButton>
#include <QRect>
#include <QSize>
#include <QVBoxLayout>

#include <algorithm>

ProductTableViewController::ProductTableViewController(QObject *parent)
    : CatalogueListOf(parent)
    , m_pictures(new PersonPictureLoader(this))
{
    // Products are added through the catalogue's product list.
    setShowAddButton(false);
    // Decoded at twice the row's icon, for sharp pictures on dense screens.
    m_pictures->setPictureSize(QSize(32, 32));
    // The cast relies on this list holding only its own row type. A row without a result, or a
    // product without a picture, gives no ID.
    m_pictures->followRowsInView(this, [](const KRDataObject &row) {
        const auto *result =
            static_cast<const ProductTableViewController_DataObject &>(row).summarizedProductDataResult();
        return result ? result->product.imageMetablobID : std::nullopt;
    });
}

ProductTableViewController::~ProductTableViewController() = default;

// Rebuilds everything that depends on the queries object, so it is also the way to switch the main
// query. Without queries, the results kept from earlier are dropped too, or old items and IDs
// would be applied to later rows.
void ProductTableViewController::refreshInterface()
{
    CatalogueListOf::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    if (!queries) {
        setViewQuery(std::shared_ptr<QDQuery>());
        m_priceListItems = {};
        m_itemsByProduct.clear();
        m_notOnPriceList = {};
        m_notOnPriceListIDs.clear();
        ownConditionsChanged();
        return;
    }
    // The ignored price list is left out by the query itself, not by rowPassesFilter, so changing
    // it needs a new query and not just a new pass of the filter.
    if (m_priceListIDToIgnore)
        setViewQuery(queries->typedSummarizedProductDataWithProductNotInPriceList(*m_priceListIDToIgnore));
    else
        setViewQuery(queries->typedSummarizedProductData());
    priceListItemsChanged();
    updateNotOnPriceListQuery();
}

// The filter is asked again here as well as in the query's handler, because the handler stays
// silent when the set has not changed. Switched on, the list is empty until the first IDs arrive;
// switched off, the other rows return at once.
void ProductTableViewController::setShowOnlyProductsNotOnPriceList(bool show)
{
    if (m_onlyNotOnPriceList == show)
        return;
    m_onlyNotOnPriceList = show;
    updateNotOnPriceListQuery();
    ownConditionsChanged();
}

void ProductTableViewController::updateNotOnPriceListQuery()
{
    CorvanQueries *queries = queriesInstance();
    if (!m_onlyNotOnPriceList || !queries) {
        // The IDs go together with the query, so that switching the option on later does not start
        // from an outdated set.
        m_notOnPriceList = {};
        m_notOnPriceListIDs.clear();
        return;
    }
    // The set of row IDs, matched per row in the filter: one hash look-up a
    // row, however many products there are.
    m_notOnPriceList = queries->typedProductNotOnPriceList();
    // The handler is attached before start, so the first result cannot be missed.
    m_notOnPriceList.onUpdate(this, [this](const auto &rows, const QDError &) {
        QSet<qint64> ids;
        ids.reserve(rows.size());
        for (const auto &row : rows)
            if (row->product() && row->product()->rowID)
                ids.insert(*row->product()->rowID);
        // An update that names the same products, in whatever order, does not make the filter run
        // over every row again.
        if (ids == m_notOnPriceListIDs)
            return;
        m_notOnPriceListIDs = std::move(ids);
        ownConditionsChanged();
    });
    m_notOnPriceList.start();
}

// Passing no ID lists the products without regard to any price list. The early return matters
// because refreshInterface restarts the other queries along with the main one.
void ProductTableViewController::setPriceListIDToIgnore(std::optional<qint32> priceListID)
{
    if (m_priceListIDToIgnore == priceListID)
        return;
    m_priceListIDToIgnore = priceListID;
    refreshInterface();
}

void ProductTableViewController::setSelectedProductType(uint type)
{
    // Types above 2 fall back to 0, which means no restriction: 5 selects all products.
    m_selectedType = type <= 2 ? type : 0;
    // The buttons are checkable but not exclusive, so clicking the checked one would uncheck it.
    // Setting all three on every call puts that right, which is why there is no early return for
    // an unchanged type. Before loadView there are no buttons and the loop does nothing.
    for (qsizetype i = 0; i < m_typeButtons.size(); ++i)
        m_typeButtons[i]->setChecked(i == qsizetype(m_selectedType));
    ownConditionsChanged();
}

void ProductTableViewController::ownConditionsChanged()
{
    // The type and the set are answered per row in rowPassesFilter; the
    // auxiliary predicate only names their state, true for every stored
    // row, so that a change of either makes the filter ask every row again.
    ++m_conditionsVersion;
    // The third change yields self.rowID > -3, which positive row IDs satisfy just as they did >
    // -2. The version must keep moving, since an equal predicate would not count as a change.
    setAuxiliaryPredicate(Predicate::comparison(QStringLiteral("self.rowID"), Predicate::GreaterThan,
                                                QVariant(-qint64(m_conditionsVersion))));
}

bool ProductTableViewController::rowPassesFilter(const KRDataObject &row) const
{
    // The conditions add up: a row must pass the base list's filter, then the type, then the set.
    if (!CatalogueListOf::rowPassesFilter(row))
        return false;
    const auto &product = static_cast<const ProductTableViewController_DataObject &>(row);
    if (m_selectedType != 0) {
        // A row without a product record has no type to compare, so it shows only while type 0 is
        // selected.
        const std::optional<CorvanProduct> record = product.corvanProduct();
        if (!record || record->type != qint32(m_selectedType))
            return false;
    }
    // On no price list: only the rows the query named; none named, none
    // shown.
    if (m_onlyNotOnPriceList) {
        // A row without an ID cannot be in the set and is left out.
        const std::optional<qint64> rowID = product.rowID();
        if (!rowID || !m_notOnPriceListIDs.contains(*rowID))
            return false;
    }
    return true;
}

// The base class must run first: it makes the view, the table and the controls used below. The
// closing calls bring the new buttons into line with state that may have been set earlier.
void ProductTableViewController::loadView()
{
    CatalogueListOf::loadView();
    // The type buttons above the list.
    auto *types = new QHBoxLayout;
    types->setContentsMargins(6, 4, 6, 0);
    types->setSpacing(0);
    // A button's position is its type number, which setSelectedProductType and retitleButtons both
    // rely on.
    for (int type = 0; type < 3; ++type) {
        auto *button = new QPushButton(view());
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setObjectName(QStringLiteral("productType%1").arg(type));
        connect(button, &QPushButton::clicked, this, [this, type] { setSelectedProductType(uint(type)); });
        types->addWidget(button);
        m_typeButtons << button;
    }
    types->addStretch(1);
    // Shows or hides the price lists of every product.
    m_showPriceListButton = new QPushButton(view());
    m_showPriceListButton->setObjectName(QStringLiteral("showPriceListButton"));
    m_showPriceListButton->setFocusPolicy(Qt::NoFocus);
    connect(m_showPriceListButton, &QPushButton::clicked, this, [this] { toggleShowPriceList(); });
    types->addWidget(m_showPriceListButton);
    if (auto *layout = qobject_cast<QVBoxLayout *>(view()->layout()))
        layout->insertLayout(0, types);
    // Edit, beside delete below the list.
    m_editButton = new QPushButton(view());
    m_editButton->setObjectName(QStringLiteral("editProduct"));
    m_editButton->setFocusPolicy(Qt::NoFocus);
    // The bottom bar is the view's last layout.
    auto *viewLayout = qobject_cast<QVBoxLayout *>(view()->layout());
    // The type row was inserted into this same layout above, so there is at least one item and
    // itemAt does not return null here.
    if (QLayout *bottom = viewLayout ? viewLayout->itemAt(viewLayout->count() - 1)->layout() : nullptr)
        bottom->addWidget(m_editButton);
    connect(m_editButton, &QPushButton::clicked, this, [this] { showProductEditorPopover(m_editButton); });
    connect(controls().deleteButton, &QPushButton::clicked, this, [this] { deleteSelectedProduct(); });
    // The key works without the delete button, which is hidden when editing is off, so the flag
    // has to be checked here too.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this, [this] {
        if (m_canEdit)
            deleteSelectedProduct();
    });
    // Repeats the condition of setCanEditProducts, because the button depends on both the flag and
    // the selection and either can change alone. Keep the two in step.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            [this] { m_editButton->setEnabled(m_canEdit && selectedProduct().has_value()); });
    // The selected products drag out as archived product records.
    if (auto *source = qobject_cast<ProductDataSource *>(dataSource()))
        source->enableDrags();
    // The price-list column draws each product's items with their buttons.
    m_cell = new ProductTableCellView(this, tableView());
    m_cell->setFont(tableView()->font());
    tableView()->setItemDelegate(m_cell);
    setSelectedProductType(m_selectedType);
    setCanEditProducts(m_canEdit);
    retitleButtons();
}

KRDataSourceArrayController *ProductTableViewController::createDataSource()
{
    // loadView casts the data source back to this class to switch on dragging; with another class
    // the cast fails and drags stay off.
    return new ProductDataSource(this);
}

void ProductTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    CatalogueListOf::setCurrentLanguageCode(languageCode);
    retitleButtons();
}

void ProductTableViewController::retitleButtons()
{
    // The language or the price-list option can change before the view is loaded. The edit button
    // is the last one loadView makes, so once it exists the show button does too.
    if (m_typeButtons.size() != 3 || !m_editButton)
        return;
    m_typeButtons[0]->setText(PriceListText::text("allTitle"));
    m_typeButtons[1]->setText(PriceListText::text("goodsTitle"));
    m_typeButtons[2]->setText(PriceListText::text("servicesTitle"));
    m_editButton->setText(PriceListText::text("editLabel"));
    m_showPriceListButton->setText(showPriceListButtonTitle());
}

QString ProductTableViewController::showPriceListButtonTitle() const
{
    // The title names what a click will do, not the current state: while the price lists show, it
    // offers to hide them.
    return ShortcutListSupport::text(this, m_showPriceListItems ? "hideListsTitle" : "showListsTitle");
}

void ProductTableViewController::setCanEditProducts(bool canEdit)
{
    // Only the flag is kept until loadView has run, which then calls this again with it.
    m_canEdit = canEdit;
    if (!m_editButton)
        return;
    controls().addButton->setVisible(canEdit);
    controls().deleteButton->setVisible(canEdit);
    m_editButton->setVisible(canEdit);
    m_editButton->setEnabled(canEdit && selectedProduct().has_value());
}

void ProductTableViewController::showProductInsertPanel(QWidget *sender)
{
    if (!sender)
        return;
    // The panel is one shared instance, so it is reset before each run and does not open with what
    // was entered last time.
    auto *panel = KRWindowController::sharedInstance<ProductInsertPanelController>();
    panel->window();
    panel->resetPanel();
    panel->runModalSheetForWindow(sender->window());
}

// A product counts only once it has a row ID. With no sender there is no answer, even if a row is
// selected.
std::optional<CorvanProduct> ProductTableViewController::storedProductOf(const QWidget *sender) const
{
    const auto row = sender ? rowOfSenderOrSelection(sender) : nullptr;
    const std::optional<CorvanProduct> product = row ? row->corvanProduct() : std::nullopt;
    return product && product->rowID ? product : std::nullopt;
}

void ProductTableViewController::showProductEditorPopover(QWidget *sender)
{
    const std::optional<CorvanProduct> product = storedProductOf(sender);
    if (!product)
        return;
    // The popover is kept and reused, so the product must be set on each opening, before it
    // appears.
    if (!m_editor)
        m_editor = new ProductEditorPopoverController(this);
    m_editor->setCurrentProduct(product);
    m_editor->popInAttachedToCenterOfView(sender, {});
}

// Called by the cell's add button, with the anchor in the view's coordinates. A missing view or a
// product without a row ID is ignored silently.
void ProductTableViewController::showPriceListItemEntryPopover(const CorvanProduct &product, QWidget *view,
                                                               const QRect &anchor)
{
    if (!view || !product.rowID)
        return;
    if (!m_priceListItemInsert)
        m_priceListItemInsert = new PriceListItemInsertPopoverController(this);
    // The reset comes before the product is set, so that it cannot undo it.
    m_priceListItemInsert->resetPopover();
    m_priceListItemInsert->setCurrentProduct(product);
    m_priceListItemInsert->popInAttachedRelativeToRect(anchor, view, {});
}

void ProductTableViewController::deleteSelectedProduct()
{
    // This is a copy, so what is deleted stays the product the user was asked about, even if the
    // selection changes while the question is open.
    const std::optional<CorvanProduct> product = selectedProduct();
    if (!product || !product->rowID)
        return;
    if (!CatalogueAlerts::confirmWithOK(PriceListText::text, "deleteProductTitle",
                                        "deleteProductConfirmation"))
        return;
    // The right is checked here, and not only through the hidden button, because this method can
    // be reached by other ways; this time a refusal is shown.
    if (!canEditOfficeProduct(true))
        return;
    // Fetched only after the question is answered, since a pointer taken earlier might be outdated
    // by the time the dialog closes.
    CorvanQueries *queries = queriesInstance();
    QDError error;
    // A product that charges, stock or quotes still name stays; the
    // database's reason is shown.
    if (!queries || !queries->deleteRowForProduct(*product, &error))
        showWriteFailure(error);
}

// Either right is enough. Pass false to ask quietly, and true when the user has just tried
// something and should see and hear the refusal.
bool ProductTableViewController::canEditOfficeProduct(bool showRefusal)
{
    const CatalogueHost::Rights rights = CatalogueHost::shared().rights();
    if (rights.superuser || rights.editOfficeProduct)
        return true;
    if (showRefusal) {
        CatalogueAlerts::showInvalidPermissions("invalidPermissionsToModifyPriceLists");
        Beeper::shared().beep();
    }
    return false;
}

void ProductTableViewController::showWriteFailure(const QDError &error)
{
    CatalogueAlerts::showExecutionError(error);
}

std::function<void(const MediaImportResult &)> ProductTableViewController::pictureUploadCompletion()
{
    // The function captures nothing, so it may run after this list is gone, as an upload can
    // finish late. Success passes without a message.
    return [](const MediaImportResult &result) {
        if (result.success)
            return;
        const QString file =
            result.sourceFileURL.isEmpty() ? PriceListText::text("unknown") : result.sourceFileURL.fileName();
        // The alert's wording holds the placeholder %@, which is replaced by the file's name
        // without its path, or by the word for unknown when the result has no source.
        AlertPresenter::shared().runModal(
            {PriceListText::text("executionErrorTitle"),
             PriceListText::text("fileUploadFailedAlert").replace(QLatin1String("%@"), file),
             {}});
    };
}

// The items are dealt with before the rows are told, so hiding hands them empty lists. On showing,
// the rows may have only their add button at first; the query's handler calls flagsChanged again
// when the items arrive.
void ProductTableViewController::setShowProductPriceListItemTableViewData(bool show)
{
    if (m_showPriceListItems == show)
        return;
    m_showPriceListItems = show;
    priceListItemsChanged();
    flagsChanged();
    retitleButtons();
}

void ProductTableViewController::priceListItemsChanged()
{
    CorvanQueries *queries = queriesInstance();
    if (!m_showPriceListItems || !queries) {
        m_priceListItems = {};
        m_itemsByProduct.clear();
        return;
    }
    // One query of every priced item for the whole list, handed to the rows
    // by product: no query per row.
    m_priceListItems = queries->typedPriceListItemTableViewData();
    m_priceListItems.onUpdate(this, [this](const auto &rows, const QDError &) {
        QHash<qint64, ProductTableViewController_DataObject::PriceListItems> byProduct;
        // Items whose product has no row ID could not be matched to a row and are skipped.
        for (const auto &row : rows)
            if (row->product.rowID)
                byProduct[*row->product.rowID].append(row);
        // Numeric mode puts List 2 before List 10. Lists without a name compare as empty text, and
        // the stable sort leaves items with equal names in the query's order.
        QCollator collator;
        collator.setNumericMode(true);
        for (auto &items : byProduct)
            std::stable_sort(items.begin(), items.end(), [&collator](const auto &a, const auto &b) {
                return collator.compare(a->priceList.name.value_or(QString()),
                                        b->priceList.name.value_or(QString()))
                       < 0;
            });
        // The map is replaced as a whole, so products that lost their last item disappear from it.
        m_itemsByProduct = std::move(byProduct);
        flagsChanged();
    });
    m_priceListItems.start();
}

void ProductTableViewController::applyFlags(ProductTableViewController_DataObject &row) const
{
    CatalogueListOf::applyFlags(row);
    row.setPictureSource(m_pictures);
    row.setShowProductPriceListItemTableViewData(m_showPriceListItems);
    const std::optional<qint64> rowID = row.rowID();
    // The list is set in every case, also to an empty one, so a row does not keep items from
    // before the option was turned off. A product missing from the map gets an empty list too, and
    // its row still offers the add button.
    row.setCorvanPriceListItemTableViewDataResults(
        m_showPriceListItems && rowID ? m_itemsByProduct.value(*rowID)
                                      : ProductTableViewController_DataObject::PriceListItems());
}

void ProductTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(this, controls().sortButton,
                                        {{"nameLabel", "unaccentedCorvanProductName", true},
                                         {"codeLabel", "unaccentedCorvanProductCode", true},
                                         {"rowIDLabel", "rowID", false}});
}

QList<Predicate> ProductTableViewController::predicateTemplates() const
{
    // Built on the first call and shared by all product lists afterwards, so nothing specific to
    // one list may go into it.
    static const QList<Predicate> templates = ContactListBar::searchTemplates({"nameString", "codeString"});
    return templates;
}

std::optional<CorvanProduct> ProductTableViewController::selectedProduct() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->corvanProduct() : std::nullopt;
}

QList<KRTableColumn> ProductTableViewController::columnsForFlags() const
{
    QList<KRTableColumn> columns = {
        {QStringLiteral("name"), ShortcutListSupport::text(this, "nameLabel"), QStringLiteral("nameString")},
        {QStringLiteral("code"), ShortcutListSupport::text(this, "codeLabel"), QStringLiteral("codeString")}};
    if (showLocalizationString())
        columns.append({QStringLiteral("localized"), ShortcutListSupport::text(this, "languageLabel"),
                        QStringLiteral("localizedProductString")});
    // ProductTableCellView recognises its column by the identifier priceLists; renaming it here
    // alone would turn the lines and buttons back into plain text.
    if (m_showPriceListItems)
        columns.append({QStringLiteral("priceLists"), ShortcutListSupport::text(this, "priceListLabel"),
                        QStringLiteral("priceListsString")});
    return columns;
}

// Names the value keys, not the identifiers, of the optional columns. The conditions must match
// those in columnsForFlags.
QStringList ProductTableViewController::multiLineKeys() const
{
    QStringList keys;
    if (showLocalizationString())
        keys << QStringLiteral("localizedProductString");
    if (m_showPriceListItems)
        keys << QStringLiteral("priceListsString");
    return keys;
}

void ProductTableViewController::showLocalizationPanel(QWidget *sender)
{
    const std::shared_ptr<ProductTableViewController_DataObject> row = localizableRow(sender);
    if (!row)
        return;
    auto *panel = KRWindowController::sharedInstance<LocalizedProductNamePanelController>();
    // The panel is shared, so it still holds the product of its last use until this is set; that
    // has to happen before the sheet runs.
    panel->localizedProductNameTableViewController()->setCurrentProduct(row->corvanProduct());
    panel->runModalSheetForWindow(sender->window());
}
