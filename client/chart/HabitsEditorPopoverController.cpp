/*
 * Hosts the habits editor in a popover and passes the three codes through to it. Each getter and
 * setter first looks up the current content controller; without one, getters return no value and
 * setters do nothing. Nothing is stored here, so the values last only as long as the content does.
 */
#include "chart/HabitsEditorPopoverController.h"

#include "chart/HabitsEditorViewController.h"

HabitsEditorPopoverController::HabitsEditorPopoverController(QObject *parent)
    : EditorPopoverController(parent)
    , m_content(create<HabitsEditorViewController>())
{
    setPopoverViewController(m_content);
}

HabitsEditorPopoverController::~HabitsEditorPopoverController()
{
    // The order matters: the popover is closed as cancelled first, then lets go of the content,
    // and only then is the content deleted, so the popover does not keep a pointer to a dead
    // controller.
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    delete m_content.data();
}

HabitsEditorViewController *HabitsEditorPopoverController::popoverHabitsEditorViewController() const
{
    // Gives null when the popover has no content or content of another class, which is why callers
    // test the result.
    return qobject_cast<HabitsEditorViewController *>(popoverViewController());
}

std::optional<qint32> HabitsEditorPopoverController::smokerValue() const
{
    HabitsEditorViewController *content = popoverHabitsEditorViewController();
    return content ? content->smokerValue() : std::nullopt;
}

std::optional<qint32> HabitsEditorPopoverController::alcoholValue() const
{
    HabitsEditorViewController *content = popoverHabitsEditorViewController();
    return content ? content->alcoholValue() : std::nullopt;
}

std::optional<qint32> HabitsEditorPopoverController::drugValue() const
{
    HabitsEditorViewController *content = popoverHabitsEditorViewController();
    return content ? content->drugValue() : std::nullopt;
}

void HabitsEditorPopoverController::setSmokerValue(std::optional<qint32> code)
{
    if (HabitsEditorViewController *content = popoverHabitsEditorViewController())
        content->setSmokerValue(code);
}

void HabitsEditorPopoverController::setAlcoholValue(std::optional<qint32> code)
{
    if (HabitsEditorViewController *content = popoverHabitsEditorViewController())
        content->setAlcoholValue(code);
}

void HabitsEditorPopoverController::setDrugValue(std::optional<qint32> code)
{
    if (HabitsEditorViewController *content = popoverHabitsEditorViewController())
        content->setDrugValue(code);
}

bool HabitsEditorPopoverController::popoverShouldClose(ResizingPopover *)
{
    // Closed only through its own buttons or Escape.
    return false;
}
