#pragma once

#include "contacts/EditorPopoverController.h"
#include "contacts/TextEditorViewController.h"
#include "shortcuts/ShortcutTextView.h"
#include "ui/TitledTextViewController.h"
#include "uicontrols/TextContentPopoverController.h"

#include <QPointer>
#include <QString>

// The popover around a TextEditorViewController; its values are its
// content's. Return code 1 only for OK.
class TextEditorPopoverController
    : public TextContentPopoverController<EditorPopoverController, TextEditorViewController>
{
    Q_OBJECT

public:
    using TextContentPopoverController::TextContentPopoverController;

    TextEditorViewController *popoverTextEditorViewController() const { return textContent(); }
};
