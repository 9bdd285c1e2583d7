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
    // Groups are made, renamed and deleted where they are chosen; a double
    // click still picks.
    m_list->setShowAddButton(true);
    connect(m_list, &PriceListPackageGroupTableViewController::selectedPriceListPackageGroupChanged, this,
            &PriceListPackageGroupPickerViewController::selectedPriceListPackageGroupChanged);
    // Wide enough for a usable search field beside the sort, +, − and Edit
    // controls.
    loadPickerView(m_list, QStringLiteral("PriceListPackageGroupPickerViewController"), QSize(420, 360));
}

std::optional<CorvanPriceListPackageGroup>
PriceListPackageGroupPickerViewController::selectedPriceListPackageGroup() const
{
    return m_list ? m_list->selectedPriceListPackageGroup() : std::nullopt;
}
