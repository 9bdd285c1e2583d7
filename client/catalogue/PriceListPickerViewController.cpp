/*
 * Wraps the price-list list as a picker: the list is created with the view, stripped of its
 * editing buttons, and its selection signal is passed on as the picker's own.
 */
#include "catalogue/PriceListPickerViewController.h"

// The price-list list holds the item list it copies through.
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListTableViewController.h"

PriceListPickerViewController::PriceListPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{
    // Its popover then stays open until an accept or a cancel.
    setRespondsToDatabaseUpdates(true);
}

PriceListPickerViewController::~PriceListPickerViewController() = default;

void PriceListPickerViewController::loadView()
{
    m_list = create<PriceListTableViewController>(this);
    // The flag also hides the copy, delete and print buttons. It must be set before
    // updateButtons(), which reads it.
    m_list->setShowAddButton(false);
    m_list->updateButtons();
    connect(m_list, &PriceListTableViewController::selectedPriceListChanged, this,
            &PriceListPickerViewController::selectedPriceListChanged);
    loadPickerView(m_list, QStringLiteral("PriceListPickerViewController"), QSize(320, 360));
}

std::optional<CorvanPriceList> PriceListPickerViewController::selectedPriceList() const
{
    // Before the view is loaded there is no list, which reads as no selection.
    return m_list ? m_list->selectedPriceList() : std::nullopt;
}

void PriceListPickerViewController::selectItemWithRowID(std::optional<qint64> rowID)
{
    // Runs loadView() if it hasn't run yet, so that m_list is set for the next line.
    view();
    selectRowIDInList(m_list, rowID);
}
