#pragma once

#include <QList>

class QLabel;
class QPushButton;
class QWidget;

// The views a composer shows instead of its message when it cannot send:
// a text in the middle and its buttons under it.
namespace MessagingStateViews {
// A new view under the parent; text is set to its label, and the buttons
// (not yet placed) are placed under it.
QWidget *statePage(QWidget *parent, QLabel *&text, const QList<QPushButton *> &buttons);
} // namespace MessagingStateViews
