#pragma once

#include <QString>

class QToolButton;

#include <optional>

// What the policy and payer identifier editors, entry windows and lists
// share.
namespace InsurancePolicyEditing {

struct EditButtons
{
    QToolButton *edit = nullptr;
    QToolButton *remove = nullptr;
};
// The edit and delete buttons beside a list bar's add button, named as
// given.
EditButtons addEditAndDeleteButtons(QToolButton *addButton, const QString &editName,
                                    const QString &deleteName);

// The catalogue text of the key in the language.
QString text(const char *key, const QString &languageCode);
// The text typed, none for an empty field; the stored value when the field
// still shows it (an empty text stored as such stays).
std::optional<QString> fieldValue(const QString &typed, const std::optional<QString> &stored);
// Tells the person that a write could not be completed.
void showExecutionError();

} // namespace InsurancePolicyEditing
