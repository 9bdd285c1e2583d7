#pragma once

#include "uilists/KRDataSourceArrayController.h"

// The model of the catalogue's lists: besides the texts of the columns, a
// column's text colour is the row's value for "<key>FontColor" (a missing
// name or code in the disabled colour) and its picture the value for
// "<key>Image" (a product's mark), when the row answers them.
class CatalogueListDataSource : public KRDataSourceArrayController
{
    Q_OBJECT

public:
    using KRDataSourceArrayController::KRDataSourceArrayController;
    ~CatalogueListDataSource() override;

    QVariant data(const QModelIndex &index, int role) const override;
};
