#pragma once

#include <QObject>
#include <QPointer>

// A delegate held weakly: an object that derives from QObject and from the
// delegate interface. It reads as null once the object is gone.
template<class Interface> class WeakDelegate
{
public:
    void set(Interface *delegate)
    {
        m_interface = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        Q_ASSERT_X(!delegate || m_object, "WeakDelegate", "a delegate must be a QObject");
    }
    Interface *get() const { return m_object ? m_interface : nullptr; }

private:
    Interface *m_interface = nullptr;
    QPointer<QObject> m_object;
};
