#pragma once

#include "ui/Window.h"

// The window of the full-screen image layout (a panel's window, which its
// controller makes): Escape leaves full screen, and enters it again when the
// window is not in it. Qt lets any window become the active one, so nothing
// more is needed for a frameless full-screen window to take the keyboard.
class FullScreenAppearingWindow : public Window
{
    Q_OBJECT
    Q_PROPERTY(bool fullScreen READ isFullScreen NOTIFY fullScreenChanged)
    Q_PROPERTY(bool constrainingToScreenSuspended READ constrainingToScreenSuspended WRITE
                   setConstrainingToScreenSuspended)

public:
    explicit FullScreenAppearingWindow(QWidget *parent = nullptr);

    // Shows the window full screen, or normal again when it is full screen.
    void toggleFullScreen();

    // Set by the owner while its own animation out of full screen runs; the
    // window does not act on it.
    bool constrainingToScreenSuspended() const { return m_constrainingToScreenSuspended; }
    void setConstrainingToScreenSuspended(bool suspended) { m_constrainingToScreenSuspended = suspended; }

signals:
    void fullScreenChanged(bool fullScreen);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_constrainingToScreenSuspended = false;
    bool m_wasFullScreen = false;
};
