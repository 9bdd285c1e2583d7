#pragma once

#include "records/CorvanReminder.h"
#include "records/CorvanReminderAttachment.h"
#include "ui/KRViewController.h"

#include <QPointer>
#include <QSize>
#include <QStringList>

#include <memory>
#include <optional>

class MetablobBrowserViewController;
class QDQuery;
class QPushButton;

// The documents attached to the reminder selected in the reminders screen,
// in a media browser, and the ways to add and remove them: files, a whole
// folder (the files directly inside it), files dropped on the browser, and
// copies of media items already in the reminder's patient's chart (new media
// items sharing their blobs, all in one transaction). Removing takes the
// attachment rows only, with the reminders right and after the question;
// the media items stay. Without exactly one stored reminder it shows nothing
// and offers nothing.
class ReminderAttachmentViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit ReminderAttachmentViewController(QObject *parent = nullptr);
    ~ReminderAttachmentViewController() override;

    const std::optional<CorvanReminder> &currentReminder() const { return m_currentReminder; }
    void setCurrentReminder(const std::optional<CorvanReminder> &reminder);
    const std::shared_ptr<QDQuery> &viewQuery() const { return m_viewQuery; }

    void refreshInterface() override;
    void resetPanel() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    bool canImportFilesFromFileSystem() const;
    bool hasFiles() const;
    bool hasSelectedFiles() const;
    bool canImportFilesAtPaths(const QStringList &paths) const;
    // Each file imported as an attachment; a folder gives the files directly
    // inside it. A source is removed after its own import when asked; each
    // failed file is named in one alert (the media store's).
    bool importFilesAtPaths(const QStringList &paths, bool deleteSourceFilesAfterCompletion);
    // The media store's open panel (files).
    bool importFilesFromFileSystem();
    // An open panel for one folder.
    bool importFolderFromFileSystem();
    // Copies of media items picked from the reminder's patient's chart, or
    // for a reminder without a patient from the chart the main window shows.
    void addAttachmentFromMediaView();
    // The selected attachments, after the right and the question.
    bool removeSelectedAttachments();

    MetablobBrowserViewController *browserViewController() const { return m_browser; }
    QList<CorvanReminderAttachment> selectedAttachments() const;
    QPushButton *addFilesButton() const { return m_addFilesButton; }
    QPushButton *addFolderButton() const { return m_addFolderButton; }
    QPushButton *addFromChartButton() const { return m_addFromChartButton; }
    QPushButton *removeButton() const { return m_removeButton; }

protected:
    void loadView() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The open panel for files (several) or for one folder, and their import.
    bool importChosenFromFileSystem(bool folder);
    void updateButtons();
    // Whose chart the media are copied from: the reminder's patient, else
    // the person the main window shows.
    std::optional<qint32> chartPersonID() const;
    // The browser's zoom for the largest cells at which every attachment
    // fits the pane.
    void fitCellsToPane();

    std::optional<CorvanReminder> m_currentReminder;
    std::shared_ptr<QDQuery> m_viewQuery;
    QMetaObject::Connection m_queryConnection;
    MetablobBrowserViewController *m_browser = nullptr;
    QPushButton *m_addFilesButton = nullptr;
    QPushButton *m_addFolderButton = nullptr;
    QPushButton *m_addFromChartButton = nullptr;
    QPushButton *m_removeButton = nullptr;
    QSize m_smallestCell;
    QSize m_largestCell;
};
