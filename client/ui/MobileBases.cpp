/*
 * Generates the constructor, destructor and setUp() of five classes that pair a Qt class with the
 * ConnectionAware mix-in. Construction only hands the mix-in the object and its kind; commonInit()
 * waits for setUp(), which has to be called once the object is complete.
 */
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

// The arguments are the class, its Qt base, the type of the constructor's parent and the kind.
// MobileObject takes a QObject parent and the Object kind; the four widgets take a QWidget parent
// and the View kind.
CORVAN_THIN_BASE(MobileObject, QObject, QObject, Object)
CORVAN_THIN_BASE(MobileView, QWidget, QWidget, View)
CORVAN_THIN_BASE(MobileButton, QPushButton, QWidget, View)
CORVAN_THIN_BASE(MobilePopUpButton, QComboBox, QWidget, View)
CORVAN_THIN_BASE(MobileTextView, QTextEdit, QWidget, View)
