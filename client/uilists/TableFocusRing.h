#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

// The mark a table wears while it has the keyboard: a band along the inner
// edge of its rows' area. It lies inside the table, over the rows and their
// embedded views but never over the header or the scroll bars, so it shows
// whole wherever the table sits, also where the table meets the edge of its
// window. It takes no clicks, drops or wheel turns: they reach the rows.
class TableFocusRing : public QWidget
{
    Q_OBJECT

public:
    // The band's width in points: within the rows' own padding, clear of
    // their texts.
    static constexpr int Width = 2;

    // Follows the table's viewport; hidden until shown.
    explicit TableFocusRing(QAbstractScrollArea *table);

    // The band's colour: the palette's highlight, brightened on a dark
    // palette so that it stands apart from a selected row there. A list
    // that hides its selection colour (a clear highlight) still shows the
    // program's.
    static QColor colorFor(const QPalette &palette);

    // Puts the band on the viewport's edge and above what else the table
    // holds.
    void follow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_viewport;
};
