#pragma once

#include <QStyledItemDelegate>

class PatientEventTableViewController;

// Draws the history table's rows with the list's drawing cell and hands the
// clicks on a row's controls to the list.
class PatientEventTableCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit PatientEventTableCellDelegate(PatientEventTableViewController *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    PatientEventTableViewController *m_list;
};
