/*
 * Builds a one-button alert from the localized strings and runs it through the shared presenter.
 */
#include "ui/ExecutionErrorAlert.h"

#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

namespace ExecutionErrorAlert {

void run(const QString &informativeText)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->executionErrorTitle();
    // The default argument is empty, so run() shows the general sentence.
    alert.informativeText =
        informativeText.isEmpty() ? strings->commandCouldNotBeCompleted() : informativeText;
    alert.buttonTitles = {strings->ok()};
    AlertPresenter::shared().runModal(alert);
}

} // namespace ExecutionErrorAlert
