#include "officefiles/MergedFileAttachment.h"

#include "officefiles/OfficeFilesLeafViewController.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "uipreview/PreviewPanel.h"

#include <QFileInfo>
#include <QUrl>

namespace MergedFileAttachment {

namespace {

QString text(const char *key)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    return strings->localizedStringForProperty(QString::fromLatin1(key), strings->currentLanguageCode());
}

} // namespace

void saveWhenClosed(const QString &mergedPath, QPointer<QObject> context, std::function<QWidget *()> window,
                    std::function<void()> import)
{
    // The word processor still has the file open (and may not have saved
    // it): the user closes it first, or gives up.
    if (QFileInfo::exists(OfficeFilesLeafViewController::officeLockFilePathForFile(mergedPath))) {
        AlertPresenter::shared().beginSheetModal(
            {text("saveAttachmentTitle"),
             PlaceholderFormatter::format(text("officeFileStillOpenAlert"),
                                          {QFileInfo(mergedPath).fileName()}),
             {text("tryAgainLabel"), text("cancel")}},
            window(), [mergedPath, context, window, import](int answer) {
                if (context && answer == AlertPresenter::FirstButtonReturn)
                    saveWhenClosed(mergedPath, context, window, import);
            });
        return;
    }
    import();
}

void offerToSave(const QString &mergedPath, QPointer<QObject> context, std::function<QWidget *()> window,
                 std::function<void()> import)
{
    // When no program opens it, the person is told where the document was
    // kept, as for every merged printout; it may still be attached.
    PreviewPanel::openMadeDocumentWithDefaultApplication(QUrl::fromLocalFile(mergedPath));
    AlertPresenter::shared().beginSheetModal({text("saveAttachmentTitle"),
                                              text("saveMergedFileAsAttachmentAfterEditingConfirmation"),
                                              {text("save"), text("cancel")}},
                                             window(), [mergedPath, context, window, import](int answer) {
                                                 if (context && answer == AlertPresenter::FirstButtonReturn)
                                                     saveWhenClosed(mergedPath, context, window, import);
                                             });
}

} // namespace MergedFileAttachment
