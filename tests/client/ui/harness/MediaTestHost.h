#pragma once

#include "InstalledHost.h"
#include "media/MediaHost.h"

#include <functional>

// The media store's host as a test answers it, for the lifetime of the
// object: the logged-in staff member's rights as granted (none until set),
// and the choice of a target chart where the test sets one (none: every
// choice counts as cancelled).
struct MediaTestHost : InstalledHost<MediaHost>
{
    using ChooseTargetChart = std::function<std::optional<TargetChart>(const QString &message)>;

    MediaTestHost() = default;
    explicit MediaTestHost(MediaPermissions::Rights rights)
        : granted(rights)
    { }
    MediaPermissions::Rights rights() const override { return granted; }
    std::optional<TargetChart> chooseTargetChart(const QString &message) override
    {
        return chooseChart ? chooseChart(message) : std::nullopt;
    }

    MediaPermissions::Rights granted;
    ChooseTargetChart chooseChart;
};
