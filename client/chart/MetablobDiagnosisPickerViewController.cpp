/*
 * Hosts one diagnosis check-list, made in loadView, and forwards the selection to and from it.
 */
#include "chart/MetablobDiagnosisPickerViewController.h"

#include "chart/MetablobChecklistPickers.h"

MetablobDiagnosisPickerViewController::MetablobDiagnosisPickerViewController(QObject *parent)
    : KRViewController(parent)
{
    // The popover stays open while the user looks elsewhere.
    setRespondsToDatabaseUpdates(true);
}

MetablobDiagnosisPickerViewController::~MetablobDiagnosisPickerViewController()
{
    // The list is also a QObject child of this picker; deleting it here removes it from the
    // children, so the base destructor does not delete it again.
    delete m_list.data();
}

void MetablobDiagnosisPickerViewController::loadView()
{
    m_list = MetablobChecklistPickers::makePickerChecklist<DiagnosisChecklistTableViewController>(
        this, &m_tableViewSpace);
}

QList<CorvanDiagnosis> MetablobDiagnosisPickerViewController::selectedCorvanDiagnosisArray() const
{
    return m_list ? m_list->selectedCorvanDiagnosisArray() : QList<CorvanDiagnosis>();
}

void MetablobDiagnosisPickerViewController::setSelectedCorvanDiagnosisArray(
    const QList<CorvanDiagnosis> &diagnoses)
{
    // Before loadView has made the list there is nowhere to keep a selection, and the call does
    // nothing.
    if (m_list)
        m_list->setSelectedCorvanDiagnosisArray(diagnoses);
}
