#include "catalogue/DiagnosisMergePanelController.h"

#include "access/CorvanLocalizedDiagnosisNameResult.h"
#include "access/CorvanMetablobDiagnosisResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "chart/DiagnosisChecklistTableViewController.h"
#include "support/QDError.h"

DiagnosisMergePanelController::DiagnosisMergePanelController(QObject *parent)
    : CatalogueMergePanelController(parent)
{ }

DiagnosisMergePanelController::~DiagnosisMergePanelController() = default;

QWidget *DiagnosisMergePanelController::createChecklistView()
{
    m_checklist = create<DiagnosisChecklistTableViewController>();
    m_checklist->setParent(this);
    connect(m_checklist, &DiagnosisChecklistTableViewController::selectedCorvanDiagnosisArrayChanged, this,
            [this] { tickedChanged(); });
    return m_checklist->view();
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
    masterChanged();
    emit masterDiagnosisChanged();
}

std::optional<CatalogueMergePanelController::Master> DiagnosisMergePanelController::master() const
{
    if (!m_masterDiagnosis)
        return std::nullopt;
    return Master {m_masterDiagnosis->rowID, m_masterDiagnosis->name, m_masterDiagnosis->code};
}

QList<std::optional<qint32>> DiagnosisMergePanelController::tickedRowIDs() const
{
    QList<std::optional<qint32>> rowIDs;
    if (m_checklist)
        for (const CorvanDiagnosis &diagnosis : m_checklist->selectedCorvanDiagnosisArray())
            rowIDs.append(diagnosis.rowID);
    return rowIDs;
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

void DiagnosisMergePanelController::mergeTicked()
{
    mergeCorvanDiagnoses(m_checklist->selectedCorvanDiagnosisArray(), *m_masterDiagnosis, true);
}

bool DiagnosisMergePanelController::mergeDiagnosis(const CorvanDiagnosis &diagnosis,
                                                   const CorvanDiagnosis &master, bool checkPermissions)
{
    return mergeCorvanDiagnoses({diagnosis}, master, checkPermissions);
}

bool DiagnosisMergePanelController::mergeCorvanDiagnoses(const QList<CorvanDiagnosis> &diagnoses,
                                                         const CorvanDiagnosis &master, bool checkPermissions)
{
    QList<std::optional<qint32>> rowIDs;
    for (const CorvanDiagnosis &diagnosis : diagnoses)
        rowIDs.append(diagnosis.rowID);
    return mergeRows(rowIDs, master.rowID, checkPermissions,
                     [&](CorvanQueries &queries, qsizetype index, QDError &error) {
                         return moveDiagnosis(queries, diagnoses[index], master, error);
                     });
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
    const auto pointAtMaster = [&](auto &record) { record.diagnosisID = master.rowID; };
    if (!CatalogueMerge::moveTags(
            *tags, *masterTags, [](const auto &row) { return row.metablobDiagnosis(); }, pointAtMaster,
            [&](const auto &from, const auto &to) {
                return bool(queries.updateExistingMetablobDiagnosis(from, to, &error));
            },
            [&](const auto &tag) { return bool(queries.deleteRowForMetablobDiagnosis(tag, &error)); }))
        return false;

    const auto names =
        queries.typedLocalizedDiagnosisNameRowsWithDiagnosisID(*diagnosis.rowID).execute(&error);
    const auto masterNames =
        names ? queries.typedLocalizedDiagnosisNameRowsWithDiagnosisID(*master.rowID).execute(&error)
              : std::nullopt;
    if (!names || !masterNames
        || !CatalogueMerge::moveNamesTheMasterLacks(
            *names, *masterNames, [](const auto &row) { return row.localizedDiagnosisName(); }, pointAtMaster,
            [&](const auto &from, const auto &to) {
                return bool(queries.updateExistingLocalizedDiagnosisName(from, to, &error));
            }))
        return false;

    if (!queries.deleteRowForDiagnosis(diagnosis, &error)) {
        qWarning("Corvan Developer Alert: could not delete the diagnosis row %d",
                 diagnosis.rowID.value_or(0));
        return false;
    }
    return true;
}
