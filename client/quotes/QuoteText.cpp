/*
 * Looks up catalogue texts by key in the language current at the time of the call, and builds an
 * alert, a labelled amount and a labelled duration from them. The helpers keep no state of their
 * own, and their words all come through text().
 */
#include "quotes/QuoteText.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uistrings/KRDataToString.h"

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

AttributedString moneyText(const char *labelKey, const std::optional<Decimal> &amount)
{
    // An absent amount is passed on as absent, not turned into zero.
    return KRDataToString::sharedInstance().moneyStringWithPrefix(
        PlaceholderFormatter::format(QStringLiteral("%@: "), {text(labelKey)}), amount);
}

std::optional<QString> durationText(const std::optional<qint64> &minutes)
{
    if (!minutes)
        return std::nullopt;
    // A duration without a string form leaves the label with nothing after its colon.
    return PlaceholderFormatter::format(
        QStringLiteral("%@: %@"),
        {text("durationLabel"), KRDataToString::stringFromDurationInMinutes(
                                    minutes, false, LocalizedStrings::sharedInstance()->currentLanguageCode())
                                    .value_or(QString())});
}

} // namespace QuoteText
