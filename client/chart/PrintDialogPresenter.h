#pragma once

#include "chart/PrintPanelPresenter.h"

// The presenter of the program: Qt's print dialog.
class PrintDialogPresenter : public PrintPanelPresenter
{
public:
    bool runModal(QPrinter &printer, QWidget *window) override;
};
