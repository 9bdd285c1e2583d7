/*
 * One attachment row that stores its URL and works out name and icon from it on request. The list
 * reads these through valueForKey, and setFileURL announces a change so that observers read them
 * again.
 */
#include "messaging/FilePickerTableViewController_DataObject.h"

#include <QFileIconProvider>
#include <QFileInfo>

FilePickerTableViewController_DataObject::FilePickerTableViewController_DataObject(QUrl fileURL)
    : m_fileURL(std::move(fileURL))
{ }

void FilePickerTableViewController_DataObject::setFileURL(const QUrl &fileURL)
{
    if (fileURL == m_fileURL)
        return;
    // The URL is stored before the announcement, so an observer that reads the row at once gets
    // the new name.
    m_fileURL = fileURL;
    // The name and icon are derived from the URL: the list draws, sorts and
    // searches the row again.
    announce(KRDataObjectObserver::Change::DataResult);
}

QString FilePickerTableViewController_DataObject::fileName() const
{
    return m_fileURL.isEmpty() ? QString() : m_fileURL.fileName();
}

QIcon FilePickerTableViewController_DataObject::fileIcon() const
{
    if (m_fileURL.isEmpty())
        return {};
    const QFileIconProvider provider;
    return provider.icon(QFileInfo(m_fileURL.isLocalFile() ? m_fileURL.toLocalFile() : m_fileURL.path()));
}

QVariant FilePickerTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("fileName")) {
        const QString name = fileName();
        // A row without a URL has a null name and answers an invalid QVariant, which means no
        // value rather than empty text.
        return name.isNull() ? QVariant() : QVariant(name);
    }
    if (key == QLatin1String("fileURL"))
        return m_fileURL.isEmpty() ? QVariant() : QVariant(m_fileURL);
    if (key == QLatin1String("fileIcon")) {
        const QIcon icon = fileIcon();
        return icon.isNull() ? QVariant() : QVariant(icon);
    }
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> FilePickerTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {fileName()};
}
