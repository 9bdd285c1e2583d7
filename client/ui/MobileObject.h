#pragma once

#include "ui/ConnectionAware.h"

#include <QObject>

// A service object that follows the connection (the app-wide lists, the
// permission model, the synchronous fetches, ...). Its set-up ends with one
// resetActiveQueries, also without a connection.
class MobileObject : public QObject, public ConnectionAware
{
    Q_OBJECT

public:
    explicit MobileObject(QObject *parent = nullptr);
    ~MobileObject() override;

    // Attaches to the connection and the catalogue (see ConnectionAware);
    // create<MobileObject>() calls it.
    virtual void setUp();
};
