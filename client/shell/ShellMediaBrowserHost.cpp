#include "shell/ShellMediaBrowserHost.h"

#include "contacts/PersonPickerPanelController.h"
#include "mediaimport/PDFServicesImportPanelController.h"

void ShellMediaBrowserHost::pickPerson(QWidget *window, PersonChosen chosen)
{
    PersonPickerPanelController::pickPerson(window, std::move(chosen));
}

bool ShellMediaBrowserHost::showPrintToChartSheet(QWidget *window, const QString &pdfPath,
                                                  const std::optional<CorvanPerson> &person)
{
    return KRWindowController::sharedInstance<PDFServicesImportPanelController>()->showSheetForWindowWithPath(
        window, pdfPath, person);
}
