#pragma once

#include "ui/ConnectionAware.h"

#include <QObject>
#include <QPointer>

class Window;

// A controller that owns a panel window and follows the connection. Its
// set-up builds the window (loadWindow), then attaches the catalogue and the
// connection: connected, it hears resetActiveQueries and (with a blob
// manager) resetActiveBlobs once each; without a connection, one
// resetActiveQueries.
class MobileWindowController : public QObject, public ConnectionAware
{
    Q_OBJECT

public:
    explicit MobileWindowController(QObject *parent = nullptr);
    ~MobileWindowController() override;

    // Builds the window, then attaches (create<T>() calls it); once only.
    virtual void setUp();

    // Null before set-up.
    Window *window() const;

protected:
    // The panel's window, made at set-up: a plain Window here; a panel whose
    // window behaves otherwise makes its own kind.
    virtual Window *makeWindow();
    // Fills window() with the panel's widgets; empty here.
    virtual void loadWindow() { }

private:
    QPointer<Window> m_window;
};
