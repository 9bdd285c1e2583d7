#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"

#include "officefiles/OfficeFilesTemplatesManager.h"
#include "text/LocalizedStrings.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QStyle>

namespace {

// Fits a list row whole.
constexpr int NodeImageSide = 24;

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

bool isFilledText(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

} // namespace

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

bool OfficeFileNodeTableViewController_DataObject::isPersonNode() const
{
    return result() && !result()->officeFileNode.metablobID && result()->officeFileNode.personID.has_value();
}

bool OfficeFileNodeTableViewController_DataObject::isDirectoryNode() const
{
    return result() && !result()->officeFileNode.metablobID && !result()->officeFileNode.personID;
}

bool OfficeFileNodeTableViewController_DataObject::isSystemNode() const
{
    return result() && result()->officeFileNode.systemFlag.value_or(false);
}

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
    if (isPersonNode())
        return KRDataToImage::corvanContactTypeUserIcon().scaled(
            NodeImageSide, NodeImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (isDirectoryNode())
        return isSystemNode() ? ImageBadge::corvanSystemDirectoryOfficeFileNodeImage()
                              : nodeIconImage(QApplication::style()->standardIcon(QStyle::SP_DirIcon));
    return rowSized(templateBadgedImage(fileTypeImage(result()->metablobFileName.value_or(QString()), 32),
                                        result()->officeFileNode));
}

QImage OfficeFileNodeTableViewController_DataObject::fileTypeImage(const QString &fileName, int side)
{
    // The desktop's icon for the type; a platform without icon themes (the
    // offscreen one, a bare window manager) gives none, and the style's
    // plain file icon stands in.
    QIcon icon = QFileIconProvider().icon(QFileInfo(fileName));
    if (icon.isNull() || icon.pixmap(side, side).isNull())
        icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    return icon.pixmap(QSize(side, side)).toImage();
}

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
    if (templates.hasReplacementTemplateForOfficeFileNode(node))
        return ImageBadge::corvanMetablobOfficeFileNodeImageWithCautionAsBadge(file);
    return ImageBadge::corvanMetablobOfficeFileNodeImageWithAppIconAsBadge(file);
}

std::optional<QStringList> OfficeFileNodeTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), nodeLabel()};
}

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
