#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// One printed page of a picture layout: its pictures, already reduced for
// print, and their captions, in page coordinates (points, from the
// imageable area's top left). Plain data: it can be drawn on any painter,
// the screen's, a printer's or a PDF writer's.
class PrintableLayoutView
{
public:
    struct Entry
    {
        QImage image;
        QRectF imageFrame;
        // Two lines: a file name and a date; either may be empty.
        QString title;
        QString subtitle;
        QRectF titleFrame;
    };

    PrintableLayoutView() = default;
    explicit PrintableLayoutView(const QSizeF &size, QList<Entry> entries = {})
        : m_size(size)
        , m_entries(std::move(entries))
    { }

    const QSizeF &size() const { return m_size; }
    const QList<Entry> &printableImageDataArray() const { return m_entries; }

    // White, then each picture in its frame and its caption below it.
    void draw(QPainter &painter) const;

    // The caption of two lines as a tile and a page draw it: the title in
    // 9 points, the subtitle below in 8 points and the secondary colour,
    // both centred and cut at their ends.
    static void drawCaption(QPainter &painter, const QRectF &frame, const QString &title,
                            const QString &subtitle, const QColor &titleColor, const QColor &subtitleColor);

private:
    QSizeF m_size;
    QList<Entry> m_entries;
};
