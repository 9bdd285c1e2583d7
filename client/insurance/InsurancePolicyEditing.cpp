/*
 * Holds the small steps that the policy screens would otherwise repeat: looking up texts, turning
 * typed text into a stored value, and setting up list bars. The functions keep no state, so they
 * can be called in any order.
 */
#include "insurance/InsurancePolicyEditing.h"

#include "contacts/ContactListBar.h"
#include "text/LocalizedStrings.h"
#include "uilists/KRTableViewController.h"

#include <QLayout>
#include <QToolButton>

namespace InsurancePolicyEditing {

QString text(const char *key, const QString &languageCode)
{
    return LocalizedStrings::sharedInstance()->localizedStringForProperty(QString::fromLatin1(key),
                                                                          languageCode);
}

// The text typed, none for an empty field; the stored value when the field
// still shows it (an empty text stored as such stays).
std::optional<QString> fieldValue(const QString &typed, const std::optional<QString> &stored)
{
    // Keeps none and an empty text apart: with an empty field, a stored empty text comes back as
    // empty and a stored none as none, so an untouched field never counts as a change.
    if (typed == stored.value_or(QString()))
        return stored;
    return typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
}

void fillRowIDSortButton(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button)
{
    LocalizedStrings *strings = list->sharedLocalizedStrings();
    if (!button || !strings)
        return;
    ContactListBar::fill(
        list, button,
        {{strings->localizedStringForProperty(QStringLiteral("rowIDLabel"), list->currentLanguageCode()),
          QStringLiteral("rowID")}});
}

EditButtons addEditAndDeleteButtons(QToolButton *addButton, const QString &editName,
                                    const QString &deleteName)
{
    QWidget *bar = addButton->parentWidget();
    // The bar must already have a layout, since the new buttons are appended to it.
    const auto button = [bar](const QString &name, const QString &glyph) {
        auto *made = new QToolButton(bar);
        made->setObjectName(name);
        made->setText(glyph);
        made->setAutoRaise(true);
        bar->layout()->addWidget(made);
        return made;
    };
    // A braced list is evaluated left to right, so the edit button lands before the delete button.
    return {button(editName, QStringLiteral("\u270E")), button(deleteName, QStringLiteral("\u2212"))};
}

} // namespace InsurancePolicyEditing
