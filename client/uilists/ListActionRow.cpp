/*
 * A horizontal layout is placed inside the list view's vertical one, and buttons, widgets and
 * stretches are then appended to it in call order.
 */
#include "uilists/ListActionRow.h"

#include "uilists/KRTableViewController.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ListActionRow::ListActionRow(KRTableViewController *list, const QMargins &margins, QWidget *above)
    : m_view(list->view())
    , m_row(new QHBoxLayout)
{
    m_row->setContentsMargins(margins);
    auto *column = qobject_cast<QVBoxLayout *>(m_view->layout());
    if (!column)
        return;
    // An `above` that is not directly in the column gives -1, and the row goes to the end as if
    // none were named.
    if (const int index = above ? column->indexOf(above) : -1; index >= 0)
        column->insertLayout(index, m_row);
    else
        column->addLayout(m_row);
}

QPushButton *ListActionRow::addButton(const char *objectName)
{
    auto *button = new QPushButton(m_view);
    button->setObjectName(QString::fromLatin1(objectName));
    m_row->addWidget(button);
    return button;
}

void ListActionRow::addWidget(QWidget *widget)
{
    m_row->addWidget(widget);
}

void ListActionRow::addStretch()
{
    m_row->addStretch(1);
}
