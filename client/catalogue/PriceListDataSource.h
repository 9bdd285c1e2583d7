#pragma once

#include "uilists/KRDataSourceArrayController.h"

class QMimeData;

// The price-list item list's model as a drag source: the dragged rows'
// items as archived item records under the program's private type
// (PriceListItemPasteboard), stamped as this process's, which the package
// drops require.
class PriceListDataSource : public KRDataSourceArrayController
{
    Q_OBJECT

public:
    using KRDataSourceArrayController::KRDataSourceArrayController;
    ~PriceListDataSource() override;

    // Makes the rows draggable; the list calls it once its table is there.
    void enableDrags();

    QMimeData *mimeData(const QModelIndexList &indexes) const override;
};
