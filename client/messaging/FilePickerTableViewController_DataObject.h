#pragma once

#include "messaging/MemoryListTableViewController.h"

#include <QIcon>
#include <QUrl>

// One file to attach, in memory only: its URL, and the name and desktop
// icon derived from it. A new URL changes both, and the list that holds the
// row is told. The row stands for no record: it answers no row ID.
class FilePickerTableViewController_DataObject : public MemoryListRow
{
public:
    explicit FilePickerTableViewController_DataObject(QUrl fileURL = QUrl());

    const QUrl &fileURL() const { return m_fileURL; }
    void setFileURL(const QUrl &fileURL);
    // The URL's last path component, extension included; none without a URL.
    QString fileName() const;
    // The desktop's icon for the file's path; a null icon without a URL.
    QIcon fileIcon() const;

    std::optional<qint64> rowID() const override { return std::nullopt; }
    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    QUrl m_fileURL;
};
