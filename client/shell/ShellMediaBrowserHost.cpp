#include "shell/ShellMediaBrowserHost.h"

#include "contacts/PersonPickerPanelController.h"

void ShellMediaBrowserHost::pickPerson(QWidget *window, PersonChosen chosen)
{
    PersonPickerPanelController::pickPerson(window, std::move(chosen));
}
