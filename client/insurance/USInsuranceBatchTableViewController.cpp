/*
 * Shows the list of insurance claim batches and lets the user create, delete and export them, or
 * add claims by dropping them on a row. The table is filled from a view query set on each refresh,
 * and the selection decides which batch the buttons below the list act on. Each row also carries
 * its own Export button, painted and hit-tested by a delegate that asks the controller for the
 * button's rectangle. Both ways to export meet in one method, which hands the batch to the shared
 * export window. Deleting removes the batch's claim links and the batch itself in one transaction.
 */
#include "insurance/USInsuranceBatchTableViewController.h"
#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanBatchInsuranceClaimResult.h"
#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "database/QDTransactionScope.h"
#include "database/QDTypedQuery.h"
#include "insurance/InsuranceListTexts.h"
#include "insurance/USInsuranceBatchExportPanelController.h"
#include "insurance/USInsuranceClaimBatching.h"
#include "records/CorvanBatchInsuranceClaim.h"
#include "results/CorvanUsInsuranceClaimTableViewDataResult.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ExecutionErrorAlert.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableRowView.h"
#include "uilists/KRTableView.h"
#include "uilists/ListActionRow.h"
#include "uilists/RowDropDataSourceOf.h"
#include "uilists/TitledColumns.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QVBoxLayout>

using namespace InsuranceListTexts;

namespace {

// The column of the rows' Export buttons.
constexpr int ExportButtonColumn = 0;

using Batch = USInsuranceBatchTableViewController_DataObject;

// Draws each batch row's Export button in its first column and opens that
// row's batch in the export window when the button is clicked.
class BatchRowView : public KRTableRowView
{
public:
    explicit BatchRowView(USInsuranceBatchTableViewController *list)
        : KRTableRowView(list)
        , m_list(list)
    { }

    // The button is only painted, not a real widget, so clicks on it reach the list through
    // editorEvent, which must use the same rectangle as here.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The base class paints first; the button would otherwise be covered by the cell's own
        // drawing.
        KRTableRowView::paint(painter, option, index);
        // Other columns give null without looking up the row, and so does a row whose object does
        // not cast to a batch; both keep just the base painting.
        const auto row = index.column() == ExportButtonColumn
                             ? m_list->cast(m_list->dataObjectRepresentingTableRowAtIndex(index.row()))
                             : nullptr;
        if (!row)
            return;
        QStyleOptionButton button;
        // initFrom fills the rectangle and state from the whole table widget, so both must be set
        // after it. In the other order the button would take the table's size.
        button.initFrom(option.widget);
        button.rect = m_list->exportButtonRect(option.rect, index.row());
        button.text = row->exportButtonTitle();
        button.state = QStyle::State_Raised | QStyle::State_Enabled;
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
    }

    // A left-button release inside the painted button exports that row and is consumed by
    // returning true. Every other event, including a release beside the button in the same cell,
    // goes to the base class.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() == QEvent::MouseButtonRelease && index.column() == ExportButtonColumn) {
            // The cast holds because the event type was checked just above.
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton
                && m_list->exportButtonRect(option.rect, index.row()).contains(mouse->position().toPoint())) {
                m_list->exportMyRow(index.row());
                return true;
            }
        }
        return KRTableRowView::editorEvent(event, model, option, index);
    }

private:
    USInsuranceBatchTableViewController *m_list;
};

} // namespace

USInsuranceBatchTableViewController::USInsuranceBatchTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

USInsuranceBatchTableViewController::~USInsuranceBatchTableViewController() = default;

// Claims are dropped onto a batch row.
KRDataSourceArrayController *USInsuranceBatchTableViewController::createDataSource()
{
    // OnRows makes a drop land on an existing batch, not between two rows, since the row tells
    // dropData which batch gets the claims.
    return new RowDropDataSourceOf<USInsuranceBatchTableViewController>(
        this, USInsuranceClaimBatching::UnbatchedClaimsType,
        RowDropDataSourceOf<USInsuranceBatchTableViewController>::Where::OnRows);
}

void USInsuranceBatchTableViewController::loadView()
{
    // The base call comes first, because view() and tableView() are used right after it.
    KRTableViewControllerOf::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("USInsuranceBatchTableViewController"));
    m_sortButton = ContactListBar::install(this, false).sortButton;
    ListActionRow actions(this, QMargins(6, 2, 6, 4));
    m_createButton = actions.addButton("createBatchButton");
    m_exportButton = actions.addButton("exportBatchButton");
    actions.addStretch();
    m_deleteButton = actions.addButton("deleteBatchButton");
    KRTableView *table = tableView();
    table->setAcceptDrops(true);
    // Rows here take drops but cannot be dragged out.
    table->setDragDropMode(QAbstractItemView::DropOnly);
    table->setDefaultDropAction(Qt::CopyAction);
    table->setDropIndicatorShown(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setItemDelegate(new BatchRowView(this));
    connect(m_createButton, &QPushButton::clicked, this, &USInsuranceBatchTableViewController::createBatch);
    connect(m_deleteButton, &QPushButton::clicked, this,
            &USInsuranceBatchTableViewController::deleteSelectedBatch);
    connect(m_exportButton, &QPushButton::clicked, this,
            &USInsuranceBatchTableViewController::showExportPanel);
    // The delete key takes the same path as the button, confirmation included.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &USInsuranceBatchTableViewController::deleteSelectedBatch);
    // The buttons are updated before the signal goes out, so a listener finds them already
    // matching the new selection.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        updateButtons();
        emit selectedBatchChanged();
    });
    // Run again now that the buttons exist: a call before this point skips the null buttons and
    // leaves them without text.
    setCurrentLanguageCode(currentLanguageCode());
    updateButtons();
}

// With several rows selected, the first one in the selection counts; an empty selection gives
// nullopt.
std::optional<CorvanBatch> USInsuranceBatchTableViewController::selectedBatch() const
{
    const KRDataObjectList &rows = selectedDataObjects();
    if (rows.isEmpty())
        return std::nullopt;
    return cast(rows.first())->insuranceBatch();
}

void USInsuranceBatchTableViewController::createBatch()
{
    CorvanQueries *queries = queriesInstance();
    // No column set: the row takes every default.
    if (!queries || !queries->insertRowForBatch(CorvanBatch()))
        ExecutionErrorAlert::run();
}

void USInsuranceBatchTableViewController::deleteSelectedBatch()
{
    // The batch is held by value, so a selection that changes while the question is open does not
    // change which batch is deleted.
    const std::optional<CorvanBatch> batch = selectedBatch();
    CorvanQueries *queries = queriesInstance();
    if (!batch || !batch->rowID || !queries)
        return;
    // The order of the titles matters: Cancel is the first button, and the first button's answer
    // is what ends the method below.
    const int answer = AlertPresenter::shared().runModal(
        {text("deleteBatchTitle"), text("deleteBatchConfirmation"), {text("cancel"), text("ok")}});
    if (answer == AlertPresenter::FirstButtonReturn)
        return;
    // The links go with the batch, so that its claims can be batched again;
    // all of it or nothing.
    bool deleted = false;
    {
        // The scope lives only in this block, so it has ended before the failure alert waits for
        // the user.
        QDTransactionScope scope(*queries);
        bool ok = true;
        // A failed query clears ok and leaves an empty list to loop over. An empty result keeps ok
        // true, so a batch without claims can still be deleted.
        const auto claims = queries->typedUsInsuranceClaimTableViewDataWithBatchID(*batch->rowID).execute();
        ok = claims.has_value();
        for (const auto &claim :
             claims.value_or(QList<std::shared_ptr<const CorvanUsInsuranceClaimTableViewDataResult>>())) {
            if (!ok)
                break;
            // Asked with both the batch and the claim, so that links tying the same claim to
            // another batch are not picked up.
            const auto links =
                queries->typedBatchInsuranceClaimsWithBatchID(*batch->rowID, claim->insuranceClaim.rowID)
                    .execute();
            if (!links) {
                ok = false;
                break;
            }
            // A link without a record counts as a failure too. The loop goes on after one, but ok
            // stays false and nothing is committed.
            for (const auto &link : *links)
                if (!link->record() || !queries->deleteRowForBatchInsuranceClaim(*link->record()))
                    ok = false;
        }
        // The && chain sets the order: the batch row is deleted only when every link went, and the
        // commit comes last. A failure at any step leaves deleted false.
        deleted = ok && queries->deleteRowForBatch(*batch) && scope.commit();
    }
    if (!deleted)
        AlertPresenter::shared().runModal(
            {text("fileDeletionProblem"), text("commandCouldNotBeCompleted"), {}});
}

void USInsuranceBatchTableViewController::showExportPanel()
{
    exportBatch(selectedBatch());
}

// Goes by the row clicked, which need not be the selected one; showExportPanel goes by the
// selection.
void USInsuranceBatchTableViewController::exportMyRow(int row)
{
    const std::shared_ptr<Batch> batch = cast(dataObjectRepresentingTableRowAtIndex(row));
    if (batch)
        exportBatch(batch->insuranceBatch());
}

// Gives the button's place within its cell, for both painting and hit testing. It is sized from
// the title: a title 60 pixels wide asks for 80, but a cell 70 wide limits it to 62, leaving 4
// pixels free on each side.
QRect USInsuranceBatchTableViewController::exportButtonRect(const QRect &cell, int row) const
{
    const std::shared_ptr<Batch> batch = cast(dataObjectRepresentingTableRowAtIndex(row));
    const QFontMetrics metrics =
        tableView() ? tableView()->fontMetrics() : QFontMetrics(QApplication::font());
    const int width = metrics.horizontalAdvance(batch ? batch->exportButtonTitle() : QString()) + 20;
    // The button takes the font height plus 8 but stays at least 4 pixels lower than the row. With
    // a font 16 high, a 24-pixel row gives min(20, 24) = 20, and a 30-pixel row gives min(26, 24)
    // = 24.
    const int height = std::min(cell.height() - 4, metrics.height() + 8);
    return QRect(cell.left() + 4, cell.center().y() - height / 2, std::min(width, cell.width() - 8), height);
}

// A batch without a row ID is not stored yet and is passed over silently, as is nullopt from an
// empty selection.
void USInsuranceBatchTableViewController::exportBatch(const std::optional<CorvanBatch> &batch)
{
    if (!batch || !batch->rowID)
        return;
    // The window is one shared instance, so it is reset before it gets this batch; resetting
    // afterwards could undo the choice.
    auto *panel = KRWindowController::sharedInstance<USInsuranceBatchExportPanelController>();
    panel->resetPanel();
    panel->setCurrentBatch(batch);
    panel->runModalSheetForWindow(view() ? view()->window() : nullptr);
}

// A drop needs a row with a stored batch under it and data that claimRowIDs can read as claim IDs.
bool USInsuranceBatchTableViewController::canDropData(const QMimeData *data, int row) const
{
    const std::shared_ptr<KRDataObject> object = dataSource() ? dataSource()->dataObjectAtRow(row) : nullptr;
    return object && object->rowID() && USInsuranceClaimBatching::claimRowIDs(data).has_value();
}

bool USInsuranceBatchTableViewController::dropData(const QMimeData *data, int row)
{
    // The check is repeated at the drop itself; it also guarantees that the data source and the
    // row's object used below are not null.
    if (!canDropData(data, row))
        return false;
    CorvanQueries *queries = queriesInstance();
    const std::optional<QList<qint32>> ids = USInsuranceClaimBatching::claimRowIDs(data);
    const std::optional<qint64> batchID = dataSource()->dataObjectAtRow(row)->rowID();
    if (!queries || !ids || !batchID)
        return false;
    // The list's row IDs are 64 bits wide while batches are addressed with 32, hence the cast. The
    // answer is true only when the claims were added.
    return USInsuranceClaimBatching::addClaimsToBatch(*queries, *ids, qint32(*batchID)).succeeded;
}

void USInsuranceBatchTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    CorvanQueries *queries = queriesInstance();
    // Without a queries instance the list gets a null query instead of keeping the former one.
    if (queries)
        setViewQuery(queries->typedUsInsuranceBatchTableViewData());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void USInsuranceBatchTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    refreshInterface();
}

// Called from loadView and on every selection change; the null checks allow a call before the
// buttons are made.
void USInsuranceBatchTableViewController::updateButtons()
{
    if (m_deleteButton)
        m_deleteButton->setEnabled(selectedBatch().has_value());
    if (m_exportButton)
        m_exportButton->setEnabled(selectedBatch().has_value());
}

// Runs at the end of setCurrentLanguageCode, so the sort button is filled again after a change of
// language.
void USInsuranceBatchTableViewController::loadSortButton()
{
    InsurancePolicyEditing::fillRowIDSortButton(this, m_sortButton);
}

void USInsuranceBatchTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The order of this list fixes the column numbers: the button column must stay first to match
    // ExportButtonColumn, and the widths set below for 2 and 3 belong to the export date and the
    // company. A false answer ends the method before the strings and the table are used.
    if (!setTitledColumns(this, strings, languageCode,
                          {{"exportButton", "", "exportButton"},
                           {"rowID", "rowIDLabel", "prefixedRowIDString"},
                           {"exported", "exportTitle", "dateExportedString"},
                           {"company", "insuranceCompanyLabel", "insuranceCompanyNameString"},
                           {"charges", "charges", "associatedChargesString"},
                           {"total", "totalCharged", "sumChargesTotalChargeString"},
                           {"received", "receivedHeaderTitle", "sumChargesAmountPaidString"}}))
        return;
    const auto label = strings->textsIn(languageCode);
    // The company's title is the longest; the default width cut it, and
    // "Export: Not Exported".
    tableView()->setColumnWidth(ExportButtonColumn,
                                tableView()->fontMetrics().horizontalAdvance(label("exportTitle")) + 28);
    // Wider fixed widths for the export date and the company.
    tableView()->setColumnWidth(2, 160);
    tableView()->setColumnWidth(3, 170);
    if (m_createButton)
        m_createButton->setText(label("createNewBatchTitle"));
    if (m_deleteButton)
        m_deleteButton->setText(label("deleteBatchTitle"));
    if (m_exportButton)
        m_exportButton->setText(label("exportTitle") + QStringLiteral("..."));
    loadSortButton();
}

QList<Predicate> USInsuranceBatchTableViewController::predicateTemplates() const
{
    // Built on the first call and then shared by every instance. The search covers the batch
    // number and the export date as the list displays them, not the company or the amounts.
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.prefixedRowIDString", "self.dateExportedString"});
    return templates;
}
