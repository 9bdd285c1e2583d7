#include "messaging/MessagingStateViews.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace MessagingStateViews {

QWidget *statePage(QWidget *parent, QLabel *&text, const QList<QPushButton *> &buttons)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addStretch(1);
    text = new QLabel(page);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    // Added without an alignment, so that the layout asks the wrapped text
    // for its height at the page's width.
    layout->addWidget(text);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *button : buttons) {
        button->setParent(page);
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(row);
    layout->addStretch(1);
    return page;
}

} // namespace MessagingStateViews
