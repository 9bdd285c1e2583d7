/*
 * Builds a view once, lets loadView() fill it, and only then attaches to the connection.
 */
#include "ui/MobileViewController.h"

#include "ui/KRView.h"

MobileViewController::MobileViewController(QObject *parent)
    : QObject(parent)
    , ConnectionAware(this, ConnectionAware::Kind::ViewController)
{ }

MobileViewController::~MobileViewController()
{
    // The QPointer is null if a parent widget has already deleted the view, so it is not deleted
    // twice.
    delete m_view.data();
}

void MobileViewController::setUp()
{
    if (isSetUp())
        return;
    if (!m_view) {
        m_view = new KRView;
        m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        loadView();
    }
    commonInit();
}
