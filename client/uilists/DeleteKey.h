#pragma once

#include <QKeyEvent>

// Delete and Backspace both delete in the lists: many keyboards have only
// the one of them.
inline bool isDeleteKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace;
}
