/*
 * Loads, measures and paints one appointment box of a calendar grid, and offers its patient as a
 * contact card for preview. Loading fills the records from a summary row or from separate lookups
 * and then calls recordsChanged(), which drops the colours and the composed text. Measuring fills
 * a per-box TextCache that painting and hit testing share, so both derive the badge and buttons
 * from the same helpers. The grid's switches should be taken over with willDrawInGridView() before
 * a box is painted or hit-tested. Boxes that overlap share a reference-counted group that refers
 * back to them by plain pointers. A registry of the living boxes reloads or empties them after a
 * reconnection.
 */
#include "GridObject.h"

#include "CalendarIcons.h"
#include "GridView.h"

#include "interchange/ContactCardView.h"
#include "interchange/KRContactManager.h"
#include "scheduling/GridViewColors.h"
#include "support/Geometry.h"
#include "support/NotificationCenter.h"
#include "text/LocalizedStrings.h"
#include "ui/CalendarColors.h"
#include "ui/DataLayerSource.h"
#include "ui/TimeOfDay.h"
#include "uicontrols/Globals.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/Email_send_image.h"
#include "uiimages/Email_sent_image.h"
#include "uiimages/Sms_send_image.h"
#include "uiimages/Sms_sent_image.h"
#include "uilists/KRDataObject.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"
#include "vocabulary/CorvanStrings.h"

#include "access/CorvanQueries.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanPersonAndChartInfoCountResult.h"

#include <QDebug>
#include <QFile>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSet>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The boxes alive, and the one observer that relays the reconnection
// notifications to them: a registration per box would put thousands of
// entries into the notification centre for a busy week.
class GridObjectRegistry : public QObject
{
public:
    static GridObjectRegistry &shared()
    {
        static auto *registry = new GridObjectRegistry; // boxes may outlive the application object
        return *registry;
    }
    void add(GridObject *object) { m_objects.insert(object); }
    void remove(GridObject *object) { m_objects.remove(object); }

private:
    // Runs once, when the first box is created. The same server means the records are still
    // meaningful and are read again; a different server means they are not, so the boxes are
    // emptied.
    GridObjectRegistry()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        center.addObserver(this, KRDataObject::LoginManagerDidReconnectToSameServerNotification, nullptr,
                           [this](const Notification &) { forEach(&GridObject::resetActiveQueries); });
        center.addObserver(this, KRDataObject::LoginManagerDidReconnectToDifferentServerNotification, nullptr,
                           [this](const Notification &) { forEach(&GridObject::abortActiveQueries); });
    }
    void forEach(void (GridObject::*handler)())
    {
        // Iterates over a copy, because a handler may create or destroy boxes and so change
        // m_objects. The lookup before the call skips a box that was destroyed earlier in the same
        // round, whose pointer in the copy dangles.
        const QSet<GridObject *> objects = m_objects;
        for (GridObject *object : objects)
            if (m_objects.contains(object))
                (object->*handler)();
    }
    QSet<GridObject *> m_objects;
};

// Mixes linearly per channel, alpha included: fraction 0 returns the colour, 1 returns the other
// one. With 0.75 towards white a red of 0.2 becomes 0.2 * 0.25 + 1 * 0.75 = 0.8; with 0.5 towards
// black it becomes 0.1.
QColor gridObjectBlended(const QColor &color, double fraction, const QColor &with)
{
    const QColor a = color.toRgb(), b = with.toRgb();
    const auto mix = [fraction](float x, float y) { return float(x * (1 - fraction) + y * fraction); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

const QFont &gridObjectFont()
{
    return GridViewColors::gridViewGridObjectFont();
}

// The width depends on the text, the height only on the font, so an empty text still has the
// height of a line.
QSizeF gridObjectTextSize(const QString &text, const QFont &font)
{
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

} // namespace

// Results kept between paints. Most groups store their inputs next to the result and are
// recomputed when an input differs; a new input to a computation must therefore be added to its
// group and to the comparison, or stale text stays on screen.
struct GridObject::TextCache
{
    // The time label: its size and its shaped form.
    QString time;
    QFont timeFont;
    QSizeF timeSize;
    QStaticText timeText;
    // The width and height of "y<status>y", which sizes the badge.
    QString badgeStatus;
    QFont badgeFont;
    QSizeF badgeSize;
    // The status name, elided to the badge's width.
    QString elidedStatus;
    QFont elidedFont;
    // Badge widths are never negative, so -1 makes the first comparison fail and forces the first
    // elision.
    double elidedWidth = -1;
    QStaticText elided;
    // The status's name in a language.
    std::optional<qint64> statusTag;
    QString statusLanguage;
    QString statusName;
    // The name, reason and notes as shown, for a language and the names
    // switch, until the records change.
    bool composedValid = false;
    QString composedLanguage;
    bool composedShowsNames = false;
    QString composed;
    int composedNameLength = 0;
    // The box's rounded outlines at the origin, for a size: the body, the
    // selection ring and the edge.
    QSizeF outlinesSize;
    QPainterPath body, ring, edge;
    // The name, reason and notes laid out in a rectangle's size.
    QString bodyText;
    // No caller passes a negative length, so -1 marks a layout that was never made.
    int nameLength = -1;
    QTextCharFormat nameFormat;
    QFont bodyFont;
    QSizeF bodySize;
    QTextLayout layout;
    QList<QGlyphRun> nameRuns, restRuns;
    // Empty when the name has no colour of its own; nameRuns is then empty too and restRuns covers
    // the whole text.
    std::optional<QColor> nameColor;
};

// Created on first use, so a box that is never measured or painted carries only the pointer. The
// const measuring methods write to it, which changes no visible state of the box.
GridObject::TextCache &GridObject::textCache() const
{
    if (!m_textCache)
        m_textCache = std::make_unique<TextCache>();
    return *m_textCache;
}

GridObjectOverlapGroup::~GridObjectOverlapGroup()
{
    for (GridObject *member : std::as_const(m_members))
        member->m_overlapGroup.reset();
}

bool GridObjectOverlapGroup::containsObject(const GridObject *object) const
{
    return m_members.contains(object);
}

// Works together with GridObject::setOverlapGroup(), and either may be called first. The box is
// appended before its pointer is set, so the call back into this method finds it as a member and
// ends there. The group must already be owned by a shared_ptr, or shared_from_this() fails.
void GridObjectOverlapGroup::addObject(GridObject *object)
{
    if (!object || containsObject(object))
        return;
    m_members.append(object);
    object->setOverlapGroup(shared_from_this());
}

void GridObjectOverlapGroup::removeObject(GridObject *object)
{
    if (!object || !containsObject(object))
        return;
    m_members.removeAt(indexOfObject(object));
    // When setOverlapGroup() started the removal, the box already points elsewhere and nothing is
    // left to do. Otherwise the call below may release the last holder and destroy this group, so
    // no member may be touched after it.
    if (object->m_overlapGroup.get() == this)
        object->setOverlapGroup(nullptr);
}

// Compares the order as well as the contents: the same boxes in another order are not equal.
bool GridObjectOverlapGroup::isEqualToArray(const QList<GridObject *> &objects) const
{
    return m_members == objects;
}

QList<GridObject *> GridObjectOverlapGroup::allObjects() const
{
    return m_members;
}

// Answers -1, with a warning, for a box that is not in the group; callers that are unsure should
// ask containsObject() first.
int GridObjectOverlapGroup::indexOfObject(const GridObject *object) const
{
    const qsizetype index = m_members.indexOf(object);
    if (index < 0)
        qWarning("GridObjectOverlapGroup::indexOfObject: the box is no member");
    return int(index);
}

GridObject::GridObject()
{
    GridObjectRegistry::shared().add(this);
}

GridObject::~GridObject()
{
    GridObjectRegistry::shared().remove(this);
    // The group stores plain pointers, so the box has to leave it before its memory goes.
    setOverlapGroup(nullptr);
}

// The new pointer is stored before the old group is told. removeObject() then sees that the box no
// longer points to it, and addObject() calling back here meets the equality test, which ends the
// recursion. Passing nullptr just leaves the current group.
void GridObject::setOverlapGroup(std::shared_ptr<GridObjectOverlapGroup> group)
{
    if (group == m_overlapGroup)
        return;
    // Hold the old group while leaving it: it may go when its last holder
    // lets go.
    const std::shared_ptr<GridObjectOverlapGroup> old = std::exchange(m_overlapGroup, group);
    if (old)
        old->removeObject(this);
    if (group)
        group->addObject(this);
}

// Needs no query, as the row brings the staff, the patient and the activity count along. The row
// itself is kept because the address, phone and confirmation counts behind the buttons are read
// from it.
void GridObject::loadWithSummarizedAppointmentRowResult(const CorvanSummarizedAppointmentRowResult &row)
{
    m_summary = row;
    m_appointment = row.appointment;
    m_staff = row.staff;
    m_patient = row.person;
    m_totalActivityCount = row.totalActivityCount;
    recordsChanged();
}

// Replaces the appointment only; the summary, staff and patient stay as they were last loaded.
void GridObject::setAppointment(std::optional<CorvanAppointment> appointment)
{
    m_appointment = std::move(appointment);
    recordsChanged();
}

// Has to follow any change of the records. The other cached texts need no reset, since they
// compare their own inputs, but the composed text does not compare the name, reason and notes.
void GridObject::recordsChanged()
{
    m_staffColor.reset();
    m_appointmentColor.reset();
    if (m_textCache)
        m_textCache->composedValid = false;
}

// Prefers the full summary row. When the appointment has no row id, there is no query object, or
// the query fails or finds nothing, the box is put together from the appointment itself and
// separate lookups for staff and patient.
void GridObject::loadWithAppointment(const std::optional<CorvanAppointment> &appointment)
{
    DataLayerSource *source = DataLayerSource::sharedInstance();
    CorvanQueries *queries = source ? source->queriesInstance() : nullptr;
    if (appointment && appointment->rowID && queries) {
        const auto rows =
            queries->typedSummarizedAppointmentRowWithAppointmentRowID(appointment->rowID).execute();
        if (rows && !rows->isEmpty()) {
            loadWithSummarizedAppointmentRowResult(*rows->last());
            return;
        }
    }
    // On this path the summary stays empty, so canSendEmail(), canSendSMS() and isTrashed() all
    // answer false and the buttons are not shown as sent.
    m_summary.reset();
    m_appointment = appointment;
    m_staff.reset();
    m_patient.reset();
    m_totalActivityCount.reset();
    // An empty appointment leaves a blank box, for which bodyText() shows the label of a new
    // appointment.
    if (!appointment) {
        recordsChanged();
        return;
    }
    if (appointment->staffID)
        m_staff = Globals::sharedInstance().staffWithRowID(*appointment->staffID);
    if (appointment->patientID && queries) {
        const auto rows =
            queries->typedPersonAndChartInfoCountWithPatientID(appointment->patientID).execute();
        if (rows && !rows->isEmpty()) {
            m_patient = rows->last()->person;
            m_totalActivityCount = rows->last()->totalCount;
        }
    }
    recordsChanged();
}

void GridObject::resetActiveQueries()
{
    // Passes a copy, because loading takes its argument by reference and overwrites m_appointment
    // on the way.
    loadWithAppointment(std::optional<CorvanAppointment>(m_appointment));
}

void GridObject::abortActiveQueries()
{
    loadWithAppointment(std::nullopt);
}

// Worked out on the first call after recordsChanged() and then kept, as painting asks for it each
// time. Without a staff record there is no colour, and drawWithFrame() falls back to the default
// background.
std::optional<QColor> GridObject::staffColor() const
{
    if (!m_staffColor)
        m_staffColor = m_staff ? ColorForStaff(&*m_staff) : std::nullopt;
    return *m_staffColor;
}

std::optional<QColor> GridObject::appointmentColor() const
{
    if (!m_appointmentColor)
        m_appointmentColor = m_appointment ? ColorForAppointment(&*m_appointment) : std::nullopt;
    return *m_appointmentColor;
}

// Returns the name, reason and notes joined by line breaks, and the length of the name without its
// break. "Ann Lee" with the reason "Check-up" and no notes gives "Ann Lee\nCheck-up\n" and 7. The
// reference points into the cache and holds only until the text is composed again.
const QString &GridObject::bodyText(int *nameLength) const
{
    TextCache &cache = textCache();
    const QString code = languageCode();
    if (!cache.composedValid || cache.composedLanguage != code
        || cache.composedShowsNames != m_showsPatientNames) {
        QString text;
        int length = 0;
        if (m_appointment) {
            const QString name = m_showsPatientNames ? patientName() : patientHiddenName();
            // An appointment without a patient carries an all-empty person:
            // no name line while names are shown; hidden, the not-set form.
            if (m_patient && !name.isEmpty()) {
                text = name + QLatin1Char('\n');
                length = int(name.size());
            }
            // The break after the reason is written even when the reason is missing, so the notes
            // keep their own line.
            text += m_appointment->reason.value_or(QString()) + QLatin1Char('\n')
                    + m_appointment->notes.value_or(QString());
        } else {
            text = LocalizedStrings::sharedInstance()->newAppointmentLabel();
        }
        cache.composed = text;
        cache.composedNameLength = length;
        cache.composedLanguage = code;
        cache.composedShowsNames = m_showsPatientNames;
        cache.composedValid = true;
    }
    *nameLength = cache.composedNameLength;
    return cache.composed;
}

QString GridObject::languageCode() const
{
    return LocalizedStrings::sharedInstance()->currentLanguageCode();
}

QString GridObject::patientName() const
{
    return m_patient ? KRDataToString::firstNameLastNameStringOrCompanyNameForCorvanContact(*m_patient)
                     : QString();
}

// The result depends on the language, which is one reason why bodyText() compares the language
// code before reusing its text.
QString GridObject::patientHiddenName() const
{
    return m_patient
               ? KRDataToString::prefixedInitializedFirstNameLastNameStringOrCompanyNameForCorvanContact(
                   *m_patient, languageCode())
               : QString();
}

QString GridObject::timeLabel() const
{
    // Formatting a time costs more than painting the box: the text is kept
    // until the times or the language change.
    const QString code = languageCode();
    if (m_timeLabelCache.isNull() || m_timeLabelStart != m_startTime || m_timeLabelDuration != m_duration
        || m_timeLabelLanguage != code) {
        m_timeLabelStart = m_startTime;
        m_timeLabelDuration = m_duration;
        m_timeLabelLanguage = code;
        // A start of 540 and a duration of 45 give the times for minutes 540 and 585, that is 9:00
        // and 9:45. A minute count that yields no time is formatted as an invalid QTime. Both
        // texts go in with one arg() call, so a percent sign in the first cannot be taken for a
        // place marker.
        m_timeLabelCache = QStringLiteral("%1 - %2").arg(
            ShortTimeStringForTimeOfDay(DateFromMinutesSinceMidnight(m_startTime).value_or(QTime()), code),
            ShortTimeStringForTimeOfDay(
                DateFromMinutesSinceMidnight(m_startTime + m_duration).value_or(QTime()), code));
    }
    return m_timeLabelCache;
}

// Needs both the grid's switch and at least one address in the summary row; a box without a
// summary never offers the button.
bool GridObject::canSendEmail() const
{
    return m_showEmailArea && m_summary && m_summary->patientEmailAddressCount.value_or(0) > 0;
}

bool GridObject::canSendSMS() const
{
    return m_showSMSArea && m_summary && m_summary->patientSmsPhoneNumberCount.value_or(0) > 0;
}

// Without a summary row the answer is false whatever the appointment itself holds.
bool GridObject::isTrashed() const
{
    return m_appointment && m_appointment->trash && m_summary && m_summary->appointment.trash.value_or(false);
}

// An empty answer covers three cases: no appointment, no status, and a status the catalogue cannot
// name. If tag 7 comes back as "7", it counts as unnamed, so no badge is painted and
// hitAreasWithCellFrame() returns no areas.
QString GridObject::statusString() const
{
    if (!m_appointment || !m_appointment->status)
        return QString();
    const qint64 tag = *m_appointment->status;
    const QString code = languageCode();
    TextCache &cache = textCache();
    if (cache.statusTag != tag || cache.statusLanguage != code) {
        const QString name = LocalizedStrings::sharedInstance()->stringForCorvanStringKey(
            CorvanStrings_AppointmentStatus, tag, code);
        // The catalogue answers the bare number for a tag it has no name for.
        cache.statusName = name == QString::number(tag) ? QString() : name;
        cache.statusTag = tag;
        cache.statusLanguage = code;
    }
    return cache.statusName;
}

// Copies the grid's switches into the box, where later text, painting and hit tests read them. A
// null grid leaves the previous values in place.
void GridObject::willDrawInGridView(const GridView *gridView)
{
    if (!gridView)
        return;
    m_showsPatientNames = gridView->showsPatientNames();
    m_showEmailArea = gridView->showsEmailButton();
    m_showSMSArea = gridView->showsSMSButton();
}

// Besides the size, this prepares timeText, which drawWithFrame() paints straight from the cache;
// that is why it has to be called before the label is drawn.
QSizeF GridObject::timeLabelSize() const
{
    TextCache &cache = textCache();
    const QString time = timeLabel();
    const QFont &font = gridObjectFont();
    if (cache.time.isNull() || cache.time != time || cache.timeFont != font) {
        cache.time = time;
        cache.timeFont = font;
        cache.timeSize = gridObjectTextSize(time, font);
        cache.timeText = QStaticText(time);
        cache.timeText.setTextFormat(Qt::PlainText);
        cache.timeText.prepare(QTransform(), font);
    }
    return cache.timeSize;
}

// The letter y on both sides serves as padding that scales with the font. If the status is 30 wide
// and a y is 7, the badge becomes 44 wide.
QSizeF GridObject::statusTextSize(const QString &statusString) const
{
    TextCache &cache = textCache();
    const QFont &font = gridObjectFont();
    if (cache.badgeStatus.isNull() || cache.badgeStatus != statusString || cache.badgeFont != font) {
        cache.badgeStatus = statusString;
        cache.badgeFont = font;
        cache.badgeSize = gridObjectTextSize(QStringLiteral("y%1y").arg(statusString), font);
    }
    return cache.badgeSize;
}

double GridObject::badgeMinimumX(const QRectF &content, const QSizeF &timeLabelSize)
{
    // The badge's outline is stroked on its edge and the label's last glyph
    // inks up to its advance: a border's width between them keeps the two
    // apart instead of drawing the outline over the time's last letter.
    return content.x() + timeLabelSize.width() + GridViewColors::gridViewGridObjectBorder;
}

// The badge hangs from the right edge and gives way to the time label on its left. Taking a border
// of 1 for the sum, a frame from 0 to 100 puts the right edge at 98; a text 40 wide starts at 58,
// but with a minimum of 70 the badge shrinks to 28. When no room is left the width is 0, never
// negative. A null status is measured as a blank, which keeps the line height.
QRectF GridObject::statusRectWithFrame(const QRectF &frame, double minimumX,
                                       const QString &statusString) const
{
    const QSizeF size = statusTextSize(statusString.isNull() ? QStringLiteral(" ") : statusString);
    const double border = GridViewColors::gridViewGridObjectBorder;
    const double right = frame.x() + frame.width() - 2 * border;
    const double top = frame.y() + 2 * border;
    const double bottom = std::min(frame.y() + frame.height(), top + size.height());
    const double left = std::max(right - size.width(), minimumX);
    return QRectF(left, top, std::max(0.0, right - left), std::max(0.0, bottom - top));
}

// Boxes narrower than 104 get no stripe. In a frame from 0 to 120 the stripe runs from 96 to 112,
// which leaves 8 of the box's own colour to its right.
QRectF GridObject::stripeRectWithFrame(const QRectF &frame)
{
    if (0.5 * frame.width() < 52)
        return QRectF();
    return QRectF(frame.x() + frame.width() - 24, frame.y(), 16, frame.height());
}

QRectF GridObject::appointmentEmailRectWithFrame(const QRectF &frame, double minimumX,
                                                 const QString &statusString, double buttonSeparator,
                                                 int numberOfButtons) const
{
    if (numberOfButtons == 0)
        return QRectF();
    const QRectF badge = statusRectWithFrame(frame, minimumX, statusString);
    // The buttons line up 6 inside the badge's right edge, so a badge squeezed to 6 or less leaves
    // no place for them.
    const double width = badge.width() - 6;
    if (width <= 0 || badge.height() <= 0)
        return QRectF();
    // The height left below the badge after the gaps and margins. With a separator of 3 that is
    // the frame height less the badge height less 14.2: a frame of 100 and a badge of 16 leave
    // 69.8.
    const double room = frame.height() - 2 - badge.height() - 2.4 * buttonSeparator - buttonSeparator - 2;
    if (room < 24)
        return QRectF();
    // The length of the buttons in a line: 24 for one, 2 * 24 + 3 = 51 for two with a separator of
    // 3. A room of 69.8 takes both as a column; a room of 29.8 takes only a row along the bottom.
    // A single button always fits as a column here, because less than 24 has already been turned
    // away.
    const double length = (numberOfButtons - 1) * buttonSeparator + 24.0 * numberOfButtons;
    if (room >= length) {
        if (width < 24)
            return QRectF();
        return QRectF(badge.x() + width - 24, badge.y() + badge.height() + 2.4 * buttonSeparator, 24, length);
    }
    // A row needs its whole length within the badge's width less 6; otherwise no button is shown
    // rather than only one of the two.
    if (width < length)
        return QRectF();
    return QRectF(badge.x() + width - length, frame.y() + frame.height() - 2 - 24, length, 24);
}

// Splits the common area between the two buttons. With a count of 1 the whole area goes to the
// caller, whichever it is, since emailRectWithFrame() and smsRectWithFrame() ask only when their
// own button can be sent. A column 24 wide and 51 high at y 40 gives e-mail 40 to 64 and SMS 67 to
// 91.
QRectF GridObject::buttonRectWithFrame(const QRectF &frame, double minimumX, const QString &statusString,
                                       double buttonSeparator, bool second) const
{
    const int count = appointmentEmailButtonCount();
    const QRectF area = appointmentEmailRectWithFrame(frame, minimumX, statusString, buttonSeparator, count);
    if (area.isEmpty() || count == 1)
        return area;
    // Two squares: in a column (taller than wide) one above the other, else
    // side by side; the e-mail button first.
    const bool column = area.height() > area.width();
    const double side = column ? area.width() : area.height();
    const double step = second ? side + buttonSeparator : 0;
    return column ? QRectF(area.x(), area.y() + step, side, side)
                  : QRectF(area.x() + step, area.y(), side, side);
}

QRectF GridObject::emailRectWithFrame(const QRectF &frame, double minimumX, const QString &statusString,
                                      double buttonSeparator) const
{
    return canSendEmail() ? buttonRectWithFrame(frame, minimumX, statusString, buttonSeparator, false)
                          : QRectF();
}

QRectF GridObject::smsRectWithFrame(const QRectF &frame, double minimumX, const QString &statusString,
                                    double buttonSeparator) const
{
    return canSendSMS() ? buttonRectWithFrame(frame, minimumX, statusString, buttonSeparator, true)
                        : QRectF();
}

// Repeats the steps of drawWithFrame() with the same helpers and the same separator of 3. A change
// to the geometry there has to be made here too, or clicks miss what is painted.
GridObject::HitAreas GridObject::hitAreasWithCellFrame(const QRectF &frame) const
{
    if (!m_appointment || !m_appointment->status)
        return {};
    const QString status = statusString();
    if (status.isEmpty())
        return {};
    const double border = GridViewColors::gridViewGridObjectBorder;
    const QRectF content = frame.adjusted(2 * border, 2 * border, -2 * border, -2 * border);
    const double minimumX = badgeMinimumX(content, timeLabelSize());
    return {statusRectWithFrame(frame, minimumX, status), emailRectWithFrame(frame, minimumX, status, 3),
            smsRectWithFrame(frame, minimumX, status, 3)};
}

QRectF GridObject::statusRect() const
{
    return hitAreasWithCellFrame(m_frame).status;
}

QRectF GridObject::emailRect() const
{
    return hitAreasWithCellFrame(m_frame).email;
}

QRectF GridObject::smsRect() const
{
    return hitAreasWithCellFrame(m_frame).sms;
}

// The text of the box: lines wrapped at words inside the width, the name's
// characters in their own format, cut off at the bottom of the rectangle.
// The layout is kept until the text, its formats, the font or the size
// change.
void GridObject::drawBodyText(QPainter &painter, const QRectF &rect, const QString &text, int nameLength,
                              const QTextCharFormat &nameFormat)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    TextCache &cache = textCache();
    const QFont &font = gridObjectFont();
    // Only the size of the rectangle is compared, not its place, so a box that moves or scrolls
    // reuses its layout. The pen colour is left out as well, because it is applied when the glyphs
    // are drawn.
    if (cache.bodySize != rect.size() || cache.nameLength != nameLength || cache.bodyText != text
        || !(cache.nameFormat == nameFormat) || cache.bodyFont != font) {
        cache.bodyText = text;
        cache.nameLength = nameLength;
        cache.nameFormat = nameFormat;
        cache.bodyFont = font;
        cache.bodySize = rect.size();
        // A line break in a record's text starts a new line, as typed.
        QString lines = text;
        // QTextLayout does not break lines at a newline character, only at a line separator. The
        // replacement is one character for one, so nameLength still marks the same characters.
        lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout &layout = cache.layout;
        layout.setText(lines);
        layout.setFont(font);
        // Wrapped at words only: a word wider than a narrow box is cut at
        // the box's edge, never broken into a letter a line.
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        if (nameLength > 0) {
            QTextLayout::FormatRange range;
            range.start = 0;
            range.length = nameLength;
            range.format = nameFormat;
            layout.setFormats({range});
        } else {
            layout.clearFormats();
        }
        layout.setCacheEnabled(true);
        layout.beginLayout();
        double y = 0;
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width has to be set before the height is read and before the next line is
            // created, as it decides how much text this line takes.
            line.setLineWidth(rect.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
            // Stops once a line lies wholly below the rectangle. With a height of 40 and lines of
            // 15, y reaches 15, 30, 45 and 60, and 60 exceeds 55: the third line is cut by the
            // clip, the fourth is out of sight, and long notes cost no more than that.
            if (y > rect.height() + line.height())
                break;
        }
        layout.endLayout();
        // The shaped glyphs with their places, so that a paint only draws
        // them: the name's apart when it has a colour of its own.
        cache.nameColor.reset();
        if (nameLength > 0 && nameFormat.hasProperty(QTextFormat::ForegroundBrush))
            cache.nameColor = nameFormat.foreground().color();
        // An italic name without a colour stays with the rest, since glyph runs carry their font.
        // With a coloured name of 7 in a text of 20 characters, the name's runs cover 0 to 6 and
        // the rest takes 13 characters from 7.
        const int split = cache.nameColor ? nameLength : 0;
        cache.nameRuns = split > 0 ? layout.glyphRuns(0, split) : QList<QGlyphRun>();
        cache.restRuns = layout.glyphRuns(split, int(lines.size()) - split);
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    // The rest goes first because it uses the pen the caller has set; the name then changes the
    // pen, which restore() undoes.
    for (const QGlyphRun &run : std::as_const(cache.restRuns))
        painter.drawGlyphRun(rect.topLeft(), run);
    if (!cache.nameRuns.isEmpty()) {
        painter.setPen(*cache.nameColor);
        for (const QGlyphRun &run : std::as_const(cache.nameRuns))
            painter.drawGlyphRun(rect.topLeft(), run);
    }
    painter.restore();
}

// Paints from back to front: shadow, body, stripe, outlines, texts, badge, buttons and trash can.
// Later steps reuse the colours and sizes found earlier, so they cannot be reordered freely. The
// painter is handed back as it came.
void GridObject::drawWithFrame(QPainter &painter, const QRectF &frame, bool moving)
{
    const QRectF rect = drawnRect(frame, m_selected);
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The trashed colour wins over the staff colour, and the default background fills in when
    // neither is there. The text colour is chosen for contrast afterwards, so it has to follow the
    // final choice.
    QColor color = staffColor().value_or(QColor());
    if (isTrashed())
        color = CorvanColors::corvanTrashedAppointmentColor();
    if (!color.isValid())
        color = GridViewColors::gridViewGridObjectBackgroundColor();
    const QColor textColor = ContrastingLabelColor(color);

    // The rounded outlines, kept for the box's size and drawn moved to its
    // place.
    TextCache &cache = textCache();
    if (cache.outlinesSize != rect.size()) {
        const QRectF local(QPointF(0, 0), rect.size());
        cache.body = BezierPathForRoundedRect(6, local);
        // Inset by 2 and drawn with a pen of 2, the ring covers 1 to 3 from the outside. The edge,
        // inset by 0.5 with a pen of 1, covers 0 to 1, so the two lie side by side; only a moving
        // box gets a wider edge.
        cache.ring = BezierPathForRoundedRect(6, local.adjusted(2, 2, -2, -2));
        cache.edge = BezierPathForRoundedRect(6, local.adjusted(0.5, 0.5, -0.5, -0.5));
        cache.outlinesSize = rect.size();
    }
    const auto fillAt = [&painter](const QPointF &origin, const QPainterPath &path, const QColor &fill) {
        painter.translate(origin);
        painter.fillPath(path, fill);
        painter.translate(-origin);
    };
    const auto strokeAt = [&painter](const QPointF &origin, const QPainterPath &path) {
        painter.translate(origin);
        painter.drawPath(path);
        painter.translate(-origin);
    };

    // Body, with a shadow under a selected box that is not being moved.
    if (m_selected && !moving) {
        QColor shadow = GridViewColors::gridViewMediumGridColor();
        shadow.setAlphaF(0.6f);
        // The shadow is the body's own shape moved down by 3. The body painted next covers the
        // rest of it.
        fillAt(rect.topLeft() + QPointF(0, 3), cache.body, shadow);
    }
    fillAt(rect.topLeft(), cache.body, color);

    // The appointment's own colour as a stripe along the right edge.
    const QRectF stripe = stripeRectWithFrame(rect);
    std::optional<QColor> stripeColor;
    if (!stripe.isEmpty() && m_appointment)
        stripeColor = appointmentColor();
    if (stripeColor)
        painter.fillRect(stripe, *stripeColor);

    if (m_selected) {
        painter.setPen(QPen(gridObjectBlended(color, 0.75, Qt::white), 2));
        painter.setBrush(Qt::NoBrush);
        strokeAt(rect.topLeft(), cache.ring);
    }
    painter.setPen(QPen(gridObjectBlended(color, 0.5, Qt::black), moving ? 2 : 1));
    painter.setBrush(Qt::NoBrush);
    strokeAt(rect.topLeft(), cache.edge);

    // Text: the time on top; then the name, the reason and the notes, all as
    // plain text.
    const double border = GridViewColors::gridViewGridObjectBorder;
    const QRectF content = rect.adjusted(2 * border, 2 * border, -2 * border, -2 * border);
    const QFont &font = gridObjectFont();
    int nameLength = 0;
    // A reference into the cache, so nothing between here and drawBodyText() may compose the text
    // again.
    const QString &text = bodyText(&nameLength);
    QTextCharFormat nameFormat;
    // An inactive patient's name is italic, and this takes precedence over the grey of a hidden
    // name. An active patient with names shown needs no format, and the length is set to 0 so that
    // the name is laid out like the rest.
    if (!patientIsActive()) {
        QFont italic = font;
        italic.setItalic(true);
        nameFormat.setFont(italic);
    } else if (!m_showsPatientNames) {
        nameFormat.setForeground(GridViewColors::gridViewGidObjectDisabledTextColor());
    } else {
        nameLength = 0;
    }
    // Also fills the cached timeText that is painted below.
    const QSizeF timeSize = timeLabelSize();
    painter.setFont(font);
    painter.setPen(textColor);
    // In a box lower than a line the strip is limited to the content. With a content height of 10
    // and a label of 16 the strip takes all 10, the text rectangle gets a height of 0, and
    // drawBodyText() returns at once.
    const QRectF timeStrip(content.x(), content.y(), content.width(),
                           std::min(timeSize.height(), content.height()));
    if (timeStrip.width() > 0 && timeStrip.height() > 0) {
        painter.save();
        painter.setClipRect(timeStrip, Qt::IntersectClip);
        painter.drawStaticText(timeStrip.topLeft(), textCache().timeText);
        painter.restore();
    }
    const QRectF textRect(content.x() + 8, timeStrip.bottom(), content.width() - 8,
                          content.bottom() - timeStrip.bottom());
    drawBodyText(painter, textRect, text, nameLength, nameFormat);

    // The status badge.
    const QString status = statusString();
    const double minimumX = badgeMinimumX(content, timeSize);
    if (!status.isEmpty()) {
        const QRectF badge = statusRectWithFrame(rect, minimumX, status);
        // A non-empty status text implies an appointment with a status, because statusString()
        // answers empty otherwise; the dereference relies on that.
        const std::optional<QColor> statusColor =
            AppointmentStatusColor(*m_appointment->status, m_highlightStatusArea ? 0.5 : 0.3);
        if (stripeColor) {
            // The stripe is cut level with the middle of the badge.
            const QRectF cut(stripe.x(), badge.y() + badge.height() / 2 - stripe.width() / 2, stripe.width(),
                             stripe.width());
            // Paints a square of the box's colour over the stripe. For a badge at y 4 with a
            // height of 20 and a stripe 16 wide it spans 4 + 10 - 8 = 6 to 22. Without a status
            // colour the square is tinted with the faded stripe, so the stripe seems to pass
            // through behind the text.
            painter.fillRect(cut, color);
            if (!statusColor) {
                QColor faded = *stripeColor;
                faded.setAlphaF(0.6f);
                painter.fillRect(cut, faded);
            }
        }
        if (statusColor) {
            const QPainterPath pill = BezierPathWithRoundEndedRectInRect(badge);
            QColor outline = m_highlightStatusArea ? QColor::fromRgbF(2 / 3.0f, 2 / 3.0f, 2 / 3.0f, 0.8f)
                                                   : QColor(Qt::white);
            painter.setPen(QPen(outline, 1));
            painter.setBrush(Qt::NoBrush);
            // The outline comes before the fill, which then covers its inner half.
            painter.drawPath(pill);
            painter.fillPath(pill, *statusColor);
        }
        painter.setPen(textColor);
        // The badge is normally wider than its text by the padding, so the text is shortened only
        // when the time label has squeezed the badge. The width is part of the comparison for that
        // reason.
        if (cache.elidedWidth != badge.width() || cache.elidedStatus != status || cache.elidedFont != font) {
            cache.elidedStatus = status;
            cache.elidedFont = font;
            cache.elidedWidth = badge.width();
            cache.elided = QStaticText(QFontMetricsF(font).elidedText(status, Qt::ElideRight, badge.width()));
            // Without this, QStaticText would guess the format and could read a name with angle
            // brackets as markup.
            cache.elided.setTextFormat(Qt::PlainText);
            cache.elided.prepare(QTransform(), font);
        }
        // Centred in the badge, as one line.
        const QSizeF elidedSize = cache.elided.size();
        painter.save();
        painter.setClipRect(badge, Qt::IntersectClip);
        // A text of 30 in a badge of 44 starts 7 from its left edge. A text larger than the badge
        // gets a negative offset and is cut evenly by the clip.
        painter.drawStaticText(QPointF(badge.x() + (badge.width() - elidedSize.width()) / 2,
                                       badge.y() + (badge.height() - elidedSize.height()) / 2),
                               cache.elided);
        painter.restore();
    }

    // The confirmation buttons. A recorded confirmation turns both into their
    // sent form.
    const bool sent = m_summary && m_summary->appointmentEmailCount.value_or(0) > 0;
    // Turns an empty text into a null one. statusRectWithFrame() replaces only a null status by a
    // blank, and the buttons take their place from that rectangle even when no badge was painted.
    const QString buttonStatus = status.isEmpty() ? QString() : status;
    const QRectF email = emailRectWithFrame(rect, minimumX, buttonStatus, 3);
    // Text colour for the button, at 65 percent opacity unless it is highlighted.
    const auto buttonColour = [&](bool highlighted) {
        QColor fill = textColor;
        if (!highlighted)
            fill.setAlphaF(0.65f);
        return fill;
    };
    // The symbol takes the sent icon's own colour only on a sent button with
    // black text: an unsent one in that colour would read as sent.
    const auto symbolColour = [&](bool highlighted, const QColor &sentColour) {
        QColor symbol = sent && textColor == QColor(Qt::black) ? sentColour : textColor;
        if (!highlighted)
            symbol.setAlphaF(0.65f);
        return symbol;
    };
    // Without a confirmation the e-mail area shows the envelope to send and
    // the text area the bubble to send; with one, both their sent forms.
    if (!email.isEmpty()) {
        if (sent)
            Email_sent_image::drawImageWithFrame(
                painter, email, 0, symbolColour(m_highlightEmailArea, Email_sent_image::symbolColorDefault()),
                buttonColour(m_highlightEmailArea), color);
        else
            Email_send_image::drawImageWithFrame(
                painter, email, 0, symbolColour(m_highlightEmailArea, Email_sent_image::symbolColorDefault()),
                buttonColour(m_highlightEmailArea), color);
    }
    const QRectF sms = smsRectWithFrame(rect, minimumX, buttonStatus, 3);
    if (!sms.isEmpty()) {
        if (sent)
            Sms_sent_image::drawImageWithFrame(
                painter, sms, 0, symbolColour(m_highlightSMSArea, Sms_sent_image::symbolColorDefault()),
                buttonColour(m_highlightSMSArea), color);
        else
            Sms_send_image::drawImageWithFrame(painter, sms, 0, buttonColour(m_highlightSMSArea), color);
    }

    // A faint trash can over a trashed appointment.
    if (isTrashed()) {
        // Half the shorter side, centred: a box of 120 by 60 gets a square of 30.
        const double side = std::min(rect.width(), rect.height()) / 2;
        const QRectF square = RectByCenteringSizeInRectWithoutScaling(QSizeF(side, side), rect);
        // Scales the opacity already set on the painter instead of replacing it, so a box drawn
        // half transparent keeps its proportion. The restore below resets it.
        painter.setOpacity(painter.opacity() * 0.15);
        CalendarIcons::draw(painter, CalendarIcons::Kind::TrashCan, square, Qt::white);
    }
    painter.restore();
}

GridObjectPreviewItem::GridObjectPreviewItem(std::optional<CorvanPerson> patient, QString title)
    : m_patient(std::move(patient))
    , m_title(std::move(title))
{ }

// Removes the card file with the item, unless no file was written or its URL was handed to another
// program.
GridObjectPreviewItem::~GridObjectPreviewItem()
{
    if (!m_path.isEmpty() && !m_keep)
        QFile::remove(m_path);
}

// Writes the card on the first call and answers with the same file afterwards. The flag is set
// before the attempt, so a failure is not retried: later calls return an empty URL. A patient
// without a row id yields no card.
QUrl GridObjectPreviewItem::previewItemURL()
{
    if (!m_written) {
        m_written = true;
        if (!m_patient || !m_patient->rowID)
            return QUrl();
        const std::optional<QByteArray> card =
            KRContactManager::sharedInstance().vCardFromCorvanPersons({*m_patient});
        const std::optional<QString> path =
            CorvanStringAdditions::temporaryPathByUsingPathExtension(QStringLiteral("vcf"));
        if (!card || card->isEmpty() || !path)
            return QUrl();
        QSaveFile file(*path);
        // QSaveFile puts the file in place only at commit(), so a short write leaves no partial
        // card behind. m_path is set after that and therefore names a complete file or nothing.
        if (!file.open(QIODevice::WriteOnly) || file.write(*card) != card->size() || !file.commit())
            return QUrl();
        m_path = *path;
    }
    return m_path.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_path);
}

void GridObjectPreviewItem::previewItemURLWillLeaveProgram(const QUrl &url)
{
    // Another program reads it later; it goes with the private folder.
    if (url.toLocalFile() == m_path)
        m_keep = true;
}

// Reads the file that previewItemURL() writes, so that call has to come first; before it, or after
// a failed write, there is no path and the result is null.
QWidget *GridObjectPreviewItem::makePreviewItemView()
{
    QFile file(m_path);
    if (m_path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    return ContactCardView::fromVCard(file.readAll());
}

// The item gets its own copy of the patient, so it can outlive the box or a reload. Without a
// patient the title is the message that no card could be created.
std::shared_ptr<PreviewItem> GridObject::previewItem() const
{
    const QString title =
        m_patient ? patientName() : LocalizedStrings::sharedInstance()->vCardCouldNotBeCreatedAlert();
    return std::make_shared<GridObjectPreviewItem>(m_patient, title);
}
