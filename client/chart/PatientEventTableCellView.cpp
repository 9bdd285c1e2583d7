/*
 * Lays out, measures, draws and hit-tests one history event as a sheet with stacked bands of text
 * and controls above its page. layoutForDataObject is the common source: it computes the bands and
 * the total height from a row and a width without changing the cell, so it serves for measuring
 * any row, while tile stores its result for the cell's own row. Painting and hit-testing then read
 * that stored layout, and both take their controls from controlRects, so a control is clicked
 * where it is drawn. The page itself is a child widget, which updatePageView places over the page
 * band.
 */
#include "chart/PatientEventTableCellView.h"

#include "chart/PatientEventTableViewController.h"
#include "chart/PatientEventTableViewController_DataObject.h"
#include "mediabrowser/LayeredImageView.h"
#include "uiimages/CurledPage.h"
#include "uilists/KRTableView.h"
#include "uistrings/AttributedString.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The bands inside the page: their inner padding and fixed heights.
constexpr int InnerPadding = 12;
constexpr int HeaderHeight = 24;
constexpr int ControlHeight = 20;
constexpr int ControlSpacing = 14;
constexpr int NoteTypeHeight = 22;

} // namespace

PatientEventTableCellView::PatientEventTableCellView(QWidget *parent)
    : QWidget(parent)
    , m_pageView(new LayeredImageView(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_pageView->setObjectName(QStringLiteral("pageView"));
    // Clicks on the page are the row's (selection, drags), not the sheet's.
    m_pageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pageView->hide();
}

PatientEventTableCellView::~PatientEventTableCellView()
{
    // From here on tile() returns without measuring or touching the page view.
    m_isDeallocating = true;
}

void PatientEventTableCellView::setObjectValue(
    const std::shared_ptr<PatientEventTableViewController_DataObject> &row)
{
    // Setting the same row again keeps the layout; setting null goes through each time and clears
    // the cell.
    if (m_dataObject == row && row)
        return;
    m_dataObject = row;
    m_isSelected = row && row->isSelected();
    tile();
}

void PatientEventTableCellView::setHideHeaderInfo(bool hide)
{
    m_hideHeaderInfo = hide;
    tile();
}

void PatientEventTableCellView::setIsSelected(bool selected)
{
    // Selection has no influence on the bands, so a redraw is enough and nothing is measured.
    m_isSelected = selected;
    update();
}

// Has to run after a change of row, width or header switch, because painting and hit-testing use
// the stored layout and not the row's present texts. The page view is moved along with the page
// band.
void PatientEventTableCellView::tile()
{
    if (m_isDeallocating)
        return;
    m_layout = layoutForDataObject(m_dataObject.get(), width());
    m_bestHeight = m_layout.height;
    updatePageView();
    update();
}

int PatientEventTableCellView::textHeight(const QString &text, const QFont &font, int width) const
{
    const QFontMetrics metrics(font);
    const int oneLine = metrics.height();
    // An empty text still takes one line, so a band does not collapse when its row has no text.
    if (text.isEmpty() || width <= 0)
        return oneLine;
    // The height of 1 << 20 leaves the text room to wrap freely; the flags are those paintEvent
    // draws with, so that the measured lines are the drawn ones.
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | Qt::AlignLeft, text);
    return std::max(oneLine, bounds.height());
}

// Stacks the bands downwards, with y as the lower end of what is placed so far. At a cell width of
// 600 the page is 568 wide and the bands are 544 wide from x = 28. The header covers y 22 to 46.
// With headers hidden, a PDF row of 612 by 792 gets its page at y = 52 with the height 544 * 792 /
// 612 = 704, so y ends at 756 and the cell is 756 + 16 - 16 + 32 = 788 high. Bands that do not
// apply stay empty rectangles, which the other methods test for.
PatientEventTableCellView::Layout
PatientEventTableCellView::layoutForDataObject(const PatientEventTableViewController_DataObject *row,
                                               double cellWidth) const
{
    Layout layout;
    const int pageLeft = PageMargin;
    const int pageWidth = std::max(0, int(std::floor(cellWidth)) - 2 * PageMargin);
    const int left = pageLeft + InnerPadding;
    const int innerWidth = std::max(0, pageWidth - 2 * InnerPadding);
    int y = PageMargin;
    auto chain = [&](int height) {
        y += BandSpacing;
        const QRect rect(left, y, innerWidth, height);
        y += height;
        return rect;
    };

    // The header starts at the page's top edge, inside the chain's first gap.
    layout.header = QRect(left, y + BandSpacing, innerWidth, HeaderHeight);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so 1 is
    // added to get the edge.
    y = layout.header.bottom() + 1;

    if (!m_hideHeaderInfo) {
        // Diagnoses on the left half, goods and services on the right; the
        // band is as tall as the taller of the two texts.
        const int half = std::max(0, (innerWidth - ControlSpacing) / 2);
        const QString diagnoses = row ? row->diagnosisString().value_or(QString()) : QString();
        const QString products = row ? row->productString().value_or(QString()) : QString();
        const int textHeight =
            std::max(this->textHeight(diagnoses, font(), half), this->textHeight(products, font(), half));
        layout.diagnosisProduct = chain(ControlHeight + textHeight);
    }
    const bool audio = row && row->isCorvanAudioType();
    // A recording keeps its note type band even when the headers are hidden.
    if (!m_hideHeaderInfo || audio)
        layout.noteType = chain(NoteTypeHeight);
    if (row && (row->isCorvanFreeTextType() || audio))
        layout.transcription =
            chain(textHeight(row->noteTranscription().value_or(QString()), font(), innerWidth));
    const QSizeF page = row ? row->rotatedFileDataBlobDimension() : QSizeF();
    if (row && page.width() > 0 && row->isCorvanPDFType()) {
        // A fixed height replaces the one from the page's proportions. The width test above keeps
        // the division from meeting a page without a size.
        const double height =
            m_fixedPDFHeight > 0 ? m_fixedPDFHeight : innerWidth * (page.height() / page.width());
        layout.page = chain(int(std::round(height)));
    }
    // The last band ends 16 points above the page's lower edge, the page 16
    // points above the cell's.
    layout.height = double(y + BottomSpacing - PageMargin) + 2 * PageMargin;
    return layout;
}

double PatientEventTableCellView::estimatedViewHeightForDataObject(
    const PatientEventTableViewController_DataObject *row, double cellWidth) const
{
    return layoutForDataObject(row, cellWidth).height;
}

// Places the controls from left to right, x being the start of the next one. A control without a
// title, or without room left, is dropped and takes no space. The second band comes from the
// stored layout, so the row has to be the one the cell was last laid out for.
QList<PatientEventTableCellView::ControlRect>
PatientEventTableCellView::controlRects(const PatientEventTableViewController_DataObject *row,
                                        const QRect &header) const
{
    QList<ControlRect> rects;
    if (!row || header.isEmpty())
        return rects;
    const QFontMetrics metrics(font());
    int x = header.left();
    // The width of a control that shows its whole title, margins included.
    const auto wholeWidth = [&metrics](const QString &title) {
        return metrics.horizontalAdvance(title) + 12;
    };
    auto add = [&](Control control, const QString &title, const QRect &band) {
        if (title.isEmpty())
            return;
        const int width = std::min(wholeWidth(title), std::max(0, band.right() - x));
        if (width <= 0)
            return;
        rects.append({control,
                      QRect(x, band.top() + (band.height() - ControlHeight) / 2, width, ControlHeight),
                      title});
        x += width + ControlSpacing;
    };
    // The transcription button keeps its whole title: the staff and
    // location names before it are cut short first when the band is narrow.
    const std::optional<QString> transcription = row->dictationButtonTitle();
    // Room kept for the last control: a title 80 wide needs 92, and 106 with the spacing. In a
    // header from x = 28 to 571, staff and location then have to end by 465. The date is measured
    // against the full header.
    const int reserved =
        transcription && !transcription->isEmpty() ? wholeWidth(*transcription) + ControlSpacing : 0;
    const QRect beforeTranscription = header.adjusted(0, 0, -reserved, 0);
    add(Control::Date, row->pageNumberAndDateString(), header);
    add(Control::Staff, row->staffLabelString(), beforeTranscription);
    add(Control::Location, row->locationNameString(), beforeTranscription);
    if (transcription)
        add(Control::Transcription, *transcription, header);
    if (!m_layout.diagnosisProduct.isEmpty()) {
        const QRect band = m_layout.diagnosisProduct;
        const int half = std::max(0, (band.width() - ControlSpacing) / 2);
        x = band.left();
        add(Control::Diagnosis, row->diagnosisButtonTitle(),
            QRect(band.left(), band.top(), half, ControlHeight));
        // The right half starts where layoutForDataObject and paintEvent assume it: half a band
        // plus the spacing.
        x = band.left() + half + ControlSpacing;
        add(Control::Product, row->productButtonTitle(),
            QRect(x, band.top(), band.right() - x, ControlHeight));
    }
    return rects;
}

// Relies on setObjectValue having run for the row in question. Points on texts, on the page or in
// the margins give None.
PatientEventTableCellView::Control PatientEventTableCellView::controlAt(const QPoint &point) const
{
    for (const ControlRect &control : controlRects(m_dataObject.get(), m_layout.header))
        if (control.rect.contains(point))
            return control.control;
    return Control::None;
}

QRect PatientEventTableCellView::rectOfControl(Control control) const
{
    for (const ControlRect &candidate : controlRects(m_dataObject.get(), m_layout.header))
        if (candidate.control == control)
            return candidate.rect;
    return QRect();
}

void PatientEventTableCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    tile();
}

void PatientEventTableCellView::updatePageView()
{
    const bool shown = m_dataObject && !m_layout.page.isEmpty();
    if (shown) {
        // The sheet sits in the view 10 points in from its edges: the view
        // reaches that far past the page band, so the sheet fills the band.
        m_pageView->setGeometry(m_layout.page.adjusted(-10, -10, 10, 10));
        m_pageView->setImageURL(m_dataObject->noteURL());
        // A negative rotation becomes 0 before the cast, as it would otherwise wrap to a huge
        // unsigned angle.
        m_pageView->setRotationAngle(uint(std::max(0, m_dataObject->pdfPageRotation())));
    } else {
        // The cell goes from row to row, so the previous row's page is let go when this one shows
        // none.
        m_pageView->setImageURL(QUrl());
    }
    m_pageView->setVisible(shown);
}

void PatientEventTableCellView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The cell's own font (a table that has the cell draw into its painter
    // may hold another), the one its layout was measured with.
    painter.setFont(font());
    CurledPage::paint(painter, size(), palette(), m_drawsForScreen, m_isSelected,
                      CurledPage::Outline::Hairline);

    const PatientEventTableViewController_DataObject *row = m_dataObject.get();
    if (!row)
        return;
    const QColor text = palette().color(QPalette::Text);
    const QColor link = palette().color(QPalette::Link);
    for (const ControlRect &control : controlRects(row, m_layout.header)) {
        QColor color = link;
        if (control.control == Control::Staff) {
            const std::optional<AttributedString> staff = row->staffLabelAttrString();
            // A staff label counts as plain text once the event has a staff ID; until then it
            // keeps the link colour like the other controls.
            if (staff && row->patientEvent() && row->patientEvent()->staffID)
                color = text;
        }
        painter.setPen(color);
        // The text starts 4 points in. A title 80 wide has a control of 92 and so 88 to be drawn
        // in, uncut; the ellipsis appears when controlRects had to narrow the control.
        painter.drawText(
            control.rect.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(control.title, Qt::ElideRight, control.rect.width() - 4));
    }
    painter.setPen(text);
    if (!m_layout.diagnosisProduct.isEmpty()) {
        const QRect band = m_layout.diagnosisProduct;
        // The same split as in layoutForDataObject, which measured the two texts at this width;
        // the formulas have to change together or the texts no longer fit the band.
        const int half = std::max(0, (band.width() - ControlSpacing) / 2);
        const QRect textBand(band.left(), band.top() + ControlHeight, half, band.height() - ControlHeight);
        painter.drawText(textBand, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         row->diagnosisString().value_or(QString()));
        painter.drawText(textBand.translated(half + ControlSpacing, 0),
                         Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         row->productString().value_or(QString()));
    }
    if (!m_layout.noteType.isEmpty()) {
        const QRect band = m_layout.noteType;
        int x = band.left();
        const QImage image = row->noteTypeImage();
        if (!image.isNull()) {
            const QRect icon(x, band.top() + (band.height() - 16) / 2, 16, 16);
            painter.drawImage(icon, image);
            // The icon's 16 points and a gap of 6; without an icon the comment starts at the
            // band's edge.
            x += 22;
        }
        QColor secondary = text;
        secondary.setAlphaF(0.6);
        painter.setPen(secondary);
        painter.drawText(QRect(x, band.top(), band.right() - x, band.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, row->noteTypeComment().value_or(QString()));
        painter.setPen(text);
    }
    if (!m_layout.transcription.isEmpty())
        painter.drawText(m_layout.transcription, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                         row->noteTranscription().value_or(QString()));
}

QImage PatientEventTableCellView::cellViewImage()
{
    return grab().toImage();
}
