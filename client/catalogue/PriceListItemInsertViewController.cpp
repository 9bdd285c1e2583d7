/*
 * Collects a new price-list item for one list and inserts it. The product and the list are kept
 * here, their IDs are copied into the item held by the fields widget, and the remaining values are
 * edited there. A query delivers the IDs of the products the list lacks, and a chosen product
 * missing from that set counts as already priced. Each change of list, product, set or field ends
 * in showValues(), which colours the labels of missing values and enables Accept from canAccept().
 * Saving checks again, inserts the item and starts a fresh one for the same list.
 */
#include "catalogue/PriceListItemInsertViewController.h"

#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/PriceListItemFields.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListText.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "support/PlaceholderFormatter.h"
#include "ui/AlertPresenter.h"
#include "uiimages/CorvanColors.h"
#include "validation/RecordValidation.h"

#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The null check matters because labelFor() returns null for a key it does not know.
void colourLabel(QLabel *label, bool missing)
{
    if (label)
        CorvanColors::markMissingEssentialData(label, missing);
}

} // namespace

PriceListItemInsertViewController::PriceListItemInsertViewController(QObject *parent)
    : CatalogueEditorViewController(parent)
{ }

PriceListItemInsertViewController::~PriceListItemInsertViewController() = default;

void PriceListItemInsertViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PriceListItemInsertViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 16, 20, 16);
    m_titleLabel = new QLabel(root);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setWordWrap(true);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);
    layout->addWidget(m_titleLabel);
    // The product is picked among those the list lacks, so the fields' own
    // product pop-up stays hidden and the picker's row takes its place.
    m_fields = new PriceListItemFields(true, root);
    m_fields->setShowsProductButton(false);
    m_productLabel = new QLabel(root);
    m_productLabel->setTextFormat(Qt::PlainText);
    m_productPickerButton = new QPushButton(root);
    m_productPickerButton->setObjectName(QStringLiteral("selectProductFromTableButton"));
    m_productPickerButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fields->insertLeadingRow(m_productLabel, m_productPickerButton);
    connect(m_productPickerButton, &QPushButton::clicked, this,
            &PriceListItemInsertViewController::showProductPicker);
    layout->addWidget(m_fields);
    // itemEdited comes only from edits in the form. setItem() does not emit it, so the setters
    // below call showValues() themselves.
    connect(m_fields, &PriceListItemFields::itemEdited, this, [this] {
        emit canAcceptChanged();
        showValues();
    });
    // The buttons have to exist before the language call that follows: setCurrentLanguageCode()
    // and showValues() take a null accept button to mean that the view is not built yet, and
    // return.
    addEditorButtons(layout);
    root->setMinimumWidth(440);
    setCurrentLanguageCode(currentLanguageCode());
}

void PriceListItemInsertViewController::setCurrentLanguageCode(const QString &languageCode)
{
    CatalogueEditorViewController::setCurrentLanguageCode(languageCode);
    if (!acceptButton())
        return;
    m_productLabel->setText(PriceListText::text("productLabel"));
    m_fields->retranslate();
    showValues();
}

// The typed values and the product survive, since setCurrentPriceList() changes only the list ID
// in the item.
void PriceListItemInsertViewController::refreshInterface()
{
    // A new connection: a new query of the list's products.
    setCurrentPriceList(m_currentPriceList);
}

void PriceListItemInsertViewController::resetPanel()
{
    setCurrentPriceList(std::nullopt);
}

// The starting duration and charge are 0, not missing, so after a reset with a stored list the
// product is the only thing left to choose. The item is set before the list because
// setCurrentPriceList() writes its ID into the item the fields hold. In the other order the new
// item would wipe that ID out.
void PriceListItemInsertViewController::resetPanelWithPriceList(
    const std::optional<CorvanPriceList> &priceList)
{
    // Loads the view, which creates m_fields. The two setters below start the same way, so they
    // can be called before the view is shown.
    view();
    CorvanPriceListItem item;
    item.duration = 0;
    item.tax1Status = 0;
    item.tax2Status = 0;
    item.toCollect = 1;
    item.transactionType = 2;
    item.unitCharge = Decimal(0);
    m_fields->setItem(item);
    setCurrentPriceList(priceList);
    setCurrentProduct(std::nullopt);
}

void PriceListItemInsertViewController::setCurrentPriceList(const std::optional<CorvanPriceList> &priceList)
{
    view();
    m_currentPriceList = priceList;
    CorvanPriceListItem item = m_fields->item();
    item.priceListID = priceList ? priceList->rowID : std::nullopt;
    m_fields->setItem(item);
    m_productsNotInPriceListQuery = {};
    // An empty set makes every product with an ID count as already in the list, so Accept stays
    // disabled until the new query has delivered.
    setProductsNotInPriceList({}, false);
    CorvanQueries *queries = queriesInstance();
    if (priceList && priceList->rowID && queries) {
        m_productsNotInPriceListQuery = queries->typedProductRowsWithProductNotInPriceList(*priceList->rowID);
        m_productsNotInPriceListQuery.onUpdate(this, [this](const auto &rows, const QDError &error) {
            // A failed run keeps what the last one said.
            if (!error.isNull() && m_productsNotInPriceListDelivered)
                return;
            QSet<qint64> ids;
            ids.reserve(rows.size());
            // Rows without a product or a row ID are skipped, as there is nothing to compare with
            // the chosen product.
            for (const auto &row : rows)
                if (row->product() && row->product()->rowID)
                    ids.insert(*row->product()->rowID);
            // A first run that fails is passed on as not delivered, so the next run is taken
            // whatever its outcome. After a good run, failures stop at the check above.
            setProductsNotInPriceList(ids, error.isNull());
        });
        // The handler is attached before the start, so the first delivery cannot be missed.
        m_productsNotInPriceListQuery.start();
    }
    emit currentPriceListChanged();
}

// The set and its flag change together before anything is announced, so canAccept() is asked with
// both up to date.
void PriceListItemInsertViewController::setProductsNotInPriceList(const QSet<qint64> &productIDs,
                                                                  bool delivered)
{
    m_productsNotInPriceList = productIDs;
    m_productsNotInPriceListDelivered = delivered;
    emit canAcceptChanged();
    showValues();
}

std::optional<qint32> PriceListItemInsertViewController::currentProductID() const
{
    return m_currentProduct ? m_currentProduct->rowID : std::nullopt;
}

void PriceListItemInsertViewController::setCurrentProduct(const std::optional<CorvanProduct> &product)
{
    view();
    m_currentProduct = product;
    CorvanPriceListItem item = m_fields->item();
    item.productID = product ? product->rowID : std::nullopt;
    // A product of type 2 gives transaction type 1, and one of any other type gives 2, replacing
    // what was picked in the form. A product without a type, or no product, leaves the transaction
    // type as it is.
    if (product && product->type)
        item.transactionType = *product->type == 2 ? 1 : 2;
    m_fields->setItem(item);
    emit currentProductChanged();
    emit canAcceptChanged();
    showValues();
}

// Empty without a list, and showValues() then hides the label. A list without a name is called by
// the text for unknown.
QString PriceListItemInsertViewController::title() const
{
    if (!m_currentPriceList)
        return {};
    const QString name = m_currentPriceList->name.value_or(QString());
    return PlaceholderFormatter::format(PriceListText::text("addProductToPriceListPhrase"),
                                        {name.isEmpty() ? PriceListText::text("unknown") : name});
}

QString PriceListItemInsertViewController::productButtonTitle() const
{
    if (!m_currentProduct)
        return PriceListText::text("selectProductTitle");
    const QString name = m_currentProduct->name.value_or(QString());
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {PriceListText::text("productLabel"), name.isEmpty() ? PriceListText::text("nameNotSet") : name});
}

// Works by absence: with 4 and 9 in the set, product 9 can be added and product 7 counts as
// already priced. Without a product ID the answer is false, and canAccept() refuses that case by
// itself.
bool PriceListItemInsertViewController::productAlreadyInPriceList() const
{
    const std::optional<qint32> productID = currentProductID();
    if (!productID)
        return false;
    return !m_productsNotInPriceList.contains(*productID);
}

void PriceListItemInsertViewController::showProductPicker()
{
    if (!m_productPickerButton)
        return;
    // The picker is created at the first click and reused. The list and the selected product are
    // therefore set again each time, as either may have changed since.
    if (!m_productPicker) {
        m_productPicker = new ProductPickerPopoverController(this);
        // A new item needs a product: a product or cancel ends the pick.
        m_productPicker->productPickerViewController()->setCanSelectNilValue(false);
    }
    m_productPicker->setCurrentPriceList(m_currentPriceList);
    m_productPicker->productPickerViewController()->selectProductWithRowID(currentProductID());
    m_productPicker->popInAttachedToCenterOfView(m_productPickerButton, [this](int code) {
        // Cancel, or an accept without a selected product, leaves the current product in place.
        if (code == KRPopoverController::Accept && m_productPicker)
            if (const std::optional<CorvanProduct> product = m_productPicker->selectedProduct())
                setCurrentProduct(product);
    });
}

bool PriceListItemInsertViewController::canAccept() const
{
    if (!m_fields || productAlreadyInPriceList())
        return false;
    const CorvanPriceListItem &item = m_fields->item();
    // The charge and the duration only have to be present, so 0 is accepted for both. The row IDs
    // are required because the item refers to its list and product by them.
    return m_currentProduct && m_currentProduct->rowID && m_currentPriceList && m_currentPriceList->rowID
           && item.unitCharge && item.duration;
}

void PriceListItemInsertViewController::showValues()
{
    if (!acceptButton())
        return;
    m_titleLabel->setText(title());
    m_titleLabel->setVisible(m_currentPriceList.has_value());
    m_productPickerButton->setText(productButtonTitle());
    colourLabel(m_productLabel, !currentProductID());
    const CorvanPriceListItem &item = m_fields->item();
    colourLabel(m_fields->labelFor("unitChargeLabel"), !item.unitCharge);
    colourLabel(m_fields->labelFor("durationLabel"), !item.duration);
    acceptButton()->setEnabled(canAccept());
}

bool PriceListItemInsertViewController::saveChangesToDatabase()
{
    // Checked before canAccept(), which is false in this case too but would end the save without
    // telling the person why.
    if (productAlreadyInPriceList()) {
        // A product already priced in the list is edited there, not added
        // again.
        const QString product = m_currentProduct ? m_currentProduct->name.value_or(QString()) : QString();
        const QString list = m_currentPriceList ? m_currentPriceList->name.value_or(QString()) : QString();
        AlertPresenter::shared().runModal(
            {PriceListText::text("productAlreadyExistsInPriceList"),
             PlaceholderFormatter::format(PriceListText::text("shouldEditExistingProductInPriceListAlert"),
                                          {product, list}),
             {}});
        return false;
    }
    CorvanQueries *queries = queriesInstance();
    // The permission is asked last, only once the item is complete and there is a connection to
    // write through.
    if (!canAccept() || !queries || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return false;
    const CorvanPriceListItem item = m_fields->item();
    // The validation asks the server whether the list prices the product
    // already (another workstation may just have added it).
    if (!RecordValidation::validate(item))
        return false;
    QDError error;
    // On failure the form is left untouched, so the same values can be tried again.
    if (!queries->insertRowForPriceListItem(item, &error)) {
        CatalogueAlerts::showExecutionError(error, PriceListText::text);
        return false;
    }
    // Keeps the list but starts a new item. It also queries the list's missing products again,
    // since the one just added no longer belongs among them.
    resetPanelWithPriceList(m_currentPriceList);
    return true;
}
