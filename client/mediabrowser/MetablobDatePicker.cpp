/*
 * A calendar for picking a day that also takes dragged media items and history events and moves
 * them to the selected day. The drag handlers accept a drag by its formats alone and show a tint
 * while it hovers; the drop hands the data to performDrop(), which unpacks the records and passes
 * them to reDateEach(). That helper reads each record's stored media item for its time of day and
 * writes the new date through the shared media manager. The result travels back as a single bool,
 * which decides whether the drop event is accepted.
 */
#include "mediabrowser/MetablobDatePicker.h"

#include "access/CorvanQueries.h"
#include "database/QDTransactionScope.h"
#include "media/KRMetablobManager.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientEvent.h"
#include "support/Timestamp.h"
#include "uicontrols/KRDatePicker.h"
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The tint over the calendar while a drop hovers; it lets every event
// through to the calendar below.
class DropTint : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(56 / 255.0, 117 / 255.0, 215 / 255.0, 0.3));
    }
};

// Each record's media item keeps its own time of day on the new day (one
// never dated takes the day at noon, as every calendar date does), so each
// goes through the manager alone, all of them in one transaction: one that
// cannot be written leaves every other as it was.
template<class Record, class MediaItemID, class Write>
bool reDateEach(const QList<Record> &records, QDate day, MediaItemID mediaItemID, Write write)
{
    KRMetablobManager &manager = KRMetablobManager::sharedInstance();
    // Nothing to re-date counts as not done, so performDrop() goes on to the next format.
    if (records.isEmpty())
        return false;
    QDTransactionScope scope(manager.queriesInstance());
    // Without an active transaction ok starts false, so the first pass leaves the loop before any
    // write.
    bool ok = scope.isActive();
    for (const Record &record : records) {
        const std::optional<CorvanMetablob> stored =
            manager.fetchMetablobWithRowID(mediaItemID(record), false);
        // An item dated 3 May 09:15 and dropped on 10 May becomes 10 May 09:15; an undated one
        // becomes 10 May 12:00. A record whose media item cannot be read ends the whole run.
        if (!stored)
            ok = false;
        else if (ok)
            ok = write(record, stored->eventDate ? Timestamp(day, stored->eventDate->microsecondsOfDay())
                                                 : Timestamp(day, QTime(12, 0)));
        if (!ok)
            break;
    }
    // A commit that fails is reported as false too.
    if (ok)
        return scope.commit();
    scope.rollback();
    return false;
}

} // namespace

MetablobDatePicker::MetablobDatePicker(QWidget *parent)
    : QCalendarWidget(parent)
{
    setObjectName(QStringLiteral("metablobDatePicker"));
    setAcceptDrops(true);
    setGridVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDateTime now = QDateTime::currentDateTime();
    setSelectedDate(now.date());
    // Taken once here; dateValue() joins it to whichever day is selected later.
    m_timeOfDay = now.time();
    m_tint = new DropTint(this);
    m_tint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tint->hide();
}

MetablobDatePicker::~MetablobDatePicker() = default;

QDateTime MetablobDatePicker::dateValue() const
{
    return QDateTime(selectedDate(), m_timeOfDay);
}

// Looks only at which formats are present, either one being enough. The contents are first
// unpacked on the drop, so a drag accepted while hovering can still end as an ignored drop.
bool MetablobDatePicker::carriesDatedRecords(const QMimeData *data)
{
    return data
           && (data->hasFormat(MetablobBrowserViewController::MetablobArchivedArrayPboardType)
               || data->hasFormat(MetablobBrowserViewController::PatientEventArchivedArrayPboardType));
}

bool MetablobDatePicker::performDrop(const QMimeData *data)
{
    if (!carriesDatedRecords(data))
        return false;
    // The target is the selected day, not the one under the pointer.
    const QDate day = selectedDate();
    KRMetablobManager &manager = KRMetablobManager::sharedInstance();
    // Media items come first, and once they are re-dated the events in the same data are left
    // alone. If unpacking or writing them fails, the events are tried in a transaction of their
    // own.
    if (data->hasFormat(MetablobBrowserViewController::MetablobArchivedArrayPboardType)) {
        const std::optional<QList<CorvanMetablob>> metablobs = CorvanMetablob::unarchiveArray(
            data->data(MetablobBrowserViewController::MetablobArchivedArrayPboardType));
        if (metablobs
            && reDateEach(
                *metablobs, day, [](const CorvanMetablob &metablob) { return metablob.rowID; },
                [&manager](const CorvanMetablob &metablob, const Timestamp &date) {
                    return manager.updateEventDateOfCorvanMetablobs({metablob}, date);
                }))
            return true;
    }
    if (data->hasFormat(MetablobBrowserViewController::PatientEventArchivedArrayPboardType)) {
        const std::optional<QList<CorvanPatientEvent>> events = CorvanPatientEvent::unarchiveArray(
            data->data(MetablobBrowserViewController::PatientEventArchivedArrayPboardType));
        // An event's date is its note's: the note keeps its time of day.
        if (events
            && reDateEach(
                *events, day, [](const CorvanPatientEvent &event) { return event.noteMetablobID; },
                [&manager](const CorvanPatientEvent &event, const Timestamp &date) {
                    return manager.updateDateOfCorvanPatientEvents({event}, date);
                }))
            return true;
    }
    return false;
}

void MetablobDatePicker::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    m_tint->setGeometry(rect());
    m_tint->raise();
    m_tint->setVisible(highlighted);
}

void MetablobDatePicker::dragEnterEvent(QDragEnterEvent *event)
{
    if (!carriesDatedRecords(event->mimeData())) {
        event->ignore();
        return;
    }
    setHighlighted(true);
    event->acceptProposedAction();
}

void MetablobDatePicker::dragMoveEvent(QDragMoveEvent *event)
{
    if (carriesDatedRecords(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MetablobDatePicker::dragLeaveEvent(QDragLeaveEvent *)
{
    setHighlighted(false);
}

void MetablobDatePicker::dropEvent(QDropEvent *event)
{
    const bool done = performDrop(event->mimeData());
    // Qt sends no leave event after a drop, so the tint is taken away here, whatever the result.
    setHighlighted(false);
    if (done)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MetablobDatePicker::resizeEvent(QResizeEvent *event)
{
    QCalendarWidget::resizeEvent(event);
    // The tint is in no layout, so it has to follow the calendar's size by hand.
    m_tint->setGeometry(rect());
}
