#pragma once

#include "ui/KRPopoverController.h"

#include <QObject>

#include <optional>

// The picker that chooses the grouping whose names per language are listed:
// the kind's grouping picker, its list without the names per language
// (neither their button nor their text). listOf and selectedOf are the
// picker's members giving its list and its choice.
namespace GroupingNameOwnerPicker {

template<class Picker, auto listOf> KRPopoverController *make(QObject *parent)
{
    auto *picker = new Picker(parent);
    if (auto *list = (picker->*listOf)()) {
        list->setShowLocalizationButton(false);
        list->setShowLocalizationString(false);
    }
    return picker;
}

template<class Owner, class Picker, auto selectedOf>
std::optional<Owner> picked(const KRPopoverController &picker)
{
    const auto *groupings = qobject_cast<const Picker *>(&picker);
    if (!groupings)
        return std::nullopt;
    return (groupings->*selectedOf)();
}

} // namespace GroupingNameOwnerPicker
