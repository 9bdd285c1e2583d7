/*
 * Keeps the process's panels object in one QPointer, which reads null once that object is
 * destroyed.
 */
#include "uicontrols/RowPickerPanels.h"

#include <QPointer>

namespace {
QPointer<RowPickerPanels> &sharedPanels()
{
    static QPointer<RowPickerPanels> panels;
    return panels;
}
} // namespace

RowPickerPanels::~RowPickerPanels() = default;

RowPickerPanels *RowPickerPanels::sharedInstance()
{
    return sharedPanels().data();
}

void RowPickerPanels::setSharedInstance(RowPickerPanels *panels)
{
    sharedPanels() = panels;
}
