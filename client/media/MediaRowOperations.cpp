/*
 * Asks the user questions and reports failures for trash and delete operations, whichever thread
 * they run on. The alert functions hand a block to the main thread and wait for it; the deletion
 * and trash functions build their alerts on runAlert and turn the button pressed into a bool.
 * Which button counts as consent follows from its place in buttonTitles, so titles and comparison
 * have to change together.
 */
#include "media/MediaRowOperations.h"

#include "media/MediaPermissions.h"

#include "support/BlocksAdditions.h"
#include "text/LocalizedStrings.h"

#include <QCoreApplication>

namespace MediaRowOperations {

int runAlert(const AlertPresenter::Alert &alert)
{
    // Stands as the answer if the block never runs. In deleteForGoodAsConfirmed the first button
    // is Cancel, so nothing is deleted then.
    int response = AlertPresenter::FirstButtonReturn;
    // Capturing by reference holds only because the call waits until the block has run.
    BlocksAdditions::performBlock(
        QCoreApplication::instance()->thread(), [&] { response = AlertPresenter::shared().runModal(alert); },
        true);
    return response;
}

AlertPresenter::Answer runAlertWithCheckBox(const AlertPresenter::Alert &alert,
                                            const QString &suppressionButtonTitle,
                                            const std::function<QWidget *()> &accessory,
                                            int unansweredResponse)
{
    AlertPresenter::Answer answer;
    answer.response = unansweredResponse;
    BlocksAdditions::performBlock(
        QCoreApplication::instance()->thread(),
        [&] {
            // The accessory is made inside the block because widgets may be created on the main
            // thread only.
            answer = AlertPresenter::shared().runModalWithCheckBox(alert, suppressionButtonTitle,
                                                                   accessory ? accessory() : nullptr);
        },
        true);
    return answer;
}

bool deleteForGoodAsConfirmedAdministrator(const QString &refusalText, const std::function<bool()> &deleteAll)
{
    // The right is read at the time of the call, not kept from an earlier one.
    return deleteForGoodAsConfirmed(MediaPermissions::currentRights().superuser, refusalText, deleteAll);
}

bool deleteForGoodAsConfirmed(bool permitted, const QString &refusalText,
                              const std::function<bool()> &deleteAll)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    if (!permitted) {
        alert.messageText = strings->invalidPermissionsTitle();
        alert.informativeText = refusalText;
        runAlert(alert);
        return false;
    }
    alert.messageText = strings->irreversibleFileDeletion();
    alert.informativeText = strings->irreversibleFileDeletionAlert();
    alert.buttonTitles = QStringList {strings->cancel(), strings->deleteString()};
    // Cancel is listed first, so the first button means no. The trash question lists Continue
    // first and reads the same value as yes.
    if (runAlert(alert) == AlertPresenter::FirstButtonReturn)
        return false;
    // Runs on the caller's thread, after the alert has closed.
    if (deleteAll())
        return true;
    AlertPresenter::Alert problem;
    problem.messageText = strings->fileDeletionProblem();
    problem.informativeText = strings->fileDeletionProblemAlert();
    runAlert(problem);
    return false;
}

bool confirmSendToTrash()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->sendToTrashTitle();
    alert.informativeText = strings->confirmSendSelectionToTrashAlert();
    alert.buttonTitles = QStringList {strings->continueString(), strings->cancel()};
    return runAlert(alert) == AlertPresenter::FirstButtonReturn;
}

} // namespace MediaRowOperations
