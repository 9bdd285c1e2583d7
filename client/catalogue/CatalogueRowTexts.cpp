#include "catalogue/CatalogueRowTexts.h"

#include "catalogue/CatalogueHost.h"
#include "text/LocalizedStrings.h"

#include <QGuiApplication>
#include <QPalette>

namespace CatalogueRowTexts {

QString text(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

QString prefix(const char *key)
{
    return text(key) + QStringLiteral(": ");
}

QColor dimmedUnless(bool present)
{
    if (present)
        return {};
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

QVariant colorValue(const QColor &color)
{
    return color.isValid() ? QVariant(color) : QVariant();
}

QVariant textValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

bool canEditOfficePriceList()
{
    return CatalogueHost::shared().rights().editOfficePriceList;
}

} // namespace CatalogueRowTexts
