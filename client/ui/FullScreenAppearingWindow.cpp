#include "ui/FullScreenAppearingWindow.h"

#include <QKeyEvent>

FullScreenAppearingWindow::FullScreenAppearingWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{ }

void FullScreenAppearingWindow::toggleFullScreen()
{
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void FullScreenAppearingWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        toggleFullScreen();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullScreenAppearingWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isFullScreen() != m_wasFullScreen) {
        m_wasFullScreen = isFullScreen();
        emit fullScreenChanged(m_wasFullScreen);
    }
}
