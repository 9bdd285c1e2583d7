#include "shell/ShellBillingScreensHost.h"

#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"

BillingScreensHost::Rights ShellBillingScreensHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    Rights rights;
    rights.superuser = model->hasSuperuserPermissions();
    rights.deleteBillingRows = model->canDeleteBillingRows();
    rights.accessOfficeBillingView = model->canAccessOfficeBillingView();
    rights.modifyBilling = model->canModifyBilling();
    rights.accessPatientBillingView = model->canAccessPatientBillingView();
    rights.reimburseBillingRows = model->canReimburseBillingRows();
    return rights;
}

QString ShellBillingScreensHost::taxName(int tax) const
{
    const KRUserDefaultsManager *defaults = KRUserDefaultsManager::sharedInstance();
    return tax == 1 ? defaults->tax1Name() : defaults->tax2Name();
}

bool ShellBillingScreensHost::restockAlertSuppressed() const
{
    return KRUserDefaultsManager::sharedInstance()
        ->restockInventoryAfterTransactionCancelAlertSuppressPreference();
}

void ShellBillingScreensHost::setRestockAlertSuppressed(bool suppressed)
{
    KRUserDefaultsManager::sharedInstance()->setRestockInventoryAfterTransactionCancelAlertSuppressPreference(
        suppressed);
}

bool ShellBillingScreensHost::usInsuranceModuleEnabled() const
{
    return KRUserDefaultsManager::sharedInstance()->enableUSInsurancePreference();
}

void ShellBillingScreensHost::observeUSInsuranceModule(QObject *context, std::function<void()> changed) const
{
    QObject::connect(KRUserDefaultsManager::sharedInstance(), &KRUserDefaultsManager::integerDefaultsChanged,
                     context, std::move(changed));
}
