#pragma once

#include <QCache>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QStyledItemDelegate>

#include <utility>

class AppointmentListSummaryTableViewController_DataObject;

// Draws the rows of the appointment lists and measures them: a date heading
// across the row, the texts of an appointment (plain text, several lines
// where they have them) and, in the actions column, the buttons of the row
// (editor, confirmation e-mail, confirmation text message) whose clicks it
// hands to its list.
//
// A row is as high as its phone lines need in the phone column's font at the
// column's width (at least two lines, so that time and duration, location and
// schedule column fit), measured off screen without a widget.
class AppointmentListTableCellView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // The height of a heading row.
    static constexpr double GroupRowHeight = 20;
    enum class Button { None, Editor, Email, SMS };

    explicit AppointmentListTableCellView(QObject *parent = nullptr);

    // The column that shows the phones (its width decides the heights), and
    // the column of the row's buttons (-1: none).
    void setPhoneColumn(int column) { m_phoneColumn = column; }
    int phoneColumn() const { return m_phoneColumn; }
    void setActionsColumn(int column) { m_actionsColumn = column; }
    int actionsColumn() const { return m_actionsColumn; }

    // The row's height when its phone column is cellWidth wide.
    double estimatedViewHeightForDataObject(const AppointmentListSummaryTableViewController_DataObject *row,
                                            double cellWidth) const;
    // The same, the location and schedule column's two lines wrapped at
    // locationWidth as well (a long location name takes more).
    double estimatedViewHeightForDataObject(const AppointmentListSummaryTableViewController_DataObject *row,
                                            double cellWidth, double locationWidth) const;

    // Where the buttons lie inside an actions cell, and which one a point hits.
    static QRect buttonRect(const QRect &cell, Button button);
    static Button buttonAt(const QRect &cell, const QPoint &point);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    // A row's button was clicked: the cell's rectangle in the table's viewport.
    void buttonClicked(AppointmentListTableCellView::Button button, int row, const QRect &cell);

private:
    // A cell's text laid out for the width it is drawn at: a month's list
    // paints the same texts again on every scroll and update, and wrapping
    // them anew is most of a paint. Kept by text and width, not by row: a
    // new month's rows are new objects, yet their staff members, statuses,
    // locations and columns repeat from row to row and month to month, so
    // the first paint of a new month lays out only the texts it has not
    // seen (patients, phones, times).
    struct LaidOutText
    {
        QStaticText staticText;
    };
    const QStaticText &laidOut(const QString &text, double width) const;

    // A date heading, in bold on one line, laid out once per text.
    const QStaticText &laidOutHeading(const QString &text) const;
    // The three buttons of a row as they look: which are enabled, whether a
    // confirmation was sent, the pen of a row selected or not. A list shows
    // only a few such looks, and drawing the rounded buttons and their
    // pictures anew for every row was a third of a row's paint while
    // scrolling, so each look is drawn once.
    struct ButtonsLook
    {
        bool editor = false;
        bool email = false;
        bool sms = false;
        QString emailImage;
        QString smsImage;
        QColor text;
        QColor disabledText;
        qreal devicePixelRatio = 1;
    };
    const QPixmap &buttonsPicture(const ButtonsLook &look) const;

    QFont m_font;
    QFont m_boldFont;
    mutable QCache<std::pair<QString, double>, LaidOutText> m_laidOut {4096};
    mutable QCache<QString, LaidOutText> m_headings {64};
    mutable QHash<QString, QPixmap> m_buttons;
    int m_phoneColumn = -1;
    int m_actionsColumn = -1;
};
