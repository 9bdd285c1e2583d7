#pragma once

#include "records/CorvanEventGrouping.h"
#include "records/CorvanGrouping.h"

#include <QList>

// The groupings an imported owner is filed in: media groupings for a
// patient media entry, event groupings for a history event.
struct MediaGroupings
{
    QList<CorvanGrouping> media;
    QList<CorvanEventGrouping> events;
    bool isEmpty() const { return media.isEmpty() && events.isEmpty(); }
};
