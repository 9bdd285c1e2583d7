#include "ui/KRImageView.h"

#include <QKeyEvent>
#include <QMetaMethod>

KRImageView::KRImageView(QWidget *parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void KRImageView::keyPressEvent(QKeyEvent *event)
{
    // Both keys that delete on a Linux keyboard count: Delete sends the
    // character 127, Backspace the character 8.
    const QString text = event->text();
    const bool deleteKey = event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace
                           || (!text.isEmpty() && text.front() == QChar(127));
    if (deleteKey) {
        emit deleteKeyPressed(this);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space
        && isSignalConnected(QMetaMethod::fromSignal(&KRImageView::spacebarPressed))) {
        emit spacebarPressed(this);
        event->accept();
        return;
    }
    // A dead key (no text) and every other key get the standard handling.
    QLabel::keyPressEvent(event);
}
