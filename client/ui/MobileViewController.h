#pragma once

#include "ui/ConnectionAware.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

// A controller that owns a view and follows the connection. Its set-up
// builds the view (loadView) and then attaches, ending with exactly one
// resetActiveQueries, with or without a connection. The view goes with the
// controller, wherever it has been put (a window, a sheet, a popover).
class MobileViewController : public QObject, public ConnectionAware
{
    Q_OBJECT

public:
    explicit MobileViewController(QObject *parent = nullptr);
    ~MobileViewController() override;

    // Builds the view, then attaches (create<T>() calls it); once only.
    virtual void setUp();

    // A KRView (ui/KRView.h) that fills what it is put in; null before
    // set-up.
    QWidget *view() const { return m_view.data(); }

protected:
    // Fills view() with the controller's widgets; empty here.
    virtual void loadView() { }

private:
    QPointer<QWidget> m_view;
};
