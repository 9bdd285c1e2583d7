#pragma once

#include "records/CorvanEventGrouping.h"
#include "records/CorvanGrouping.h"
#include "records/CorvanPatientEvent.h"
#include "records/CorvanPatientEventEventGrouping.h"
#include "records/CorvanPatientMedia.h"
#include "records/CorvanPatientMediaGrouping.h"
#include "results/CorvanPatientEventOutlineViewDataResult.h"
#include "results/CorvanPatientMediaOutlineViewDataResult.h"
#include "support/Timestamp.h"
#include "uilists/Predicate.h"

#include <QIcon>
#include <QString>

#include <memory>
#include <optional>

class MetablobDataObject;

// One row of the two source lists of a chart, the media tab's and the
// history's: a section, a grouping, a file filed in a grouping, a smart
// search, a drop target or the trash. A grouping row is editable and accepts
// drops; a file row is editable and accepts none; the other rows are
// neither. Its predicate selects what the row stands for; grouping and file
// rows carry the query row behind them, a media row or a history row; a
// media file row also has the view model of its media item, whose pictures
// become the row's image as they arrive.
class NodeInfo
{
public:
    NodeInfo() = default;
    NodeInfo(const QString &title, const QIcon &image, bool selectable, bool editable);

    QString nodeTitle;
    QIcon nodeImage;
    bool selectable = true;
    bool editable = true;
    bool expanded = false;
    bool acceptsDrop = false;
    // No source list drags its rows.
    bool canDrag = false;
    Predicate predicate;
    // The outline query's row of a grouping or file row.
    std::shared_ptr<const QDResult> dataResult;
    // The media item's view model of a file row (made by loadMetablob),
    // shared by the copies of the node. When the last copy goes, it is told
    // nothing more and goes too.
    std::shared_ptr<MetablobDataObject> metablobDataObject;

    // Makes the view model and hands it the row's result: the media item's
    // pictures are fetched in the background and reported by the view
    // model's imageVersionChanged.
    void loadMetablob();
    // The view model's best picture, fitted into a square of the side, as
    // the row's image; false (the image kept) while it has no picture of
    // the item itself.
    bool takeImageFromMetablob(int side);
    // The row shows a picture of its item, not its file type's icon.
    bool hasThumbnail() const;

    bool isGroupingNode() const { return editable && acceptsDrop; }
    bool isFileNode() const { return editable && !acceptsDrop; }

    // The media tab's rows; none for a history row or none.
    std::shared_ptr<const CorvanPatientMediaOutlineViewDataResult>
    corvanPatientMediaOutlineViewDataResult() const;
    std::optional<CorvanPatientMediaGrouping> patientMediaGrouping() const;
    std::optional<CorvanPatientMedia> patientMedia() const;
    std::optional<CorvanGrouping> grouping() const;
    // The file name's extension as it stands; when the name has none, the
    // folder's type code 'fold', as the media view models name a folder.
    std::optional<QString> fileType() const;
    std::optional<Timestamp> eventDate() const;

    // The history's rows; none for a media row or none.
    std::shared_ptr<const CorvanPatientEventOutlineViewDataResult>
    corvanPatientEventOutlineViewDataResult() const;
    std::optional<CorvanPatientEventEventGrouping> patientEventEventGrouping() const;
    std::optional<CorvanPatientEvent> patientEvent() const;
    std::optional<CorvanEventGrouping> eventGrouping() const;

    // The row IDs a rebuilt list finds a row again by: its grouping's (of
    // either kind) and its file's (media entry or history event).
    std::optional<qint32> groupingRowID() const;
    std::optional<qint32> fileRowID() const;
    // The stored name of the row's grouping (of either kind), and whether
    // it is a grouping row of a shared grouping (one without a patient).
    std::optional<QString> groupingName() const;
    bool isSharedGroupingNode() const;
};
