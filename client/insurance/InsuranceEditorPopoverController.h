#pragma once

#include "ui/KRPopoverController.h"

class MobileViewController;

// The base of the insurance editors shown in a popover: the popover owns its
// one editor, and going away closes it as cancelled before the editor goes.
class InsuranceEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    ~InsuranceEditorPopoverController() override;

protected:
    InsuranceEditorPopoverController(MobileViewController *editor, QObject *parent);

    // The popover's editor as its own class (null once it has gone).
    template<class Editor> Editor *editorAs() const
    {
        return qobject_cast<Editor *>(popoverViewController());
    }
};
