#pragma once

#include "ui/ConnectionAware.h"

#include <QPushButton>

// A button that follows the connection, like MobileView.
class MobileButton : public QPushButton, public ConnectionAware
{
    Q_OBJECT

public:
    explicit MobileButton(QWidget *parent = nullptr);
    ~MobileButton() override;

    // Attaches to the connection and the catalogue (see ConnectionAware);
    // create<MobileButton>() calls it.
    virtual void setUp();
};
