#pragma once

#include <QStyledItemDelegate>

// A cell drawn as a two-tone horizontal line across its middle (the
// separator rows of the media and event group outlines); it shows no text
// and is never edited.
class SeparatorCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The two lines' rectangles for a cell frame: the blue one, then the
    // white one below it.
    static QRectF upperLineRect(const QRectF &frame);
    static QRectF lowerLineRect(const QRectF &frame);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};
