#pragma once

#include <QString>

class KRObjectController;

class KRObjectControllerDelegate
{
public:
    // A property of the controller's content changed while someone watched
    // it through the controller.
    virtual void objectControllerKeyPathDidChange(KRObjectController *controller, const QString &keyPath) = 0;

protected:
    ~KRObjectControllerDelegate() = default;
};
