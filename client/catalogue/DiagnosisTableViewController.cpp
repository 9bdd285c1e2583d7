/*
 * Lists diagnoses from a summary query and carries the actions on them. refreshInterface sets the
 * query, and a changed selection comes back through announceSelection to updateButtons, which
 * decides what is visible and enabled. showAddButton doubles as the switch between a full list and
 * a picker's. Editing and deleting test the editOfficeDiagnosis right again when they run,
 * whatever state the buttons were in.
 */
#include "catalogue/DiagnosisTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/DiagnosisEditorPopoverController.h"
#include "catalogue/DiagnosisInsertPanelController.h"
#include "catalogue/LocalizedDiagnosisNamePanelController.h"
#include "catalogue/LocalizedDiagnosisNameTableViewController.h"
#include "contacts/ContactListBar.h"
#include "support/PlaceholderFormatter.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableView.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

DiagnosisTableViewController::DiagnosisTableViewController(QObject *parent)
    : CatalogueListOf(parent)
{ }

DiagnosisTableViewController::~DiagnosisTableViewController() = default;

void DiagnosisTableViewController::refreshInterface()
{
    CatalogueListOf::refreshInterface();
    // Without a queries object a null query is set, so that one from an earlier refresh does not
    // stay in place.
    if (CorvanQueries *queries = queriesInstance())
        setViewQuery(queries->typedSummarizedDiagnosisData());
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void DiagnosisTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    CatalogueListOf::setCurrentLanguageCode(languageCode);
    updateButtons();
}

void DiagnosisTableViewController::loadSortButton()
{
    // Sorting by name or code uses the unaccented keys, while the columns show nameString and
    // codeString.
    ShortcutListSupport::fillSortButton(this, controls().sortButton,
                                        {{"nameLabel", "unaccentedCorvanDiagnosisName", true},
                                         {"codeLabel", "unaccentedCorvanDiagnosisCode", true},
                                         {"rowIDLabel", "rowID", false}});
}

QList<Predicate> DiagnosisTableViewController::predicateTemplates() const
{
    // Built on first use and shared by all lists of this class; the keys are those of the name and
    // code columns.
    static const QList<Predicate> templates = ContactListBar::searchTemplates({"nameString", "codeString"});
    return templates;
}

std::optional<CorvanDiagnosis> DiagnosisTableViewController::selectedDiagnosis() const
{
    const std::shared_ptr<KRDataObject> row = selectedDataObject();
    return row ? cast(row)->corvanDiagnosis() : std::nullopt;
}

QList<KRTableColumn> DiagnosisTableViewController::columnsForFlags() const
{
    QList<KRTableColumn> columns = {
        {QStringLiteral("name"), ShortcutListSupport::text(this, "nameLabel"), QStringLiteral("nameString")},
        {QStringLiteral("code"), ShortcutListSupport::text(this, "codeLabel"), QStringLiteral("codeString")}};
    if (showLocalizationString())
        columns.append({QStringLiteral("localized"), ShortcutListSupport::text(this, "languageLabel"),
                        QStringLiteral("localizedDiagnosisString")});
    return columns;
}

// Has to follow the same flag as columnsForFlags, which adds the column for this key only when the
// translated names are shown.
QStringList DiagnosisTableViewController::multiLineKeys() const
{
    return showLocalizationString() ? QStringList {QStringLiteral("localizedDiagnosisString")}
                                    : QStringList();
}

void DiagnosisTableViewController::addButtonPressed(QWidget *sender)
{
    auto *sheet = KRWindowController::sharedInstance<DiagnosisInsertPanelController>();
    // The sheet is a shared instance and would otherwise still show what was typed the last time.
    sheet->resetPanel();
    sheet->runModalSheetForWindow(sender ? sender->window() : nullptr);
}

void DiagnosisTableViewController::showLocalizationPanel(QWidget *sender)
{
    const std::shared_ptr<DiagnosisTableViewController_DataObject> row = localizableRow(sender);
    if (!row)
        return;
    auto *panel = KRWindowController::sharedInstance<LocalizedDiagnosisNamePanelController>();
    // The panel is shared too, so its list is pointed at this row's diagnosis before it is shown.
    panel->localizedDiagnosisNameTableViewController()->setCurrentDiagnosis(row->corvanDiagnosis());
    panel->runModalSheetForWindow(sender->window());
}

void DiagnosisTableViewController::loadView()
{
    CatalogueListOf::loadView();
    auto *viewLayout = qobject_cast<QVBoxLayout *>(view()->layout());
    // Takes the last item of the view's layout for the button row, so this depends on the order in
    // which the base class builds the view. If no layout is found there, the new buttons exist but
    // are placed in none.
    QLayout *bottom = viewLayout ? viewLayout->itemAt(viewLayout->count() - 1)->layout() : nullptr;
    m_editButton = new QPushButton(view());
    m_editButton->setObjectName(QStringLiteral("editDiagnosisButton"));
    m_icd10Button = new QPushButton(view());
    m_icd10Button->setObjectName(QStringLiteral("icd10SearchButton"));
    if (bottom) {
        bottom->addWidget(m_editButton);
        bottom->addWidget(m_icd10Button);
    }
    controls().deleteButton->setObjectName(QStringLiteral("deleteDiagnosisButton"));
    connect(m_editButton, &QPushButton::clicked, this, [this] { showDiagnosisEditorPopover(m_editButton); });
    connect(m_icd10Button, &QPushButton::clicked, this,
            &DiagnosisTableViewController::showICD10SearchInDefaultBrowser);
    connect(controls().deleteButton, &QPushButton::clicked, this,
            &DiagnosisTableViewController::deleteSelectedDiagnosis);
    // Hiding the delete button does not stop the key, so a picker's list has to be ruled out here.
    connect(this, &KRTableViewController::controllerTableViewDeleteKeyPressed, this, [this] {
        if (showAddButton())
            deleteSelectedDiagnosis();
    });
    updateButtons();
}

void DiagnosisTableViewController::updateButtons()
{
    // The buttons are null until loadView has made them; earlier calls do nothing, and the call at
    // the end of loadView makes up for them.
    if (!m_editButton)
        return;
    m_editButton->setText(ShortcutListSupport::text(this, "editLabel"));
    m_icd10Button->setText(ShortcutListSupport::text(this, "searchICD10DatabaseTitle"));
    // A picker's list only picks.
    const bool editing = showAddButton();
    const bool may = CatalogueHost::shared().rights().editOfficeDiagnosis;
    const bool selected = selectedDiagnosis().has_value();
    m_editButton->setVisible(editing);
    m_icd10Button->setVisible(editing);
    controls().deleteButton->setVisible(editing);
    // With the right but no selected row, edit and delete are visible but disabled. The lookup
    // button stays enabled, as it needs neither.
    m_editButton->setEnabled(may && selected);
    controls().deleteButton->setEnabled(may && selected);
    // A picker's list adds nothing, so an office without diagnoses learns
    // from the empty list where they are added.
    const auto text = [this](const char *key) { return ShortcutListSupport::text(this, key); };
    if (tableView())
        tableView()->setPlaceholderText(
            editing
                ? QString()
                : PlaceholderFormatter::format(text("noDiagnosisToPickLabel"),
                                               {text("toolsMenuItemTitle"), text("diagnosisMenuItemTitle")}));
}

void DiagnosisTableViewController::showDiagnosisEditorPopover(QWidget *sender)
{
    const auto row = rowOfSenderOrSelection(sender);
    const std::optional<CorvanDiagnosis> diagnosis = row ? row->corvanDiagnosis() : std::nullopt;
    if (!sender || !diagnosis)
        return;
    if (!CatalogueHost::shared().rights().editOfficeDiagnosis) {
        CatalogueAlerts::showInvalidPermissions("invalidPermissionsToAccessThisModule");
        return;
    }
    // Made on first use and then reused; the QPointer turns null if the popover is destroyed, and
    // the next call makes a new one.
    if (!m_editor)
        m_editor = new DiagnosisEditorPopoverController(this);
    m_editor->setCurrentDiagnosis(diagnosis);
    m_editor->popInAttachedToCenterOfView(sender);
}

// Deletes without asking or showing an alert, so the caller has to report a refusal. A missing
// right fills error with code 2; without a queries object or a row ID it returns false and leaves
// error as it was.
bool DiagnosisTableViewController::deleteDiagnosis(const CorvanDiagnosis &diagnosis, QDError *error)
{
    CorvanQueries *queries = queriesInstance();
    if (!queries || !diagnosis.rowID)
        return false;
    if (!CatalogueHost::shared().rights().editOfficeDiagnosis) {
        QDError::fail(error, QStringLiteral("CorvanCatalogue"), 2,
                      ShortcutListSupport::text(this, "invalidPermissionsToAccessThisModule"));
        return false;
    }
    return queries->deleteRowForDiagnosis(diagnosis, error);
}

void DiagnosisTableViewController::deleteSelectedDiagnosis()
{
    // A copy taken before the question is asked, so the diagnosis confirmed is the one deleted
    // even if the selection changes meanwhile.
    const std::optional<CorvanDiagnosis> diagnosis = selectedDiagnosis();
    if (!diagnosis)
        return;
    // Tested before the question, so that nobody confirms a deletion that is then refused;
    // deleteDiagnosis tests it again because it can be called directly.
    if (!CatalogueHost::shared().rights().editOfficeDiagnosis) {
        CatalogueAlerts::showInvalidPermissions("invalidPermissionsToAccessThisModule");
        return;
    }
    if (!CatalogueAlerts::confirmWithOK(
            [this](const char *key) { return ShortcutListSupport::text(this, key); }, "deleteDiagnosisTitle",
            "deleteDiagnosisConfirmation"))
        return;
    QDError error;
    if (!deleteDiagnosis(*diagnosis, &error))
        CatalogueAlerts::showExecutionError(error);
}

bool DiagnosisTableViewController::showICD10SearchInDefaultBrowser()
{
    CatalogueHost &host = CatalogueHost::shared();
    const QUrl page = host.icd10LookupPage();
    // Only a secure address of the web is opened, never a local file or a
    // program's scheme.
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty())
        return false;
    return host.openWebPage(page);
}
