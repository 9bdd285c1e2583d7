#include "ui/Window.h"

#include "support/NotificationCenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace {
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}
} // namespace

Window::Window(QWidget *parent)
    : QDialog(parent)
{
    // Key events go to the focused widget, not to its window; the window
    // sees them on their way there.
    qApp->installEventFilter(this);
}

Window::~Window()
{
    qApp->removeEventFilter(this);
}

void Window::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QWidget *field = m_initialFocusWidget.data();
    // A field not shown yet (its row comes with the record) takes the
    // focus once it shows.
    if (!field || !field->isEnabled())
        return;
    field->setFocus(Qt::ActiveWindowFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->selectAll();
}

void Window::done(int code)
{
    if (m_closeHandler)
        m_closeHandler(code);
    else
        finish(code);
}

void Window::finish(int code)
{
    QDialog::done(code);
}

bool Window::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!widget || widget->window() != this || !isModifierKey(key->key()))
        return false;
    // An event that propagates to the parents passes the filter once per
    // widget; it is one change of the keys. (The next event may reuse the
    // address, but then it is of another type or key.)
    const ModifierEvent seen {event, event->type(), key->key()};
    if (seen == m_lastModifierEvent)
        return false;
    m_lastModifierEvent = seen;
    const QVariantMap userInfo {{QStringLiteral("event"), QVariant::fromValue(key->modifiers())}};
    // Posted once the window has handled the key.
    QMetaObject::invokeMethod(
        this,
        [this, userInfo] {
            m_lastModifierEvent = {};
            NotificationCenter::defaultCenter().post(QString::fromLatin1(FlagsChangedInWindowNotification),
                                                     this, userInfo);
        },
        Qt::QueuedConnection);
    return false;
}
