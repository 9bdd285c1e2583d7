#pragma once

#include "calendar/MonthRenderer.h"

#include <QDateTime>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

class LocationListView;
class MonthView;
class QPainter;
class QPrinter;
class QWidget;

// The month on screen printed on one landscape page: the month's title and
// the staff member whose appointments it shows at the top, a copy of the
// month (white, without frame, title line or selection) in a box, the legend
// of the locations under it and a line saying when and by whom the page was
// printed. One printer per print command; the print panel goes through the
// program's print service (PrintPanelPresenter), so tests print to PDF.
// The page is drawn in points: the printer runs at 72 dots per inch, and a
// PDF or a print spool keeps the drawing as vectors.
class MonthViewPrinter : public QObject
{
    Q_OBJECT

public:
    explicit MonthViewPrinter(QObject *parent = nullptr);
    ~MonthViewPrinter() override;

    // Takes a copy of the view's month and style, restyled for paper.
    void setMonthView(const MonthView *view);
    const MonthRenderer &monthRenderer() const { return m_renderer; }
    const MonthRenderer::Style &monthStyle() const { return m_style; }
    // The staff member's label, empty for a row ID nobody has.
    void setStaffID(qint64 staffID);
    const QString &staffString() const { return m_staffString; }
    // The printed month ("May 2026"), in the catalogue's language.
    QString dateString() const;
    // "Printed <date and time> by <logged-in staff>", "Staff Unknown" for a
    // member without label.
    QString printedByString(const QDateTime &now = QDateTime::currentDateTime()) const;
    LocationListView *locationListView() const;

    // The margins that make the printable area the paper's imageable area.
    static QMarginsF imageableMargins(const QSizeF &paper, const QRectF &imageable);

    // Draws the page into the rectangle, in points.
    void paintPage(QPainter &painter, const QRectF &page,
                   const QDateTime &now = QDateTime::currentDateTime()) const;
    // Landscape, margins of the imageable area, the print panel on the
    // window, then the page. False when the panel was cancelled or the
    // printer could not be opened.
    bool printModalForWindow(QWidget *window);
    // The page onto a printer already set up.
    bool printOnPrinter(QPrinter &printer);

private:
    MonthRenderer m_renderer;
    MonthRenderer::Style m_style;
    std::optional<QDate> m_date;
    QString m_staffString;
    QPointer<LocationListView> m_locationListView;
};
