/*
 * Fills in the policy side of the general record list, whose base class runs the bar, the buttons
 * and the delete question. Setting a person makes the base ask rowsOf for a query, and the
 * resulting rows answer the column keys named here. Selection changes come back as this class's
 * own signal, and the buttons lead to the entry panel, the editor popover or the deletion below.
 */
#include "insurance/InsurancePolicyTableViewController.h"

#include "insurance/InsurancePolicyEditing.h"
#include "insurance/InsurancePolicyEntryPanelController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "ui/ConnectionAware.h"
#include "ui/ExecutionErrorAlert.h"
#include "ui/KRWindowController.h"
#include "uilists/KRTableView.h"
#include "uilists/TitledColumns.h"
#include "uistrings/KRDataToString.h"

#include <QHeaderView>

// The list.

InsurancePolicyTableViewController::InsurancePolicyTableViewController(QObject *parent)
    : InsuranceRecordListController(parent)
{ }

InsurancePolicyTableViewController::~InsurancePolicyTableViewController() = default;

void InsurancePolicyTableViewController::loadView()
{
    // Must come first, since it loads the table and makes the buttons used later. The kind gives
    // the buttons their object names, such as "addInsurancePolicyButton".
    loadRecordListView(QStringLiteral("InsurancePolicy"), "deleteInsurancePolicyTitle",
                       "deleteInsurancePolicyConfirmation");
    // The summary column holds several lines of text, so the row heights have to follow the
    // content.
    tableView()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The base connected its button update to the same signal earlier, so the buttons already
    // match the selection when listeners hear this one.
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this,
            [this] { emit selectedInsurancePolicyChanged(); });
}

std::optional<CorvanInsurancePolicy>
InsurancePolicyTableViewController::recordOf(const InsurancePolicyTableViewController_DataObject &row) const
{
    return row.insurancePolicy();
}

QDTypedQuery<InsurancePolicyTableViewController::Result>
InsurancePolicyTableViewController::rowsOf(CorvanQueries &queries, qint64 guarantorID) const
{
    // The base asks for this query only when the owner has a row ID.
    return queries.typedInsurancePolicyTableViewDataWithGuarantorID(guarantorID);
}

void InsurancePolicyTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    InsuranceRecordListController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Each entry ends with the key under which the row's valueForKey supplies the cell text. On
    // false the width, tooltips and sort button are left as they were.
    if (!setTitledColumns(this, strings, languageCode,
                          {{"policyName", "policyNameLabel", "absolutePolicyNameString"},
                           {"policySummary", "insurancePolicyTitle", "multilinePolicySummaryString"}}))
        return;
    const auto text = strings->textsIn(languageCode);
    tableView()->setColumnWidth(0, 160);
    addButton()->setToolTip(text("addNewInsurancePolicyTitle"));
    editButton()->setToolTip(text("editInsurancePolicyTitle"));
    deleteButton()->setToolTip(text("deleteInsurancePolicyTitle"));
    loadSortButton();
}

QList<Predicate> InsurancePolicyTableViewController::predicateTemplates() const
{
    // Built on the first call and then reused. The notes can be searched although neither column
    // shows them.
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.absolutePolicyNameString", "self.multilinePolicySummaryString", "self.insurancePolicy.notes"});
    return templates;
}

void InsurancePolicyTableViewController::showEntryPanel()
{
    auto *panel = KRWindowController::sharedInstance<InsurancePolicyEntryPanelController>();
    // The panel is a shared instance, so the reset comes before the person is set and cannot
    // discard the new one.
    panel->resetPanel();
    panel->setCurrentPerson(owner());
    panel->runSheetForWindow(view() ? view()->window() : nullptr, {});
}

void InsurancePolicyTableViewController::edit(InsurancePolicyEditorPopoverController &popover,
                                              const std::optional<CorvanInsurancePolicy> &policy)
{
    // The base keeps one popover and reuses it, calling this before each showing so that the
    // fields belong to the row at hand.
    popover.setCurrentInsurancePolicy(policy);
}

// Reached from deleteSelected once the question has been confirmed.
void InsurancePolicyTableViewController::remove(CorvanQueries &queries, const CorvanInsurancePolicy &policy)
{
    // The policy as listed: a policy changed elsewhere since is refused, and
    // the list shows it again as it now is. A success goes without a word; a
    // refusal is told, or the policy would seem to stay for no reason.
    if (!queries.deleteRowForInsurancePolicy(policy))
        ExecutionErrorAlert::run();
}
