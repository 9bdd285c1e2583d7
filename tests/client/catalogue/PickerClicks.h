#pragma once

#include "uilists/KRTableView.h"
#include "uilists/KRTableViewController.h"

#include <QTest>

// Selects and double-clicks the row of that row ID in the list's table, as
// a person does; false when the list does not show it.
inline bool doubleClickListRow(KRTableViewController *list, qint64 rowID)
{
    KRTableView *table = list->tableView();
    for (int row = 0; row < list->visibleItems().size(); ++row)
        if (list->visibleItems()[row]->rowID() == rowID) {
            const QRect rect = table->visualRect(table->model()->index(row, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, rect.center());
            return true;
        }
    return false;
}
