#pragma once

#include "records/CorvanOfficeFileNode.h"
#include "records/CorvanPerson.h"
#include "results/CorvanOfficeFilesTableViewDataResult.h"
#include "uilists/KRDataObject.h"

#include <QImage>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class MetablobDataObject;
class PreviewItem;

// One node of the office file tree in an office files list: a folder, a
// file (a media item) or a person (a link to a chart). The kind is told by
// the node's links (a media item makes a file, else a person makes a
// person, else a folder), whatever its node type says.
//
// A person node's name, picture, first address and first phone come with
// the list's own row, so a folder of many persons costs the list one
// statement, and a person changed elsewhere reaches the row through the
// list's live query.
//
// A file's own picture (its thumbnail) and a person's picture come through
// a media item view model each, which follow their media items through the
// connection's shared watcher (no query per row) and are kept while the
// node keeps its media item; a new picture redraws the row.
class OfficeFileNodeTableViewController_DataObject
    : public KRDataObjectOf<OfficeFileNodeTableViewController_DataObject,
                            CorvanOfficeFilesTableViewDataResult>
{
public:
    OfficeFileNodeTableViewController_DataObject() = default;
    ~OfficeFileNodeTableViewController_DataObject() override;

    void setDataResult(std::shared_ptr<const QDResult> result) override;
    // The view models of a file's media item and of a person's picture;
    // null for other nodes.
    MetablobDataObject *fileMetablobDataObject() const { return m_fileMetablobDataObject.get(); }
    MetablobDataObject *imageMetablobDataObject() const { return m_imageMetablobDataObject.get(); }

    static std::optional<qint64> rowIDForResult(const CorvanOfficeFilesTableViewDataResult &result);

    const CorvanOfficeFilesTableViewDataResult *officeFilesTableViewDataResult() const { return result(); }
    // The node; none without a result.
    std::optional<CorvanOfficeFileNode> officeFileNode() const;

    bool isMetablobNode() const;
    bool isPersonNode() const;
    bool isDirectoryNode() const;
    bool isSystemNode() const;
    // Files and folders that are no system folder.
    bool canEditNodeLabel() const;

    // The person of a person node as the row gives it (row ID, names,
    // picture); none for other nodes.
    std::optional<CorvanPerson> person() const;
    std::optional<QString> personAddress() const;
    std::optional<QString> personPhone() const;

    // The file name of a file, the person's name (last name first, or the
    // company) of a person, the label of a folder ("name not set" without
    // one), system folders in the interface language.
    QString nodeLabel() const;
    // The sort key: nodeLabel without accents and surrounding white space.
    QString unaccentedNodeLabel() const;
    // The node's picture: the file's own picture (its type icon until that
    // has arrived, and for a file without one), badged by the template
    // catalogue for a downloaded template; the person's picture, else the
    // guest picture; the system or plain folder icon.
    QImage nodeImage() const;
    // The preview of the row: a file's media item, a person's card under
    // the person's name; null for folders.
    std::shared_ptr<PreviewItem> quicklookItem() const;
    // A file's type icon at the side given (a plain file icon where the
    // desktop has none), and a file's picture with the template badge of a
    // downloaded template (the picture itself for any other file).
    static QImage fileTypeImage(const QString &fileName, int side);
    static QImage templateBadgedImage(const QImage &file, const CorvanOfficeFileNode &node);

    // Record number and name.
    std::optional<QStringList> csvFriendlyStringData() const override;
    QVariant valueForKey(const QString &key) const override;

private:
    using ViewModel = std::shared_ptr<MetablobDataObject>;
    // The view model kept when it shows the media item, else a new one
    // (none without a media item).
    ViewModel viewModelFor(const ViewModel &current, std::optional<qint32> metablobID,
                           QMetaObject::Connection &connection);

    ViewModel m_fileMetablobDataObject;
    ViewModel m_imageMetablobDataObject;
    QMetaObject::Connection m_fileImageConnection;
    QMetaObject::Connection m_personImageConnection;
};
