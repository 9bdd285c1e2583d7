#pragma once

#include "uilists/KRSortDescriptor.h"

#include <initializer_list>

class KRSortTypeAndOrderPopUpButton;
class KRTableViewController;

// The sort buttons of the catalogue's lists: each choice a title in the
// list's language, a key and how the key's values compare (names as people
// order them, numbers and dates by value).
namespace CatalogueSortChoices {

struct Choice
{
    const char *titleKey;
    const char *key;
    KRSortDescriptor::Comparison comparison = KRSortDescriptor::Comparison::Default;
};

// Names compare as people order them: "apple" beside "Apple", "Package 9"
// before "Package 10".
constexpr KRSortDescriptor::Comparison ByName = KRSortDescriptor::Comparison::LocalizedStandard;

// Fills the button (none: nothing) and binds the list's sort to it; without
// a text catalogue nothing happens.
void fill(KRTableViewController *list, KRSortTypeAndOrderPopUpButton *button,
          std::initializer_list<Choice> choices);

} // namespace CatalogueSortChoices
