/*
 * Wraps a package browser in a picker. loadView builds the browser, hides its add button, hands
 * its view to the picker base and lets a double click in either list accept. Selection changes are
 * relayed signal to signal, and the selected rows are read from the browser on demand, so no copy
 * of the choice is kept here.
 */
#include "catalogue/PriceListPackageBrowserPickerViewController.h"

#include "catalogue/PriceListPackageBrowserViewController.h"
#include "catalogue/PriceListPackageItemTableViewController.h"
#include "catalogue/PriceListPackageTableViewController.h"

PriceListPackageBrowserPickerViewController::PriceListPackageBrowserPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PriceListPackageBrowserPickerViewController::~PriceListPackageBrowserPickerViewController() = default;

void PriceListPackageBrowserPickerViewController::loadView()
{
    m_browser = create<PriceListPackageBrowserViewController>(this);
    // A picker only picks.
    m_browser->view();
    // The browser's two lists are null until its own loadView has run, so its view is requested
    // before the lists are touched here.
    m_browser->priceListPackageTableViewController()->setShowAddButton(false);
    m_browser->priceListPackageTableViewController()->updateButtons();
    connect(m_browser, &PriceListPackageBrowserViewController::selectedPriceListPackageChanged, this,
            &PriceListPackageBrowserPickerViewController::selectedPriceListPackageChanged);
    connect(m_browser, &PriceListPackageBrowserViewController::selectedPriceListPackageItemChanged, this,
            &PriceListPackageBrowserPickerViewController::selectedPriceListPackageItemChanged);
    loadPickerView(m_browser->view(), QStringLiteral("PriceListPackageBrowserPickerViewController"),
                   QSize(640, 420));
    acceptOnDoubleClick(m_browser->priceListPackageTableViewController());
    acceptOnDoubleClick(m_browser->priceListPackageItemTableViewController());
}

std::optional<CorvanPriceListPackage>
PriceListPackageBrowserPickerViewController::selectedPriceListPackage() const
{
    // Until loadView has run there is no browser, and the answer is the same as for an empty
    // selection.
    return m_browser ? m_browser->selectedPriceListPackage() : std::nullopt;
}

std::optional<CorvanPriceListPackageItem>
PriceListPackageBrowserPickerViewController::selectedPriceListPackageItem() const
{
    return m_browser ? m_browser->selectedPriceListPackageItem() : std::nullopt;
}

void PriceListPackageBrowserPickerViewController::selectPriceListPackageWithRowID(std::optional<qint64> rowID)
{
    // Loads the view on first use; without it m_browser could still be null in the next statement.
    view();
    selectRowIDInList(m_browser->priceListPackageTableViewController(), rowID);
}

void PriceListPackageBrowserPickerViewController::selectPriceListPackageItemWithRowID(
    std::optional<qint64> rowID)
{
    view();
    selectRowIDInList(m_browser->priceListPackageItemTableViewController(), rowID);
}

void PriceListPackageBrowserPickerViewController::clearChoice()
{
    // Clearing the package can make the browser switch the item list to no package, so the item
    // goes first, while its list still shows the old package's rows.
    selectPriceListPackageItemWithRowID(std::nullopt);
    selectPriceListPackageWithRowID(std::nullopt);
}
