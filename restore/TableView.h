#pragma once

#include <QTableView>

// A table that can keep its selection invisible: while it hides it, rows are
// drawn as if none were selected.
class TableView : public QTableView
{
    Q_OBJECT

public:
    explicit TableView(QWidget *parent = nullptr);

    bool hidesSelection() const { return m_hidesSelection; }
    // Clears the selection and redraws, whichever way it goes.
    void setShowsSelection(bool showsSelection);

protected:
    void initViewItemOption(QStyleOptionViewItem *option) const override;

private:
    bool m_hidesSelection = false;
};
