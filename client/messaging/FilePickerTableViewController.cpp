/*
 * Keeps the attachments of a message as rows of an in-memory list. Paths, URL lists, the open
 * panel and drops all end in addFileURL, which decides what is taken and appends the row. fileURLs
 * reads the rows back for the sender.
 */
#include "messaging/FilePickerTableViewController.h"

#include "messaging/FilePickerTableViewController_DataObject.h"

#include "text/LocalizedStrings.h"
#include "uilists/Predicate.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>

using AttachmentRow = FilePickerTableViewController_DataObject;

FilePickerTableViewController::FilePickerTableViewController(QObject *parent)
    : MemoryListTableViewController(parent)
{ }

FilePickerTableViewController::~FilePickerTableViewController() = default;

QList<Predicate> FilePickerTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates {
        Predicate::comparison(Predicate::Expression::keyPath(QStringLiteral("self.fileName")),
                              Predicate::Like, Predicate::Expression::variable(QStringLiteral("VALUE")),
                              Predicate::CaseInsensitive),
    };
    return templates;
}

QVariant FilePickerTableViewController::decorationForRow(const KRDataObject &row, int column) const
{
    return column == 0 ? row.valueForKey(QStringLiteral("fileIcon")) : QVariant();
}

std::shared_ptr<KRDataObject> FilePickerTableViewController::dataObjectInstance() const
{
    return std::make_shared<AttachmentRow>();
}

void FilePickerTableViewController::retitle()
{
    // The last entry names the key that the row answers in valueForKey, so the two must stay the
    // same.
    setColumns({{QStringLiteral("file"),
                 LocalizedStrings::sharedInstance()->textForKey(QStringLiteral("attachmentsTitle")),
                 QStringLiteral("fileName")}});
}

bool FilePickerTableViewController::addFileURL(const QUrl &url)
{
    if (url.isEmpty() || !url.isLocalFile())
        return false;
    const QFileInfo file(url.toLocalFile());
    // A path that does not exist passes this test and is listed; an existing folder is refused.
    if (file.exists() && file.isDir())
        return false;
    auto row = std::make_shared<AttachmentRow>();
    row->setFileURL(url);
    appendRows({row});
    return true;
}

bool FilePickerTableViewController::addFileURLs(const QList<QUrl> &urls)
{
    bool added = false;
    // The call stands left of the || so that it runs for each URL, even after one was added. A
    // folder followed by two files appends two rows and returns true.
    for (const QUrl &url : urls)
        added = addFileURL(url) || added;
    return added;
}

bool FilePickerTableViewController::addFilePath(const QString &path)
{
    return !path.isEmpty() && addFileURL(QUrl::fromLocalFile(path));
}

bool FilePickerTableViewController::addFilePaths(const QStringList &paths)
{
    bool added = false;
    for (const QString &path : paths)
        added = addFilePath(path) || added;
    return added;
}

QList<QUrl> FilePickerTableViewController::fileURLs() const
{
    QList<QUrl> urls;
    // Rows of another type are skipped, so the result can be shorter than the list.
    for (const std::shared_ptr<KRDataObject> &object : items())
        if (const auto row = std::dynamic_pointer_cast<AttachmentRow>(object))
            urls.append(row->fileURL());
    return urls;
}

void FilePickerTableViewController::chooseFileAttachment()
{
    // A cancelled panel gives an empty list, which adds nothing.
    const QList<QUrl> chosen = QFileDialog::getOpenFileUrls(view()->window());
    addFileURLs(chosen);
}

bool FilePickerTableViewController::canAcceptDrop(const QMimeData *data, bool onRow) const
{
    return data && !onRow && data->hasUrls();
}

bool FilePickerTableViewController::acceptDrop(const QMimeData *data, bool onRow)
{
    // The check comes first because it also rules out null data. A drop of web links passes it but
    // returns false, since addFileURL takes local files.
    return canAcceptDrop(data, onRow) && addFileURLs(data->urls());
}
