#pragma once

#include "ui/KRPopoverController.h"

class ChargeEditorViewController;

// A charge editor in a popover, for a charge already in a list: completion
// 1 after the editor's accept, 0 after its cancel. The popover owns the
// editor it is made with.
class ChargeEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    ~ChargeEditorPopoverController() override;

    ChargeEditorViewController *chargeEditorViewController() const;

protected:
    ChargeEditorPopoverController(ChargeEditorViewController *editor, QObject *parent);
};
