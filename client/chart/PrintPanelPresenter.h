#pragma once

#include "ui/SharedHost.h"

class PrintDialogPresenter;
class QPrinter;
class QWidget;

// Printing goes through this service, so that tests answer the print panel
// without a person (like AlertPresenter for alerts). The presenter of the
// process is the print dialog unless a test installed its own.
class PrintPanelPresenter : public SharedHost<PrintPanelPresenter, PrintDialogPresenter>
{
public:
    virtual ~PrintPanelPresenter();
    // Shows the print panel for the printer; true when the user prints.
    virtual bool runModal(QPrinter &printer, QWidget *window) = 0;
};

// The fallback that shared() makes, complete wherever the host is.
#include "chart/PrintDialogPresenter.h"
