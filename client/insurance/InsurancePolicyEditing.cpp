#include "insurance/InsurancePolicyEditing.h"

#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

namespace InsurancePolicyEditing {

QString text(const char *key, const QString &languageCode)
{
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(QString::fromLatin1(key),
                                                                          languageCode);
}

// The text typed, none for an empty field; the stored value when the field
// still shows it (an empty text stored as such stays).
std::optional<QString> fieldValue(const QString &typed, const std::optional<QString> &stored)
{
    if (typed == stored.value_or(QString()))
        return stored;
    return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
}

void showExecutionError()
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->executionErrorTitle();
    alert.informativeText = strings->commandCouldNotBeCompleted();
    AlertPresenter::shared().runModal(alert);
}

} // namespace InsurancePolicyEditing
