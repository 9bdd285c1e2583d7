#pragma once

#include "ui/KRPopoverController.h"
#include "uicontrols/TextContentPopoverController.h"
#include "uicontrols/TextFieldViewController.h"

#include <QPointer>
#include <QString>

// A popover that asks for one line of text (a name to add or edit). It stays
// open when the user clicks elsewhere and closes only through its OK and
// Cancel buttons (and Escape), so a half-typed name is not taken by a stray
// click. The controller keeps its content, and the last text, for its life.
class TextFieldPopoverController
    : public TextContentPopoverController<KRPopoverController, TextFieldViewController>
{
    Q_OBJECT

public:
    using TextContentPopoverController::TextContentPopoverController;

    // The content when it is a text field view controller.
    TextFieldViewController *popoverTextFieldViewController() const { return textContent(); }

    // A click outside never closes this popover.
    bool popoverShouldClose(ResizingPopover *popover) override;
};
