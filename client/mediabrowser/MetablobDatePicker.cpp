#include "mediabrowser/MetablobDatePicker.h"

#include "media/KRMetablobManager.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientEvent.h"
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

bool MetablobDatePicker::carriesDatedRecords(const QMimeData *data)
{
    return data
           && (data->hasFormat(MetablobBrowserViewController::MetablobArchivedArrayPboardType)
               || data->hasFormat(MetablobBrowserViewController::PatientEventArchivedArrayPboardType));
}

bool MetablobDatePicker::performDrop(const QMimeData *data)
{
    if (!data)
        return false;
    KRMetablobManager &manager = KRMetablobManager::sharedInstance();
    const Timestamp date = Timestamp::fromDateTime(dateValue());
    if (data->hasFormat(MetablobBrowserViewController::MetablobArchivedArrayPboardType)) {
        const std::optional<QList<CorvanMetablob>> metablobs = CorvanMetablob::unarchiveArray(
            data->data(MetablobBrowserViewController::MetablobArchivedArrayPboardType));
        if (metablobs && manager.updateEventDateOfCorvanMetablobs(*metablobs, date))
            return true;
    }
    if (data->hasFormat(MetablobBrowserViewController::PatientEventArchivedArrayPboardType)) {
        const std::optional<QList<CorvanPatientEvent>> events = CorvanPatientEvent::unarchiveArray(
            data->data(MetablobBrowserViewController::PatientEventArchivedArrayPboardType));
        if (events && manager.updateDateOfCorvanPatientEvents(*events, date))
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
    setHighlighted(false);
    if (done)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MetablobDatePicker::resizeEvent(QResizeEvent *event)
{
    QCalendarWidget::resizeEvent(event);
    m_tint->setGeometry(rect());
}
