/*
 * Paints the appointment lists' cells, measures their row heights and turns mouse releases on the
 * drawn buttons into a signal. Painting and clicks both look up the row object behind the index
 * first and leave the index to the base delegate when there is none. Button positions come from
 * one geometry function, which painting, the cached button picture and hit testing share, so what
 * is drawn and what is hit agree. Laid out texts and button pictures are kept in mutable caches
 * that the const paint path fills on first use.
 */
#include "scheduling/AppointmentListTableCellView.h"

#include "scheduling/AppointmentListSummaryTableViewController_DataObject.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"
#include "uilists/KRDataSourceArrayController.h"
#include "uistrings/CorvanStringAdditions.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>
#include <QTextOption>

#include <cmath>

namespace {

// In pixels. Text insets, button positions and the size hint are computed from these three, so a
// change here moves drawing and hit testing together.
constexpr int CellPadding = 4;
constexpr int ButtonSize = 22;
constexpr int ButtonSpacing = 4;

using Row = AppointmentListSummaryTableViewController_DataObject;

// The index must come straight from the array controller: with any other model, a proxy included,
// the cast fails and the result is null, which callers have to check.
std::shared_ptr<Row> rowOf(const QModelIndex &index)
{
    const auto *source = qobject_cast<const KRDataSourceArrayController *>(index.model());
    return source ? std::dynamic_pointer_cast<Row>(source->dataObjectAtRow(index.row())) : nullptr;
}

// The glyph a button shows when the program has no picture for it.
QString fallbackGlyph(AppointmentListTableCellView::Button button)
{
    switch (button) {
    case AppointmentListTableCellView::Button::Editor:
        return QStringLiteral("i");
    case AppointmentListTableCellView::Button::Email:
        return QStringLiteral("@");
    case AppointmentListTableCellView::Button::SMS:
        return QStringLiteral("T");
    case AppointmentListTableCellView::Button::None:
        break;
    }
    return {};
}

} // namespace

AppointmentListTableCellView::AppointmentListTableCellView(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_font(QApplication::font())
    , m_boldFont(m_font)
{
    // The bold font is a copy of m_font, so m_font has to stay declared before it in the class:
    // members are initialized in declaration order.
    m_boldFont.setBold(true);
}

// The text is measured at the cell's width less the padding on both sides, the same width paint()
// wraps at. A null row has height 0 and a heading its fixed height.
double AppointmentListTableCellView::estimatedViewHeightForDataObject(const Row *row, double cellWidth) const
{
    if (!row)
        return 0;
    if (row->isGroupRow())
        return GroupRowHeight;
    // A column narrower than its padding would give a width of zero or less, so at least 1 is
    // used.
    const double width = std::max(1.0, cellWidth - 2 * CellPadding);
    // Word wrap, at least two lines: the other columns show two lines each.
    const QSizeF size =
        CorvanStringAdditions::attributedSizeForString(row->patientPhoneString(), m_font, width, 0, 2);
    // Padding is added above and below, then the fraction is dropped: a text 33.6 high gives 33.6
    // + 8 = 41.6, so 41.
    return std::floor(size.height() + 2 * CellPadding);
}

double AppointmentListTableCellView::estimatedViewHeightForDataObject(const Row *row, double cellWidth,
                                                                      double locationWidth) const
{
    const double phones = estimatedViewHeightForDataObject(row, cellWidth);
    // Without a location width, or for a null row or a heading, the phone height alone decides.
    if (!row || row->isGroupRow() || locationWidth <= 0)
        return phones;
    const QSizeF location = CorvanStringAdditions::attributedSizeForString(
        row->locationAndScheduleColumnString(), m_font, std::max(1.0, locationWidth - 2 * CellPadding), 0, 2);
    // The taller of the two columns wins: phones at 40 and a location text 48.5 high give max(40,
    // 56) = 56.
    return std::max(phones, std::floor(location.height() + 2 * CellPadding));
}

// Buttons run from left to right and are centred vertically. In a cell at 0,0 that is 40 high, the
// top is (40 - 22) / 2 = 9 and the left edges are 4, 30 and 56.
QRect AppointmentListTableCellView::buttonRect(const QRect &cell, Button button)
{
    const int index = button == Button::Editor  ? 0
                      : button == Button::Email ? 1
                      : button == Button::SMS   ? 2
                                                : -1;
    // Button::None gets an empty rectangle, which contains no point.
    if (index < 0)
        return {};
    const int top = cell.top() + (cell.height() - ButtonSize) / 2;
    return QRect(cell.left() + CellPadding + index * (ButtonSize + ButtonSpacing), top, ButtonSize,
                 ButtonSize);
}

AppointmentListTableCellView::Button AppointmentListTableCellView::buttonAt(const QRect &cell,
                                                                            const QPoint &point)
{
    for (Button button : {Button::Editor, Button::Email, Button::SMS})
        if (buttonRect(cell, button).contains(point))
            return button;
    // The padding and the gaps of 4 pixels between buttons belong to no button.
    return Button::None;
}

void AppointmentListTableCellView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    const std::shared_ptr<Row> row = rowOf(index);
    if (!row) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Each way out below this line needs its own restore(), or the pen, font and clip would leak
    // into the next cell.
    painter->save();
    const QPalette &palette = option.palette;
    if (row->isGroupRow()) {
        // A heading across the whole row (its first cell spans the row).
        painter->fillRect(option.rect, palette.color(QPalette::AlternateBase));
        painter->setFont(m_boldFont);
        painter->setPen(palette.color(QPalette::Text));
        const QRectF box(option.rect.adjusted(CellPadding, 0, -CellPadding, 0));
        // For a heading row, the staff name string supplies the heading text.
        const QStaticText &heading = laidOutHeading(row->staffNameString());
        const QSizeF size = heading.size();
        painter->drawStaticText(QPointF(box.left() + (box.width() - size.width()) / 2,
                                        box.top() + (box.height() - size.height()) / 2),
                                heading);
        painter->restore();
        return;
    }
    const bool selected = option.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(option.rect, palette.color(QPalette::Highlight));
    const QColor text = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
    if (index.column() == m_actionsColumn) {
        ButtonsLook look;
        // A row without a row ID shows all three buttons disabled, whatever the patient's
        // addresses and numbers.
        look.editor = row->rowID().has_value();
        look.email = look.editor && row->patientHasEmailAddresses();
        look.sms = look.editor && row->patientHasSMSNumbers();
        look.emailImage = row->appointmentEmailStatusImage();
        look.smsImage = row->appointmentSMSStatusImage();
        look.text = text;
        look.disabledText = palette.color(QPalette::Disabled, QPalette::Text);
        look.devicePixelRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The picture's origin is the editor button's corner, not the cell's, so it is placed at
        // that button's rectangle.
        painter->drawPixmap(buttonRect(option.rect, Button::Editor).topLeft(), buttonsPicture(look));
        painter->restore();
        return;
    }
    painter->setFont(m_font);
    // Trashed appointments are greyed, except when selected, where the text must stand out from
    // the highlight.
    painter->setPen(row->isTrash() && !selected ? palette.color(QPalette::Disabled, QPalette::Text) : text);
    const QRectF box(option.rect.adjusted(CellPadding, CellPadding, -CellPadding, -CellPadding));
    // Wrapping limits only the width, so the clip cuts off lines that exceed the cell's height.
    // Intersecting keeps a clip already set on the painter.
    painter->setClipRect(box, Qt::IntersectClip);
    painter->drawStaticText(box.topLeft(), laidOut(index.data(Qt::DisplayRole).toString(), box.width()));
    painter->restore();
}

// The cache owns the returned text and a later insertion may evict it, so use the reference before
// the next call. The font is not part of the key: were m_font to change, the cache would have to
// be cleared.
const QStaticText &AppointmentListTableCellView::laidOut(const QString &text, double width) const
{
    const std::pair<QString, double> key(text, width);
    LaidOutText *cached = m_laidOut.object(key);
    if (!cached) {
        // Line feeds break lines and carriage returns are blanks, as when
        // the text is drawn at once.
        QString lines = text;
        lines.replace(u'\r', u' ').replace(u'\n', QChar::LineSeparator);
        cached = new LaidOutText {QStaticText(lines)};
        QTextOption wrap(Qt::AlignLeft | Qt::AlignTop);
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        cached->staticText.setTextFormat(Qt::PlainText);
        cached->staticText.setTextOption(wrap);
        cached->staticText.setTextWidth(width);
        // Lays the text out now, with the font paint() draws it in; drawing with another font
        // would cause a new layout.
        cached->staticText.prepare(QTransform(), m_font);
        m_laidOut.insert(key, cached);
    }
    return cached->staticText;
}

// No text width is set, so a long heading is not wrapped. The reference is as short-lived as that
// of laidOut().
const QStaticText &AppointmentListTableCellView::laidOutHeading(const QString &text) const
{
    LaidOutText *cached = m_headings.object(text);
    if (!cached) {
        cached = new LaidOutText {QStaticText(text)};
        cached->staticText.setTextFormat(Qt::PlainText);
        cached->staticText.prepare(QTransform(), m_boldFont);
        m_headings.insert(text, cached);
    }
    return cached->staticText;
}

// The reference points into the hash, where a later insertion may move the entries, so draw the
// picture before asking for another.
const QPixmap &AppointmentListTableCellView::buttonsPicture(const ButtonsLook &look) const
{
    // Everything that changes the picture must be in the key, or a row would get another look's
    // picture. The flags are packed as bits: editor and text message without e-mail give 1 + 4 =
    // 5.
    const QString key =
        QStringList {QString::number(int(look.editor) | int(look.email) << 1 | int(look.sms) << 2),
                     look.emailImage,
                     look.smsImage,
                     QString::number(look.text.rgba()),
                     QString::number(look.disabledText.rgba()),
                     QString::number(look.devicePixelRatio)}
            .join(QLatin1Char('/'));
    auto found = m_buttons.constFind(key);
    if (found != m_buttons.constEnd())
        return *found;
    // A cell exactly as high as a button puts the top at 0. The united bounds are 3 * 22 + 2 * 4 =
    // 74 by 22, or 148 by 44 device pixels at a ratio of 2.
    const QRect first = buttonRect(QRect(0, 0, 0, ButtonSize), Button::Editor);
    const QRect last = buttonRect(QRect(0, 0, 0, ButtonSize), Button::SMS);
    const QRect bounds = first.united(last).translated(-first.topLeft());
    QPixmap picture(bounds.size() * look.devicePixelRatio);
    picture.setDevicePixelRatio(look.devicePixelRatio);
    // A new pixmap's content is undefined, and the row's background has to show between the
    // buttons.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (Button button : {Button::Editor, Button::Email, Button::SMS}) {
        const QRect rect = buttonRect(QRect(0, 0, 0, ButtonSize), button).translated(-first.topLeft());
        const bool enabled = button == Button::Editor  ? look.editor
                             : button == Button::Email ? look.email
                                                       : look.sms;
        const QString imageName = button == Button::Editor  ? QStringLiteral("info_template")
                                  : button == Button::Email ? look.emailImage
                                                            : look.smsImage;
        const QColor pen = enabled ? look.text : look.disabledText;
        painter.setPen(pen);
        // The half pixel inset centres the one pixel outline on whole pixels and keeps it inside
        // the button.
        painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const QImage image = ImageResources::imageNamed(imageName, look.devicePixelRatio);
        if (image.isNull()) {
            painter.drawText(rect, Qt::AlignCenter, fallbackGlyph(button));
            continue;
        }
        // A template takes the pen's colour, light or dark; a coloured
        // picture of a disabled button is dimmed.
        const bool isTemplate = ImageResources::isTemplateImage(image);
        painter.setOpacity(isTemplate || enabled ? 1.0 : 0.4);
        painter.drawImage(QRectF(rect.adjusted(3, 3, -3, -3)),
                          isTemplate ? ImageBadge::imageWithTintColor(image, pen) : image);
        // Without the reset, the next button's outline would be dimmed too.
        painter.setOpacity(1.0);
    }
    // Painting has to end before the pixmap is copied into the hash.
    painter.end();
    return *m_buttons.insert(key, picture);
}

QSize AppointmentListTableCellView::sizeHint(const QStyleOptionViewItem &option,
                                             const QModelIndex &index) const
{
    // 66 + 8 + 8 = 82 wide and 22 + 8 = 30 high. With the actions column at -1 no valid index
    // matches.
    if (index.column() == m_actionsColumn)
        return QSize(3 * ButtonSize + 2 * ButtonSpacing + 2 * CellPadding, ButtonSize + 2 * CellPadding);
    return QStyledItemDelegate::sizeHint(option, index);
}

bool AppointmentListTableCellView::editorEvent(QEvent *event, QAbstractItemModel *model,
                                               const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The type check must precede the cast to a mouse event. Whether the button is drawn enabled
    // is not looked at here, so the signal is sent for dimmed buttons too.
    if (index.column() == m_actionsColumn && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const Button button = buttonAt(option.rect, mouse->position().toPoint());
        const std::shared_ptr<Row> row = rowOf(index);
        if (button != Button::None && row && !row->isGroupRow()) {
            emit buttonClicked(button, index.row(), option.rect);
            // Reports the event as handled, so the base delegate does not see it.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
