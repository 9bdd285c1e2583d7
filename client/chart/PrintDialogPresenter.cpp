/*
 * Runs Qt's print dialog on the caller's printer and reports whether the user accepted it.
 */
#include "chart/PrintDialogPresenter.h"

#include <QPrintDialog>

bool PrintDialogPresenter::runModal(QPrinter &printer, QWidget *window)
{
    QPrintDialog dialog(&printer, window);
    return dialog.exec() == QDialog::Accepted;
}
