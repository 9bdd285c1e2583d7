#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include <optional>

class KRDataObject;

// What the catalogue's row classes share: catalogue texts in the current
// language, the texts of a name or code a row may lack, the dimmed colour of
// a missing value and the right that shows the edit buttons.
namespace CatalogueRowTexts {

// The key's text in the current language.
QString text(const char *key);
// The text of the key followed by ": ", the prefix of a labelled amount.
QString prefix(const char *key);
// The name, or "name not set".
QString nameString(const KRDataObject &row, const std::optional<QString> &name);
// "Code: <code>", or "code not set".
QString codeString(const KRDataObject &row, const std::optional<QString> &code);
// The system's disabled-control text colour for a missing value; an invalid
// colour (the cell's own) for a present one.
QColor dimmedUnless(bool present);
// The same for a text: missing when none or empty.
QColor missingValueColor(const std::optional<QString> &value);
// The colour as a list value: none for the cell's own colour.
QVariant colorValue(const QColor &color);
// Text or none for a null string.
QVariant textValue(const std::optional<QString> &text);
// Whether the logged-in member may edit the office's price lists, asked now.
bool canEditOfficePriceList();

} // namespace CatalogueRowTexts
