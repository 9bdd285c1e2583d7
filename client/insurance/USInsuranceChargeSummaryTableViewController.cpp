/*
 * Lists the charges of one claim and lets the user delete them or edit the payment of a single
 * one. Rows reach the base controller from a query or from a caller, and its selection and item
 * signals then set the button states and the title. Deleting goes from the button or the key
 * through one permission check, a question and a transaction. The claim kept in m_claim is what
 * refreshInterface() builds the query from again and what resetPanel() clears.
 */
#include "insurance/USInsuranceChargeSummaryTableViewController.h"

#include "insurance/InsuranceClaimChargePaymentEditorPopoverController.h"
#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "database/QDTransactionScope.h"
#include "insurance/InsuranceListTexts.h"
#include "media/MediaRowOperations.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uilists/ListActionRow.h"
#include "uilists/TitledColumns.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace InsuranceListTexts;

USInsuranceChargeSummaryTableViewController::USInsuranceChargeSummaryTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

USInsuranceChargeSummaryTableViewController::~USInsuranceChargeSummaryTableViewController() = default;

void USInsuranceChargeSummaryTableViewController::loadView()
{
    // The base goes first: view() and tableView() are used by everything below.
    KRTableViewControllerOf::loadView();
    QWidget *root = view();
    root->setObjectName(QStringLiteral("USInsuranceChargeSummaryTableViewController"));
    ListActionRow actions(this, QMargins(6, 2, 6, 4));
    // What the area holds: the claim's charges, or none yet.
    m_chargesTitleLabel = new QLabel(root);
    m_chargesTitleLabel->setObjectName(QStringLiteral("chargesTitleLabel"));
    QFont bold = m_chargesTitleLabel->font();
    bold.setBold(true);
    m_chargesTitleLabel->setFont(bold);
    actions.addWidget(m_chargesTitleLabel);
    // The buttons are made without a text; setCurrentLanguageCode(), called near the end of this
    // method, supplies it.
    m_paymentButton = actions.addButton("paymentButton");
    // Charges in the order they were entered, or the other way round.
    m_sortButton = new KRSortTypeAndOrderPopUpButton(root, sharedLocalizedStrings());
    m_sortButton->setObjectName(QStringLiteral("chargeSortButton"));
    actions.addWidget(m_sortButton);
    // The stretch keeps the delete button at the far end, apart from the widgets added before it.
    actions.addStretch();
    m_deleteButton = actions.addButton("deleteClaimChargeButton");
    tableView()->horizontalHeader()->setStretchLastSection(true);
    tableView()->setWordWrap(true);
    // A charge shows up to four lines (paid, adjustments, transferred,
    // outstanding).
    tableView()->verticalHeader()->setDefaultSectionSize(4 * tableView()->fontMetrics().lineSpacing() + 8);
    connect(m_deleteButton, &QPushButton::clicked, this,
            &USInsuranceChargeSummaryTableViewController::deleteSelectedCharges);
    // The key works whatever the state of the button, so the shared handler checks for itself
    // whether the delete is allowed.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            &USInsuranceChargeSummaryTableViewController::deleteSelectedCharges);
    connect(m_paymentButton, &QPushButton::clicked, this,
            [this] { showPaymentEditorPopover(m_paymentButton); });
    connect(this, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { showPaymentEditorPopover(tableView()->viewport()); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            &USInsuranceChargeSummaryTableViewController::updateButtons);
    // New rows can change whether the selected charges may be edited without the selection
    // changing, so the buttons follow this signal too.
    connect(this, &KRTableViewController::itemsChanged, this,
            &USInsuranceChargeSummaryTableViewController::updateButtons);
    // The title is worked out from visibleItems(), hence this signal and not itemsChanged.
    connect(this, &KRTableViewController::visibleItemsChanged, this,
            &USInsuranceChargeSummaryTableViewController::updateChargesTitle);
    // This has to come after the widgets are made, since it fills in their texts and the title.
    setCurrentLanguageCode(currentLanguageCode());
    updateButtons();
}

void USInsuranceChargeSummaryTableViewController::setCurrentInsuranceClaim(
    const std::optional<CorvanInsuranceClaim> &claim)
{
    // The claim is kept even when there is no database to ask, so that refreshInterface() can
    // build the query later.
    m_claim = claim;
    CorvanQueries *queries = queriesInstance();
    // A claim that was never saved has no row ID to query by. It is treated like no claim: a null
    // query replaces that of the previous claim.
    if (queries && m_claim && m_claim->rowID)
        setViewQuery(queries->typedUsInsuranceClaimChargeRowsWithInsuranceClaimID(*m_claim->rowID));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void USInsuranceChargeSummaryTableViewController::setCorvanUsInsuranceClaimChargeRowsResults(
    const QList<std::shared_ptr<const CorvanUsInsuranceClaimChargeRowsResult>> &rows)
{
    // The base takes pointers to non-const results, hence the cast below. Null entries are
    // skipped, so fewer rows may arrive than were given.
    QDResultList results;
    for (const auto &row : rows)
        if (row)
            results << std::const_pointer_cast<CorvanUsInsuranceClaimChargeRowsResult>(row);
    queryDidUpdateWithResults(results);
}

QString USInsuranceChargeSummaryTableViewController::chargesButtonTitle() const
{
    // rowPassesFilter() accepts every row in this list, so a search text cannot make a claim with
    // charges read as one without.
    return text(visibleItems().isEmpty() ? "addChargeTitle" : "charges");
}

QList<CorvanInsuranceClaimCharge>
USInsuranceChargeSummaryTableViewController::selectedInsuranceClaimCharges() const
{
    QList<CorvanInsuranceClaimCharge> charges;
    // Rows that hold no charge are left out, so the list can be shorter than the selection.
    for (const auto &row : selectedDataObjects())
        if (const auto charge = cast(row)->insuranceClaimCharge())
            charges << *charge;
    return charges;
}

bool USInsuranceChargeSummaryTableViewController::canDeleteSelectedCharges() const
{
    const KRDataObjectList &rows = selectedDataObjects();
    // all_of is true for an empty list, so the test for an empty selection must stand beside it.
    return !rows.isEmpty()
           && std::all_of(rows.cbegin(), rows.cend(), [](const auto &row) { return cast(row)->canEdit(); });
}

void USInsuranceChargeSummaryTableViewController::deleteSelectedCharges()
{
    // A charge of a claim already printed or batched no longer matches
    // what the payer holds once changed: its delete stays closed.
    if (canDeleteSelectedCharges())
        confirmAndPermanentlyDeleteCorvanInsuranceClaimCharges(selectedInsuranceClaimCharges());
}

bool USInsuranceChargeSummaryTableViewController::confirmAndPermanentlyDeleteCorvanInsuranceClaimCharges(
    const QList<CorvanInsuranceClaimCharge> &charges)
{
    // Nothing to delete ends here, before a question is put to the user.
    if (charges.isEmpty())
        return false;
    return MediaRowOperations::deleteForGoodAsConfirmed(
        true, QString(), [&] { return permanentlyDeleteCorvanInsuranceClaimCharges(charges); });
}

bool USInsuranceChargeSummaryTableViewController::permanentlyDeleteCorvanInsuranceClaimCharges(
    const QList<CorvanInsuranceClaimCharge> &charges)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries)
        return false;
    QDTransactionScope scope(*queries);
    // Leaving before commit() gives up the whole transaction: if the second of three charges
    // cannot be deleted, the first one stays as well.
    for (const CorvanInsuranceClaimCharge &charge : charges)
        if (!queries->deleteRowForInsuranceClaimCharge(charge))
            return false;
    return scope.commit();
}

void USInsuranceChargeSummaryTableViewController::updateButtons()
{
    // Before loadView() there are no buttons. The delete button is made after the payment button,
    // so when it exists the other one does too.
    if (!m_deleteButton)
        return;
    m_deleteButton->setEnabled(canDeleteSelectedCharges());
    // The editor works on one charge at a time, so two selected charges disable the button just as
    // none does.
    m_paymentButton->setEnabled(selectedInsuranceClaimCharges().size() == 1);
}

void USInsuranceChargeSummaryTableViewController::updateChargesTitle()
{
    // The language can be set while there is no label yet; loadView() then fills it in.
    if (m_chargesTitleLabel)
        m_chargesTitleLabel->setText(chargesButtonTitle());
}

void USInsuranceChargeSummaryTableViewController::showPaymentEditorPopover(QWidget *anchor)
{
    const QList<CorvanInsuranceClaimCharge> charges = selectedInsuranceClaimCharges();
    // Tested again here because a double click arrives without passing the button and its enabled
    // state.
    if (charges.size() != 1 || !charges.first().rowID || !anchor)
        return;
    // The popover is made at first use and kept, with this controller as its parent. The charge is
    // set anew on every call, before the popover opens.
    if (!m_paymentPopover)
        m_paymentPopover = new InsuranceClaimChargePaymentEditorPopoverController(this);
    m_paymentPopover->setCurrentInsuranceClaimCharge(charges.first());
    // visualRect() is in viewport coordinates, so the row's rectangle is only right when the
    // viewport is the anchor. For another anchor, or without a current row, the popover opens at
    // the anchor's centre.
    if (anchor == tableView()->viewport() && tableView()->currentIndex().isValid())
        m_paymentPopover->popInAttachedRelativeToRect(tableView()->visualRect(tableView()->currentIndex()),
                                                      anchor);
    else
        m_paymentPopover->popInAttachedToCenterOfView(anchor);
}

void USInsuranceChargeSummaryTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    // Setting the same claim again builds its query anew from the queries object in use now.
    setCurrentInsuranceClaim(m_claim);
}

void USInsuranceChargeSummaryTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    setCurrentInsuranceClaim(std::nullopt);
}

void USInsuranceChargeSummaryTableViewController::loadSortButton()
{
    InsurancePolicyEditing::fillRowIDSortButton(this, m_sortButton);
}

void USInsuranceChargeSummaryTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Each entry gives the column's name, the catalogue key of its title and the row key of its
    // value. A false answer ends the method before strings is used.
    if (!setTitledColumns(this, strings, languageCode,
                          {{"procedure", "procedureLabel", "multilineProcedureString"},
                           {"diagnosis", "diagnosisLabel", "multilineDiagnosisString"},
                           {"charge", "charge", "multilineChargeString"},
                           {"payment", "paidTitle", "multilinePaymentString"},
                           {"datePaid", "statusTitle", "datePaidString"}}))
        return;
    const auto label = strings->textsIn(languageCode);
    // The payment block's longest line, the outstanding amount, was cut.
    tableView()->setColumnWidth(3, 170);
    // A button that does not exist yet is passed over; loadView() calls this method again once
    // both are there.
    if (m_deleteButton)
        m_deleteButton->setText(label("deleteString"));
    if (m_paymentButton)
        m_paymentButton->setText(label("editPaymentInfoTitle"));
    updateChargesTitle();
}

QList<Predicate> USInsuranceChargeSummaryTableViewController::predicateTemplates() const
{
    // Built at the first call and then shared by all lists of this class.
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.multilineProcedureString", "self.multilineDiagnosisString",
                                         "self.multilineChargeString", "self.multilinePaymentString"});
    return templates;
}
