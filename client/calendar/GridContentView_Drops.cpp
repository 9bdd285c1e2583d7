// The grid's drag and drop: a box dragged out with Ctrl, and the drops of
// appointments, recalls and files. A drop hovers as a box that follows the
// pointer with the move rule of the gestures; what a drop means is written
// by the delegate, as for a gesture.

#include "GridContentView.h"

#include "AppointmentPasteboard.h"
#include "GridObject.h"
#include "GridView.h"

#include "chart/ChartHost.h"
#include "support/ArrayAdditions.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"

#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <utility>

const QString GridContentView::GridSourceType = QStringLiteral("application/x-corvan-grid-source");

namespace {

QString dropText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
}

// Files are a drop of their own only when no appointment or recall comes
// with them: the recall list's drag carries its patients' vCard as a file
// beside the recalls.
bool isFileDrop(const QMimeData *data)
{
    return data && !AppointmentPasteboard::hasAppointments(data) && !AppointmentPasteboard::hasRecalls(data)
           && data->hasUrls();
}

bool isKnownDrop(const QMimeData *data)
{
    return data
           && (AppointmentPasteboard::hasAppointments(data) || AppointmentPasteboard::hasRecalls(data)
               || data->hasUrls());
}

} // namespace

// --- Out ------------------------------------------------------------------------------------------------

QMimeData *GridContentView::mimeDataForDraggingOut(const GridObject *object) const
{
    if (!object || !object->appointment())
        return nullptr;
    // The receiver sees no colour of the appointment's own.
    CorvanAppointment copy = *object->appointment();
    copy.colorRed.reset();
    copy.colorGreen.reset();
    copy.colorBlue.reset();
    QMimeData *data = AppointmentPasteboard::mimeDataWithAppointment(copy);
    data->setData(GridSourceType, m_sourceMark);
    return data;
}

bool GridContentView::isOwnDrag(const QMimeData *data, const QObject *source) const
{
    if (source && (source == this || source == m_gridView))
        return true;
    return data && data->hasFormat(GridSourceType) && data->data(GridSourceType) == m_sourceMark;
}

void GridContentView::beginDraggingOut(GridObject *object)
{
    QMimeData *data = mimeDataForDraggingOut(object);
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    const QImage image = imageForGridObject(object, 0.75);
    if (!image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot((m_downPoint - object->frame().topLeft()).toPoint());
    }
    // Link within the program (the well keeps the appointment), copy to
    // another program; the box itself stays where it is.
    drag->exec(Qt::LinkAction | Qt::CopyAction, Qt::LinkAction);
    // The end of the dragging session ends the gesture as a release would:
    // nothing is reported as edited.
    const QPointF viewportPoint = m_lastViewportPoint;
    QMouseEvent release(QEvent::MouseButtonRelease, viewportPoint, viewportPoint,
                        QPointF(mapToGlobal(viewportPoint)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    release.setTimestamp(m_lastTimestamp);
    mouseUp(&release);
}

// --- In -------------------------------------------------------------------------------------------------

QStringList GridContentView::droppedFilePaths(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (paths.size() >= MaximumDroppedFiles)
            break;
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (info.isFile() && !info.isSymLink())
            paths.append(path);
    }
    return paths;
}

Qt::DropAction GridContentView::draggingEntered(const QMimeData *data, const QObject *source,
                                                const QPointF &viewportPoint)
{
    m_fileDrop = isFileDrop(data);
    if (m_fileDrop || !isKnownDrop(data))
        return draggingUpdated(data, source, viewportPoint);
    if (isOwnDrag(data, source) || m_state != StateIdle || !m_gridView->isEditable())
        return Qt::IgnoreAction;
    GridViewDelegate *delegate = m_gridView->delegate();
    std::shared_ptr<GridObject> object =
        delegate ? delegate->gridViewGridObjectForDrop(m_gridView, std::make_shared<GridObject>(),
                                                       QVariant::fromValue(const_cast<QMimeData *>(data)))
                 : nullptr;
    if (!object)
        return Qt::IgnoreAction;
    const bool onGrid = std::any_of(m_gridView->gridObjects().cbegin(), m_gridView->gridObjects().cend(),
                                    [&](const std::shared_ptr<GridObject> &each) { return each == object; });
    m_addedDragObject = !onGrid;
    m_dragObjectOriginalColumn = onGrid ? object->gridColumn() : nullptr;
    if (!onGrid)
        m_gridView->appendGridObjectDirectly(object);
    m_dragObject = object;
    m_state = StateDropping;

    // At entry the box is centred on the pointer, and stays so while it
    // hovers.
    const std::optional<CorvanAppointment> &appointment = object->appointment();
    const qint64 duration = appointment ? appointment->duration.value_or(0) : 0;
    const QPointF point = contentPoint(viewportPoint);
    const double half = heightOfDuration(duration / 2);
    const double top = point.y() - half;
    object->setStartTime(timeAtY(top, false));
    object->setDuration(duration);
    updateAllGridObjectFrames();
    m_downPoint.setY(top);
    m_downOffset = QPointF(0, half);
    m_dragIsValid = handleDragAtPoint(point);
    updateContentRect(object->frame());
    return m_dragIsValid ? Qt::LinkAction : Qt::IgnoreAction;
}

Qt::DropAction GridContentView::draggingUpdated(const QMimeData *data, const QObject *source,
                                                const QPointF &viewportPoint)
{
    const QPointF point = contentPoint(viewportPoint);
    if (m_fileDrop) {
        // The box under the pointer is the patient the files go to.
        GridObject *object = gridObjectAtPoint(point);
        const bool hasPatient = object && object->appointment() && object->appointment()->patientID;
        if (m_selectedObject != (hasPatient ? object : nullptr))
            setSelectedObject(hasPatient ? object : nullptr);
        return hasPatient ? Qt::CopyAction : Qt::IgnoreAction;
    }
    if (isOwnDrag(data, source) || m_state != StateDropping || !m_dragObject)
        return Qt::IgnoreAction;
    const QRectF before = m_dragObject->frame();
    m_dragIsValid = handleDragAtPoint(point);
    updateContentRect(before);
    updateContentRect(m_dragObject->frame());
    return m_dragIsValid ? Qt::LinkAction : Qt::IgnoreAction;
}

void GridContentView::draggingExited()
{
    if (m_fileDrop) {
        m_fileDrop = false;
        setSelectedObject(nullptr);
        return;
    }
    if (m_state != StateDropping)
        return;
    // A box that was on the grid goes back to its column, time and length;
    // an added one leaves.
    if (m_dragObject)
        m_dragObject->setGridColumn(m_dragObjectOriginalColumn);
    cleanUpDragObject();
}

bool GridContentView::performDragOperation(const QMimeData *data, const QObject *source,
                                           const QPointF &viewportPoint)
{
    const QPointF point = contentPoint(viewportPoint);
    if (m_fileDrop) {
        GridObject *object = gridObjectAtPoint(point);
        const std::optional<CorvanPerson> patient = object ? object->patient() : std::nullopt;
        const QStringList paths = droppedFilePaths(data);
        if (!patient || !patient->rowID || paths.isEmpty())
            return false;
        const QStringList pdfTypes = ArrayAdditions::corvanPDFFileTypes();
        const bool onlyPDFs = std::all_of(paths.cbegin(), paths.cend(), [&](const QString &path) {
            return pdfTypes.contains(QFileInfo(path).suffix());
        });
        bool toHistory = false;
        if (onlyPDFs) {
            const AlertPresenter::Alert alert {dropText("importPDFFilesTitle"),
                                               dropText("locationOfPDFImportConfirmation"),
                                               {dropText("mediaViewTitle"), dropText("patientHistoryTitle")},
                                               AlertPresenter::Style::Informational};
            toHistory = AlertPresenter::shared().runModal(alert) == AlertPresenter::FirstButtonReturn + 1;
        }
        const ChartHost::ImportRequest request {QString(), paths, {}, patient, {}};
        if (toHistory)
            ChartHost::shared().openHistoryImportPanel(request);
        else
            ChartHost::shared().openMediaImportPanel(request);
        return true;
    }
    if (isOwnDrag(data, source) || m_state != StateDropping || !m_dragObject)
        return false;
    // The edit is written (or the entry sheet opened) by the delegate.
    const std::shared_ptr<GridObject> dropped = m_dragObject;
    if (GridViewDelegate *delegate = m_gridView->delegate())
        delegate->gridViewEditedGridObject(m_gridView, dropped.get());
    if (m_dragObject == dropped)
        refreshGridObject(dropped.get());
    return true;
}

void GridContentView::concludeDragOperation()
{
    if (m_fileDrop) {
        m_fileDrop = false;
        return;
    }
    cleanUpDragObject();
    // A rebuild held back while the drop hovered runs now.
    if (GridViewDelegate *delegate = m_gridView->delegate())
        delegate->gridViewDidHandleMouseUp(m_gridView, nullptr);
}

void GridContentView::cleanUpDragObject()
{
    m_dragObjectOriginalColumn.reset();
    const std::shared_ptr<GridObject> object = std::exchange(m_dragObject, nullptr);
    if (object) {
        updateContentRect(object->frame());
        const bool stillShown =
            std::any_of(m_gridView->gridObjects().cbegin(), m_gridView->gridObjects().cend(),
                        [&](const std::shared_ptr<GridObject> &each) { return each == object; });
        if (m_addedDragObject && stillShown)
            m_gridView->removeGridObject(object.get());
        else if (stillShown)
            refreshGridObject(object.get());
    }
    m_addedDragObject = false;
    m_dragIsValid = false;
    if (m_state == StateDropping)
        m_state = StateIdle;
    updateAllGridObjectFrames();
}
