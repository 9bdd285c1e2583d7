/*
 * Translates the sort choices into titled keys and hands them to the list's sort button.
 */
#include "catalogue/CatalogueSortChoices.h"

#include "contacts/ContactListBar.h"
#include "shortcuts/ShortcutListSupport.h"
#include "uilists/KRSortTypeAndOrderPopUpButton.h"
#include "uilists/KRTableViewController.h"

namespace CatalogueSortChoices {

void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          std::initializer_list<Choice> choices)
{
    // The titles come from the list's texts, so a call made before those are set leaves the button
    // as it was.
    if (!button || !list->sharedLocalizedStrings())
        return;
    QList<KRSortingTitleAndKey> titled;
    // The titles keep the order in which the caller names the choices.
    for (const Choice &choice : choices)
        titled << KRSortingTitleAndKey {ShortcutListSupport::text(list, choice.titleKey),
                                        QString::fromLatin1(choice.key), choice.comparison};
    ContactListBar::fill(list, button, titled);
}

} // namespace CatalogueSortChoices
