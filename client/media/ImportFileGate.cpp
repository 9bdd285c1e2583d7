/*
 * Sorts chosen or dropped paths into importable files and refused ones, and tells the person about
 * the refused ones in a single alert. Lists go through select and tellLeftOut, a single path
 * through CheckedFile's inspection; both take their wording from reasonText.
 */
#include "media/ImportFileGate.h"

#include "media/MediaRowOperations.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"

#include <QFileInfo>

namespace ImportFileGate {

using Refusal = CheckedFile::Refusal;

Selection select(const QStringList &paths, bool expandFolders)
{
    return ArrayAdditions::corvanFilesForBlobImportAtPaths(paths, expandFolders);
}

QString reasonText(const LeftOut &leftOut)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    QString format;
    switch (leftOut.refusal) {
    case Refusal::Link:
        format = strings->importFileIsLinkReason();
        break;
    case Refusal::Folder:
        format = strings->importFileIsFolderReason();
        break;
    case Refusal::Special:
        format = strings->importFileIsSpecialReason();
        break;
    case Refusal::Missing:
        format = strings->importFileIsMissingReason();
        break;
    case Refusal::Unreadable:
    // None has no text of its own and reads as unreadable, so a refusal without a stated reason
    // still gets a line.
    case Refusal::None:
        format = strings->importFileIsUnreadableReason();
        break;
    }
    return PlaceholderFormatter::format(format, {QFileInfo(leftOut.path).fileName()});
}

void tellLeftOut(const QList<LeftOut> &leftOut)
{
    if (leftOut.isEmpty())
        return;
    QStringList lines;
    for (const LeftOut &each : leftOut)
        lines << reasonText(each);
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    AlertPresenter::Alert alert;
    alert.messageText = strings->importFilesLeftOutTitle();
    alert.informativeText =
        PlaceholderFormatter::format(strings->importFilesLeftOutAlert(), {lines.join(QLatin1Char('\n'))});
    MediaRowOperations::runAlert(alert);
}

QStringList filesOrTold(const QStringList &paths, bool expandFolders)
{
    Selection selection = select(paths, expandFolders);
    tellLeftOut(selection.leftOut);
    // The member of a local is not moved by itself on return; without the move the list would be
    // copied.
    return std::move(selection.files);
}

std::optional<CheckedFile> checkedOrTold(const QString &path)
{
    Refusal refusal = Refusal::None;
    std::optional<CheckedFile> checked = CheckedFile::inspect(path, &refusal);
    // A missing file returns none silently, so the caller cannot take none to mean that an alert
    // was shown.
    if (!checked && refusal != Refusal::Missing)
        tellLeftOut({{path, refusal}});
    return checked;
}

} // namespace ImportFileGate
