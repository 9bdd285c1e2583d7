/*
 * Answers two permission questions afresh at each call; no answer is kept here, so changed rights
 * need no refresh.
 */
#include "shell/ShellInterchangeHost.h"

#include "contacts/ContactPermissions.h"
#include "shell/KRPermissionsManager.h"

bool ShellInterchangeHost::mayMergeCharts() const
{
    return KRPermissionsManager::sharedInstance()->hasSuperuserPermissions();
}

bool ShellInterchangeHost::mayExportContactData() const
{
    return ContactPermissions::may(ContactPermissions::Action::Export);
}
