/*
 * Helpers for set-up forms that look up texts, turn typed text into stored values and add the
 * closing buttons.
 */
#include "scheduling/ScheduleSetupForms.h"

#include "text/LocalizedStrings.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ScheduleSetupForms {

QString text(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

std::optional<QString> typedValue(const QString &typed, const std::optional<QString> &stored)
{
    // An empty field can stand for a stored empty text or for none; returning the stored value
    // keeps whichever it was. Clearing "Room 1" gives none.
    if (typed == stored.value_or(QString()))
        return stored;
    return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
}

void addAcceptButtons(QWidget *parent, QVBoxLayout *layout, QPushButton **accept, QPushButton **cancel)
{
    auto *buttons = new QDialogButtonBox(parent);
    *cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
    *accept = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    (*accept)->setDefault(true);
    // The buttons have no text and no connections yet; the caller gets both pointers to add them.
    layout->addWidget(buttons);
}

bool isFilled(const std::optional<QString> &text)
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(text).has_value();
}

} // namespace ScheduleSetupForms
