/*
 * Turns a row's optional name, code and colours into the texts and list values its cells show.
 */
#include "catalogue/CatalogueRowTexts.h"

#include "catalogue/CatalogueHost.h"
#include "shortcuts/ShortcutListSupport.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRDataObject.h"

#include <QGuiApplication>
#include <QPalette>

namespace CatalogueRowTexts {

namespace {
// An empty string counts as missing just like no value, so the fallback text and the dimmed colour
// appear together.
bool isSet(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}
} // namespace

QString text(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

QString prefix(const char *key)
{
    return text(key) + QStringLiteral(": ");
}

QString nameString(const KRDataObject &row, const std::optional<QString> &name)
{
    return isSet(name) ? *name : ShortcutListSupport::text(row, "nameNotSet");
}

QString codeString(const KRDataObject &row, const std::optional<QString> &code)
{
    if (!isSet(code))
        return ShortcutListSupport::text(row, "codeNotSet");
    // One arg call fills both places at once, so a code that itself contains "%1" is shown
    // unchanged.
    return QStringLiteral("%1: %2").arg(ShortcutListSupport::text(row, "codeLabel"), *code);
}

QColor dimmedUnless(bool present)
{
    // A default QColor is invalid, which colorValue turns into an empty QVariant.
    if (present)
        return {};
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

QColor missingValueColor(const std::optional<QString> &value)
{
    return dimmedUnless(isSet(value));
}

QVariant colorValue(const QColor &color)
{
    return color.isValid() ? QVariant(color) : QVariant();
}

// Unlike nameString, this keeps a present but empty text as a value; only nullopt becomes an
// invalid QVariant.
QVariant textValue(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

bool canEditOfficePriceList()
{
    return CatalogueHost::shared().rights().editOfficePriceList;
}

} // namespace CatalogueRowTexts
