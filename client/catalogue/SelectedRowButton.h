#pragma once

#include <QPushButton>

#include <functional>
#include <memory>

class KRDataObject;
class KRTableViewController;

// A button drawn at the right end of a list's selected row, over its
// cells: shown while the list has a selected row that offers it. It lives
// in the table's viewport and follows the row as the rows move, scroll and
// change, so the row that holds it is the one it acts on.
class SelectedRowButton : public QPushButton
{
public:
    using Offered = std::function<bool(const KRDataObject &row)>;

    SelectedRowButton(KRTableViewController *list, Offered offered);

    // Places the button on the selected row, or hides it.
    void follow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KRTableViewController *m_list;
    Offered m_offered;
};
