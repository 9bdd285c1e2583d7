#include "media/MediaRowOperations.h"

#include "support/BlocksAdditions.h"
#include "text/LocalizedStrings.h"

#include <QCoreApplication>

namespace MediaRowOperations {

int runAlert(const AlertPresenter::Alert &alert)
{
    int response = AlertPresenter::FirstButtonReturn;
    BlocksAdditions::performBlock(
        QCoreApplication::instance()->thread(), [&] { response = AlertPresenter::shared().runModal(alert); },
        true);
    return response;
}

bool confirmPermanentDeletion()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->irreversibleFileDeletion();
    alert.informativeText = strings->irreversibleFileDeletionAlert();
    alert.buttonTitles = QStringList {strings->cancel(), strings->deleteString()};
    return runAlert(alert) != AlertPresenter::FirstButtonReturn;
}

void showDeletionProblem()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->fileDeletionProblem();
    alert.informativeText = strings->fileDeletionProblemAlert();
    runAlert(alert);
}

void showInvalidPermissions(const QString &text)
{
    AlertPresenter::Alert alert;
    alert.messageText = LocalizedStrings::sharedInstance()->invalidPermissionsTitle();
    alert.informativeText = text;
    runAlert(alert);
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
