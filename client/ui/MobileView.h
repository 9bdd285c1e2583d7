#pragma once

#include "ui/ConnectionAware.h"

#include <QWidget>

// A view that follows the connection. Created while connected it hears
// resetActiveQueries (and resetActiveBlobs with a blob manager) during its
// set-up, before its catalogue is attached; created without a connection it
// hears nothing until one is published.
class MobileView : public QWidget, public ConnectionAware
{
    Q_OBJECT

public:
    explicit MobileView(QWidget *parent = nullptr);
    ~MobileView() override;

    // Attaches to the connection and the catalogue (see ConnectionAware);
    // create<MobileView>() calls it.
    virtual void setUp();
};
