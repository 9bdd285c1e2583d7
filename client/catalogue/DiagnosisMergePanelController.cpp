#include "catalogue/DiagnosisMergePanelController.h"

#include "access/CorvanLocalizedDiagnosisNameResult.h"
#include "access/CorvanMetablobDiagnosisResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "chart/DiagnosisChecklistTableViewController.h"
#include "database/QDTransactionScope.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "ui/Beeper.h"
#include "ui/Window.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

DiagnosisMergePanelController::DiagnosisMergePanelController(QObject *parent)
    : KRWindowController(parent)
{ }

DiagnosisMergePanelController::~DiagnosisMergePanelController() = default;

void DiagnosisMergePanelController::loadWindow()
{
    Window *panel = window();
    auto *layout = new QVBoxLayout(panel);
    m_slaveViewSpace = new QWidget(panel);
    auto *spaceLayout = new QVBoxLayout(m_slaveViewSpace);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    m_checklist = create<DiagnosisChecklistTableViewController>();
    m_checklist->setParent(this);
    spaceLayout->addWidget(m_checklist->view());
    layout->addWidget(m_slaveViewSpace, 1);

    auto *masterRow = new QHBoxLayout;
    m_masterButton = new QPushButton(panel);
    masterRow->addWidget(m_masterButton, 1);
    layout->addLayout(masterRow);
    connect(m_masterButton, &QPushButton::clicked, this,
            [this] { showMasterDiagnosisPopover(m_masterButton); });
    connect(m_checklist, &DiagnosisChecklistTableViewController::selectedCorvanDiagnosisArrayChanged, this,
            &KRWindowController::canAcceptChanged);
    connect(this, &DiagnosisMergePanelController::masterDiagnosisChanged, this,
            &KRWindowController::canAcceptChanged);
    // Merge keeps the window open; Done closes it with its state.
    addSheetButtons(
        layout, [this] { mergePressed(); }, "merge", "doneLabel");
    panel->resize(460, 520);
}

void DiagnosisMergePanelController::resetMergePanel()
{
    window();
    if (m_checklist)
        m_checklist->deselectAll();
    setMasterDiagnosis(std::nullopt);
}

void DiagnosisMergePanelController::setMasterDiagnosis(const std::optional<CorvanDiagnosis> &diagnosis)
{
    m_masterDiagnosis = diagnosis;
    retitleMasterButton();
    emit masterDiagnosisChanged();
}

QString DiagnosisMergePanelController::masterDiagnosisButtonTitle() const
{
    if (!m_masterDiagnosis)
        return text("selectDiagnosisTitle");
    if (m_masterDiagnosis->name && !m_masterDiagnosis->name->isEmpty())
        return *m_masterDiagnosis->name;
    if (m_masterDiagnosis->code && !m_masterDiagnosis->code->isEmpty())
        return *m_masterDiagnosis->code;
    return text("nameNotSet");
}

void DiagnosisMergePanelController::retitleMasterButton()
{
    if (m_masterButton)
        m_masterButton->setText(masterDiagnosisButtonTitle());
}

bool DiagnosisMergePanelController::canAccept() const
{
    if (!m_checklist || !m_masterDiagnosis || !m_masterDiagnosis->rowID)
        return false;
    const QList<CorvanDiagnosis> ticked = m_checklist->selectedCorvanDiagnosisArray();
    if (ticked.isEmpty())
        return false;
    for (const CorvanDiagnosis &diagnosis : ticked)
        if (diagnosis.rowID == m_masterDiagnosis->rowID)
            return false;
    return true;
}

void DiagnosisMergePanelController::showMasterDiagnosisPopover(QWidget *sender)
{
    if (!sender)
        return;
    if (!m_picker)
        m_picker = new DiagnosisPickerPopoverController(this);
    QPointer<DiagnosisMergePanelController> self(this);
    m_picker->popInAttachedToCenterOfView(sender, [self](int code) {
        if (self && code == KRPopoverController::Accept)
            self->setMasterDiagnosis(self->m_picker->selectedDiagnosis());
    });
}

void DiagnosisMergePanelController::mergePressed()
{
    if (!canAccept())
        return;
    AlertPresenter::Alert alert;
    alert.messageText = text("diagnosisMergeTitle");
    alert.informativeText = text("dataMergeConfirmationAlert");
    alert.buttonTitles = {text("cancel"), text("merge")};
    if (AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn)
        return;
    // The window stays open with its master and ticks; the check list shows
    // the merge through its live query.
    mergeCorvanDiagnoses(m_checklist->selectedCorvanDiagnosisArray(), *m_masterDiagnosis, true);
}

bool DiagnosisMergePanelController::refusedForPermissions(bool checkPermissions)
{
    if (!checkPermissions || CatalogueHost::shared().rights().superuser)
        return false;
    CatalogueAlerts::showInvalidPermissions("invalidPermissionsToMergeData");
    Beeper::shared().beep();
    return true;
}

bool DiagnosisMergePanelController::mergeDiagnosis(const CorvanDiagnosis &diagnosis,
                                                   const CorvanDiagnosis &master, bool checkPermissions)
{
    return mergeCorvanDiagnoses({diagnosis}, master, checkPermissions);
}

bool DiagnosisMergePanelController::mergeCorvanDiagnoses(const QList<CorvanDiagnosis> &diagnoses,
                                                         const CorvanDiagnosis &master, bool checkPermissions)
{
    if (diagnoses.isEmpty())
        return false;
    // Asked once for the whole list, before anything is written.
    if (refusedForPermissions(checkPermissions))
        return false;
    if (!master.rowID)
        return false;
    for (const CorvanDiagnosis &diagnosis : diagnoses) {
        if (!diagnosis.rowID)
            return false;
        if (*diagnosis.rowID == *master.rowID) {
            AlertPresenter::Alert alert;
            alert.messageText = text("invalidSelectionTitle");
            alert.informativeText = text("mergingIntoTheSameDataIsNotAllowed");
            AlertPresenter::shared().runModal(alert);
            Beeper::shared().beep();
            return false;
        }
    }
    CorvanQueries *queries = queriesInstance();
    QDError error;
    if (!queries) {
        CatalogueAlerts::showExecutionError(error);
        return false;
    }
    bool merged = true;
    {
        // Every diagnosis of the list, or none: a failure on any of them
        // undoes those merged before it. The scope ends (rolled back) before
        // the alert, so no transaction waits on the person.
        QDTransactionScope scope(*queries);
        for (const CorvanDiagnosis &diagnosis : diagnoses)
            if (!(merged = moveDiagnosis(*queries, diagnosis, master, error)))
                break;
        if (merged)
            merged = scope.commit(&error);
        else
            scope.rollback();
    }
    if (!merged)
        CatalogueAlerts::showExecutionError(error);
    return merged;
}

bool DiagnosisMergePanelController::moveDiagnosis(CorvanQueries &queries, const CorvanDiagnosis &diagnosis,
                                                  const CorvanDiagnosis &master, QDError &error)
{
    // The master's tags and names, read inside the transaction.
    const auto tags = queries.typedMetablobDiagnosisWithDiagnosisID(*diagnosis.rowID).execute(&error);
    const auto masterTags =
        tags ? queries.typedMetablobDiagnosisWithDiagnosisID(*master.rowID).execute(&error) : std::nullopt;
    if (!tags || !masterTags)
        return false;
    QSet<qint32> taggedByMaster;
    for (const auto &row : *masterTags)
        if (row->metablobDiagnosis() && row->metablobDiagnosis()->metablobID)
            taggedByMaster.insert(*row->metablobDiagnosis()->metablobID);
    for (const auto &row : *tags) {
        if (!row->metablobDiagnosis())
            continue;
        const CorvanMetablobDiagnosis &tag = *row->metablobDiagnosis();
        // A media item the master already tags keeps one tag of it.
        if (tag.metablobID && taggedByMaster.contains(*tag.metablobID)) {
            if (!queries.deleteRowForMetablobDiagnosis(tag, &error)) {
                qWarning("Corvan Developer Alert: could not delete the metablob diagnosis row %d",
                         tag.rowID.value_or(0));
                return false;
            }
            continue;
        }
        CorvanMetablobDiagnosis moved = tag;
        moved.diagnosisID = master.rowID;
        if (!queries.updateExistingMetablobDiagnosis(tag, moved, &error)) {
            qWarning("Corvan Developer Alert: could not update the metablob diagnosis row %d",
                     tag.rowID.value_or(0));
            return false;
        }
        if (tag.metablobID)
            taggedByMaster.insert(*tag.metablobID);
    }

    // The names per language the master lacks move to it; the others go
    // with the merged diagnosis.
    const auto names =
        queries.typedLocalizedDiagnosisNameRowsWithDiagnosisID(*diagnosis.rowID).execute(&error);
    const auto masterNames =
        names ? queries.typedLocalizedDiagnosisNameRowsWithDiagnosisID(*master.rowID).execute(&error)
              : std::nullopt;
    if (!names || !masterNames)
        return false;
    QSet<QString> masterLanguages;
    for (const auto &row : *masterNames)
        if (row->localizedDiagnosisName())
            masterLanguages.insert(row->localizedDiagnosisName()->languageCode.value_or(QString()));
    for (const auto &row : *names) {
        if (!row->localizedDiagnosisName())
            continue;
        const CorvanLocalizedDiagnosisName &name = *row->localizedDiagnosisName();
        const QString language = name.languageCode.value_or(QString());
        if (masterLanguages.contains(language))
            continue;
        CorvanLocalizedDiagnosisName moved = name;
        moved.diagnosisID = master.rowID;
        if (!queries.updateExistingLocalizedDiagnosisName(name, moved, &error))
            return false;
        masterLanguages.insert(language);
    }

    if (!queries.deleteRowForDiagnosis(diagnosis, &error)) {
        qWarning("Corvan Developer Alert: could not delete the diagnosis row %d",
                 diagnosis.rowID.value_or(0));
        return false;
    }
    return true;
}

void DiagnosisMergePanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    window()->setWindowTitle(text("diagnosisMergeTitle"));
    retitleMasterButton();
}
