#pragma once

#include "mediabrowser/MediaBrowserHost.h"

#include <QPointer>

class MetablobDiagnosisProductViewController;

// The diagnoses and products of one media item, as the media browser's
// information window shows them: the chart's two lists side by side.
class MetablobDiagnosisProductPane : public MediaBrowserHost::MetablobTagsPane
{
public:
    explicit MetablobDiagnosisProductPane(QObject *owner);
    ~MetablobDiagnosisProductPane() override;

    QWidget *view() override;
    void showMetablob(const std::optional<CorvanMetablob> &metablob) override;

    MetablobDiagnosisProductViewController *controller() const;

private:
    QPointer<MetablobDiagnosisProductViewController> m_controller;
};
