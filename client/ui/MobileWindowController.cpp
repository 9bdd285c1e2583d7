/*
 * Creates a window once through makeWindow(), lets loadWindow() fill it, then attaches to the
 * connection; the window is deleted with the controller.
 */
#include "ui/MobileWindowController.h"

#include "ui/Window.h"

MobileWindowController::MobileWindowController(QObject *parent)
    : QObject(parent)
    , ConnectionAware(this, ConnectionAware::Kind::WindowController)
{ }

MobileWindowController::~MobileWindowController()
{
    delete m_window.data();
}

void MobileWindowController::setUp()
{
    if (isSetUp())
        return;
    if (!m_window) {
        m_window = makeWindow();
        loadWindow();
    }
    // Comes last, so that the resetActiveQueries sent while attaching finds the widgets already
    // built.
    commonInit();
}

Window *MobileWindowController::makeWindow()
{
    return new Window;
}

Window *MobileWindowController::window() const
{
    return m_window.data();
}
