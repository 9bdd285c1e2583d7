#include "catalogue/CatalogueAlerts.h"

#include "support/QDError.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

namespace CatalogueAlerts {

namespace {
QString text(const char *key)
{
    const QString property = QString::fromLatin1(key);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings ? strings->localizedStringForProperty(property, strings->currentLanguageCode()) : property;
}
} // namespace

void showExecutionError(const QDError &error)
{
    AlertPresenter::Alert alert;
    alert.messageText = text("executionErrorTitle");
    alert.informativeText = text("commandCouldNotBeCompleted");
    if (!error.description().isEmpty())
        alert.informativeText += QLatin1String("\n\n") + error.description();
    AlertPresenter::shared().runModal(alert);
}

void showInvalidPermissions(const char *textKey)
{
    AlertPresenter::Alert alert;
    alert.messageText = text("invalidPermissionsTitle");
    alert.informativeText = text(textKey);
    AlertPresenter::shared().runModal(alert);
}

} // namespace CatalogueAlerts
