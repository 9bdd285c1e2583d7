#include "shell/ShellContactsHost.h"

#include "access/CorvanQueries.h"
#include "documents/KRMailMergeManager.h"
#include "shell/KRPermissionsManager.h"
#include "shell/PrintoutMergeContext.h"
#include "uipreview/PreviewPanel.h"

#include <QCoreApplication>
#include <QThread>
#include <QUrl>

ContactPermissions::Rights ShellContactsHost::rights() const
{
    const KRPermissionsManager *model = KRPermissionsManager::sharedInstance();
    ContactPermissions::Rights rights;
    rights.loggedIn = model->currentUserStaff().has_value() && model->currentUserStaff()->rowID.has_value();
    rights.superuser = model->hasSuperuserPermissions();
    rights.patientCharts = model->canAccessPatientCharts();
    return rights;
}

// On the printout's own thread: the workstation's values are read on the
// main thread, the merge runs here, and the merged document opens on the
// main thread.
void ShellContactsHost::mergePrintout(const QString &templateFile, const QString &languageCode,
                                      const CorvanPerson &person)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    PrintoutMergeContext context;
    if (QThread::currentThread() == application->thread())
        context = PrintoutMergeContext::current();
    else
        QMetaObject::invokeMethod(
            application, [&context] { context = PrintoutMergeContext::current(); },
            Qt::BlockingQueuedConnection);
    CorvanQueries *queries = context.queries.data();
    if (!queries)
        return;
    KRMailMergeManager manager(*queries);
    const QString merged =
        manager.mailMergePersonTemplate(templateFile, languageCode, person, context.environment);
    if (merged.isEmpty())
        return;
    QMetaObject::invokeMethod(
        application,
        [merged] { PreviewPanel::openMadeDocumentWithDefaultApplication(QUrl::fromLocalFile(merged)); },
        Qt::QueuedConnection);
}
