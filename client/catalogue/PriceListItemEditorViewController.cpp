#include "catalogue/PriceListItemEditorViewController.h"

#include "access/CorvanPriceListItemResult.h"
#include "access/CorvanPriceListResult.h"
#include "access/CorvanProductResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/PriceListItemFields.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListText.h"
#include "money/MoneyCalculator.h"
#include "results/CorvanPriceListPackageSummaryResult.h"
#include "support/PlaceholderFormatter.h"
#include "uistrings/KRDataToString.h"
#include "validation/RecordValidation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PriceListItemEditorViewController::PriceListItemEditorViewController(QObject *parent)
    : CatalogueEditorViewController(parent)
{ }

PriceListItemEditorViewController::~PriceListItemEditorViewController() = default;

void PriceListItemEditorViewController::loadView()
{
    QWidget *root = view();
    QVBoxLayout *layout =
        CataloguePanelLayout::beginEditor(root, QStringLiteral("PriceListItemEditorViewController"));
    layout->setSpacing(8);
    for (QLabel **label : {&m_priceListLabel, &m_productLabel}) {
        *label = new QLabel(root);
        (*label)->setTextFormat(Qt::PlainText);
        layout->addWidget(*label);
    }
    m_fields = new PriceListItemFields(true, root);
    layout->addWidget(m_fields);
    connect(m_fields, &PriceListItemFields::itemEdited, this,
            &PriceListItemEditorViewController::setEditedPriceListItem);
    m_packageTotalLabel = new QLabel(root);
    m_packageTotalLabel->setTextFormat(Qt::PlainText);
    m_packageTotalLabel->setObjectName(QStringLiteral("packageTotal"));
    layout->addWidget(m_packageTotalLabel);

    addEditorButtons(layout);
    root->setMinimumWidth(420);
    setCurrentLanguageCode(currentLanguageCode());
}

void PriceListItemEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    CatalogueEditorViewController::setCurrentLanguageCode(languageCode);
    if (!acceptButton())
        return;
    m_fields->retranslate();
    showValues();
}

void PriceListItemEditorViewController::openItem(const std::optional<CorvanPriceListItem> &item)
{
    m_packageQuery = {};
    m_currentPackageItem.reset();
    m_priceListQuery = {};
    m_productQuery = {};
    CorvanQueries *queries = queriesInstance();
    m_record.follow(item,
                    queries && item && item->rowID ? queries->typedPriceListItemWithRowID(item->rowID, false)
                                                   : QDTypedQuery<CorvanPriceListItemResult>(),
                    this, &CorvanPriceListItemResult::priceListItem,
                    [this](const std::optional<CorvanPriceListItem> &row) { rowArrived(row); });
    showValues();
}

void PriceListItemEditorViewController::setCurrentPriceListItem(
    const std::optional<CorvanPriceListItem> &item)
{
    openItem(item);
}

void PriceListItemEditorViewController::setCurrentPriceListPackageItem(
    const std::optional<CorvanPriceListPackageItem> &packageItem)
{
    std::optional<CorvanPriceListItem> item;
    if (packageItem && packageItem->priceListItemID) {
        item.emplace();
        item->rowID = packageItem->priceListItemID;
    }
    openItem(item);
    m_currentPackageItem = packageItem;
    CorvanQueries *queries = queriesInstance();
    if (queries && packageItem && packageItem->priceListPackageID) {
        m_packageQuery = queries->typedPriceListPackageSummaryWithRowID(packageItem->priceListPackageID);
        m_packageQuery.onUpdate(this, [this](const auto &, const QDError &) { showValues(); });
        m_packageQuery.start();
    }
    showValues();
}

void PriceListItemEditorViewController::rowArrived(const std::optional<CorvanPriceListItem> &row)
{
    const std::optional<CorvanPriceListItem> before = m_record.fetched();
    // Only what was typed here stays over the row as read now; a field left
    // alone follows the other workstation's change.
    m_record.take(row, &CorvanPriceListItem::productID, &CorvanPriceListItem::unitCharge,
                  &CorvanPriceListItem::tax1Status, &CorvanPriceListItem::tax2Status,
                  &CorvanPriceListItem::duration, &CorvanPriceListItem::transactionType,
                  &CorvanPriceListItem::toCollect, &CorvanPriceListItem::comment);
    fetchedItemChanged(before);
    emit editedPriceListItemChanged();
    emit canAcceptChanged();
    showValues();
}

void PriceListItemEditorViewController::fetchedItemChanged(const std::optional<CorvanPriceListItem> &before)
{
    // -1: no row ID (none is negative).
    const qint32 oldList = before ? before->priceListID.value_or(-1) : -1;
    const qint32 oldProduct = before ? before->productID.value_or(-1) : -1;
    const std::optional<CorvanPriceListItem> &item = m_record.fetched();
    CorvanQueries *queries = queriesInstance();
    const std::optional<qint32> list = item ? item->priceListID : std::nullopt;
    const std::optional<qint32> product = item ? item->productID : std::nullopt;
    if (!list) {
        m_priceListQuery = {};
    } else if (queries && (*list != oldList || m_priceListQuery.isNull())) {
        m_priceListQuery = queries->typedPriceListWithRowID(list, false);
        m_priceListQuery.onUpdate(this, [this](const auto &, const QDError &) { showValues(); });
        m_priceListQuery.start();
    }
    if (!product) {
        m_productQuery = {};
    } else if (queries && (*product != oldProduct || m_productQuery.isNull())) {
        m_productQuery = queries->typedProductWithRowID(product, false);
        m_productQuery.onUpdate(this, [this](const auto &, const QDError &) { showValues(); });
        m_productQuery.start();
    }
}

void PriceListItemEditorViewController::setEditedPriceListItem(const CorvanPriceListItem &item)
{
    if (!m_record.edited())
        return;
    m_record.edited() = item;
    emit editedPriceListItemChanged();
    emit canAcceptChanged();
    showValues();
}

std::optional<QString> PriceListItemEditorViewController::priceListName() const
{
    const auto rows = m_priceListQuery.rows();
    if (!rows || rows->size() != 1 || !rows->first()->priceList())
        return std::nullopt;
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {PriceListText::text("priceListLabel"), rows->first()->priceList()->name.value_or(QString())});
}

std::optional<QString> PriceListItemEditorViewController::productName() const
{
    const auto rows = m_productQuery.rows();
    if (!rows || rows->size() != 1 || !rows->first()->product())
        return std::nullopt;
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {PriceListText::text("productLabel"), rows->first()->product()->name.value_or(QString())});
}

std::optional<QString> PriceListItemEditorViewController::editedPackageTotalString() const
{
    const auto rows = m_packageQuery.rows();
    const std::optional<CorvanPriceListItem> &fetched = m_record.fetched();
    const std::optional<CorvanPriceListItem> &edited = m_record.edited();
    if (!rows || rows->size() != 1 || !rows->first()->grandTotal || !m_currentPackageItem
        || !m_currentPackageItem->units || !fetched || !edited)
        return std::nullopt;
    const MoneyCalculator &money = MoneyCalculator::sharedMoneyCalculator();
    const std::optional<Decimal> fetchedTotal = money.totalAmountForPriceListItem(*fetched);
    const std::optional<Decimal> editedTotal = money.totalAmountForPriceListItem(*edited);
    if (!fetchedTotal || !editedTotal)
        return std::nullopt;
    const Decimal units(qint64(*m_currentPackageItem->units));
    const Decimal total = *rows->first()->grandTotal - *fetchedTotal * units + *editedTotal * units;
    const QString prefix = PlaceholderFormatter::format(
        QStringLiteral("%@ '%@': "), {PriceListText::text("priceListPackageLabel"),
                                      rows->first()->priceListPackage.name.value_or(QString())});
    return KRDataToString::sharedInstance().moneyStringWithPrefix(prefix, total).string();
}

bool PriceListItemEditorViewController::canAccept() const
{
    const std::optional<CorvanPriceListItem> &edited = m_record.edited();
    return edited && edited->priceListID && edited->productID;
}

void PriceListItemEditorViewController::showValues()
{
    if (!m_fields)
        return;
    m_priceListLabel->setText(priceListName().value_or(QString()));
    m_productLabel->setText(productName().value_or(QString()));
    const std::optional<QString> packageTotal = editedPackageTotalString();
    m_packageTotalLabel->setText(packageTotal.value_or(QString()));
    m_packageTotalLabel->setVisible(packageTotal.has_value());
    const std::optional<CorvanPriceListItem> &edited = m_record.edited();
    if (edited && !(m_fields->item() == *edited))
        m_fields->setItem(*edited);
    m_fields->setEnabled(edited.has_value());
    acceptButton()->setEnabled(canAccept());
}

bool PriceListItemEditorViewController::saveChangesToDatabase()
{
    const std::optional<CorvanPriceListItem> &fetched = m_record.fetched();
    const std::optional<CorvanPriceListItem> &edited = m_record.edited();
    if (!edited || !fetched)
        return false;
    if (!PriceListItemTableViewController::canEditOfficePriceList(true))
        return false;
    if (!RecordValidation::validate(*edited))
        return false;
    if (*edited == *fetched)
        return true;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    const std::optional<CorvanPriceListItem> stored =
        queries ? queries->updateExistingPriceListItem(*fetched, *edited, &error) : std::nullopt;
    if (!stored) {
        CatalogueAlerts::showExecutionError(error, PriceListText::text);
        return false;
    }
    if (m_currentPackageItem)
        m_currentPackageItem->priceListItemID = stored->rowID;
    else
        openItem(stored);
    return true;
}

void PriceListItemEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    const std::optional<CorvanPriceListItem> item = m_record.current();
    const std::optional<CorvanPriceListPackageItem> packageItem = m_currentPackageItem;
    m_priceListQuery = {};
    m_productQuery = {};
    if (packageItem)
        setCurrentPriceListPackageItem(packageItem);
    else if (item)
        openItem(item);
}

void PriceListItemEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    openItem(std::nullopt);
}
