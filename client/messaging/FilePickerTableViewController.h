#pragma once

#include "messaging/MemoryListTableViewController.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// The files that go with a message, in memory only: chosen in an open
// panel, dropped as files, or handed in by the composer. A folder is not
// taken; the same file may be listed twice.
class FilePickerTableViewController : public MemoryListTableViewController
{
    Q_OBJECT

public:
    explicit FilePickerTableViewController(QObject *parent = nullptr);
    ~FilePickerTableViewController() override;

    // False for an empty URL or a folder; otherwise the row is appended.
    bool addFileURL(const QUrl &url);
    bool addFileURLs(const QList<QUrl> &urls);
    bool addFilePath(const QString &path);
    bool addFilePaths(const QStringList &paths);
    // The rows' files in list order.
    QList<QUrl> fileURLs() const;
    // The open panel: several files, no folders.
    void chooseFileAttachment();

    QStringList dropTypes() const override { return {QStringLiteral("text/uri-list")}; }
    bool canAcceptDrop(const QMimeData *data, bool onRow) const override;
    bool acceptDrop(const QMimeData *data, bool onRow) override;
    // The file's desktop icon beside its name.
    QVariant decorationForRow(const KRDataObject &row, int column) const override;

    // The search text against the row's text (case-insensitive wildcards).
    QList<Predicate> predicateTemplates() const override;
    std::shared_ptr<KRDataObject> dataObjectInstance() const override;

protected:
    void retitle() override;
};
