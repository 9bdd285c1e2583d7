#pragma once

#include "ui/ConnectionAware.h"

#include <QTextEdit>

// A text view that follows the connection, like MobileView.
class MobileTextView : public QTextEdit, public ConnectionAware
{
    Q_OBJECT

public:
    explicit MobileTextView(QWidget *parent = nullptr);
    ~MobileTextView() override;

    // Attaches to the connection and the catalogue (see ConnectionAware);
    // create<MobileTextView>() calls it.
    virtual void setUp();
};
