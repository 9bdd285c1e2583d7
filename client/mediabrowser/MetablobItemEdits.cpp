/*
 * Passes a rename or a new event date for one item to the media store and tells the user of a
 * failure. The rename answers through a callback, the re-date by its return value.
 */
#include "mediabrowser/MetablobItemEdits.h"

#include "media/KRMetablobManager.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/ExecutionErrorAlert.h"

#include <QPointer>

void showMetablobEditFailure(const QString &text)
{
    ExecutionErrorAlert::run(text);
}

void renameMetablob(const std::optional<CorvanMetablob> &metablob, const QString &name, QObject *context,
                    std::function<void()> afterFailure)
{
    // The callback holds the name for the alert text, and the context through a QPointer that
    // reads null once the object is gone; the user is told of a failure in either case.
    KRMetablobManager::sharedInstance().updateFilenameOf(
        metablob, name,
        [context = QPointer<QObject>(context), name,
         afterFailure = std::move(afterFailure)](const MediaImportResult &result) {
            if (result.success)
                return;
            LocalizedStrings *strings = LocalizedStrings::sharedInstance();
            showMetablobEditFailure(PlaceholderFormatter::format(
                strings ? strings->nameChangeCouldNotBeCompletedFormatAlert() : QString(), {name}));
            if (context && afterFailure)
                afterFailure();
        });
}

bool redateMetablob(const std::optional<CorvanMetablob> &metablob, const QDateTime &date)
{
    if (KRMetablobManager::sharedInstance().updateEventDateOf(metablob, Timestamp::fromDateTime(date)))
        return true;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    showMetablobEditFailure(strings ? strings->commandCouldNotBeCompleted() : QString());
    return false;
}
