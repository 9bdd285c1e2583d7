#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One page of a PDF document as a document of its own: a one-page PDF that
// keeps the page's size and rotation, and the page's text.
struct MediaPDFPage
{
    QByteArray data;
    QString text;
    // The file name of the document it was taken from, for what is said
    // about it (empty for a document read from bytes).
    QString documentName;
};

// A PDF document read for an import into the history, one event per page.
// The pages are written out as one-page documents (qpdf) and their text is
// read with Poppler. Calls from several threads take turns (a lock), but
// rearranged needs none and runs beside the others.
class MediaPDFDocument
{
public:
    // The document of the file or bytes; null when they are no readable PDF
    // (a damaged or encrypted file), and for a path that names a link, a
    // pipe, a device or a socket (never opened). A path beginning with ':'
    // names one of the program's own resources.
    static std::shared_ptr<MediaPDFDocument> fromFile(const QString &path);
    static std::shared_ptr<MediaPDFDocument> fromData(const QByteArray &data);
    ~MediaPDFDocument();
    MediaPDFDocument(const MediaPDFDocument &) = delete;
    MediaPDFDocument &operator=(const MediaPDFDocument &) = delete;

    // The file name of the document, which its pages carry; empty unless
    // read from a file or given.
    const QString &name() const;
    void setName(const QString &name);

    int pageCount() const;
    // The page (0 first); none outside the document or when it cannot be
    // written out.
    std::optional<MediaPDFPage> page(int index) const { return page(index, true); }
    // Without its text when withText is false (a split that only needs the
    // files).
    std::optional<MediaPDFPage> page(int index, bool withText) const;
    // The page's size in points as shown (turned by its rotation); empty
    // outside the document.
    QSizeF pageSize(int index) const;
    // The page drawn at the resolution (dots per inch), as shown (turned by
    // its rotation); a null image when it cannot be drawn.
    QImage renderPage(int index, double dotsPerInch) const;

    // The whole document written again from its own bytes (qpdf) with its
    // pages in this order, each turned clockwise by its quarter turns on
    // top of its own rotation; everything else in the file is kept. Empty
    // when the order is not each page once or the document cannot be
    // written. Its cost grows with the pages, no faster; progress, when
    // given, hears the writing's percentages (0 to 100) on the calling
    // thread. Safe on another thread while the document is drawn.
    struct PageTurn
    {
        int index = 0;
        int quarterTurns = 0;
    };
    QByteArray rearranged(const QList<PageTurn> &order,
                          const std::function<void(int percent)> &progress = {}) const;

private:
    struct Private;
    explicit MediaPDFDocument(std::unique_ptr<Private> d);
    std::unique_ptr<Private> d;
};
