#pragma once

#include <QLayout>
#include <QList>

// A row of controls that breaks into further lines when its space is too
// narrow for all of them: the bars above the ledgers and the quote list
// hold more buttons than a small window has room for in one line, and a
// single line would widen the whole window. Items keep their order and
// their own widths; a stretch item (addStretch) pushes the rest of its
// line to the right and starts nothing new. The minimum width is that of
// the widest item, the height follows the width.
class WrappingRowLayout : public QLayout
{
public:
    explicit WrappingRowLayout(QWidget *parent = nullptr, int horizontalSpacing = 6, int verticalSpacing = 4);
    ~WrappingRowLayout() override;

    void addItem(QLayoutItem *item) override;
    void addWidget(QWidget *widget) { QLayout::addWidget(widget); }
    // Inserts a control before the item at index (at the end when index
    // is past the last).
    void insertWidget(int index, QWidget *widget);
    // Space that takes what is left of its line.
    void addStretch();
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
};
