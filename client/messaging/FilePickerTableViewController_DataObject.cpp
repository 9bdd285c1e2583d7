#include "messaging/FilePickerTableViewController_DataObject.h"

FilePickerTableViewController_DataObject::FilePickerTableViewController_DataObject(QUrl fileURL)
    : m_fileURL(std::move(fileURL))
{ }

QVariant FilePickerTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("fileName"))
        return fileName();
    if (key == QLatin1String("fileURL"))
        return m_fileURL;
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> FilePickerTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {fileName()};
}
