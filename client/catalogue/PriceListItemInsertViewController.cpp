#include "catalogue/PriceListItemInsertViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/PriceListItemFields.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListText.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "catalogue/ProductPickerViewController.h"
#include "results/CorvanPriceListItemWithPriceListIDProductIDResult.h"
#include "support/PlaceholderFormatter.h"
#include "ui/AlertPresenter.h"
#include "validation/RecordValidation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PriceListItemInsertViewController::PriceListItemInsertViewController(QObject *parent)
    : KRViewController(parent)
{ }

PriceListItemInsertViewController::~PriceListItemInsertViewController() = default;

void PriceListItemInsertViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PriceListItemInsertViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(20, 16, 20, 16);
    m_priceListLabel = new QLabel(root);
    m_priceListLabel->setTextFormat(Qt::PlainText);
    layout->addWidget(m_priceListLabel);
    m_fields = new PriceListItemFields(false, root);
    layout->addWidget(m_fields);
    auto *pickRow = new QHBoxLayout;
    m_productPickerButton = new QPushButton(root);
    m_productPickerButton->setObjectName(QStringLiteral("selectProductFromTableButton"));
    pickRow->addStretch(1);
    pickRow->addWidget(m_productPickerButton);
    layout->addLayout(pickRow);
    connect(m_productPickerButton, &QPushButton::clicked, this,
            &PriceListItemInsertViewController::showProductPicker);
    connect(m_fields, &PriceListItemFields::itemEdited, this, [this] {
        emit currentProductChanged();
        emit canAcceptChanged();
        showValues();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(root);
    m_acceptButton = new QPushButton(root);
    m_acceptButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    connect(m_acceptButton, &QPushButton::clicked, this, &PriceListItemInsertViewController::acceptPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, &PriceListItemInsertViewController::cancelPressed);
    root->setMinimumWidth(420);
    setCurrentLanguageCode(currentLanguageCode());
}

void PriceListItemInsertViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_acceptButton)
        return;
    m_acceptButton->setText(PriceListText::text("ok"));
    m_cancelButton->setText(PriceListText::text("cancel"));
    m_productPickerButton->setText(PriceListText::text("selectProductFromTable"));
    m_fields->retranslate();
    showValues();
}

void PriceListItemInsertViewController::resetPanelWithPriceList(
    const std::optional<CorvanPriceList> &priceList)
{
    setCurrentPriceList(priceList);
    CorvanPriceListItem item;
    item.priceListID = priceList ? priceList->rowID : std::nullopt;
    item.duration = 0;
    item.tax1Status = 0;
    item.tax2Status = 0;
    item.toCollect = 1;
    item.transactionType = 2;
    item.unitCharge = Decimal(0);
    m_fields->setItem(item);
    emit currentProductChanged();
    emit canAcceptChanged();
    showValues();
}

void PriceListItemInsertViewController::setCurrentPriceList(const std::optional<CorvanPriceList> &priceList)
{
    m_currentPriceList = priceList;
    CorvanPriceListItem item = m_fields->item();
    item.priceListID = priceList ? priceList->rowID : std::nullopt;
    m_fields->setItem(item);
    emit currentPriceListChanged();
    showValues();
}

std::optional<qint32> PriceListItemInsertViewController::currentProductID() const
{
    return m_fields->item().productID;
}

void PriceListItemInsertViewController::setCurrentProductID(const std::optional<qint32> &productID)
{
    CorvanPriceListItem item = m_fields->item();
    item.productID = productID;
    m_fields->setItem(item);
    emit currentProductChanged();
    emit canAcceptChanged();
    showValues();
}

void PriceListItemInsertViewController::showProductPicker()
{
    if (!m_productPickerButton)
        return;
    if (!m_productPicker) {
        m_productPicker = new ProductPickerPopoverController(this);
        // A new item needs a product: a product or cancel ends the pick.
        m_productPicker->productPickerViewController()->setCanSelectNilValue(false);
    }
    ProductPickerViewController *picker = m_productPicker->productPickerViewController();
    picker->setPriceListIDToIgnore(m_currentPriceList ? m_currentPriceList->rowID : std::nullopt);
    picker->selectProductWithRowID(currentProductID());
    m_productPicker->popInAttachedToCenterOfView(m_productPickerButton, [this](int code) {
        if (code == KRPopoverController::Accept && m_productPicker)
            if (const std::optional<CorvanProduct> product = m_productPicker->selectedProduct())
                setCurrentProductID(product->rowID);
    });
}

bool PriceListItemInsertViewController::canAccept() const
{
    return m_fields && m_fields->item().priceListID && m_fields->item().productID;
}

void PriceListItemInsertViewController::showValues()
{
    if (!m_acceptButton)
        return;
    m_priceListLabel->setText(m_currentPriceList ? PlaceholderFormatter::format(
                                  QStringLiteral("%@: %@"), {PriceListText::text("priceListLabel"),
                                                             m_currentPriceList->name.value_or(QString())})
                                                 : QString());
    m_acceptButton->setEnabled(canAccept());
}

bool PriceListItemInsertViewController::acceptPressed()
{
    const CorvanPriceListItem item = m_fields->item();
    CorvanQueries *queries = queriesInstance();
    if (!canAccept() || !queries || !PriceListItemTableViewController::canEditOfficePriceList(true))
        return false;
    // A product already priced in the list is edited there, not added again.
    const auto existing =
        queries->typedPriceListItemWithPriceListID(item.priceListID, item.productID).execute();
    if (existing && !existing->isEmpty()) {
        const auto &row = existing->first();
        AlertPresenter::shared().runModal(
            {PriceListText::text("productAlreadyExistsInPriceList"),
             PlaceholderFormatter::format(
                 PriceListText::text("shouldEditExistingProductInPriceListAlert"),
                 {row->productName.value_or(QString()), row->priceListName.value_or(QString())}),
             {}});
        return false;
    }
    if (!RecordValidation::validate(item))
        return false;
    QDError error;
    if (!queries->insertRowForPriceListItem(item, &error)) {
        QString message = PriceListText::text("commandCouldNotBeCompleted");
        if (!error.description().isEmpty())
            message += QStringLiteral("\n\n") + error.description();
        AlertPresenter::shared().runModal({PriceListText::text("executionErrorTitle"), message, {}});
        return false;
    }
    resetPanelWithPriceList(m_currentPriceList);
    accept(m_acceptButton);
    return true;
}

void PriceListItemInsertViewController::cancelPressed()
{
    cancel(m_cancelButton);
}
