#include "insurance/InsuranceCompanyStaffTableViewController.h"

#include "insurance/InsuranceCompanyStaffEditorPopoverController.h"
#include "insurance/InsuranceCompanyStaffEntryPanelController.h"
#include "insurance/InsurancePolicyEditing.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/KRWindowController.h"
#include "ui/RowHeights.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLayout>
#include <QToolButton>

#include <algorithm>

InsuranceCompanyStaffTableViewController::InsuranceCompanyStaffTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

InsuranceCompanyStaffTableViewController::~InsuranceCompanyStaffTableViewController()
{
    if (m_editorPopover)
        m_editorPopover->closeWithReturnCode(KRPopoverController::Cancel);
}

InsuranceCompanyStaffEditorPopoverController *
InsuranceCompanyStaffTableViewController::insuranceCompanyStaffEditorPopoverController() const
{
    return m_editorPopover.data();
}

void InsuranceCompanyStaffTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("InsuranceCompanyStaffTableViewController"));
    const ContactListBar::Bar bar = ContactListBar::install(this, true);
    m_sortButton = bar.sortButton;
    m_addButton = bar.addButton;
    m_addButton->setObjectName(QStringLiteral("addInsuranceCompanyStaffButton"));
    const InsurancePolicyEditing::EditButtons edit = InsurancePolicyEditing::addEditAndDeleteButtons(
        m_addButton, QStringLiteral("editInsuranceCompanyStaffButton"),
        QStringLiteral("deleteInsuranceCompanyStaffButton"));
    m_editButton = edit.edit;
    m_deleteButton = edit.remove;
    tableView()->setWordWrap(true);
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

    connect(m_addButton, &QToolButton::clicked, this, [this] { showInsuranceCompanyStaffEntryPanel(); });
    connect(m_editButton, &QToolButton::clicked, this,
            [this] { showInsuranceCompanyStaffEditorPopover(m_editButton); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { deleteSelectedInsuranceCompanyStaff(); });
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { deleteSelectedInsuranceCompanyStaff(); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] { updateButtons(); });
    updateButtons();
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

void InsuranceCompanyStaffTableViewController::updateButtons()
{
    if (!m_addButton)
        return;
    m_addButton->setEnabled(m_currentInsuranceCompany && m_currentInsuranceCompany->rowID);
    m_editButton->setEnabled(selectedInsuranceCompanyStaff().has_value());
    m_deleteButton->setEnabled(selectedInsuranceCompanyStaff().has_value());
}

void InsuranceCompanyStaffTableViewController::setCurrentInsuranceCompany(
    const std::optional<CorvanInsuranceCompany> &company)
{
    m_currentInsuranceCompany = company;
    CorvanQueries *queries = queriesInstance();
    if (company && company->rowID && queries)
        setViewQuery(queries->typedInsuranceCompanyStaffTableViewDataWithInsuranceCompanyID(*company->rowID));
    else
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    updateButtons();
}

std::optional<CorvanInsuranceCompanyStaff>
InsuranceCompanyStaffTableViewController::selectedInsuranceCompanyStaff() const
{
    const auto row = cast(selectedDataObject());
    return row ? row->insuranceCompanyStaff() : std::nullopt;
}

void InsuranceCompanyStaffTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    setCurrentInsuranceCompany(m_currentInsuranceCompany);
}

void InsuranceCompanyStaffTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    setCurrentInsuranceCompany(std::nullopt);
}

void InsuranceCompanyStaffTableViewController::loadSortButton()
{
    InsurancePolicyEditing::fillRowIDSortButton(this, m_sortButton);
}

void InsuranceCompanyStaffTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    if (!tableView() || !m_addButton)
        return;
    const auto text = [&](const char *key) { return InsurancePolicyEditing::text(key, languageCode); };
    setColumns(
        {{QStringLiteral("staffName"), text("staffLabel"), QStringLiteral("staffNameString")},
         {QStringLiteral("identifiers"), text("etinTitle"), QStringLiteral("multilineIDSummaryString")}});
    tableView()->setColumnWidth(0, 170);
    m_addButton->setToolTip(text("addNewStaffInfoTitle"));
    m_deleteButton->setToolTip(text("deleteRowTitle"));
    loadSortButton();
}

QList<Predicate> InsuranceCompanyStaffTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates =
        ContactListBar::searchTemplates({"self.staffNameString", "self.multilineIDSummaryString"});
    return templates;
}

void InsuranceCompanyStaffTableViewController::showInsuranceCompanyStaffEntryPanel()
{
    if (!m_currentInsuranceCompany || !m_currentInsuranceCompany->rowID)
        return;
    auto *panel = KRWindowController::sharedInstance<InsuranceCompanyStaffEntryPanelController>();
    panel->resetPanel();
    panel->setCurrentInsuranceCompany(m_currentInsuranceCompany);
    panel->runSheetForWindow(view() ? view()->window() : nullptr, {});
}

void InsuranceCompanyStaffTableViewController::showInsuranceCompanyStaffEditorPopover(QWidget *sender)
{
    if (!sender)
        return;
    auto row = cast(dataObjectRepresentingTableRowViewOrSubview(sender));
    if (!row && sender == m_editButton)
        row = cast(selectedDataObject());
    const std::optional<CorvanInsuranceCompanyStaff> identifiers =
        row ? row->insuranceCompanyStaff() : std::nullopt;
    if (!identifiers)
        return;
    if (!m_editorPopover)
        m_editorPopover = new InsuranceCompanyStaffEditorPopoverController(this);
    m_editorPopover->setCurrentInsuranceCompanyStaff(identifiers);
    m_editorPopover->popInAttachedToCenterOfView(sender);
}

void InsuranceCompanyStaffTableViewController::deleteSelectedInsuranceCompanyStaff()
{
    const std::optional<CorvanInsuranceCompanyStaff> identifiers = selectedInsuranceCompanyStaff();
    CorvanQueries *queries = queriesInstance();
    if (!identifiers || !queries)
        return;
    const QString language = currentLanguageCode();
    const auto text = [&](const char *key) { return InsurancePolicyEditing::text(key, language); };
    if (AlertPresenter::shared().runModal(
            {text("deleteRowTitle"), text("deleteRowConfirmation"), {text("cancel"), text("ok")}})
        == AlertPresenter::FirstButtonReturn)
        return;
    // The row as listed: one changed or deleted elsewhere since is refused,
    // and the person is told rather than left to wonder why it stays.
    if (!queries->deleteRowForInsuranceCompanyStaff(*identifiers))
        InsurancePolicyEditing::showExecutionError();
}
