#pragma once

#include "mediabrowser/MediaBrowserHost.h"

class ShellMediaBrowserHost : public MediaBrowserHost
{
public:
    // The contact screens' person picker.
    bool canPickPerson() const override { return true; }
    void pickPerson(QWidget *window, PersonChosen chosen) override;
    // The shared print-to-chart sheet.
    bool showPrintToChartSheet(QWidget *window, const QString &pdfPath,
                               const std::optional<CorvanPerson> &person) override;
};
