/*
 * Draws two kinds of chart document in memory and returns each as encoded bytes with a PNG
 * thumbnail and a file name. A letter goes through one layout routine twice, once onto a PDF page
 * and once onto a small image, with its measures taken from the page width. A photograph is
 * painted once from random draws, then encoded as JPEG and scaled down for its thumbnail. Painters
 * work in inner blocks, so that drawing has ended before the result is read.
 */
#include "SampleDocuments.h"

#include "SampleNames.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>

namespace {

// Sizes are in pixels rather than points, so that text keeps its proportion to the page whatever
// the device resolution. The floor of 1 is there because Qt rejects a pixel size of zero or less.
QFont fontOfHeight(double pixels, bool bold = false)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(qMax(1, qRound(pixels)));
    font.setBold(bold);
    return font;
}

// Lays the letter out on a page of any size, so that the PDF and its
// thumbnail show the same page.
void paintLetter(QPainter &painter, const QRectF &page, const SampleLetter &letter)
{
    // A unit is one per cent of the page width. On the 170-pixel thumbnail it is 1.7, so the
    // 3.6-unit heading becomes 6.12 and rounds to a 6-pixel font.
    const double unit = page.width() / 100.0;
    const QRectF body = page.adjusted(unit * 10, unit * 9, -unit * 10, -unit * 9);
    // The thumbnail image arrives with uninitialised pixels, so this fill must come before
    // anything else is drawn.
    painter.fillRect(page, Qt::white);

    painter.setPen(QColor(30, 80, 130));
    painter.setFont(fontOfHeight(unit * 3.6, true));
    painter.drawText(QRectF(body.left(), body.top(), body.width(), unit * 6),
                     Qt::AlignLeft | Qt::AlignVCenter, letter.practiceName);
    painter.fillRect(QRectF(body.left(), body.top() + unit * 7, body.width(), unit * 0.4),
                     QColor(30, 80, 130));

    painter.setPen(Qt::black);
    painter.setFont(fontOfHeight(unit * 2.4));
    double y = body.top() + unit * 11;
    const QString date =
        QLocale(QLocale::English, QLocale::Canada).toString(letter.date, QLocale::LongFormat);
    painter.drawText(QRectF(body.left(), y, body.width(), unit * 4), Qt::AlignRight, date);
    y += unit * 6;
    painter.setFont(fontOfHeight(unit * 3, true));
    painter.drawText(QRectF(body.left(), y, body.width(), unit * 5), Qt::AlignLeft, letter.title);
    y += unit * 6;
    painter.setFont(fontOfHeight(unit * 2.4));
    painter.drawText(QRectF(body.left(), y, body.width(), unit * 4), Qt::AlignLeft,
                     QStringLiteral("Patient: %1").arg(letter.patientName));
    y += unit * 7;
    for (const QString &paragraph : letter.paragraphs) {
        // The room shrinks as y moves down. Measuring with the same rectangle and flags as drawing
        // gives the height the wrapped text takes, and the next paragraph starts 2.5 units below
        // it.
        const QRectF room(body.left(), y, body.width(), body.bottom() - y);
        const QRectF used = painter.boundingRect(room, Qt::AlignLeft | Qt::TextWordWrap, paragraph);
        painter.drawText(room, Qt::AlignLeft | Qt::TextWordWrap, paragraph);
        y += used.height() + unit * 2.5;
    }
    y += unit * 4;
    painter.drawText(QRectF(body.left(), y, body.width(), unit * 4), Qt::AlignLeft, letter.doctorName);
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

SampleDocument SampleLetterPdf(const SampleLetter &letter)
{
    SampleDocument document;
    {
        // Locals are destroyed in reverse order: the painter ends, then the writer finishes the
        // PDF, while the buffer it writes to still exists.
        QBuffer buffer(&document.data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setResolution(300);
        writer.setTitle(letter.title);
        writer.setCreator(letter.practiceName);
        QPainter painter(&writer);
        paintLetter(painter, QRectF(0, 0, writer.width(), writer.height()), letter);
    }
    // 170 by 220 is Letter's 8.5 by 11 inches at 20 pixels an inch.
    QImage thumbnail(170, 220, QImage::Format_RGB32);
    {
        QPainter painter(&thumbnail);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintLetter(painter, QRectF(thumbnail.rect()), letter);
    }
    document.thumbnail = encoded(thumbnail, "PNG");
    document.fileName = letter.title + QStringLiteral(".pdf");
    return document;
}

SampleDocument SamplePhotograph(SampleRandom &random, const QString &caption, const QString &fileName)
{
    // A radiograph-like picture: a dark field with a row of teeth in light
    // tones, each a little different.
    QImage image(1024, 640, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient background(0, 0, 0, image.height());
        background.setColorAt(0, QColor(18, 20, 24));
        background.setColorAt(1, QColor(40, 44, 50));
        painter.fillRect(image.rect(), background);
        const int teeth = random.between(5, 7);
        // Dividing by one more than the number of teeth leaves a margin at the sides. With 7 teeth
        // the step is 128 pixels, a tooth is 102.4 wide and the gap 25.6, which two opposite
        // shifts of 8 cannot close.
        const double width = image.width() / double(teeth + 1);
        for (int i = 0; i < teeth; ++i) {
            const double x = width * (i + 0.5) + random.between(-8, 8);
            const double height = random.between(300, 420);
            QPainterPath tooth;
            tooth.addRoundedRect(QRectF(x, 120 + random.between(-20, 20), width * 0.8, height), width * 0.3,
                                 width * 0.3);
            QRadialGradient shade(x + width * 0.4, 220, height * 0.7);
            const int tone = random.between(175, 225);
            shade.setColorAt(0, QColor(tone, tone, tone - 5));
            shade.setColorAt(1, QColor(tone / 2, tone / 2, tone / 2 + 4));
            painter.fillPath(tooth, shade);
            if (random.percent(30)) {
                // A filling shows brighter than enamel.
                painter.setBrush(QColor(250, 250, 250));
                painter.setPen(Qt::NoPen);
                painter.drawEllipse(QPointF(x + width * 0.4, 180), width * 0.15, width * 0.1);
            }
        }
        // A filling may have left the painter without a pen, and Qt draws no text in that state.
        painter.setPen(QColor(230, 230, 230));
        painter.setFont(fontOfHeight(22));
        painter.drawText(QRectF(20, image.height() - 50, image.width() - 40, 40),
                         Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
    SampleDocument document;
    document.data = encoded(image, "JPEG");
    document.thumbnail =
        encoded(image.scaled(256, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation), "PNG");
    document.fileName = fileName;
    return document;
}
