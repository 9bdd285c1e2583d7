#include "insurance/InsuranceSheetController.h"

#include "ui/Window.h"

#include <QVBoxLayout>

void InsuranceSheetController::setUp()
{
    if (setUpOnce())
        resetPanel();
}

QVBoxLayout *InsuranceSheetController::sheetColumn(const QMargins &margins)
{
    Window *panel = window();
    panel->setObjectName(QString::fromLatin1(metaObject()->className()));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(margins);
    return layout;
}
