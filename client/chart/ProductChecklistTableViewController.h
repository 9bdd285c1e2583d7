/*
 * Binds the generic check list to products: the typed accessors forward to the base's selected
 * records, and the base's announcement hook becomes this class's own change signal.
 */
#pragma once

#include "chart/ChecklistOf.h"
#include "chart/ProductChecklistTableView_DataObject.h"
#include "records/CorvanProduct.h"

#include <QList>

#include <memory>

class ProductChecklistTableViewController
    : public ChecklistOf<ProductChecklistTableView_DataObject, CorvanProduct>
{
    Q_OBJECT

public:
    explicit ProductChecklistTableViewController(QObject *parent = nullptr);
    ~ProductChecklistTableViewController() override;

    QList<CorvanProduct> selectedCorvanProductArray() const { return selectedRecords(); }
    void setSelectedCorvanProductArray(const QList<CorvanProduct> &products) { setSelectedRecords(products); }

signals:
    /* Declared here and not in the base because moc does not support Q_OBJECT in class templates. */
    void selectedCorvanProductArrayChanged();

protected:
    void announceCheckedArray() override { emit selectedCorvanProductArrayChanged(); }
    std::shared_ptr<QDQuery> countQuery() override;
};
