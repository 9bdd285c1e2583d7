#include "insurance/InsurancePolicyTableViewController.h"

#include "insurance/InsurancePolicyEditing.h"
#include "insurance/InsurancePolicyEditorPopoverController.h"
#include "insurance/InsurancePolicyEntryPanelController.h"

#include "access/CorvanQueries.h"
#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/ConnectionAware.h"
#include "ui/KRWindowController.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"
#include "uistrings/KRDataToString.h"

#include <QHeaderView>
#include <QLayout>
#include <QToolButton>

// The list.

InsurancePolicyTableViewController::InsurancePolicyTableViewController(QObject *parent)
    : KRTableViewControllerOf(parent)
{ }

InsurancePolicyTableViewController::~InsurancePolicyTableViewController()
{
    if (m_editorPopover)
        m_editorPopover->closeWithReturnCode(KRPopoverController::Cancel);
}

InsurancePolicyEditorPopoverController *
InsurancePolicyTableViewController::insurancePolicyEditorPopoverController() const
{
    return m_editorPopover.data();
}

void InsurancePolicyTableViewController::loadView()
{
    KRTableViewControllerOf::loadView();
    view()->setObjectName(QStringLiteral("InsurancePolicyTableViewController"));
    const ContactListBar::Bar bar = ContactListBar::install(this, true);
    m_sortButton = bar.sortButton;
    m_addButton = bar.addButton;
    m_addButton->setObjectName(QStringLiteral("addInsurancePolicyButton"));
    const InsurancePolicyEditing::EditButtons edit = InsurancePolicyEditing::addEditAndDeleteButtons(
        m_addButton, QStringLiteral("editInsurancePolicyButton"),
        QStringLiteral("deleteInsurancePolicyButton"));
    m_editButton = edit.edit;
    m_deleteButton = edit.remove;
    tableView()->setWordWrap(true);
    tableView()->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    connect(m_addButton, &QToolButton::clicked, this, [this] { showInsurancePolicyInsertPanel(); });
    connect(m_editButton, &QToolButton::clicked, this,
            [this] { showInsurancePolicyEditorPopover(m_editButton); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { deleteSelectedInsurancePolicy(); });
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this,
            [this] { deleteSelectedInsurancePolicy(); });
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        updateButtons();
        emit selectedInsurancePolicyChanged();
    });
    updateButtons();
}

void InsurancePolicyTableViewController::updateButtons()
{
    if (!m_addButton)
        return;
    const bool editing = showAddButton();
    m_addButton->setVisible(editing);
    m_editButton->setVisible(editing);
    m_deleteButton->setVisible(editing);
    m_addButton->setEnabled(m_currentPerson && m_currentPerson->rowID);
    m_editButton->setEnabled(selectedInsurancePolicy().has_value());
    m_deleteButton->setEnabled(selectedInsurancePolicy().has_value());
}

void InsurancePolicyTableViewController::setCurrentPerson(const std::optional<CorvanPerson> &person)
{
    m_currentPerson = person;
    CorvanQueries *queries = queriesInstance();
    if (m_currentPerson && m_currentPerson->rowID && queries)
        setViewQuery(queries->typedInsurancePolicyTableViewDataWithGuarantorID(*m_currentPerson->rowID));
    else
        KRTableViewController::setViewQuery(std::shared_ptr<QDQuery>());
    updateButtons();
    emit currentPersonChanged();
}

std::optional<CorvanInsurancePolicy> InsurancePolicyTableViewController::selectedInsurancePolicy() const
{
    const auto row = cast(selectedDataObject());
    return row ? row->insurancePolicy() : std::nullopt;
}

void InsurancePolicyTableViewController::refreshInterface()
{
    KRTableViewControllerOf::refreshInterface();
    setCurrentPerson(m_currentPerson);
}

void InsurancePolicyTableViewController::resetPanel()
{
    KRTableViewControllerOf::resetPanel();
    setCurrentPerson(std::nullopt);
}

void InsurancePolicyTableViewController::loadSortButton()
{
    InsurancePolicyEditing::fillRowIDSortButton(this, m_sortButton);
}

void InsurancePolicyTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !tableView())
        return;
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), languageCode);
    };
    setColumns(
        {{QStringLiteral("policyName"), text("policyNameLabel"), QStringLiteral("absolutePolicyNameString")},
         {QStringLiteral("policySummary"), text("insurancePolicyTitle"),
          QStringLiteral("multilinePolicySummaryString")}});
    tableView()->setColumnWidth(0, 160);
    m_addButton->setToolTip(text("addNewInsurancePolicyTitle"));
    m_editButton->setToolTip(text("editInsurancePolicyTitle"));
    m_deleteButton->setToolTip(text("deleteInsurancePolicyTitle"));
    loadSortButton();
}

QList<Predicate> InsurancePolicyTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates = ContactListBar::searchTemplates(
        {"self.absolutePolicyNameString", "self.multilinePolicySummaryString", "self.insurancePolicy.notes"});
    return templates;
}

void InsurancePolicyTableViewController::showInsurancePolicyInsertPanel()
{
    auto *panel = KRWindowController::sharedInstance<InsurancePolicyEntryPanelController>();
    panel->resetPanel();
    panel->setCurrentPerson(m_currentPerson);
    panel->runSheetForWindow(view() ? view()->window() : nullptr, {});
}

void InsurancePolicyTableViewController::showInsurancePolicyEditorPopover(QWidget *sender)
{
    if (!sender)
        return;
    auto row = cast(dataObjectRepresentingTableRowViewOrSubview(sender));
    if (!row && sender == m_editButton)
        row = cast(selectedDataObject());
    const std::optional<CorvanInsurancePolicy> policy = row ? row->insurancePolicy() : std::nullopt;
    if (!policy)
        return;
    if (!m_editorPopover) {
        m_editorPopover = new InsurancePolicyEditorPopoverController(this);
    }
    m_editorPopover->setCurrentInsurancePolicy(policy);
    m_editorPopover->popInAttachedToCenterOfView(sender);
}

void InsurancePolicyTableViewController::deleteSelectedInsurancePolicy()
{
    const std::optional<CorvanInsurancePolicy> policy = selectedInsurancePolicy();
    CorvanQueries *queries = queriesInstance();
    if (!policy || !queries)
        return;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString language = currentLanguageCode();
    AlertPresenter::Alert alert;
    alert.messageText =
        strings->localizedStringForProperty(QStringLiteral("deleteInsurancePolicyTitle"), language);
    alert.informativeText =
        strings->localizedStringForProperty(QStringLiteral("deleteInsurancePolicyConfirmation"), language);
    alert.buttonTitles = {strings->localizedStringForProperty(QStringLiteral("cancel"), language),
                          strings->localizedStringForProperty(QStringLiteral("ok"), language)};
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return;
    // The policy as listed: a policy changed elsewhere since is refused, and
    // the list shows it again as it now is.
    queries->deleteRowForInsurancePolicy(*policy);
}
