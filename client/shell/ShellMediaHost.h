#pragma once

#include "media/MediaHost.h"

class ShellMediaHost : public MediaHost
{
public:
    MediaPermissions::Rights rights() const override;
    // The media browser's chart panel.
    std::optional<TargetChart> chooseTargetChart(const QString &message) override;
};
