#include "ui/MobileButton.h"
#include "ui/MobileObject.h"
#include "ui/MobilePopUpButton.h"
#include "ui/MobileTextView.h"
#include "ui/MobileView.h"

// The thin bases differ only in their platform class and in the kind they
// give the mix-in.

#define CORVAN_THIN_BASE(Class, Base, Parent, KindName)                                                      \
    Class::Class(Parent *parent)                                                                             \
        : Base(parent)                                                                                       \
        , ConnectionAware(this, ConnectionAware::Kind::KindName)                                             \
    { }                                                                                                      \
    Class::~Class() = default;                                                                               \
    void Class::setUp()                                                                                      \
    {                                                                                                        \
        commonInit();                                                                                        \
    }

CORVAN_THIN_BASE(MobileObject, QObject, QObject, Object)
CORVAN_THIN_BASE(MobileView, QWidget, QWidget, View)
CORVAN_THIN_BASE(MobileButton, QPushButton, QWidget, View)
CORVAN_THIN_BASE(MobilePopUpButton, QComboBox, QWidget, View)
CORVAN_THIN_BASE(MobileTextView, QTextEdit, QWidget, View)

#include "ui/KRView.h"
#include "ui/MobileTableViewController.h"
#include "ui/MobileViewController.h"
#include "ui/MobileWindowController.h"
#include "ui/Window.h"

MobileViewController::MobileViewController(QObject *parent)
    : QObject(parent)
    , ConnectionAware(this, ConnectionAware::Kind::ViewController)
{ }

MobileViewController::~MobileViewController()
{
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

MobileTableViewController::MobileTableViewController(QObject *parent)
    : MobileViewController(parent)
{ }

MobileTableViewController::~MobileTableViewController() = default;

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
        m_window = new Window;
        loadWindow();
    }
    commonInit();
}

Window *MobileWindowController::window() const
{
    return m_window.data();
}
