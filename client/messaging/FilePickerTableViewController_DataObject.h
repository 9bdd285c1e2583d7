#pragma once

#include "messaging/MemoryListTableViewController.h"

#include <QUrl>

// One file to attach: its URL and name, in memory only.
class FilePickerTableViewController_DataObject : public MemoryListRow
{
public:
    explicit FilePickerTableViewController_DataObject(QUrl fileURL = QUrl());

    const QUrl &fileURL() const { return m_fileURL; }
    QString fileName() const { return m_fileURL.fileName(); }

    QVariant valueForKey(const QString &key) const override;
    std::optional<QStringList> csvFriendlyStringData() const override;

private:
    QUrl m_fileURL;
};
