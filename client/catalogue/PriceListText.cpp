#include "catalogue/PriceListText.h"

#include "text/LocalizedStrings.h"

namespace PriceListText {

QString text(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const QString property = QString::fromLatin1(key);
    return strings ? strings->localizedStringForProperty(property, strings->currentLanguageCode()) : property;
}

} // namespace PriceListText
