#pragma once

#include <initializer_list>

class KRSortTypeAndOrderPopUpButton;
class KRTableViewController;

// The sort buttons of the catalogue's lists that sort by the plain order of
// their keys: each choice a title in the list's language and a key.
namespace CatalogueSortChoices {

struct Choice
{
    const char *titleKey;
    const char *key;
};

// Fills the button (none: nothing) and binds the list's sort to it; without
// a text catalogue nothing happens.
void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          std::initializer_list<Choice> choices);

} // namespace CatalogueSortChoices
