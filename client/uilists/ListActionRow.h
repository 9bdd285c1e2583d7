#pragma once

#include <QMargins>

class KRTableViewController;
class QHBoxLayout;
class QPushButton;
class QWidget;

// The row of a list's own actions under its table: push buttons named for
// the tests and the program's accessibility, and other widgets, from the
// left; a stretch pushes those added after it to the right. The row is put
// under the table (the last part of the list's view) when it is made, or
// right above `above`, a part of the list's view below its table.
class ListActionRow
{
public:
    ListActionRow(KRTableViewController *list, const QMargins &margins, QWidget *above = nullptr);

    QPushButton *addButton(const char *objectName);
    void addWidget(QWidget *widget);
    void addStretch();

private:
    QWidget *m_view = nullptr;
    QHBoxLayout *m_row = nullptr;
};
