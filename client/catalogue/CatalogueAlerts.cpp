/*
 * Builds the catalogue's alerts and runs them modally through the shared AlertPresenter. The texts
 * come from a caller's lookup function or, where none is passed, from the local text(), which
 * answers the bare key while no LocalizedStrings instance exists.
 */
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
    showExecutionError(error, text);
}

void showExecutionError(const QDError &error, const std::function<QString(const char *)> &textFor)
{
    AlertPresenter::Alert alert;
    alert.messageText = textFor("executionErrorTitle");
    alert.informativeText = textFor("commandCouldNotBeCompleted");
    // A reason that only repeats the message is not shown twice.
    if (!error.description().isEmpty() && error.description() != alert.informativeText)
        alert.informativeText += QLatin1String("\n\n") + error.description();
    AlertPresenter::shared().runModal(alert);
}

bool failWithReason(QDError *error, const QString &text)
{
    // A null error is allowed and the reason is then dropped. The result is false in every case,
    // so a failing write can return this call directly.
    if (error && error->description().isEmpty())
        *error = QDError(QStringLiteral("CorvanCatalogue"), 1, text);
    return false;
}

bool confirmWithOK(const std::function<QString(const char *)> &textFor, const char *titleKey,
                   const char *textKey)
{
    AlertPresenter::Alert alert;
    alert.messageText = textFor(titleKey);
    alert.informativeText = textFor(textKey);
    alert.buttonTitles = {textFor("cancel"), textFor("ok")};
    // Cancel must stay first in buttonTitles: the first button's return value means no, and any
    // other answer counts as OK.
    return AlertPresenter::shared().runModal(alert) != AlertPresenter::FirstButtonReturn;
}

void showInvalidPermissions(const char *textKey)
{
    AlertPresenter::Alert alert;
    alert.messageText = text("invalidPermissionsTitle");
    alert.informativeText = text(textKey);
    AlertPresenter::shared().runModal(alert);
}

} // namespace CatalogueAlerts
