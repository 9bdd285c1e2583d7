#include "catalogue/PriceListPackageItemTableViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>

#include <algorithm>

PriceListPackageItemTableViewController::PriceListPackageItemTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

PriceListPackageItemTableViewController::~PriceListPackageItemTableViewController() = default;

void PriceListPackageItemTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("PriceListPackageItemTableViewController"));
    m_sortButton = ContactListBar::install(this, false).sortButton;
    tableView()->setWordWrap(true);
    tableView()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tableView()->horizontalHeader()->setStretchLastSection(true);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &PriceListPackageItemTableViewController::selectedPriceListPackageItemChanged);
}

void PriceListPackageItemTableViewController::setCurrentPriceListPackage(
    const std::optional<CorvanPriceListPackage> &package)
{
    m_currentPriceListPackage = package;
    CorvanQueries *queries = queriesInstance();
    // Only the chosen package's items are asked for, not every package item
    // narrowed afterwards.
    if (queries && m_currentPriceListPackage && m_currentPriceListPackage->rowID)
        setViewQuery(queries->typedSummarizedPriceListPackageItemDataWithPriceListPackageID(
            *m_currentPriceListPackage->rowID));
    else
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
}

std::optional<CorvanPriceListPackageItem>
PriceListPackageItemTableViewController::selectedPriceListPackageItem() const
{
    const auto row = cast(selectedDataObject());
    return row ? row->corvanPriceListPackageItem() : std::nullopt;
}

void PriceListPackageItemTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    setCurrentPriceListPackage(m_currentPriceListPackage);
}

void PriceListPackageItemTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    const QString language = currentLanguageCode();
    ContactListBar::fill(this, m_sortButton,
                         {{strings->localizedStringForProperty(QStringLiteral("productLabel"), language),
                           QStringLiteral("unaccentedProductName")},
                          {strings->localizedStringForProperty(QStringLiteral("rowIDLabel"), language),
                           QStringLiteral("rowID")}});
}

void PriceListPackageItemTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), languageCode);
    };
    setColumns(
        {{QStringLiteral("product"), text("productLabel"), QStringLiteral("productName")},
         {QStringLiteral("charges"), text("unitChargeLabel"), QStringLiteral("multilineChargesString")},
         {QStringLiteral("units"), text("units"), QStringLiteral("multilineUnitsAndTotalString")}});
    // Each column at least as wide as its title, which is centred and
    // would otherwise be cut at both ends ("Goods/Service").
    QHeaderView *header = tableView()->horizontalHeader();
    tableView()->setColumnWidth(0, std::max(85, header->sectionSizeHint(0)));
    tableView()->setColumnWidth(1, std::max(115, header->sectionSizeHint(1)));
    tableView()->setPlaceholderText(text("noItemsLabel"));
    loadSortButton();
}

QList<Predicate> PriceListPackageItemTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.productName", "self.priceListName",
                                         "self.multilineCommentString", "self.multilineChargesString"});
    return templates;
}
