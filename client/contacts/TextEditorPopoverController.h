#pragma once

#include "contacts/EditorPopoverController.h"
#include "contacts/TextEditorViewController.h"
#include "shortcuts/ShortcutTextView.h"
#include "ui/TitledTextViewController.h"
#include "uicontrols/TextContentPopoverController.h"

#include <QPointer>
#include <QString>

// The popover around a TextEditorViewController; its values are its
// content's. Return code 1 only for OK; Cancel and Escape give 0. A click
// elsewhere leaves it open with what was typed, so that a glance at the
// window behind it loses nothing.
class TextEditorPopoverController
    : public TextContentPopoverController<EditorPopoverController, TextEditorViewController>
{
    Q_OBJECT

public:
    using TextContentPopoverController::TextContentPopoverController;

    TextEditorViewController *popoverTextEditorViewController() const { return textContent(); }

    bool popoverShouldClose(ResizingPopover *popover) override;
};
