#pragma once

#include "ui/ConnectionAware.h"

#include <QComboBox>

// A pop-up button that follows the connection, like MobileView.
class MobilePopUpButton : public QComboBox, public ConnectionAware
{
    Q_OBJECT

public:
    explicit MobilePopUpButton(QWidget *parent = nullptr);
    ~MobilePopUpButton() override;

    // Attaches to the connection and the catalogue (see ConnectionAware);
    // create<MobilePopUpButton>() calls it.
    virtual void setUp();
};
