#include "quotes/QuoteText.h"

#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

namespace QuoteText {

QString text(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

void runAlert(const char *title, const char *message)
{
    AlertPresenter::Alert alert;
    alert.messageText = text(title);
    alert.informativeText = text(message);
    AlertPresenter::shared().runModal(alert);
}

} // namespace QuoteText
