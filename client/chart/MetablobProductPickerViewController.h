/*
 * Declares the view controller that carries a product check list and gives access to the list, the
 * space around it and the checked products.
 */
#pragma once

#include "chart/ProductChecklistTableViewController.h"
#include "ui/KRViewController.h"

#include <QList>
#include <QPointer>

// The picker of a media item's products, as the diagnosis picker
// (MetablobDiagnosisPickerViewController.h).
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
    // Passed by address to the check list builder in loadView; null until then.
    QWidget *m_tableViewSpace = nullptr;
    // Deleted by the destructor; as a QPointer it is null both before loading and after the list
    // has been destroyed elsewhere.
    QPointer<ProductChecklistTableViewController> m_list;
};
