/*
 * Switches full screen by flipping the window state, and announces the change from the resulting
 * state event.
 */
#include "ui/FullScreenAppearingWindow.h"

#include <QKeyEvent>

FullScreenAppearingWindow::FullScreenAppearingWindow(QWidget *parent)
    : Window(parent)
{ }

void FullScreenAppearingWindow::toggleFullScreen()
{
    // XOR flips this one bit, so a maximized flag survives the round trip.
    setWindowState(windowState() ^ Qt::WindowFullScreen);
}

void FullScreenAppearingWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        toggleFullScreen();
        event->accept();
        return;
    }
    Window::keyPressEvent(event);
}

void FullScreenAppearingWindow::changeEvent(QEvent *event)
{
    Window::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isFullScreen() != m_wasFullScreen) {
        // Stored before the signal, so a slot that toggles again is compared with the new state.
        m_wasFullScreen = isFullScreen();
        emit fullScreenChanged(m_wasFullScreen);
    }
}
