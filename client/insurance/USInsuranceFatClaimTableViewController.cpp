/*
 * Shows one patient's claims as cards of varying height and supplies them with their charges. A
 * single query fetches the charges of the whole patient; handChargesToRows sorts them by claim and
 * gives each row its share, both when the query updates and when the items change. Card heights
 * are measured with a separate cell and cached in m_heights, then applied again when rows, width
 * or language change. Changing the person, refreshing and resetting start the charge query anew
 * after the base class has done its part.
 */
#include "insurance/USInsuranceFatClaimTableViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "insurance/InsuranceSettingsPanelController.h"
#include "insurance/PatientInsurancePolicyPanelController.h"
#include "insurance/USInsuranceTableCellView.h"
#include "ui/RowHeights.h"
#include "uilists/KRDataObjectObserver.h"
#include "uilists/KRTableView.h"
#include "uilists/MeasuredRowHeights.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>

namespace {

using Row = USInsuranceClaimTableViewController_DataObject;

} // namespace

USInsuranceFatClaimTableViewController::USInsuranceFatClaimTableViewController(QObject *parent)
    : USInsuranceClaimTableViewController(parent)
{ }

void USInsuranceFatClaimTableViewController::setUp()
{
    USInsuranceClaimTableViewController::setUp();
    setControllerMode(PatientClaims);
}

USInsuranceFatClaimTableViewController::~USInsuranceFatClaimTableViewController() = default;

void USInsuranceFatClaimTableViewController::loadView()
{
    USInsuranceClaimTableViewController::loadView();
    view()->setObjectName(QStringLiteral("USInsuranceFatClaimTableViewController"));
    KRTableView *table = tableView();
    // Two cells of the same class: m_cell is installed as the delegate and draws, while
    // m_measuringCell is used for estimating heights alone.
    m_cell = new USInsuranceTableCellView(this);
    m_measuringCell = new USInsuranceTableCellView(this);
    table->setItemDelegate(m_cell);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->setWordWrap(true);
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The filter sits on the viewport, not the table, because the cards are as wide as the
    // viewport, and that also changes when a scroll bar comes or goes.
    table->viewport()->installEventFilter(this);
    // New, changed and re-arranged rows take their heights; rows already
    // measured at this width keep them without a new measure.
    connect(this, &KRTableViewController::visibleItemsChanged, this,
            &USInsuranceFatClaimTableViewController::updateRowHeights);
    // Charges are handed out before the heights are updated, so that measuring sees rows that
    // already hold their charges.
    connect(this, &KRTableViewController::itemsChanged, this, [this] {
        handChargesToRows();
        updateRowHeights();
    });
}

// A change of height alone is ignored, since card heights depend on the width. The event is passed
// on to the base class in either case.
bool USInsuranceFatClaimTableViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && tableView() && watched == tableView()->viewport()
        && cardWidth() != m_measuredWidth)
        updateRowHeights();
    return USInsuranceClaimTableViewController::eventFilter(watched, event);
}

int USInsuranceFatClaimTableViewController::cardWidth() const
{
    KRTableView *table = tableView();
    return table ? table->viewport()->width() : 0;
}

// Can be called before the view is loaded; without a table, its model or the measuring cell it
// does nothing.
void USInsuranceFatClaimTableViewController::updateRowHeights()
{
    KRTableView *table = tableView();
    auto *model = table ? qobject_cast<KRDataSourceArrayController *>(table->model()) : nullptr;
    if (!model || !m_measuringCell)
        return;
    const int width = cardWidth();
    // Recorded before the heights are applied. If applying them changes the viewport's width, the
    // event filter compares against this width and measures again; a resize at the same width does
    // not.
    m_measuredWidth = width;
    // A new result is a changed claim (a comment, a charge count).
    RowHeights::apply(table, measuredRowHeights<Row>(
                                 table, m_heights, width,
                                 [](const Row &row) { return quintptr(row.dataResult().get()); },
                                 [this](const Row &row, int cellWidth) {
                                     // The result pointer given above acts as the version of a
                                     // row: while it and the width stay the same, the cached
                                     // height can stand and this estimate is not needed.
                                     return m_measuringCell->estimatedViewHeightForDataObject(row, cellWidth);
                                 }));
    // Rows the search hides keep their heights for when they show again.
    QList<const void *> kept;
    // Entries are kept by object address. Dropping those of departed rows stops the cache from
    // growing and from matching a later object at the same address.
    kept.reserve(items().size());
    for (const std::shared_ptr<KRDataObject> &object : items())
        kept << object.get();
    m_heights.forgetAllBut(kept);
}

// Needed when heights change for a reason the cache cannot see, such as new texts at the same
// width and with the same results.
void USInsuranceFatClaimTableViewController::remeasureRowHeights()
{
    m_heights.clear();
    updateRowHeights();
}

void USInsuranceFatClaimTableViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    // The base class comes first, because startChargeQuery reads the new person back through
    // currentPerson().
    USInsuranceClaimTableViewController::setCurrentPerson(person);
    startChargeQuery();
}

void USInsuranceFatClaimTableViewController::showInsuranceSettingsPanel()
{
    const std::optional<CorvanPerson> &person = currentPerson();
    // The settings are opened for a stored person, so one without a row ID opens nothing.
    if (!person || !person->rowID)
        return;
    InsuranceSettingsPanelController::runInsuranceSettingsSheet(view()->window(), *person);
}

void USInsuranceFatClaimTableViewController::showInsurancePolicyPanel()
{
    const std::optional<CorvanPerson> &person = currentPerson();
    if (!person || !person->rowID)
        return;
    // The panel is shared and may still show the patient of its last use, so it is reset before it
    // is given the new person.
    auto *panel = KRWindowController::sharedInstance<PatientInsurancePolicyPanelController>();
    panel->window();
    panel->resetPanel();
    panel->setCurrentPerson(person);
    panel->runSheetForWindow(view()->window(), {});
}

void USInsuranceFatClaimTableViewController::refreshInterface()
{
    USInsuranceClaimTableViewController::refreshInterface();
    startChargeQuery();
}

void USInsuranceFatClaimTableViewController::resetPanel()
{
    USInsuranceClaimTableViewController::resetPanel();
    m_heights.clear();
    startChargeQuery();
}

void USInsuranceFatClaimTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    USInsuranceClaimTableViewController::setCurrentLanguageCode(languageCode);
    // One column: the card.
    if (tableView()) {
        // Set after the base class has handled the language, so that the single card column is the
        // one that stands. Before the view is loaded there is nothing to set.
        setColumns({{QStringLiteral("claim"), QString(), QStringLiteral("claimNumberString")}});
        // The cards' texts are the new language's.
        remeasureRowHeights();
    }
}

// Most of these names are answered by the row's valueForKey. Money is searched by its displayed
// text, so a payment stored as -80 is found as a positive amount.
QList<Predicate> USInsuranceFatClaimTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.claimNumberString", "self.staffLabelString", "self.locationNameString",
         "self.insuranceCompanyNameString", "self.insuranceClaim.comment", "self.createdString",
         "self.modifiedString", "self.sumChargesTotalChargeString", "self.sumChargesAmountPaidString",
         "self.sumChargesAdjustmentString", "self.sumChargesTransferredString",
         "self.outstandingBalanceString"});
    return templates;
}

void USInsuranceFatClaimTableViewController::startChargeQuery()
{
    CorvanQueries *queries = queriesInstance();
    const std::optional<CorvanPerson> &person = currentPerson();
    if (!queries || !person || !person->rowID) {
        // Without a connection or a stored person the old query is dropped and empty lists are
        // handed out, so no row keeps charges from before.
        m_chargeQuery = {};
        handChargesToRows();
        return;
    }
    m_chargeQuery = queries->typedUsInsuranceClaimChargeRowsWithPatientID(*person->rowID);
    // The callback is attached before start so that the first update is not missed. It reads the
    // rows from m_chargeQuery again instead of using its arguments.
    m_chargeQuery.onUpdate(this, [this](const auto &, const QDError &) { handChargesToRows(); });
    m_chargeQuery.start();
}

// Groups the charges first and then visits the rows once. Charges for claims 7, 7 and 9 give row 7
// two charges, row 9 one, and row 8 an empty list; a charge without a claim ID goes to no row.
void USInsuranceFatClaimTableViewController::handChargesToRows()
{
    QHash<qint64, Row::ChargeRows> byClaim;
    // While the query has no rows yet, the table stays empty and the claims are given empty lists.
    if (const auto rows = m_chargeQuery.rows()) {
        for (const auto &charge : *rows)
            if (charge->insuranceClaimCharge.insuranceClaimID)
                byClaim[*charge->insuranceClaimCharge.insuranceClaimID].append(charge);
    }
    for (const std::shared_ptr<KRDataObject> &object : items()) {
        auto *row = dynamic_cast<Row *>(object.get());
        if (!row)
            continue;
        const Row::ChargeRows charges = row->rowID() ? byClaim.value(*row->rowID()) : Row::ChargeRows();
        // Shared pointers compare by address, so the lists are equal when they hold the same
        // objects in the same order. Skipping those avoids redrawing cards whose charges did not
        // change.
        if (charges == row->corvanUsInsuranceClaimChargeRowsResults())
            continue;
        // Stored before the announcement, so that observers who read the row find the new charges.
        row->setCorvanUsInsuranceClaimChargeRowsResults(charges);
        // The card draws them; its height follows the claim's own count.
        row->announce(KRDataObjectObserver::Change::DataResult);
    }
}
