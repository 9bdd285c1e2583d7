#pragma once

#include "ui/KRWindowController.h"

#include <QMargins>

class QVBoxLayout;

// The base of the insurance panels: each is reset once its window is built,
// and lays its rows out in one column named after the panel's class (the
// name the tests and the style sheet find the window by).
class InsuranceSheetController : public KRWindowController
{
    Q_OBJECT

public:
    using KRWindowController::KRWindowController;

    void setUp() override;

protected:
    // The window's column, the window named after the panel's class.
    QVBoxLayout *sheetColumn(const QMargins &margins = QMargins(20, 16, 20, 16));
};
