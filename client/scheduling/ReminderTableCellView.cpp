/*
 * Paints a reminder row as a card and turns clicks on its parts into calls to the list. Everything
 * rests on layout(), which computes the rectangles of the parts from the row rectangle, the font
 * and the row's strings. The height estimate, drawNote() and editorEvent() all use it, so what is
 * measured, drawn and clicked agrees as long as they get the same width and font. The size hint
 * measures nothing: it reads the height that the list stored in the row.
 */
#include "scheduling/ReminderTableCellView.h"

#include "scheduling/ReminderTableViewController.h"
#include "scheduling/ReminderTableViewController_DataObject.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/CurledPage.h"
#include "uilists/KRDataSourceArrayController.h"

#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>

using ReminderRow = ReminderTableViewController_DataObject;

namespace {

constexpr int ReminderLineGap = 2;
constexpr int ReminderShadowOffset = 6;
constexpr double ReminderShadowBlur = 6;
constexpr double ReminderHaloBlur = 6.6;
constexpr int ReminderCheckSide = 12;

// 85 percent of the font's size, but at least 6 points: 12 gives 10.2, while 7 would give 5.95 and
// is held at 6. A font set in pixels reports a point size of -1 and also gets 6.
QFont reminderSmallFont(const QFont &font)
{
    QFont small = font;
    small.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.85));
    return small;
}

// The height the wrapped text needs at this width. The measuring rectangle is practically endless
// downwards, so only the width limits the text. Empty text still takes one line, which leaves a
// place to click for writing a note.
int reminderNoteTextHeight(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, std::max(1, width), INT_MAX / 4), Qt::TextWordWrap, text);
    return std::max(metrics.height(), bounds.height());
}

// A blur by shrinking and growing the image again with smooth scaling: soft
// enough for a shadow, and cheap because it is made once per size.
QImage reminderBlurred(const QImage &image, double radius)
{
    // The radius sets how far the image shrinks: 6 gives a factor of 4, so 400 by 200 goes through
    // 100 by 50 and back. Each side keeps at least one pixel, since scaling to an empty size gives
    // a null image.
    const double factor = std::max(1.0, radius / 1.5);
    const QSize small(std::max(1, int(image.width() / factor)), std::max(1, int(image.height() / factor)));
    return image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Packs size and colour into one key for the image caches. For one colour, two sizes get different
// keys as long as the height stays below 2^24 and so out of the width's bits.
quint64 reminderImageKey(const QSize &size, const QColor &color)
{
    return (quint64(quint32(size.width())) << 40) ^ (quint64(quint32(size.height())) << 16) ^ color.rgba();
}

} // namespace

ReminderTableCellView::ReminderTableCellView(ReminderTableViewController *list, QObject *parent)
    : KRTableRowView(parent)
    , m_list(list)
{ }

std::shared_ptr<ReminderTableViewController_DataObject>
ReminderTableCellView::rowAt(const KRTableViewController *list, const QModelIndex &index)
{
    const KRDataSourceArrayController *source = list ? list->dataSource() : nullptr;
    return source ? std::static_pointer_cast<ReminderTableViewController_DataObject>(
               source->dataObjectAtRow(index.row()))
                  : nullptr;
}

QColor ReminderTableCellView::noteColor(const QPalette &palette)
{
    // A pale yellow card; on a dark desk a dimmed yellow that keeps light
    // text readable.
    static const QColor dark(0x6b, 0x64, 0x34);
    return isDarkPalette(palette) ? dark : StickyNoteCGColor();
}

QColor ReminderTableCellView::noteTextColor(const QPalette &palette)
{
    return isDarkPalette(palette) ? QColor(0xf2, 0xee, 0xd8) : QColor(0x22, 0x20, 0x10);
}

ReminderTableCellView::Layout ReminderTableCellView::layout(const QRect &rowRect, const QFont &font,
                                                            const ReminderRow &row)
{
    Layout parts;
    const QFontMetrics metrics(font);
    const QFontMetrics small(reminderSmallFont(font));
    const int line = metrics.height();
    // In a row 400 wide starting at 0, the card runs from 16 to 383 and its content from 26 to
    // 373, which is 348 pixels: right() is the last pixel inside, hence the + 1 below.
    parts.card = QRect(rowRect.left() + Margin, rowRect.top() + Margin,
                       std::max(0, rowRect.width() - 2 * Margin), std::max(0, rowRect.height() - 2 * Margin));
    const int left = parts.card.left() + Padding;
    const int right = parts.card.right() - Padding;
    const int width = std::max(0, right - left + 1);
    int top = parts.card.top() + Padding;
    // The 12 pixels beside the box are 6 between box and title and 6 to spare. A long title gets
    // at most half the line, so that the number keeps its place.
    const int personalWidth =
        std::min(width / 2, ReminderCheckSide + 12 + metrics.horizontalAdvance(row.privateReminderTitle()));
    parts.personal = QRect(right - personalWidth + 1, top, personalWidth, line);
    parts.number = QRect(left, top, std::max(0, width - personalWidth - 8), line);
    top += line + ReminderLineGap;
    // The area is only as wide as its text, with 2 pixels to spare against an ellipsis, so a click
    // further right does not open the date popover.
    parts.remindOn =
        QRect(left, top, std::min(width, metrics.horizontalAdvance(row.remindOnString()) + 2), line);
    top += line + ReminderLineGap;
    parts.staff =
        QRect(left, top, std::min(width, metrics.horizontalAdvance(row.remindStaffString()) + 2), line);
    top += line + ReminderLineGap;
    const int copyWidth = row.person() ? std::min(width / 3, line + 4) : 0;
    parts.chart = QRect(
        left, top,
        std::min(width - copyWidth - 6, metrics.horizontalAdvance(row.goToPatientChartString()) + 2), line);
    // A null rectangle says that there is no copy icon; drawing and click handling both test for
    // it.
    parts.copyToHistory = copyWidth ? QRect(right - copyWidth + 1, top, copyWidth, line) : QRect();
    top += line + 2 * ReminderLineGap + 4;
    // The note takes the height its text needs, whatever the row's height. Until the list has
    // measured the row, note and footer can therefore reach beyond the row rectangle.
    parts.note = QRect(left, top, width, reminderNoteTextHeight(row.noteString(), font, width));
    top = parts.note.bottom() + 1 + 6;
    parts.footer = QRect(left, top, width, small.height());
    return parts;
}

int ReminderTableCellView::estimatedViewHeightForDataObject(const ReminderRow &row, int width,
                                                            const QFont &font)
{
    const Layout parts = layout(QRect(0, 0, width, 10000), font, row);
    return parts.footer.bottom() + 1 + Padding + Margin;
}

QImage ReminderTableCellView::shadowImage(const QSize &size, const QColor &color) const
{
    const quint64 key = reminderImageKey(size, color);
    if (const auto found = m_shadows.constFind(key); found != m_shadows.constEnd())
        return *found;
    // The curled shape: its bottom edge rises by 6 in the middle, so only the
    // lower corners cast the deepest shadow below the card.
    const double w = size.width(), h = size.height();
    // For a row of 400 by 200, the shape runs from x 22 to 378, with its lower corners at 184 and
    // the middle at 178. Moved down by 6, the corners lie at 190 and the middle at 184, just where
    // the card ends.
    const double r = w - 22, b = h - 16;
    QPainterPath path;
    path.moveTo(22, b);
    path.cubicTo(22, b, r / 4, b - 6, r / 2, b - 6);
    path.cubicTo(3 * r / 4, b - 6, r, b, r, b);
    path.lineTo(r, 16);
    path.lineTo(22, 16);
    path.closeSubpath();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter must be gone before the image is scaled and replaced, hence the inner block.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, ReminderShadowOffset);
        painter.fillPath(path, color);
    }
    image = reminderBlurred(image, ReminderShadowBlur);
    ++m_shadowImagesMade;
    m_shadows.insert(key, image);
    return image;
}

QImage ReminderTableCellView::haloImage(const QSize &size, const QColor &color) const
{
    const quint64 key = reminderImageKey(size, color);
    if (const auto found = m_halos.constFind(key); found != m_halos.constEnd())
        return *found;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The card's own shape, blurred: the glow starts at its edge.
        QPainter painter(&image);
        painter.fillRect(QRectF(Margin, Margin, size.width() - 2 * Margin, size.height() - 2 * Margin),
                         color);
    }
    image = reminderBlurred(image, ReminderHaloBlur);
    m_halos.insert(key, image);
    return image;
}

void ReminderTableCellView::drawNote(QPainter *painter, const QRect &rect, const QPalette &palette,
                                     const QFont &font, const ReminderRow &row, bool selected) const
{
    const bool onPaper = dynamic_cast<QPagedPaintDevice *>(painter->device()) != nullptr;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!onPaper) {
        // The curled shadow and a selected note's halo in the separator
        // colour, as the other cards of tall lists.
        const QColor shadow = CurledPage::separatorColor(palette);
        painter->drawImage(rect.topLeft(), shadowImage(rect.size(), shadow));
        if (selected)
            painter->drawImage(rect.topLeft(), haloImage(rect.size(), shadow));
    }
    const Layout parts = layout(rect, font, row);
    // The card goes on after shadow and halo and covers their middle, so that only what reaches
    // into the margin shows.
    painter->fillRect(parts.card, noteColor(palette));

    const QColor ink = noteTextColor(palette);
    QColor dim = ink;
    dim.setAlphaF(0.65f);
    const auto drawLine = [&](const QRect &area, const QString &text, const QColor &color, const QFont &with,
                              int flags = Qt::AlignLeft | Qt::AlignVCenter) {
        painter->setFont(with);
        painter->setPen(color);
        painter->drawText(area, flags, QFontMetrics(with).elidedText(text, Qt::ElideRight, area.width()));
    };
    QFont bold = font;
    bold.setBold(true);
    drawLine(parts.number, row.reminderNumberString().value_or(QString()), ink, bold);

    // The personal flag: a small box, ticked for a personal reminder.
    const QRect box(parts.personal.left(), parts.personal.center().y() - ReminderCheckSide / 2,
                    ReminderCheckSide, ReminderCheckSide);
    painter->setPen(QPen(dim, 1));
    painter->setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the one-pixel line on whole pixels, so antialiasing does not smear
    // it.
    painter->drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    if (row.isPrivateReminder()) {
        QPainterPath tick;
        tick.moveTo(box.left() + 2.5, box.center().y());
        tick.lineTo(box.left() + ReminderCheckSide * 0.42, box.bottom() - 2.5);
        tick.lineTo(box.right() - 2, box.top() + 2.5);
        painter->setPen(QPen(ink, 1.6));
        painter->drawPath(tick);
    }
    drawLine(parts.personal.adjusted(ReminderCheckSide + 6, 0, 0, 0), row.privateReminderTitle(), dim, font);

    const bool expired = row.isExpired();
    // The overdue red, lighter on a dark note so it stays legible.
    const QColor overdue =
        noteColor(palette).lightnessF() < 0.5 ? QColor(0xff, 0x8a, 0x7a) : QColor(0xd7, 0x26, 0x1e);
    drawLine(parts.remindOn, row.remindOnString(), expired ? overdue : ink, font);
    drawLine(parts.staff, row.remindStaffString(), ink, font);
    QFont link = font;
    // Underlined only with a person, the same condition under which a click on it opens the chart.
    link.setUnderline(row.person().has_value());
    drawLine(parts.chart, row.goToPatientChartString(), row.person() ? ink : dim, link);
    if (!parts.copyToHistory.isNull()) {
        // Copy to the patient's history: a page with a turned corner.
        const QRectF page = QRectF(parts.copyToHistory).adjusted(4, 1, -4, -1);
        painter->setPen(QPen(dim, 1.2));
        painter->drawRect(page);
        painter->drawLine(QPointF(page.left() + 3, page.top() + page.height() * 0.4),
                          QPointF(page.right() - 3, page.top() + page.height() * 0.4));
        painter->drawLine(QPointF(page.left() + 3, page.top() + page.height() * 0.7),
                          QPointF(page.right() - 3, page.top() + page.height() * 0.7));
    }
    // The last drawLine() left the link font and its colour in the painter. The note is drawn at
    // full length, so its font and width must be those it was measured with.
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(parts.note, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, row.noteString());
    drawLine(parts.footer, row.modifiedString().value_or(row.createdString().value_or(QString())), dim,
             reminderSmallFont(font));
    painter->restore();
}

QSize ReminderTableCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto row = rowAt(m_list, index);
    const int standard = option.fontMetrics.height() + 8;
    return {option.rect.width(), row && row->bestHeight() > 0 ? int(row->bestHeight()) : standard};
}

void ReminderTableCellView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    const auto row = rowAt(m_list, index);
    if (!row)
        return;
    drawNote(painter, option.rect, option.palette, option.font, *row, option.state & QStyle::State_Selected);
}

// Works on the release of the left button, with the rectangle and font that painting uses, so the
// parts lie where they are seen. A click the list does not use goes on to the base class.
bool ReminderTableCellView::editorEvent(QEvent *event, QAbstractItemModel *model,
                                        const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::MouseButtonRelease && m_list) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const auto row = rowAt(m_list, index);
        if (mouse->button() == Qt::LeftButton && row) {
            const Layout parts = layout(option.rect, option.font, *row);
            const QPoint at = mouse->position().toPoint();
            if (m_list->handleClickInRow(index.row(), parts, at))
                return true;
        }
    }
    return KRTableRowView::editorEvent(event, model, option, index);
}
