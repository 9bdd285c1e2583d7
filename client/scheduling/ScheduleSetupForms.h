#pragma once

#include <QString>

#include <optional>

class QPushButton;
class QVBoxLayout;
class QWidget;

// Small pieces the set-up sheets and editors of templates and schedule
// columns share.
namespace ScheduleSetupForms {

// A catalogue text in the current language.
QString text(const char *key);
// What a text field stores: the stored value while the text is unchanged,
// none for an empty text.
std::optional<QString> typedValue(const QString &typed, const std::optional<QString> &stored);
// Adds Cancel and the default OK below the layout's fields.
void addAcceptButtons(QWidget *parent, QVBoxLayout *layout, QPushButton **accept, QPushButton **cancel);
// Not empty once spaces and tabs are trimmed.
bool isFilled(const std::optional<QString> &text);

} // namespace ScheduleSetupForms
