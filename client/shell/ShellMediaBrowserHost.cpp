/*
 * Gives the media browser the pickers, panes and import panels that live in the contacts, chart
 * and import code. Panes are built anew for each call and handed to the caller, while the sheets
 * and the media import panel are shared instances that get their content before they are shown.
 * The import calls return the opened panel's own result.
 */
#include "shell/ShellMediaBrowserHost.h"

#include "chart/ChartHost.h"
#include "chart/LocalizedGroupingNamePanelController.h"
#include "chart/MetablobDiagnosisProductPane.h"
#include "contacts/PersonPickerPanelController.h"
#include "contacts/SmallContactPane.h"
#include "mediaimport/MediaImportPanelController.h"
#include "mediaimport/PDFServicesImportPanelController.h"

void ShellMediaBrowserHost::pickPerson(QWidget *window, PersonChosen chosen)
{
    PersonPickerPanelController::pickPerson(window, std::move(chosen));
}

// The caller owns the pane through the unique_ptr; the owner argument is only passed on to the
// pane's constructor.
std::unique_ptr<MediaBrowserHost::ContactPane> ShellMediaBrowserHost::makeSmallContactPane(QObject *owner)
{
    return std::make_unique<SmallContactPane>(owner);
}

std::unique_ptr<MediaBrowserHost::MetablobTagsPane>
ShellMediaBrowserHost::makeMetablobTagsPane(QObject *owner)
{
    return std::make_unique<MetablobDiagnosisProductPane>(owner);
}

bool ShellMediaBrowserHost::showPrintToChartSheet(QWidget *window, const QString &pdfPath,
                                                  const std::optional<CorvanPerson> &person)
{
    return KRWindowController::sharedInstance<PDFServicesImportPanelController>()->showSheetForWindowWithPath(
        window, pdfPath, person);
}

bool ShellMediaBrowserHost::openHistoryImportPanel(const CopyRequest &request)
{
    ChartHost::ImportRequest chart;
    chart.message = request.message;
    chart.filePaths = request.filePaths;
    chart.person = request.person;
    chart.patientMedia = request.patientMedia;
    // With neither files nor media no panel is opened and the caller gets false; one of the two
    // lists is enough to go on.
    if (chart.filePaths.isEmpty() && chart.patientMedia.isEmpty())
        return false;
    return ChartHost::shared().openHistoryImportPanel(chart);
}

bool ShellMediaBrowserHost::openMediaImportPanel(const CopyRequest &request)
{
    auto *panel = KRWindowController::sharedInstance<MediaImportPanelController>();
    if (!request.message.isEmpty())
        panel->setMessage(request.message);
    // Files take precedence: a request with two paths and three media items passes on only the two
    // paths.
    if (!request.filePaths.isEmpty())
        return panel->showPanelWithFilePaths(request.filePaths, request.person);
    return panel->showPanelWithCorvanPatientMedia(request.patientMedia, request.person);
}

void ShellMediaBrowserHost::showGroupingNamesPanel(QWidget *window,
                                                   const std::optional<CorvanGrouping> &grouping)
{
    auto *panel = KRWindowController::sharedInstance<LocalizedGroupingNamePanelController>();
    // Called for its effect, as the result is dropped; keep it ahead of the table controller
    // lookup.
    panel->window();
    panel->localizedGroupingNameTableViewController()->setCurrentGrouping(grouping);
    panel->runModalSheetForWindow(window);
}
