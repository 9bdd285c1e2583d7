/*
 * Ties a list's sort order to a sort button: one function passes on later changes, the other
 * rebuilds the choices and applies the resulting order at once.
 */
#include "shell/SortButtonSetup.h"

#include "uilists/KRTableViewController.h"

namespace SortButtonSetup {

void follow(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button)
{
    // The list is the connection's context, so the connection ends with whichever of the two is
    // destroyed first and the lambda never meets a dead pointer.
    QObject::connect(button, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, list, [list, button] {
        if (const auto descriptors = button->sortDescriptors())
            list->setSortDescriptors(*descriptors);
    });
}

void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          const QList<KRSortingTitleAndKey> &choices)
{
    // Read before the items are removed, since the selection goes with them.
    const QString selected = button->selectedSortingKey();
    button->removeAllItems();
    for (const KRSortingTitleAndKey &choice : choices)
        button->addItemWithTitle(choice.title, choice.key, choice.selector);
    button->setShowGroupItem(false);
    if (!selected.isEmpty())
        button->selectItemWithSortingKey(selected);
    if (const auto descriptors = button->sortDescriptors())
        list->setSortDescriptors(*descriptors);
}

} // namespace SortButtonSetup
