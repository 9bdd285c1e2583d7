#include "catalogue/PriceListPackageGroupTableViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>

PriceListPackageGroupTableViewController::PriceListPackageGroupTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

PriceListPackageGroupTableViewController::~PriceListPackageGroupTableViewController() = default;

void PriceListPackageGroupTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("PriceListPackageGroupTableViewController"));
    m_sortButton = ContactListBar::install(this, false).sortButton;
    tableView()->horizontalHeader()->setStretchLastSection(true);
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &PriceListPackageGroupTableViewController::selectedPriceListPackageGroupChanged);
}

std::optional<CorvanPriceListPackageGroup>
PriceListPackageGroupTableViewController::selectedPriceListPackageGroup() const
{
    const auto row = cast(selectedDataObject());
    return row ? row->priceListPackageGroup() : std::nullopt;
}

void PriceListPackageGroupTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedAllPriceListPackageGroupRows());
}

void PriceListPackageGroupTableViewController::loadSortButton()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_sortButton || !strings)
        return;
    const QString language = currentLanguageCode();
    ContactListBar::fill(this, m_sortButton,
                         {{strings->localizedStringForProperty(QStringLiteral("nameLabel"), language),
                           QStringLiteral("unaccentedNameString")},
                          {strings->localizedStringForProperty(QStringLiteral("rowIDLabel"), language),
                           QStringLiteral("rowID")}});
}

void PriceListPackageGroupTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    setColumns({{QStringLiteral("name"),
                 strings->localizedStringForProperty(QStringLiteral("nameLabel"), languageCode),
                 QStringLiteral("nameString")}});
    loadSortButton();
}

QList<Predicate> PriceListPackageGroupTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = ContactListBar::searchTemplates({"self.nameString"});
    return templates;
}
