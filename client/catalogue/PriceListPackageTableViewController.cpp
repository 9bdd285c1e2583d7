#include "catalogue/PriceListPackageTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/PriceListPackageGroupPickerPopoverController.h"
#include "catalogue/PriceListPackageInsertPanelController.h"
#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>

#include <QToolButton>
#include <algorithm>

PriceListPackageTableViewController::PriceListPackageTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

PriceListPackageTableViewController::~PriceListPackageTableViewController() = default;

void PriceListPackageTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("PriceListPackageTableViewController"));
    const ContactListBar::Bar bar = ContactListBar::install(this, true);
    m_sortButton = bar.sortButton;
    m_addButton = bar.addButton;
    m_addButton->setObjectName(QStringLiteral("addPriceListPackageButton"));
    tableView()->horizontalHeader()->setStretchLastSection(true);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &PriceListPackageTableViewController::selectedPriceListPackageChanged);
    connect(m_addButton, &QToolButton::clicked, this, [this] { showPriceListPackageInsertPanel(); });
    updateButtons();
}

void PriceListPackageTableViewController::updateButtons()
{
    if (!m_addButton)
        return;
    m_addButton->setVisible(showAddButton());
    m_addButton->setEnabled(CatalogueHost::shared().rights().editOfficePriceList);
}

void PriceListPackageTableViewController::showPriceListPackageInsertPanel()
{
    auto *panel = KRWindowController::sharedInstance<PriceListPackageInsertPanelController>();
    panel->window();
    panel->resetPanel();
    panel->runModalSheetForWindow(view() ? view()->window() : nullptr);
}

std::optional<CorvanPriceListPackage> PriceListPackageTableViewController::selectedPriceListPackage() const
{
    const auto row = cast(selectedDataObject());
    return row ? row->corvanPriceListPackage() : std::nullopt;
}

void PriceListPackageTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedSummarizedPriceListPackageData());
}

void PriceListPackageTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    const QString language = currentLanguageCode();
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), language);
    };
    ContactListBar::fill(
        this, m_sortButton,
        {{text("nameLabel"), QStringLiteral("unaccentedCorvanPriceListPackageName")},
         {text("selectGroupingTitle"), QStringLiteral("unaccentedPriceListPackageGroupNameString")},
         {text("rowIDLabel"), QStringLiteral("rowID")}});
}

void PriceListPackageTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), languageCode);
    };
    setColumns(
        {{QStringLiteral("name"), text("packageLabel"), QStringLiteral("corvanPriceListPackageName")},
         {QStringLiteral("group"), text("groupLabel"), QStringLiteral("priceListPackageGroupNameString")},
         {QStringLiteral("total"), text("total"), QStringLiteral("grandTotalString")}});
    QHeaderView *header = tableView()->horizontalHeader();
    tableView()->setColumnWidth(0, std::max(105, header->sectionSizeHint(0)));
    // Room for a group's "Select Grouping" too.
    const int grouping = tableView()->fontMetrics().horizontalAdvance(text("selectGroupingTitle")) + 16;
    tableView()->setColumnWidth(1, std::max({85, header->sectionSizeHint(1), grouping}));
    tableView()->setPlaceholderText(text("noneFound"));
    m_addButton->setToolTip(text("addNewPriceListPackageTitle"));
    loadSortButton();
}

QList<Predicate> PriceListPackageTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"priceListPackage.name", "self.priceListPackageGroupNameString", "self.grandTotalString"});
    return templates;
}
