#include "contacts/ContactPermissions.h"

#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

#include <QApplication>

namespace ContactPermissions {

namespace {

Check &installedCheck()
{
    static Check check;
    return check;
}

bool answer(const std::function<bool()> &level)
{
    return level && level();
}

} // namespace

void setCheck(Check check)
{
    installedCheck() = std::move(check);
}

bool isAllowed(Action action)
{
    const Check &check = installedCheck();
    switch (action) {
    case Action::Create:
    case Action::Edit:
    case Action::Export:
        return answer(check.canAccessPatientCharts);
    case Action::Delete:
        return answer(check.hasSuperuserPermissions);
    }
    return false;
}

bool checkOrAlert(Action action)
{
    if (isAllowed(action))
        return true;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    QString text;
    switch (action) {
    case Action::Create:
        text = strings->invalidPermissionsToCreateNewPatientCharts();
        break;
    case Action::Edit:
        text = strings->invalidPermissionsToAccessThisModule();
        break;
    case Action::Export:
        text = strings->invalidPermissionsToExportFiles();
        break;
    case Action::Delete:
        text = strings->invalidPermissionsToDeleteContacts();
        break;
    }
    AlertPresenter::Alert alert;
    alert.messageText = strings->invalidPermissionsTitle();
    alert.informativeText = text;
    AlertPresenter::shared().runModal(alert);
    QApplication::beep();
    return false;
}

} // namespace ContactPermissions
