#include "media/ImportFileGate.h"

#include "media/MediaRowOperations.h"

#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace ImportFileGate {

using Refusal = CheckedFile::Refusal;

Selection select(const QStringList &paths)
{
    Selection selection;
    for (const QString &path : paths) {
        const Refusal refusal = CheckedFile::refusalOf(path);
        if (refusal == Refusal::None) {
            selection.files << path;
            continue;
        }
        if (refusal == Refusal::Missing)
            continue;
        if (refusal != Refusal::Folder) {
            selection.leftOut << LeftOut {path, refusal};
            continue;
        }
        // System entries are listed too (pipes, sockets, devices, broken
        // links), so that each one left out is named.
        QStringList entries;
        QDirIterator iterator(path, QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
        while (iterator.hasNext())
            entries << iterator.next();
        entries.sort();
        for (const QString &entry : entries) {
            const Refusal found = CheckedFile::refusalOf(entry);
            if (found == Refusal::None)
                selection.files << entry;
            else if (found != Refusal::Folder && found != Refusal::Missing)
                selection.leftOut << LeftOut {entry, found};
        }
    }
    return selection;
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

} // namespace ImportFileGate
