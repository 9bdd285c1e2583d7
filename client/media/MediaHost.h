#pragma once

#include "media/MediaPermissions.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanPerson.h"
#include "ui/SharedHost.h"

#include <QList>
#include <QString>

#include <optional>

// What the media store needs of the program above it: the logged-in staff
// member's rights where it deletes, trashes or moves media (the program's
// permission model), and the question for the chart (and its media
// groupings) that files go to (the media browser's panel). The shell
// implements it and installs it at start (setShared); until then the
// defaults answer: nobody has any right, and every choice of a chart counts
// as cancelled.
//
// The history's own panels are asked through HistoryPanelHost.
class MediaHost : public SharedHost<MediaHost>
{
public:
    struct TargetChart
    {
        std::optional<CorvanPerson> person;
        QList<CorvanGrouping> groupings;
    };

    virtual ~MediaHost();

    virtual MediaPermissions::Rights rights() const { return {}; }

    // Asks modally, with the message at its top, for the chart and its
    // groupings; none when the user cancels.
    virtual std::optional<TargetChart> chooseTargetChart(const QString &message)
    {
        Q_UNUSED(message);
        return std::nullopt;
    }
};
