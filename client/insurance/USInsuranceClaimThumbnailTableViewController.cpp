#include "insurance/USInsuranceClaimThumbnailTableViewController.h"

#include "insurance/USInsuranceClaimTableViewController.h"
#include "insurance/USInsuranceClaimTableViewController_DataObject.h"
#include "media/MetablobDataObject.h"
#include "ui/ConnectionAware.h"
#include "uilists/KRTableView.h"

#include <QHeaderView>
#include <QSet>

using Strip = USInsuranceClaimThumbnailTableViewController;

// A claim's printout as the preview panel sees it: the media item's own
// view model, which fetches the file and hands the panel a private copy of
// it once it is there.
class Strip::PrintoutPreviewItem : public PreviewItem
{
public:
    explicit PrintoutPreviewItem(qint32 metablobRowID)
        : m_printout(create<MetablobDataObject>(), [](MetablobDataObject *object) { object->deleteLater(); })
    {
        m_printout->loadWithMetablobRowID(metablobRowID);
    }
    QUrl previewItemURL() override { return m_printout->previewItemURL(); }
    QString previewItemTitle() override { return m_printout->previewItemTitle(); }
    MetablobDataObject *printout() const { return m_printout.get(); }

private:
    std::shared_ptr<MetablobDataObject> m_printout;
};

Strip::USInsuranceClaimThumbnailTableViewController(QObject *parent)
    : KRThumbnailTableViewController(parent)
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
    QList<std::shared_ptr<PreviewItem>> items;
    QSet<qint32> kept;
    for (const std::shared_ptr<KRDataObject> &object : selectedDataObjects()) {
        const auto &row = static_cast<const USInsuranceClaimTableViewController_DataObject &>(*object);
        const std::optional<CorvanInsuranceClaim> claim = row.insuranceClaim();
        if (!claim || !claim->cms1500PrintoutMetablobID)
            continue;
        const qint32 printout = *claim->cms1500PrintoutMetablobID;
        std::shared_ptr<PrintoutPreviewItem> &item = m_printoutItems[printout];
        if (!item)
            item = std::make_shared<PrintoutPreviewItem>(printout);
        kept.insert(printout);
        items << item;
    }
    // Printouts no longer selected stop being fetched.
    m_printoutItems.removeIf([&](const auto &entry) { return !kept.contains(entry.key()); });
    return items;
}

void Strip::deleteInController()
{
    if (USInsuranceClaimTableViewController *list = insuranceFatClaimTableViewController())
        list->deleteSelectedClaims();
}
