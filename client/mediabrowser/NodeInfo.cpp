/*
 * Holds the picture and the query row behind one source list entry and answers questions about
 * them. One shared pointer, dataResult, serves both kinds of row, so the accessors find out by
 * dynamic cast whether it is a media or a history row and return nothing when the cast fails.
 * Pictures take a second path: loadMetablob makes the view model from dataResult, and
 * takeImageFromMetablob later turns its best picture into nodeImage.
 */
#include "mediabrowser/NodeInfo.h"

#include "media/MetablobDataObject.h"
#include "ui/ConnectionAware.h"

#include <QFileInfo>
#include <QPixmap>

// acceptsDrop stays false here, so an editable node counts as a file row until the caller sets it.
NodeInfo::NodeInfo(const QString &title, const QIcon &image, bool selectable, bool editable)
    : nodeTitle(title)
    , nodeImage(image)
    , selectable(selectable)
    , editable(editable)
{ }

void NodeInfo::loadMetablob()
{
    // Released with the last node, a late report reaches no one.
    metablobDataObject.reset(create<MetablobDataObject>(), [](MetablobDataObject *item) {
        // The connections are cut before the result is cleared, so clearing it notifies nobody;
        // deleteLater lets a handler of the item's own signal finish if that handler dropped the
        // last node.
        item->disconnect();
        item->setDataResult(nullptr);
        item->deleteLater();
    });
    // dataResult has to be set before loadMetablob is called, as the view model is given it only
    // here.
    metablobDataObject->setDataResult(dataResult);
}

bool NodeInfo::takeImageFromMetablob(int side)
{
    if (!metablobDataObject)
        return false;
    // With side 32, a picture of 4000 by 3000 is kept as 32 by 24.
    const QImage image = metablobDataObject->bestImageWithShadowTemplate();
    if (image.isNull())
        return false;
    // The row draws a small picture: a whole photograph need not stay.
    nodeImage =
        QIcon(QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    return true;
}

bool NodeInfo::hasThumbnail() const
{
    return metablobDataObject && !metablobDataObject->bestImageWithShadowTemplate().isNull();
}

std::shared_ptr<const CorvanPatientMediaOutlineViewDataResult>
NodeInfo::corvanPatientMediaOutlineViewDataResult() const
{
    // The cast gives null both for an empty dataResult and for a history row, so callers need only
    // one test.
    return std::dynamic_pointer_cast<const CorvanPatientMediaOutlineViewDataResult>(dataResult);
}

std::optional<CorvanPatientMediaGrouping> NodeInfo::patientMediaGrouping() const
{
    if (const auto row = corvanPatientMediaOutlineViewDataResult())
        return row->patientMediaGrouping;
    return std::nullopt;
}

std::optional<CorvanPatientMedia> NodeInfo::patientMedia() const
{
    if (const auto row = corvanPatientMediaOutlineViewDataResult())
        return row->patientMedia;
    return std::nullopt;
}

std::optional<CorvanGrouping> NodeInfo::grouping() const
{
    if (const auto row = corvanPatientMediaOutlineViewDataResult())
        return row->grouping;
    return std::nullopt;
}

std::optional<QString> NodeInfo::fileType() const
{
    const auto row = corvanPatientMediaOutlineViewDataResult();
    if (!row)
        return std::nullopt;
    // Only the part after the last dot counts: a.tar.gz gives gz. A missing file name ends in the
    // folder code too, whose quotes are part of the string.
    const QString suffix = QFileInfo(row->blob.fileName.value_or(QString())).suffix();
    return suffix.isEmpty() ? QStringLiteral("'fold'") : suffix;
}

std::optional<Timestamp> NodeInfo::eventDate() const
{
    if (const auto row = corvanPatientMediaOutlineViewDataResult())
        return row->metablob.eventDate;
    return std::nullopt;
}

std::shared_ptr<const CorvanPatientEventOutlineViewDataResult>
NodeInfo::corvanPatientEventOutlineViewDataResult() const
{
    return std::dynamic_pointer_cast<const CorvanPatientEventOutlineViewDataResult>(dataResult);
}

std::optional<CorvanPatientEventEventGrouping> NodeInfo::patientEventEventGrouping() const
{
    if (const auto row = corvanPatientEventOutlineViewDataResult())
        return row->patientEventEventGrouping;
    return std::nullopt;
}

std::optional<CorvanPatientEvent> NodeInfo::patientEvent() const
{
    if (const auto row = corvanPatientEventOutlineViewDataResult())
        return row->patientEvent;
    return std::nullopt;
}

std::optional<CorvanEventGrouping> NodeInfo::eventGrouping() const
{
    if (const auto row = corvanPatientEventOutlineViewDataResult())
        return row->eventGrouping;
    return std::nullopt;
}

std::optional<qint32> NodeInfo::groupingRowID() const
{
    // The bare number does not tell which kind of row it came from, so it identifies a grouping
    // only together with the kind.
    if (const auto row = corvanPatientMediaOutlineViewDataResult())
        return row->grouping.rowID;
    if (const auto row = corvanPatientEventOutlineViewDataResult())
        return row->eventGrouping.rowID;
    return std::nullopt;
}

std::optional<qint32> NodeInfo::fileRowID() const
{
    if (const auto row = corvanPatientMediaOutlineViewDataResult())
        return row->patientMedia.rowID;
    if (const auto row = corvanPatientEventOutlineViewDataResult())
        return row->patientEvent.rowID;
    return std::nullopt;
}

std::optional<QString> NodeInfo::groupingName() const
{
    if (const auto row = corvanPatientMediaOutlineViewDataResult())
        return row->grouping.name;
    if (const auto row = corvanPatientEventOutlineViewDataResult())
        return row->eventGrouping.name;
    return std::nullopt;
}

bool NodeInfo::isSharedGroupingNode() const
{
    // File rows carry their grouping too; without this test a file in a shared grouping would pass
    // for the grouping itself.
    if (!isGroupingNode())
        return false;
    if (const auto row = corvanPatientMediaOutlineViewDataResult())
        return !row->grouping.patientID;
    if (const auto row = corvanPatientEventOutlineViewDataResult())
        return !row->eventGrouping.patientID;
    return false;
}
