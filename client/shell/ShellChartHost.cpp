#include "shell/ShellChartHost.h"

#include "mediaimport/MediaImportPanelController.h"
#include "shell/KRUserDefaultsManager.h"

bool ShellChartHost::officeAllowsGroupingNameTranslation() const
{
    // Grouping names leave the office for translation only when the office
    // has said so.
    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    return store && store->allowGroupingNameTranslationPreference();
}

std::optional<CorvanStaff> ShellChartHost::currentUserStaff() const
{
    KRUserDefaultsManager *store = KRUserDefaultsManager::sharedInstance();
    return store ? store->currentUserStaff() : std::nullopt;
}

bool ShellChartHost::openMediaImportPanel(const ImportRequest &request)
{
    return MediaImportPanelController::showForImportRequest(request);
}
