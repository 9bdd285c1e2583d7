/*
 * Carries the sort button's descriptors to the list, on each change and after a refill.
 */
#include "uilists/SortButtonBinding.h"

#include "uilists/KRTableViewController.h"

namespace SortButtonBinding {

void bind(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button)
{
    // The list is the connection's context, so the connection ends with either object.
    QObject::connect(button, &KRSortTypeAndOrderPopUpButton::sortDescriptorsChanged, list, [list, button] {
        if (const auto descriptors = button->sortDescriptors())
            list->setSortDescriptors(*descriptors);
    });
}

void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          const QList<KRSortingTitleAndKey> &choices)
{
    // Read before the items are removed, since the choice is restored from it afterwards.
    const QString chosen = button->selectedSortingKey();
    button->removeAllItems();
    for (const KRSortingTitleAndKey &choice : choices)
        button->addItemWithTitle(choice.title, choice.key, choice.selector);
    button->setShowGroupItem(false);
    if (!chosen.isEmpty())
        button->selectItemWithSortingKey(chosen);
    // Without descriptors the list keeps its present order.
    if (const auto descriptors = button->sortDescriptors())
        list->setSortDescriptors(*descriptors);
}

} // namespace SortButtonBinding
