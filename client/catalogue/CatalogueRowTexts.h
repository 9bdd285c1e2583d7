#pragma once

#include <QColor>
#include <QString>

#include <optional>

class KRDataObject;

// The texts a catalogue row shows for a name or a code it may lack, shared by
// the product and diagnosis rows.
namespace CatalogueRowTexts {

// The name, or "name not set".
QString nameString(const KRDataObject &row, const std::optional<QString> &name);
// "Code: <code>", or "code not set".
QString codeString(const KRDataObject &row, const std::optional<QString> &code);
// The palette's disabled text colour when the value is missing; invalid (the
// cell's own colour) when it is there.
QColor missingValueColor(const std::optional<QString> &value);

} // namespace CatalogueRowTexts
