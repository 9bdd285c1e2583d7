#include "media/MediaPDFDocument.h"

#include "support/CheckedFile.h"

#include <QFile>
#include <QMutex>
#include <QRectF>

#include <poppler-qt6.h>
// qpdf's smart pointers are std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

struct MediaPDFDocument::Private
{
    QByteArray bytes; // what both libraries read
    std::unique_ptr<QPDF> pdf;
    std::vector<QPDFPageObjectHelper> pages;
    std::unique_ptr<Poppler::Document> text;
    QString name;
    QMutex mutex;
};

std::shared_ptr<MediaPDFDocument> MediaPDFDocument::fromFile(const QString &path)
{
    // The program's own resources (":/...") are built in; on disk, an
    // ordinary file only: a link or a pipe is never opened.
    if (path.startsWith(QLatin1Char(':'))) {
        QFile resource(path);
        return resource.open(QIODevice::ReadOnly) ? fromData(resource.readAll()) : nullptr;
    }
    const std::optional<CheckedFile> checked = CheckedFile::inspect(path);
    std::shared_ptr<MediaPDFDocument> document = checked ? fromData(checked->readAll()) : nullptr;
    if (document)
        document->setName(checked->fileName());
    return document;
}

std::shared_ptr<MediaPDFDocument> MediaPDFDocument::fromData(const QByteArray &data)
{
    if (data.isEmpty())
        return nullptr;
    auto d = std::make_unique<Private>();
    d->bytes = data;
    try {
        d->pdf = std::make_unique<QPDF>();
        d->pdf->setSuppressWarnings(true);
        d->pdf->processMemoryFile("document.pdf", d->bytes.constData(), size_t(d->bytes.size()));
        QPDFPageDocumentHelper helper(*d->pdf);
        // A page's size and rotation may be inherited from the page tree;
        // each one-page document must carry its own.
        helper.pushInheritedAttributesToPage();
        d->pages = helper.getAllPages();
    } catch (const std::exception &) {
        return nullptr;
    }
    d->text = Poppler::Document::loadFromData(d->bytes);
    if (!d->text || d->text->isLocked())
        return nullptr;
    return std::shared_ptr<MediaPDFDocument>(new MediaPDFDocument(std::move(d)));
}

MediaPDFDocument::MediaPDFDocument(std::unique_ptr<Private> d)
    : d(std::move(d))
{ }

MediaPDFDocument::~MediaPDFDocument() = default;

const QString &MediaPDFDocument::name() const
{
    return d->name;
}

void MediaPDFDocument::setName(const QString &name)
{
    d->name = name;
}

int MediaPDFDocument::pageCount() const
{
    return int(d->pages.size());
}

std::optional<MediaPDFPage> MediaPDFDocument::page(int index, bool withText) const
{
    QMutexLocker lock(&d->mutex);
    if (index < 0 || index >= int(d->pages.size()))
        return std::nullopt;
    MediaPDFPage page;
    page.documentName = d->name;
    try {
        QPDF single;
        single.emptyPDF();
        QPDFPageDocumentHelper(single).addPage(d->pages[size_t(index)], false);
        QPDFWriter writer(single);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        page.data =
            QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!withText)
        return page;
    if (const std::unique_ptr<Poppler::Page> textPage = d->text->page(index))
        // The whole page as shown: Poppler's default area is the unrotated
        // crop box, which misses the text of a turned page.
        page.text = textPage->text(QRectF(QPointF(0, 0), textPage->pageSizeF()));
    return page;
}

QSizeF MediaPDFDocument::pageSize(int index) const
{
    QMutexLocker lock(&d->mutex);
    if (index < 0 || index >= int(d->pages.size()))
        return QSizeF();
    const std::unique_ptr<Poppler::Page> page = d->text->page(index);
    return page ? page->pageSizeF() : QSizeF();
}

QImage MediaPDFDocument::renderPage(int index, double dotsPerInch) const
{
    QMutexLocker lock(&d->mutex);
    if (index < 0 || index >= int(d->pages.size()))
        return QImage();
    const std::unique_ptr<Poppler::Page> page = d->text->page(index);
    return page ? page->renderToImage(dotsPerInch, dotsPerInch) : QImage();
}

QByteArray MediaPDFDocument::rearranged(const QList<PageTurn> &order,
                                        const std::function<void(int percent)> &progress) const
{
    // Reads only what never changes after the document was read (its bytes
    // and page count), so no lock: a long save on a thread of its own must
    // not hold up the pages drawn on the main thread meanwhile.
    const int count = int(d->pages.size());
    if (order.size() != count)
        return {};
    std::vector<bool> seen(size_t(count), false);
    for (const PageTurn &turn : order) {
        if (turn.index < 0 || turn.index >= count || seen[size_t(turn.index)])
            return {};
        seen[size_t(turn.index)] = true;
    }
    try {
        // A copy of its own, read from the original bytes: the pages of the
        // document read at first stay as they are.
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("document.pdf", d->bytes.constData(), size_t(d->bytes.size()));
        QPDFPageDocumentHelper helper(pdf);
        // Each page carries what it inherited, so that it can hang straight
        // from the root of the page tree.
        helper.pushInheritedAttributesToPage();
        const std::vector<QPDFPageObjectHelper> pages = helper.getAllPages();
        if (int(pages.size()) != count)
            return {};
        // The new order in one pass: one flat list of kids under the root.
        // Taking the pages out and putting them back one at a time costs a
        // walk of the whole list for each page.
        QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
        std::vector<QPDFObjectHandle> kids;
        kids.reserve(pages.size());
        for (const PageTurn &turn : order) {
            QPDFPageObjectHelper page = pages[size_t(turn.index)];
            const int quarters = ((turn.quarterTurns % 4) + 4) % 4;
            if (quarters != 0)
                page.rotatePage(90 * quarters, true);
            QPDFObjectHandle object = page.getObjectHandle();
            object.replaceKey("/Parent", root);
            kids.push_back(object);
        }
        root.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
        pdf.updateAllPagesCache();
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        if (progress)
            writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>(progress));
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception &) {
        return {};
    }
}
