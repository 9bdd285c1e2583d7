#pragma once

#include <QString>

#include <optional>

// What the policy editors, the entry panel and the policy form share.
namespace InsurancePolicyEditing {

// The catalogue text of the key in the language.
QString text(const char *key, const QString &languageCode);
// The text typed, none for an empty field; the stored value when the field
// still shows it (an empty text stored as such stays).
std::optional<QString> fieldValue(const QString &typed, const std::optional<QString> &stored);
// Tells the person that a write could not be completed.
void showExecutionError();

} // namespace InsurancePolicyEditing
