#include "shell/ShellCatalogueHost.h"

#include "documents/MergeEnvironment.h"
#include "shell/KRPermissionsManager.h"
#include "shell/KRUserDefaultsManager.h"
#include "shell/PrintoutMergeContext.h"

CatalogueHost::Rights ShellCatalogueHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    Rights rights;
    rights.superuser = model->hasSuperuserPermissions();
    rights.editOfficePriceList = model->canEditOfficePriceList();
    rights.editOfficeDiagnosis = model->canEditOfficeDiagnosis();
    rights.editOfficeProduct = model->canEditOfficeProduct();
    return rights;
}

bool ShellCatalogueHost::dragFromPriceListAlertSuppressed() const
{
    const KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance();
    return preferences && preferences->dragFromPriceListAlertSuppressPreference();
}

void ShellCatalogueHost::setDragFromPriceListAlertSuppressed(bool suppressed)
{
    if (KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance())
        preferences->setDragFromPriceListAlertSuppressPreference(suppressed);
}

MergeEnvironment ShellCatalogueHost::mergeEnvironment() const
{
    return PrintoutMergeContext::current().environment;
}

QString ShellCatalogueHost::taxName(int tax) const
{
    const KRUserDefaultsManager *preferences = KRUserDefaultsManager::sharedInstance();
    if (!preferences)
        return CatalogueHost::taxName(tax);
    return tax == 1 ? preferences->tax1Name() : preferences->tax2Name();
}
