#include "insurance/InsuranceCompanyStaffTableViewController.h"

#include "insurance/InsuranceCompanyStaffEntryPanelController.h"
#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "ui/ExecutionErrorAlert.h"
#include "ui/KRWindowController.h"
#include "ui/RowHeights.h"
#include "uilists/KRTableView.h"
#include "uilists/TitledColumns.h"

#include <QAbstractItemModel>
#include <QHeaderView>

#include <algorithm>

InsuranceCompanyStaffTableViewController::InsuranceCompanyStaffTableViewController(QObject *parent)
    : InsuranceRecordListController(parent)
{ }

InsuranceCompanyStaffTableViewController::~InsuranceCompanyStaffTableViewController() = default;

void InsuranceCompanyStaffTableViewController::loadView()
{
    loadRecordListView(QStringLiteral("InsuranceCompanyStaff"), "deleteRowTitle", "deleteRowConfirmation");
    // A row holds one line per identifier: as tall as its lines, with the
    // room above and below a single line has in a row of the standard height.
    // Sized once the table's model holds the rows (after the event that
    // changed them).
    QAbstractItemModel *model = tableView()->model();
    const auto size = [this] { sizeRowsToTheirLines(); };
    connect(model, &QAbstractItemModel::rowsInserted, this, size, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::dataChanged, this, size, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::modelReset, this, size, Qt::QueuedConnection);
    connect(model, &QAbstractItemModel::layoutChanged, this, size, Qt::QueuedConnection);
}

void InsuranceCompanyStaffTableViewController::sizeRowsToTheirLines()
{
    QTableView *table = tableView();
    if (!table)
        return;
    constexpr int LinesMargin = 8;
    const int standard = table->verticalHeader()->defaultSectionSize();
    const int lineHeight = table->fontMetrics().lineSpacing();
    RowHeights::apply(table, [table, standard, lineHeight](int row) {
        int lines = 1;
        for (int column = 0; column < table->model()->columnCount(); ++column)
            lines = std::max<int>(
                lines, table->model()->index(row, column).data().toString().count(QLatin1Char('\n')) + 1);
        return std::max(standard, lines * lineHeight + LinesMargin);
    });
}

std::optional<CorvanInsuranceCompanyStaff> InsuranceCompanyStaffTableViewController::recordOf(
    const InsuranceCompanyStaffTableViewController_DataObject &row) const
{
    return row.insuranceCompanyStaff();
}

QDTypedQuery<InsuranceCompanyStaffTableViewController::Result>
InsuranceCompanyStaffTableViewController::rowsOf(CorvanQueries &queries, qint64 companyID) const
{
    return queries.typedInsuranceCompanyStaffTableViewDataWithInsuranceCompanyID(companyID);
}

void InsuranceCompanyStaffTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    InsuranceRecordListController::setCurrentLanguageCode(languageCode);
    if (!addButton()
        || !setTitledColumns(this, LocalizedStrings::sharedInstance(), languageCode,
                             {{"staffName", "staffLabel", "staffNameString"},
                              {"identifiers", "etinTitle", "multilineIDSummaryString"}}))
        return;
    const auto text = [&](const char *key) { return InsurancePolicyEditing::text(key, languageCode); };
    tableView()->setColumnWidth(0, 170);
    addButton()->setToolTip(text("addNewStaffInfoTitle"));
    deleteButton()->setToolTip(text("deleteRowTitle"));
    loadSortButton();
}

QList<Predicate> InsuranceCompanyStaffTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.staffNameString", "self.multilineIDSummaryString"});
    return templates;
}

void InsuranceCompanyStaffTableViewController::showEntryPanel()
{
    if (!ownerIsStored())
        return;
    auto *panel = KRWindowController::sharedInstance<InsuranceCompanyStaffEntryPanelController>();
    panel->resetPanel();
    panel->setCurrentInsuranceCompany(owner());
    panel->runSheetForWindow(view() ? view()->window() : nullptr, {});
}

void InsuranceCompanyStaffTableViewController::edit(
    InsuranceCompanyStaffEditorPopoverController &popover,
    const std::optional<CorvanInsuranceCompanyStaff> &identifiers)
{
    popover.setCurrentInsuranceCompanyStaff(identifiers);
}

void InsuranceCompanyStaffTableViewController::remove(CorvanQueries &queries,
                                                      const CorvanInsuranceCompanyStaff &identifiers)
{
    // The row as listed: one changed or deleted elsewhere since is refused,
    // and the person is told rather than left to wonder why it stays.
    if (!queries.deleteRowForInsuranceCompanyStaff(identifiers))
        ExecutionErrorAlert::run();
}
