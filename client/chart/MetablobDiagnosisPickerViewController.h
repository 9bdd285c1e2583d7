#pragma once

#include "chart/DiagnosisChecklistTableViewController.h"
#include "ui/KRViewController.h"

#include <QList>
#include <QPointer>

// The pickers of a media item's diagnoses and products: a popover showing
// one check-list, handing the checked records back to its caller. They
// stay open while the user clicks elsewhere (the list follows the office
// meanwhile) and write nothing themselves.
class MetablobDiagnosisPickerViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit MetablobDiagnosisPickerViewController(QObject *parent = nullptr);
    ~MetablobDiagnosisPickerViewController() override;

    DiagnosisChecklistTableViewController *diagnosisChecklistTableViewController() const { return m_list; }
    QWidget *tableViewSpace() const { return m_tableViewSpace; }
    QList<CorvanDiagnosis> selectedCorvanDiagnosisArray() const;
    void setSelectedCorvanDiagnosisArray(const QList<CorvanDiagnosis> &diagnoses);

protected:
    void loadView() override;

private:
    QWidget *m_tableViewSpace = nullptr;
    QPointer<DiagnosisChecklistTableViewController> m_list;
};
