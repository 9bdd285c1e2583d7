/*
 * Registers the chart-and-grouping panel as the answer to the media store's request for a target
 * chart, with the person picker handed over first so that it is in place before the panel can be
 * asked for.
 */
#include "mediabrowser/MediaBrowserServices.h"

#include "media/KRMetablobManager.h"

namespace MediaBrowserServices {

void install(PersonFileGroupingPanelController::PersonPicker personPicker)
{
    PersonFileGroupingPanelController::setPersonPicker(std::move(personPicker));
    KRMetablobManager::setTargetChartChooser(
        [](const QString &message) -> std::optional<KRMetablobManager::TargetChart> {
            auto *panel = KRWindowController::sharedInstance<PersonFileGroupingPanelController>();
            panel->setMessage(message);
            // A dismissed panel gives no target at all, which callers can tell apart from a chart
            // chosen with no grouping.
            if (!panel->showModalPanelWithCorvanPerson(std::nullopt))
                return std::nullopt;
            return KRMetablobManager::TargetChart {panel->currentPerson(), panel->selectedCorvanGroupings()};
        });
}

} // namespace MediaBrowserServices
