#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextOption>

#include <optional>

class QLabel;
class QLineEdit;

// A field's look as text attributes, so that a printout can draw the field's
// value elsewhere exactly as the field shows it: the font, a paragraph style
// (alignment, wrapping, writing direction) and the text colour.
namespace TextFieldAdditions {

struct TextAttributes
{
    QFont font;
    QTextOption paragraphStyle;
    // Present only when the field (or a parent) chose a text colour; a field
    // that follows the theme leaves the colour to the printout, whose paper is
    // white whatever the screen's palette is.
    std::optional<QColor> foregroundColor;
};

struct AttributedText
{
    QString text;
    TextAttributes attributes;
};

TextAttributes corvanTextAttributes(const QLabel &field);
TextAttributes corvanTextAttributes(const QLineEdit &field);

// Empty when the field's text is null (it never had one).
std::optional<AttributedText> corvanAttributedStringValue(const QLabel &field);
std::optional<AttributedText> corvanAttributedStringValue(const QLineEdit &field);

} // namespace TextFieldAdditions
