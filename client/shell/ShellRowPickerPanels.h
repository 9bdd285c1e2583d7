#pragma once

#include "uicontrols/RowPickerPanels.h"

// The panels behind the pop-ups' add items: the contact panel browsing
// referrers or locations, whose accepted contact becomes the pop-up's
// choice, and the catalogue's diagnosis and product windows, whose selected
// row does.
class ShellRowPickerPanels : public RowPickerPanels
{
    Q_OBJECT

public:
    using RowPickerPanels::RowPickerPanels;

    KRWindowController *panelForKind(Kind kind) override;
    std::optional<qint64> chosenRowID(Kind kind, KRWindowController *panel) override;
};
