#include "catalogue/CatalogueRowTexts.h"

#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRDataObject.h"

#include <QGuiApplication>
#include <QPalette>

namespace CatalogueRowTexts {

namespace {
bool isSet(const std::optional<QString> &value)
{
    return value && !value->isEmpty();
}
} // namespace

QString nameString(const KRDataObject &row, const std::optional<QString> &name)
{
    return isSet(name) ? *name : ShortcutListSupport::text(row, "nameNotSet");
}

QString codeString(const KRDataObject &row, const std::optional<QString> &code)
{
    if (!isSet(code))
        return ShortcutListSupport::text(row, "codeNotSet");
    return QStringLiteral("%1: %2").arg(ShortcutListSupport::text(row, "codeLabel"), *code);
}

QColor missingValueColor(const std::optional<QString> &value)
{
    if (isSet(value))
        return {};
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
}

} // namespace CatalogueRowTexts
