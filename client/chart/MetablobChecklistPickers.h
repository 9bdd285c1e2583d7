#pragma once

#include "chart/DiagnosisChecklistTableViewController.h"
#include "chart/ProductChecklistTableViewController.h"
#include "ui/KRPopoverController.h"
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

class MetablobDiagnosisPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit MetablobDiagnosisPickerPopoverController(QObject *parent = nullptr);
    ~MetablobDiagnosisPickerPopoverController() override;

    MetablobDiagnosisPickerViewController *metablobDiagnosisPickerViewController() const;
    QList<CorvanDiagnosis> selectedCorvanDiagnosisArray() const;
    void setSelectedCorvanDiagnosisArray(const QList<CorvanDiagnosis> &diagnoses);

private:
    QPointer<MetablobDiagnosisPickerViewController> m_content;
};

class MetablobProductPickerViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit MetablobProductPickerViewController(QObject *parent = nullptr);
    ~MetablobProductPickerViewController() override;

    ProductChecklistTableViewController *productChecklistTableViewController() const { return m_list; }
    QWidget *tableViewSpace() const { return m_tableViewSpace; }
    QList<CorvanProduct> selectedCorvanProductArray() const;
    void setSelectedCorvanProductArray(const QList<CorvanProduct> &products);

protected:
    void loadView() override;

private:
    QWidget *m_tableViewSpace = nullptr;
    QPointer<ProductChecklistTableViewController> m_list;
};

class MetablobProductPickerPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit MetablobProductPickerPopoverController(QObject *parent = nullptr);
    ~MetablobProductPickerPopoverController() override;

    MetablobProductPickerViewController *metablobProductPickerViewController() const;
    QList<CorvanProduct> selectedCorvanProductArray() const;
    void setSelectedCorvanProductArray(const QList<CorvanProduct> &products);

private:
    QPointer<MetablobProductPickerViewController> m_content;
};

namespace MetablobChecklistPickers {

// The pickers the history offers beside an event (ChartPickers): one shared
// popover of each kind, made on first use.
MetablobDiagnosisPickerPopoverController &sharedDiagnosisPicker();
MetablobProductPickerPopoverController &sharedProductPicker();

} // namespace MetablobChecklistPickers
