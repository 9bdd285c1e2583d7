/*
 * Hands a merge alert from the calling thread to the application object's event queue, where its
 * texts are looked up and it is shown.
 */
#include "documents/MergeAlertPresenter.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

#include <QCoreApplication>
#include <QMetaObject>

void MergeAlertPresenter::postAlert(const QString &titleKey, const QString &textKey,
                                    const QStringList &arguments)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    // The lambda holds copies, since the caller goes on and its strings may be gone when the event
    // loop runs it.
    QMetaObject::invokeMethod(
        application,
        [titleKey, textKey, arguments] {
            const LocalizedStrings *strings = LocalizedStrings::sharedInstance();
            const auto text = [strings](const QString &key) {
                // A missing catalogue or a null text falls back to the key itself; an empty text
                // is kept.
                const QString found = strings ? strings->textForKey(key) : QString();
                return found.isNull() ? key : found;
            };
            AlertPresenter::Alert alert;
            alert.messageText = text(titleKey);
            alert.informativeText = PlaceholderFormatter::format(text(textKey), arguments);
            AlertPresenter::shared().runModal(alert);
        },
        Qt::QueuedConnection);
}
