#include "mediabrowser/NodeInfo.h"

#include <QFileInfo>

NodeInfo::NodeInfo(const QString &title, const QIcon &image, bool selectable, bool editable)
    : nodeTitle(title)
    , nodeImage(image)
    , selectable(selectable)
    , editable(editable)
{ }

std::shared_ptr<const CorvanPatientMediaOutlineViewDataResult>
NodeInfo::corvanPatientMediaOutlineViewDataResult() const
{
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
    const QString suffix = QFileInfo(row->blob.fileName.value_or(QString())).suffix();
    return suffix.isEmpty() ? QStringLiteral("fold") : suffix;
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
    if (!isGroupingNode())
        return false;
    if (const auto row = corvanPatientMediaOutlineViewDataResult())
        return !row->grouping.patientID;
    if (const auto row = corvanPatientEventOutlineViewDataResult())
        return !row->eventGrouping.patientID;
    return false;
}
