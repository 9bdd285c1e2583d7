#include "ui/TextFieldAdditions.h"

#include <QLabel>
#include <QLineEdit>

namespace TextFieldAdditions {
namespace {

// The colour of role when the field or one of its parents chose it; the
// field's palette holds the result either way.
std::optional<QColor> chosenColor(const QWidget &field, QPalette::ColorRole role)
{
    for (const QWidget *widget = &field; widget != nullptr;
         widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_SetPalette) && widget->palette().isBrushSet(QPalette::Active, role))
            return field.palette().color(QPalette::Active, role);
    }
    return std::nullopt;
}

TextAttributes attributes(const QWidget &field, Qt::Alignment alignment, bool wraps,
                          QPalette::ColorRole textRole)
{
    TextAttributes result;
    result.font = field.font();
    result.paragraphStyle.setAlignment(alignment);
    result.paragraphStyle.setWrapMode(wraps ? QTextOption::WordWrap : QTextOption::NoWrap);
    result.paragraphStyle.setTextDirection(field.layoutDirection());
    result.foregroundColor = chosenColor(field, textRole);
    return result;
}

} // namespace

TextAttributes corvanTextAttributes(const QLabel &field)
{
    // A label paints its text in its foreground role (the window text).
    return attributes(field, field.alignment(), field.wordWrap(), field.foregroundRole());
}

TextAttributes corvanTextAttributes(const QLineEdit &field)
{
    return attributes(field, field.alignment(), false, QPalette::Text);
}

std::optional<AttributedText> corvanAttributedStringValue(const QLabel &field)
{
    if (field.text().isNull())
        return std::nullopt;
    return AttributedText {field.text(), corvanTextAttributes(field)};
}

std::optional<AttributedText> corvanAttributedStringValue(const QLineEdit &field)
{
    if (field.text().isNull())
        return std::nullopt;
    return AttributedText {field.text(), corvanTextAttributes(field)};
}

} // namespace TextFieldAdditions
