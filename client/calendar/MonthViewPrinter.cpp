#include "calendar/MonthViewPrinter.h"

#include "calendar/LocationListView.h"
#include "calendar/MonthView.h"
#include "chart/PatientEventMultiplePageView.h"
#include "chart/PrintPanelPresenter.h"
#include "scheduling/SchedulingPreferences.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/KRDataToString.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace {

QString printerText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QLatin1String(key));
}

QLocale catalogueLocale()
{
    const QString code = LocalizedStrings::sharedInstance()->currentLanguageCode();
    return code.isEmpty() ? QLocale() : QLocale(code);
}

QFont pointFont(double points, bool bold = false)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

constexpr double PrintGap = 8;
constexpr double PrintPageInset = 18;

} // namespace

LocationListView *MonthViewPrinter::locationListView() const
{
    return m_locationListView;
}

MonthViewPrinter::MonthViewPrinter(QObject *parent)
    : QObject(parent)
{
    // The legend follows the locations from now on; a page printed before
    // its first result asks the server at once.
    m_locationListView = create<LocationListView>();
    m_locationListView->setHorizontal(true);
}

MonthViewPrinter::~MonthViewPrinter()
{
    delete m_locationListView.data();
}

void MonthViewPrinter::setMonthView(const MonthView *view)
{
    if (!view)
        return;
    m_renderer = view->renderer();
    m_style = view->monthStyle();
    // Paper: white without frame, no title line (the page has its own), no
    // selection; the month and the day numbers as on screen.
    m_style.backgroundStyle = MonthRenderer::Style::White;
    m_style.showsMonth = false;
    // A landscape page's day is narrower than the screen's: the rows' text
    // a size smaller, so their counts stay on the paper.
    m_style.eventFont.setPointSizeF(8);
    m_renderer.setSelectedDate(std::nullopt);
    m_date = view->currentDate();
}

void MonthViewPrinter::setStaffID(qint64 staffID)
{
    m_staffString = Globals::sharedInstance().labelForStaffWithRowID(staffID).value_or(QString());
}

QString MonthViewPrinter::dateString() const
{
    return m_date ? MonthRenderer::titleForDate(*m_date, catalogueLocale()) : QString();
}

QString MonthViewPrinter::printedByString(const QDateTime &now) const
{
    const std::optional<CorvanStaff> user = SchedulingPreferences::shared().currentUserStaff();
    QString name = user ? user->label.value_or(QString()) : QString();
    if (name.isEmpty())
        name = printerText("staffUnknown");
    return PlaceholderFormatter::format(printerText("printedOnAndByAlert"),
                                        {KRDataToString::mediumStyleDateAndTimeStringForDate(
                                             now, LocalizedStrings::sharedInstance()->currentLanguageCode()),
                                         name});
}

QMarginsF MonthViewPrinter::imageableMargins(const QSizeF &paper, const QRectF &imageable)
{
    return QMarginsF(imageable.x(), imageable.y(), paper.width() - (imageable.x() + imageable.width()),
                     paper.height() - (imageable.y() + imageable.height()));
}

void MonthViewPrinter::paintPage(QPainter &painter, const QRectF &page, const QDateTime &now) const
{
    painter.save();
    painter.fillRect(page, Qt::white);
    const QPaintDevice *device = painter.device();
    const QFont titleFont = pointFont(16, true), staffFont = pointFont(14), smallFont = pointFont(9);
    const double titleHeight = QFontMetricsF(titleFont, device).height();
    const double smallHeight = QFontMetricsF(smallFont, device).height();
    const QFont legendFont = m_locationListView ? m_locationListView->nameFont() : QFont();
    const double legendHeight = QFontMetricsF(legendFont, device).height() + 2;

    // The month and the staff member on one line at the top.
    painter.setPen(Qt::black);
    painter.setFont(titleFont);
    const QRectF header(page.left(), page.top(), page.width(), titleHeight);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, dateString());
    painter.setFont(staffFont);
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, m_staffString);

    // The printed-by line at the bottom, the legend above it, the month box
    // in between.
    const QRectF footer(page.left(), page.bottom() - smallHeight, page.width(), smallHeight);
    const QRectF legend(page.left(), footer.top() - PrintGap - legendHeight, page.width(), legendHeight);
    const QRectF box(page.left(), header.bottom() + PrintGap, page.width(),
                     legend.top() - PrintGap - header.bottom() - PrintGap);
    painter.setPen(QPen(QColor(170, 170, 170), 1));
    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    m_renderer.paint(painter, box.adjusted(4, 4, -4, -4), m_style);
    if (m_locationListView) {
        if (const std::optional<QList<CorvanLocation>> locations =
                m_locationListView->currentCorvanLocations())
            LocationListView::paintLocations(painter, legend, *locations, true, legendFont, Qt::black);
    }
    painter.setPen(Qt::black);
    painter.setFont(smallFont);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, printedByString(now));
    painter.restore();
}

bool MonthViewPrinter::printModalForWindow(QWidget *window)
{
    QPrinter printer(QPrinter::ScreenResolution);
    QPageLayout layout = PatientEventMultiplePageView::sharedPrintInfo();
    layout.setOrientation(QPageLayout::Landscape);
    printer.setPageLayout(layout);
    if (!PrintPanelPresenter::shared().runModal(printer, window))
        return false;
    return printOnPrinter(printer);
}

bool MonthViewPrinter::printOnPrinter(QPrinter &printer)
{
    // Points as device pixels: the fonts and lines keep their sizes, and
    // the page stays vectors.
    printer.setResolution(72);
    QPageLayout layout = printer.pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    layout.setUnits(QPageLayout::Point);
    // The printable area is exactly the paper's imageable area.
    const QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    const QRectF imageable = layout.fullRect(QPageLayout::Point).marginsRemoved(layout.minimumMargins());
    layout.setMode(QPageLayout::StandardMode);
    layout.setMargins(imageableMargins(paper, imageable));
    printer.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The page's own white border inside the printable area.
    const QRectF area(QPointF(0, 0), printer.pageLayout().paintRect(QPageLayout::Point).size());
    paintPage(painter, area.adjusted(PrintPageInset, PrintPageInset, -PrintPageInset, -PrintPageInset));
    return painter.end();
}
