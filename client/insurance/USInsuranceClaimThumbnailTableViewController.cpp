#include "insurance/USInsuranceClaimThumbnailTableViewController.h"

#include "insurance/ClaimPrintoutPreviewItems.h"
#include "insurance/USInsuranceClaimTableViewController.h"
#include "insurance/USInsuranceClaimTableViewController_DataObject.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>

using Strip = USInsuranceClaimThumbnailTableViewController;

Strip::USInsuranceClaimThumbnailTableViewController(QObject *parent)
    : KRThumbnailTableViewController(parent)
    , m_printouts(std::make_unique<ClaimPrintoutPreviewItems>())
{
    connect(this, &KRTableViewController::controllerTableViewSpacebarPressed, this,
            &KRTableViewController::togglePreviewPanel);
}

Strip::~USInsuranceClaimThumbnailTableViewController() = default;

void Strip::loadView()
{
    KRThumbnailTableViewController::loadView();
    view()->setObjectName(QStringLiteral("USInsuranceClaimThumbnailTableViewController"));
    KRTableView *table = tableView();
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setShowGrid(false);
    // The claim's number and its total: enough to find it in the list.
    setColumns({{QStringLiteral("claim"), QString(), QStringLiteral("claimNumberString")},
                {QStringLiteral("total"), QString(), QStringLiteral("sumChargesTotalChargeString")}});
    table->setColumnWidth(0, 80);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

USInsuranceClaimTableViewController *Strip::insuranceFatClaimTableViewController() const
{
    return qobject_cast<USInsuranceClaimTableViewController *>(controllerTableViewController());
}

void Strip::setInsuranceFatClaimTableViewController(USInsuranceClaimTableViewController *list)
{
    setControllerTableViewController(list);
}

QList<CorvanInsuranceClaim> Strip::selectedInsuranceClaims() const
{
    USInsuranceClaimTableViewController *list = insuranceFatClaimTableViewController();
    return list ? list->selectedInsuranceClaims() : QList<CorvanInsuranceClaim>();
}

QList<std::shared_ptr<PreviewItem>> Strip::selectedQuicklookItems() const
{
    QList<CorvanInsuranceClaim> claims;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects()) {
        const auto &row = static_cast<const USInsuranceClaimTableViewController_DataObject &>(*object);
        if (const std::optional<CorvanInsuranceClaim> claim = row.insuranceClaim())
            claims << *claim;
    }
    return m_printouts->itemsForClaims(claims);
}

void Strip::deleteInController()
{
    if (USInsuranceClaimTableViewController *list = insuranceFatClaimTableViewController())
        list->deleteSelectedClaims();
}
