#include "catalogue/PriceListBrowserPickerViewController.h"

#include "catalogue/PriceListBrowserViewController.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"

PriceListBrowserPickerViewController::PriceListBrowserPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PriceListBrowserPickerViewController::~PriceListBrowserPickerViewController() = default;

void PriceListBrowserPickerViewController::loadView()
{
    m_browser = create<PriceListBrowserViewController>(this);
    // A picker only picks.
    m_browser->view();
    m_browser->priceListTableViewController()->setShowAddButton(false);
    m_browser->priceListTableViewController()->updateButtons();
    m_browser->priceListItemTableViewController()->setShowAddButton(false);
    m_browser->priceListItemTableViewController()->updateButtons();
    connect(m_browser, &PriceListBrowserViewController::selectedPriceListChanged, this,
            &PriceListBrowserPickerViewController::selectedPriceListChanged);
    connect(m_browser, &PriceListBrowserViewController::selectedPriceListItemChanged, this,
            &PriceListBrowserPickerViewController::selectedPriceListItemChanged);
    loadPickerView(m_browser->view(), QStringLiteral("PriceListBrowserPickerViewController"),
                   QSize(640, 420));
    acceptOnDoubleClick(m_browser->priceListTableViewController());
    acceptOnDoubleClick(m_browser->priceListItemTableViewController());
}

std::optional<CorvanPriceList> PriceListBrowserPickerViewController::selectedPriceList() const
{
    return m_browser ? m_browser->selectedPriceList() : std::nullopt;
}

std::optional<CorvanPriceListItem> PriceListBrowserPickerViewController::selectedPriceListItem() const
{
    return m_browser ? m_browser->selectedPriceListItem() : std::nullopt;
}

void PriceListBrowserPickerViewController::selectPriceListWithRowID(std::optional<qint64> rowID)
{
    view();
    selectRowIDInList(m_browser->priceListTableViewController(), rowID);
}

void PriceListBrowserPickerViewController::selectPriceListItemWithRowID(std::optional<qint64> rowID)
{
    view();
    selectRowIDInList(m_browser->priceListItemTableViewController(), rowID);
}

void PriceListBrowserPickerViewController::clearChoice()
{
    selectPriceListItemWithRowID(std::nullopt);
    selectPriceListWithRowID(std::nullopt);
}
