/*
 * Turns one row of the office files list into what is shown for it: label, picture, contact
 * details, preview and CSV fields. The kind of node follows from its ids: a media id makes it a
 * file, otherwise a person id makes it a person link, otherwise it is a folder, and most getters
 * branch on that. setDataResult sets up the view models that supply file and person pictures; when
 * a picture changes, observers are told, and nodeImage gives the new one at the next read. Without
 * a result the kind tests are all false and the label is the "name not set" text.
 */
#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"

#include "interchange/KRContactManager.h"
#include "interchange/PrivateFiles.h"
#include "media/MetablobDataObject.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "text/LocalizedStrings.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/KRDataToImage.h"
#include "uipreview/KRQuicklookItem.h"
#include "uipreview/PreviewItem.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPointer>
#include <QStyle>

namespace {

// Fits a list row whole.
constexpr int NodeImageSide = 24;

// Fits the image into the square without distorting it: 48 x 96 becomes 12 x 24, and 12 x 12 is
// enlarged to 24 x 24. A null image is passed through, since there is nothing to scale.
QImage rowSized(const QImage &image)
{
    return image.isNull() || image.size() == QSize(NodeImageSide, NodeImageSide)
               ? image
               : image.scaled(NodeImageSide, NodeImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage nodeIconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(NodeImageSide, NodeImageSide)).toImage();
}

// Null, empty and whitespace-only text all count as not filled. Only the test trims; callers go on
// to use the text as it is.
bool isFilledText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

// A file row's media item as the preview panel holds it: the panel may keep
// it after the row has gone.
class FileNodePreviewItem : public PreviewItem
{
public:
    explicit FileNodePreviewItem(MetablobDataObject *item)
        : m_item(item)
    { }
    QUrl previewItemURL() override { return m_item ? m_item->previewItemURL() : QUrl(); }
    QString previewItemTitle() override { return m_item ? m_item->previewItemTitle() : QString(); }

private:
    // Does not keep the view model alive: once that is deleted the pointer reads null, and the
    // panel gets an empty URL and title.
    QPointer<MetablobDataObject> m_item;
};

} // namespace

// Both connections capture this row, and releasing a view model only schedules its deletion.
// Without the disconnects a signal sent in between would call into a destroyed row.
OfficeFileNodeTableViewController_DataObject::~OfficeFileNodeTableViewController_DataObject()
{
    QObject::disconnect(m_fileImageConnection);
    QObject::disconnect(m_personImageConnection);
}

void OfficeFileNodeTableViewController_DataObject::setDataResult(std::shared_ptr<const QDResult> newResult)
{
    // The base class takes the result first, because result() and the kind tests below depend on
    // it.
    KRDataObject::setDataResult(std::move(newResult));
    // May be null. The kind tests are false then, so the row is not dereferenced and both view
    // models are dropped.
    const CorvanOfficeFilesTableViewDataResult *row = result();
    m_fileMetablobDataObject =
        viewModelFor(m_fileMetablobDataObject,
                     isMetablobNode() ? row->officeFileNode.metablobID : std::nullopt, m_fileImageConnection);
    m_imageMetablobDataObject =
        viewModelFor(m_imageMetablobDataObject, isPersonNode() ? row->personImageMetablobID : std::nullopt,
                     m_personImageConnection);
}

// Gives the view model that belongs in one of the two slots, for the caller to store there. From
// media id 7 to 7 the current one stays, from 7 to 8 a new one is made, and from 7 to none the
// result is null. The connection passed in must be the one of the same slot, since it is cut and
// replaced here together with the view model.
OfficeFileNodeTableViewController_DataObject::ViewModel
OfficeFileNodeTableViewController_DataObject::viewModelFor(const ViewModel &current,
                                                           std::optional<qint32> metablobID,
                                                           QMetaObject::Connection &connection)
{
    // The same media item keeps its view model: its pictures stay fetched.
    if (current && metablobID && current->metablobRowID() == metablobID)
        return current;
    // For a slot not used before, the connection is a default one, and disconnecting it does
    // nothing.
    QObject::disconnect(connection);
    if (!metablobID)
        return nullptr;
    // Freed on the main thread's next pass: the row may go while one of the
    // view model's own signals is being delivered.
    ViewModel model(create<MetablobDataObject>(), [](MetablobDataObject *each) { each->deleteLater(); });
    model->setNeedsBestImageWithShadow(true);
    // Rows are no QObjects: the connection lives as long as the view model,
    // which the row disconnects before it lets go of it.
    connection = QObject::connect(model.get(), &MetablobDataObject::bestImageWithShadowChanged, model.get(),
                                  [this] { announce(KRDataObjectObserver::Change::UnsortedValues); });
    // Set last, with the kind of picture chosen and the connection in place, so that a change
    // signalled during this very call already reaches the row.
    model->setMetablobRowID(metablobID);
    return model;
}

std::optional<qint64> OfficeFileNodeTableViewController_DataObject::rowIDForResult(
    const CorvanOfficeFilesTableViewDataResult &result)
{
    return result.officeFileNode.rowID ? std::optional<qint64>(*result.officeFileNode.rowID) : std::nullopt;
}

std::optional<CorvanOfficeFileNode> OfficeFileNodeTableViewController_DataObject::officeFileNode() const
{
    return result() ? std::optional<CorvanOfficeFileNode>(result()->officeFileNode) : std::nullopt;
}

bool OfficeFileNodeTableViewController_DataObject::isMetablobNode() const
{
    return result() && result()->officeFileNode.metablobID.has_value();
}

// The media id wins: a node with both ids counts as a file, so no node is of two kinds at once.
bool OfficeFileNodeTableViewController_DataObject::isPersonNode() const
{
    return result() && !result()->officeFileNode.metablobID && result()->officeFileNode.personID.has_value();
}

// What is neither file nor person link is a folder. Without a result this is false too, so "not a
// folder" does not imply one of the other kinds.
bool OfficeFileNodeTableViewController_DataObject::isDirectoryNode() const
{
    return result() && !result()->officeFileNode.metablobID && !result()->officeFileNode.personID;
}

// A null flag counts as not set.
bool OfficeFileNodeTableViewController_DataObject::isSystemNode() const
{
    return result() && result()->officeFileNode.systemFlag.value_or(false);
}

// Person links are left out: nodeLabel shows the person's name in place of the node's own label
// whenever there is one.
bool OfficeFileNodeTableViewController_DataObject::canEditNodeLabel() const
{
    return result() && !isSystemNode() && (isMetablobNode() || isDirectoryNode());
}

std::optional<CorvanPerson> OfficeFileNodeTableViewController_DataObject::person() const
{
    if (!isPersonNode())
        return std::nullopt;
    const CorvanOfficeFilesTableViewDataResult &row = *result();
    // A link whose person is gone has no name at all.
    if (!row.personNameLast && !row.personNameFirst && !row.personNameCompany)
        return std::nullopt;
    // Holds only the fields the row carries, enough for a name and a picture; it is not the full
    // record of the person and should not be stored as one.
    CorvanPerson person;
    person.rowID = row.officeFileNode.personID;
    person.nameLast = row.personNameLast;
    person.nameFirst = row.personNameFirst;
    person.nameCompany = row.personNameCompany;
    person.imageMetablobID = row.personImageMetablobID;
    return person;
}

std::optional<QString> OfficeFileNodeTableViewController_DataObject::personAddress() const
{
    return isPersonNode() && isFilledText(result()->personAddress) ? result()->personAddress : std::nullopt;
}

std::optional<QString> OfficeFileNodeTableViewController_DataObject::personPhone() const
{
    return isPersonNode() && isFilledText(result()->personPhone) ? result()->personPhone : std::nullopt;
}

// Later sources override earlier ones: the node's own label, then a file's name or a person's name
// if it is filled. A file labelled "Letter" whose media item is named "letter.odt" thus shows
// "letter.odt"; with a blank file name it shows "Letter". If nothing filled remains, the "name not
// set" text is given, so the result is not blank for want of a name.
QString OfficeFileNodeTableViewController_DataObject::nodeLabel() const
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (!result())
        return strings->nameNotSet();
    std::optional<QString> label = result()->officeFileNode.label;
    if (isMetablobNode() && isFilledText(result()->metablobFileName))
        label = result()->metablobFileName;
    if (const std::optional<CorvanPerson> shown = person()) {
        const QString name = KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*shown);
        if (!name.trimmed().isEmpty())
            label = name;
    }
    if (!isFilledText(label))
        return strings->nameNotSet();
    // Whichever text won goes through the localization, file and person names included; where that
    // gives nothing, the text is shown unchanged. The test above guarantees that label holds a
    // value here.
    return KRDataToString::localizedLabelForOfficeFileNodeLabel(label, QString()).value_or(*label);
}

QString OfficeFileNodeTableViewController_DataObject::unaccentedNodeLabel() const
{
    return CorvanStringAdditions::corvanUnaccentedStringFromString(nodeLabel()).value_or(QString());
}

QImage OfficeFileNodeTableViewController_DataObject::nodeImage() const
{
    if (!result())
        return {};
    if (isPersonNode()) {
        // The person's picture; without one the guest picture (the desktop
        // has no guest image of its own).
        const QImage picture =
            m_imageMetablobDataObject ? m_imageMetablobDataObject->bestImageWithShadow() : QImage();
        return rowSized(picture.isNull() ? KRDataToImage::corvanContactTypeUserIcon() : picture);
    }
    if (isDirectoryNode())
        return isSystemNode() ? ImageBadge::corvanSystemDirectoryOfficeFileNodeImage()
                              : nodeIconImage(QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    // Only files get this far. As long as the view model has no picture, the icon of the file type
    // is shown.
    QImage picture = m_fileMetablobDataObject ? m_fileMetablobDataObject->bestImageWithShadow() : QImage();
    if (picture.isNull())
        picture = fileTypeImage(result()->metablobFileName.value_or(QString()), 32);
    // The badge goes on before the scaling, so it shrinks along with the picture: a type icon made
    // at 32 ends up at 24, badge included.
    return rowSized(templateBadgedImage(picture, result()->officeFileNode));
}

// For a file this only wraps the existing view model, but for a person each call reads the card
// and writes a file, so it should not be called just to test whether a preview exists. Folders
// have no preview and give null, as does a card that is missing, empty or cannot be written.
std::shared_ptr<PreviewItem> OfficeFileNodeTableViewController_DataObject::quicklookItem() const
{
    if (isMetablobNode())
        return m_fileMetablobDataObject
                   ? std::make_shared<FileNodePreviewItem>(m_fileMetablobDataObject.get())
                   : nullptr;
    if (!isPersonNode() || !result()->officeFileNode.personID)
        return nullptr;
    // The person's whole card, read now, in a private file named as a new
    // file is.
    const std::optional<QByteArray> card =
        KRContactManager::sharedInstance().vCardFromCorvanPersonRowIDs({*result()->officeFileNode.personID});
    if (!card || card->isEmpty())
        return nullptr;
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    const std::optional<QString> path =
        CorvanStringAdditions::temporaryPathByUsingFileName(strings->newFile(), QStringLiteral("vcf"));
    if (!path || !PrivateFiles::write(*path, *card))
        return nullptr;
    // The title is the person's label, because the file name does not tell whose card it is.
    return std::make_shared<KRQuicklookItem>(QUrl::fromLocalFile(*path), nodeLabel());
}

QImage OfficeFileNodeTableViewController_DataObject::fileTypeImage(const QString &fileName, int side)
{
    // The desktop's icon for the type; a platform without icon themes (the
    // offscreen one, a bare window manager) gives none, and the style's
    // plain file icon stands in.
    QIcon icon = QFileIconProvider().icon(QFileInfo(fileName));
    // An icon can be non-null and still have nothing to draw at this size, so the pixmap is tested
    // as well.
    if (icon.isNull() || icon.pixmap(side, side).isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return icon.pixmap(QSize(side, side)).toImage();
}

// The first test that applies decides the badge, so their order matters: a deprecated template
// gets the caution badge, not the no-entry one, while the list needs updating. Files without a
// template id keep their plain picture.
QImage OfficeFileNodeTableViewController_DataObject::templateBadgedImage(const QImage &file,
                                                                         const CorvanOfficeFileNode &node)
{
    if (!isFilledText(node.templateUUID))
        return file;
    // A downloaded template tells whether it may be merged now.
    OfficeFilesTemplatesManager &templates = OfficeFilesTemplatesManager::sharedInstance();
    if (templates.currentPListNeedsUpdating())
        return ImageBadge::corvanMetablobOfficeFileNodeImageWithCautionAsBadge(file);
    if (templates.isFullyDeprecatedOfficeFileNode(node))
        return ImageBadge::corvanMetablobOfficeFileNodeImageWithNoEntryAsBadge(file);
    if (!templates.isCompatibleOfficeFileNode(node))
        return ImageBadge::corvanMetablobOfficeFileNodeImageWithNoEntryAsBadge(file);
    // Reached only by templates that are compatible and not fully deprecated: caution here means
    // that a replacement exists.
    if (templates.hasReplacementTemplateForOfficeFileNode(node))
        return ImageBadge::corvanMetablobOfficeFileNodeImageWithCautionAsBadge(file);
    return ImageBadge::corvanMetablobOfficeFileNodeImageWithAppIconAsBadge(file);
}

// There are two fields in every case; a missing row id leaves the first one empty, so the label
// stays in the second column.
std::optional<QStringList> OfficeFileNodeTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), nodeLabel()};
}

// Makes the values of this class readable by name and leaves other keys to the base class. An
// absent address or phone gives an invalid QVariant, which a caller can tell from an empty string.
QVariant OfficeFileNodeTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("nodeLabel"))
        return nodeLabel();
    if (key == QLatin1String("unaccentedNodeLabel"))
        return unaccentedNodeLabel();
    if (key == QLatin1String("nodeImage"))
        return nodeImage();
    if (key == QLatin1String("personAddress"))
        return personAddress() ? QVariant(*personAddress()) : QVariant();
    if (key == QLatin1String("personPhone"))
        return personPhone() ? QVariant(*personPhone()) : QVariant();
    return KRDataObject::valueForKey(key);
}
