/*
 * Holds at most one appointment in a small framed box that the user can fill by dropping on it and
 * empty by dragging away. Every change of the held value goes through setAppointment, whether it
 * comes from a drop, a finished drag, an aborted session or a query's answer. It drops trashed
 * appointments and has updateQueries replace the three live queries when the row, patient or staff
 * member differs. Painting reads the latest answers of those queries, so their handlers mostly
 * just ask for a repaint. Mouse presses end either in a click reported to the delegate or in a
 * drag, not both.
 */
#include "AppointmentWell.h"

#include "AppointmentPasteboard.h"

#include "access/CorvanQueries.h"
#include "scheduling/GridViewColors.h"
#include "support/Geometry.h"
#include "text/LocalizedStrings.h"
#include "ui/CalendarColors.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// The bezel around the well and the margin of the fill inside it.
constexpr int WellFrameWidth = 2;
constexpr int WellFillInset = 2;

bool isTrashed(const CorvanAppointment &appointment)
{
    // An appointment without a trash flag counts as not trashed.
    return appointment.trash.value_or(false);
}

} // namespace

AppointmentWell::AppointmentWell(QWidget *parent)
    : MobileView(parent)
{ }

AppointmentWell::~AppointmentWell() = default;

void AppointmentWell::setUp()
{
    if (isSetUp())
        return;
    setAcceptDrops(true);
    setFont(GridViewColors::gridViewGridLabelFont());
    setMinimumSize(60, 40);
    MobileView::setUp();
}

QSize AppointmentWell::sizeHint() const
{
    return QSize(160, 64);
}

void AppointmentWell::setAppointment(std::optional<CorvanAppointment> appointment)
{
    if (appointment && isTrashed(*appointment))
        appointment.reset();
    // Two appointments without a row ID are not the same row, so setting an unsaved one goes
    // through updateQueries and the signal each time.
    const bool sameRow = appointment && appointment->rowID && m_appointment && m_appointment->rowID
                         && *appointment->rowID == *m_appointment->rowID;
    // The same row moved to another patient or staff member (edited on
    // another workstation) needs the queries of its new ones too.
    const bool samePeople = sameRow && appointment->patientID == m_appointment->patientID
                            && appointment->staffID == m_appointment->staffID;
    // New values on the same row, such as another duration or patient, repaint the well but do not
    // emit the signal.
    const bool changed = appointment.has_value() != m_appointment.has_value() || !sameRow;
    m_appointment = std::move(appointment);
    if (!samePeople)
        updateQueries();
    else
        update();
    if (changed)
        emit appointmentChanged();
}

void AppointmentWell::updateQueries()
{
    // Without a queries instance, or where an ID is missing, an empty query takes the place of the
    // old one, so rows of the former appointment can't be shown with the new one.
    CorvanQueries *queries = queriesInstance();
    const std::optional<qint32> rowID = m_appointment ? m_appointment->rowID : std::nullopt;
    const std::optional<qint32> patientID = m_appointment ? m_appointment->patientID : std::nullopt;
    const std::optional<qint32> staffID = m_appointment ? m_appointment->staffID : std::nullopt;

    m_appointmentQuery = queries && rowID ? queries->typedAppointmentWithRowID(rowID, false)
                                          : QDTypedQuery<CorvanAppointmentResult>();
    // The handler is attached before the query starts, so that the first answer finds it in place.
    m_appointmentQuery.onUpdate(
        this, [this](const QDTypedQuery<CorvanAppointmentResult>::Rows &rows, const QDError &error) {
            // A failed run says nothing about the appointment: the well keeps
            // it until a run answers.
            if (!error.isNull())
                return;
            // An answer without rows empties the well; so does a row now in the trash, through
            // setAppointment. An answer with the same row and people ends in a repaint, which
            // keeps it from restarting the queries it came from.
            setAppointment(rows.isEmpty() ? std::nullopt : rows.first()->appointment());
        });
    m_appointmentQuery.start();

    m_personQuery = queries && patientID ? queries->typedPersonWithRowID(patientID, false)
                                         : QDTypedQuery<CorvanPersonResult>();
    m_personQuery.onUpdate(this, [this](const auto &, const QDError &) { update(); });
    m_personQuery.start();

    m_staffQuery =
        queries && staffID ? queries->typedStaffWithRowID(staffID, false) : QDTypedQuery<CorvanStaffResult>();
    m_staffQuery.onUpdate(this, [this](const auto &, const QDError &) { update(); });
    m_staffQuery.start();
    update();
}

void AppointmentWell::resetActiveQueries()
{
    MobileView::resetActiveQueries();
    // The same server again: the queries are made anew on its data layer.
    updateQueries();
}

void AppointmentWell::abortActiveQueries()
{
    MobileView::abortActiveQueries();
    // Unlike resetActiveQueries, which keeps the appointment, this lets go of it; with no IDs
    // left, updateQueries then puts empty queries in place of all three.
    setAppointment(std::nullopt);
}

void AppointmentWell::setCurrentLanguageCode(const QString &languageCode)
{
    MobileView::setCurrentLanguageCode(languageCode);
    update();
}

// Drawing.

QString AppointmentWell::displayedText() const
{
    // An empty well and an appointment without a row ID both show the placeholder label.
    if (!m_appointment || !m_appointment->rowID) {
        LocalizedStrings *strings =
            sharedLocalizedStrings() ? sharedLocalizedStrings() : LocalizedStrings::sharedInstance();
        return strings->localizedStringForProperty(QStringLiteral("appointmentHolderLabel"),
                                                   currentLanguageCode());
    }
    // Up to three lines: person, staff label, duration. What is missing or not answered yet is
    // left out, so a freshly dropped appointment may show just its duration at first.
    QStringList lines;
    if (const auto people = m_personQuery.rows(); people && !people->isEmpty() && people->first()->person()) {
        const QString name =
            KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(*people->first()->person());
        if (!name.isEmpty())
            lines.append(name);
    }
    if (const auto staff = m_staffQuery.rows(); staff && !staff->isEmpty() && staff->first()->staff()) {
        if (const std::optional<QString> &label = staff->first()->staff()->label; label && !label->isEmpty())
            lines.append(*label);
    }
    const std::optional<qint64> minutes =
        m_appointment->duration ? std::optional<qint64>(*m_appointment->duration) : std::nullopt;
    if (const std::optional<QString> duration =
            KRDataToString::stringFromDurationInMinutes(minutes, false, currentLanguageCode());
        duration && !duration->isEmpty())
        lines.append(*duration);
    return lines.join(QLatin1Char('\n'));
}

std::optional<QColor> AppointmentWell::fillColor() const
{
    // The drop highlight, black at about half opacity, wins over the staff colour. No colour at
    // all means that paintEvent leaves the inside unfilled.
    if (m_highlighted)
        return QColor(0, 0, 0, 128);
    if (!m_appointment || !m_appointment->rowID)
        return std::nullopt;
    const auto staff = m_staffQuery.rows();
    if (!staff || staff->isEmpty() || !staff->first()->staff())
        return std::nullopt;
    return ColorForStaff(&*staff->first()->staff());
}

void AppointmentWell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = WellFrameWidth;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    frame.frameShape = QFrame::StyledPanel;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
    // At the hinted size of 160 by 64 the inside is 156 by 60, and the fill, inset by 2 more on
    // each side, 152 by 56.
    const QRectF inside =
        QRectF(rect()).adjusted(WellFrameWidth, WellFrameWidth, -WellFrameWidth, -WellFrameWidth);

    const std::optional<QColor> fill = fillColor();
    if (fill)
        painter.fillRect(inside.adjusted(WellFillInset, WellFillInset, -WellFillInset, -WellFillInset),
                         *fill);
    if (m_highlighted)
        return;
    const QString text = displayedText();
    // The placeholder colour also serves a held appointment while its staff member's colour is
    // unknown.
    const QColor textColor = fill ? ContrastingLabelColor(*fill) : palette().color(QPalette::PlaceholderText);
    const QFontMetricsF metrics(font());
    const QSizeF size = metrics.boundingRect(QRectF(inside), Qt::AlignLeft | Qt::TextDontClip, text).size();
    // The text block is centred as a whole, while its lines stay aligned left within it.
    const QRectF textRect = RectByCenteringSizeInRect(size, inside);
    painter.setPen(textColor);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
}

void AppointmentWell::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
    MobileView::changeEvent(event);
}

// Mouse and dragging.

void AppointmentWell::mousePressEvent(QMouseEvent *event)
{
    m_pressPoint = event->position();
    m_pressed = event->button() == Qt::LeftButton;
    m_clickCount = 1;
    event->accept();
}

void AppointmentWell::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this in place of the second press, after the first release. A double click
    // therefore reaches the delegate as a click followed by a double click.
    m_pressed = event->button() == Qt::LeftButton;
    m_clickCount = 2;
    event->accept();
}

void AppointmentWell::mouseReleaseEvent(QMouseEvent *event)
{
    // The flag is cleared even when nothing is reported. A drag has cleared it already, so its
    // release is not taken for a click.
    const bool pressed = std::exchange(m_pressed, false);
    if (!pressed || event->button() != Qt::LeftButton || !m_delegate)
        return;
    if (m_clickCount == 1)
        m_delegate->appointmentWellClicked(this);
    else if (m_clickCount == 2)
        m_delegate->appointmentWellDoubleClicked(this);
}

void AppointmentWell::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton) || !m_appointment)
        return;
    // The distance is the sum of both axes: with a start distance of 10, moving 6 across and 3
    // down is still a click, 6 and 4 starts the drag.
    if ((event->position() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec, which returns only once the drag is over, so that no further move
    // starts a second drag.
    m_pressed = false;
    // Qt deletes the drag object itself, and the drag owns its MIME data.
    auto *drag = new QDrag(this);
    drag->setMimeData(AppointmentPasteboard::mimeDataWithAppointment(*m_appointment));
    const QPixmap image = m_delegate ? m_delegate->imageForAppointmentWellDragOperation(this) : QPixmap();
    if (!image.isNull()) {
        drag->setPixmap(image);
        // The press point is in the well's coordinates, so an image of the well's size stays under
        // the pointer where it was grabbed.
        drag->setHotSpot(m_pressPoint.toPoint());
    }
    // Link within the program (the grid moves the appointment), copy to
    // another program.
    const Qt::DropAction result = drag->exec(Qt::LinkAction | Qt::CopyAction, Qt::LinkAction);
    // A drop that some target took empties the well; a cancelled or refused drag leaves the
    // appointment here.
    if (result != Qt::IgnoreAction)
        setAppointment(std::nullopt);
}

void AppointmentWell::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void AppointmentWell::dragEnterEvent(QDragEnterEvent *event)
{
    // The well's own appointment is not dropped back on it.
    if (event->source() == this || !AppointmentPasteboard::hasAppointments(event->mimeData())) {
        event->ignore();
        return;
    }
    setHighlighted(true);
    // The action is set explicitly and confirmed with accept(), since acceptProposedAction() would
    // bring back the proposed one.
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

void AppointmentWell::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() == this || !AppointmentPasteboard::hasAppointments(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::LinkAction);
    event->accept();
}

void AppointmentWell::dragLeaveEvent(QDragLeaveEvent *)
{
    setHighlighted(false);
}

void AppointmentWell::dropEvent(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight has to end here, also for a drop that
    // is then ignored.
    setHighlighted(false);
    const std::optional<CorvanAppointment> dropped =
        event->source() == this ? std::nullopt : AppointmentPasteboard::firstAppointment(event->mimeData());
    if (!dropped) {
        event->ignore();
        return;
    }
    // A trashed appointment is taken and lets go of the one held.
    setAppointment(dropped);
    event->setDropAction(Qt::LinkAction);
    event->accept();
}
