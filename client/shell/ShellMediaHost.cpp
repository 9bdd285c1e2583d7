/*
 * Fills the media screens' rights from the permission model and passes their question for a target
 * chart on to the panel.
 */
#include "shell/ShellMediaHost.h"

#include "mediabrowser/PersonFileGroupingPanelController.h"
#include "shell/KRPermissionsManager.h"

MediaPermissions::Rights ShellMediaHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    // A snapshot for this one call: a right changed later shows only when rights() is called
    // again. A flag added to the struct needs its own assignment here to follow the model.
    MediaPermissions::Rights rights;
    rights.superuser = model->hasSuperuserPermissions();
    rights.trashPatientHistory = model->canTrashPatientHistoryEntries();
    rights.trashPatientMedia = model->canTrashPatientMediaEntries();
    rights.trashOfficeMedia = model->canTrashOfficeMediaEntries();
    rights.modifyBilling = model->canModifyBilling();
    rights.accessOfficeReminders = model->canAccessOfficeRemindersView();
    rights.accessOfficeInsurance = model->canAccessOfficeInsuranceView();
    rights.deleteOfficeFiles = model->canDeleteOfficeFiles();
    return rights;
}

std::optional<MediaHost::TargetChart> ShellMediaHost::chooseTargetChart(const QString &message)
{
    return PersonFileGroupingPanelController::askForTargetChart(message);
}
