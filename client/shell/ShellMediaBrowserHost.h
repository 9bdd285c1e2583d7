#pragma once

#include "mediabrowser/MediaBrowserHost.h"

class ShellMediaBrowserHost : public MediaBrowserHost
{
public:
    // The contact screens' person picker.
    bool canPickPerson() const override { return true; }
    void pickPerson(QWidget *window, PersonChosen chosen) override;
    // The contact screens' small contact pane.
    std::unique_ptr<ContactPane> makeSmallContactPane(QObject *owner) override;
    // The chart's lists of a media item's diagnoses and products.
    std::unique_ptr<MetablobTagsPane> makeMetablobTagsPane(QObject *owner) override;
    // The shared print-to-chart sheet.
    bool showPrintToChartSheet(QWidget *window, const QString &pdfPath,
                               const std::optional<CorvanPerson> &person) override;
    // The chart's history import panel and the media import panel.
    bool openHistoryImportPanel(const CopyRequest &request) override;
    bool openMediaImportPanel(const CopyRequest &request) override;
    void showGroupingNamesPanel(QWidget *window, const std::optional<CorvanGrouping> &grouping) override;
};
