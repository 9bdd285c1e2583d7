#include "catalogue/PriceListPackageGroupPickerViewController.h"

#include "catalogue/PriceListPackageGroupTableViewController.h"

PriceListPackageGroupPickerViewController::PriceListPackageGroupPickerViewController(QObject *parent)
    : KRListPickerViewController(parent)
{
    // Its popover then stays open until an accept or a cancel.
    setRespondsToDatabaseUpdates(true);
}

PriceListPackageGroupPickerViewController::~PriceListPackageGroupPickerViewController() = default;

void PriceListPackageGroupPickerViewController::loadView()
{
    m_list = create<PriceListPackageGroupTableViewController>(this);
    m_list->setShowAddButton(false);
    connect(m_list, &PriceListPackageGroupTableViewController::selectedPriceListPackageGroupChanged, this,
            &PriceListPackageGroupPickerViewController::selectedPriceListPackageGroupChanged);
    loadPickerView(m_list, QStringLiteral("PriceListPackageGroupPickerViewController"), QSize(300, 340));
}

std::optional<CorvanPriceListPackageGroup>
PriceListPackageGroupPickerViewController::selectedPriceListPackageGroup() const
{
    return m_list ? m_list->selectedPriceListPackageGroup() : std::nullopt;
}
