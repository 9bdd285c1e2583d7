#pragma once

#include "officefiles/OfficeFilesTemplatesManager.h"
#include "ui/MobileObject.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class Blob;
class QAction;
class QMenu;
class QWidget;

// The print menu of a list or pane, filled from one kind of template menu
// of the template manager, and the printouts chosen from it.
//
// The menu (the caller's, not owned) keeps the items it holds when the
// printout takes it (a face, say) and gets a copy of the kind's template
// menu after them, rebuilt whenever the manager's menu of that kind changes.
// Choosing a template file
//
// 1. takes the snapshot at once: what the printout merges (the rows, the
//    person, the dates) is what was chosen at the click, whatever the screen
//    shows by the time the file is here;
// 2. asks the manager whether the template may be merged (its alerts are
//    the only report when not);
// 3. fetches the template's file; a download cut by a lost connection starts
//    again on the next connection to the same server and is dropped on
//    another server's;
// 4. optionally asks the screen for more (a sheet of columns, ...);
// 5. merges on a worker thread from the snapshot and hands the merged file
//    to the finish (by default: opened with the default application).
//
// Several printouts may run at once; isProcessing is true until the last
// merge has finished. Main thread only.
class TemplatePrintout : public MobileObject
{
    Q_OBJECT
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY processingChanged)

public:
    // The merge of a printout, run on a worker thread: reads only what it
    // captured and returns the merged file's path (empty: nothing to show).
    using Merge = std::function<QString(const QString &templatePath, const QString &languageCode)>;
    // Taken on the main thread when a template is chosen: the merge over
    // what is chosen now; an empty function makes no printout.
    using Snapshot = std::function<Merge()>;
    // Once the template file is here: run(merge) goes on with the merge
    // (the same or a completed one); not calling run drops the printout.
    using BeforeMerge = std::function<void(const QString &templatePath, const QString &languageCode,
                                           Merge merge, std::function<void(Merge)> run)>;
    using Finished = std::function<void(const QString &mergedPath)>;

    // templates: the manager whose menu is copied (the shared one when null).
    TemplatePrintout(OfficeFilesTemplatesManager::TemplateKind kind, QMenu *menu, QObject *parent = nullptr,
                     OfficeFilesTemplatesManager *templates = nullptr);
    ~TemplatePrintout() override;

    OfficeFilesTemplatesManager::TemplateKind kind() const { return m_kind; }
    QMenu *menu() const;
    OfficeFilesTemplatesManager &templates() const;

    void setSnapshot(Snapshot snapshot) { m_snapshot = std::move(snapshot); }
    void setBeforeMerge(BeforeMerge beforeMerge) { m_beforeMerge = std::move(beforeMerge); }
    // Null restores the default (open the merged file).
    void setFinished(Finished finished) { m_finished = std::move(finished); }
    // A disabled line shown when the menu offers no template (none: nothing).
    void setEmptyText(const QString &text);
    // The window the template commands' later sheets attach to; the menu's
    // parent widget's window unless set.
    void setWindow(QWidget *window);

    // Copies the manager's menu of the kind into the menu again.
    void rebuild();
    // What choosing the item does: the snapshot, the merge check, the
    // download. False when no printout was started.
    bool choose(QAction *item);
    // Fetches the file of the blob and goes on with the merge once it is
    // here; false without a blob manager or blob.
    bool startDownload(qint32 fileDataBlobID, const QString &languageCode, Merge merge);
    // The template file is here: the before-merge step, then the merge.
    void continueWithFile(const QUrl &file, const QString &languageCode, Merge merge);
    // Merges the file on a worker thread; nothing without a local file or a
    // merge.
    void mergeInBackground(const QUrl &file, const QString &languageCode, Merge merge);

    bool isProcessing() const { return m_running > 0; }
    int runningCount() const { return m_running; }
    int pendingDownloadCount() const { return int(m_downloads.size()); }

    void resetActiveBlobs() override;
    void abortActiveBlobs() override;
    void blobDidUpdate(const std::shared_ptr<Blob> &blob, const QVariant &userInfo) override;

signals:
    void processingChanged();
    // The menu was filled again.
    void menuRebuilt();

private:
    struct Download
    {
        std::shared_ptr<Blob> blob;
        qint32 blobID = 0;
        QString languageCode;
        Merge merge;
    };
    void dropDownloads();
    void finishMerge(const QString &merged);

    OfficeFilesTemplatesManager::TemplateKind m_kind;
    QPointer<QMenu> m_menu;
    QPointer<OfficeFilesTemplatesManager> m_templates;
    QPointer<QWidget> m_window;
    // The items the menu held when taken; they stay first.
    QList<QPointer<QAction>> m_keptItems;
    QString m_emptyText;
    Snapshot m_snapshot;
    BeforeMerge m_beforeMerge;
    Finished m_finished;
    QList<Download> m_downloads;
    int m_running = 0;
};
