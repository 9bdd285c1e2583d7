// Measuring documents before upload: the layout size of an image or of a
// one-page PDF, and the rotation of that page.

#include "blobs/BlobTransferOperation.h"

#include "support/CheckedFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <poppler-qt6.h>

namespace {

// Compares the bare suffix, as QFileInfo::suffix() gives it: "PDF" and "pdf" match, ".pdf" and an
// empty string do not.
bool isPDFExtension(const QString &extension)
{
    return extension.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

QString localPath(const QUrl &url)
{
    // A URL built from a plain path such as "/home/a.png" has no "file" scheme, so toLocalFile()
    // would give an empty string; its path is taken instead.
    return url.isLocalFile() ? url.toLocalFile() : url.path();
}

// A document that opens and is not locked by a password.
std::unique_ptr<Poppler::Document> usable(std::unique_ptr<Poppler::Document> document)
{
    // A null document passes through as null, so callers have one test for both "did not open" and
    // "locked".
    if (document && document->isLocked())
        return nullptr;
    return document;
}

} // namespace

QSizeF BlobTransferOperation::layoutDimensionsForFile(const QUrl &url, const QString &fileExtensionHint)
{
    if (url.isEmpty())
        return QSizeF(0, 0);
    const std::optional<CheckedFile> checked = CheckedFile::inspect(localPath(url));
    return checked ? layoutDimensionsForCheckedFile(*checked, fileExtensionHint) : QSizeF(0, 0);
}

int BlobTransferOperation::rotationValueForSinglePagePDFDocumentFile(const QUrl &url)
{
    // The name is tested before the disk is touched. -1 means "not a PDF by its name"; 0 means an
    // upright page, and also a PDF whose rotation could not be read.
    if (url.isEmpty() || !isPDFExtension(QFileInfo(url.fileName()).suffix()))
        return -1;
    const std::optional<CheckedFile> checked = CheckedFile::inspect(localPath(url));
    return checked ? rotationValueForSinglePagePDFDocumentCheckedFile(*checked) : 0;
}

QSizeF BlobTransferOperation::layoutDimensionsForCheckedFile(const CheckedFile &checked,
                                                             const QString &fileExtensionHint)
{
    // Read through the descriptor that was checked: a link or a pipe put in
    // the file's place reaches neither library.
    const std::unique_ptr<QFile> file = checked.openFile();
    if (!file)
        return QSizeF(0, 0);
    // The file's own suffix wins over the hint: "scan.pdf" with the hint "png" is read as a PDF,
    // while "scan" with the hint "pdf" takes the hint.
    QString extension = QFileInfo(checked.fileName()).suffix();
    if (extension.isEmpty())
        extension = fileExtensionHint;
    if (isPDFExtension(extension)) {
        // Only a PDF that fails to open, or is locked, goes on to the image reader. One that opens
        // with three pages ends here with 0 x 0.
        if (std::unique_ptr<Poppler::Document> document = usable(Poppler::Document::load(file.get())))
            return layoutDimensionsForSinglePagePDFDocumentRef(document.get());
        // Poppler may have moved the read position, and the image reader has to find the file's
        // header at byte 0.
        if (!file->seek(0))
            return QSizeF(0, 0);
    }
    QImageReader reader(file.get());
    return layoutDimensionsForFileRef(&reader);
}

int BlobTransferOperation::rotationValueForSinglePagePDFDocumentCheckedFile(const CheckedFile &checked)
{
    // No hint is taken here, so a file without a suffix gives -1.
    if (!isPDFExtension(QFileInfo(checked.fileName()).suffix()))
        return -1;
    const std::unique_ptr<QFile> file = checked.openFile();
    if (!file)
        return 0;
    // The document reads from the file as it goes, so it is declared after the file and destroyed
    // before it.
    std::unique_ptr<Poppler::Document> document = usable(Poppler::Document::load(file.get()));
    return document ? rotationValueForSinglePagePDFDocumentRef(document.get()) : 0;
}

QSizeF BlobTransferOperation::layoutDimensionsForFileData(const QByteArray &data, const QString &withFileName)
{
    if (data.isNull() || withFileName.isEmpty())
        return QSizeF(0, 0);
    if (isPDFExtension(QFileInfo(withFileName).suffix())) {
        // Unlike the route for files, data named as a PDF that does not open is not tried as an
        // image.
        std::unique_ptr<Poppler::Document> document = usable(Poppler::Document::loadFromData(data));
        return document ? layoutDimensionsForSinglePagePDFDocumentRef(document.get()) : QSizeF(0, 0);
    }
    QBuffer buffer;
    // The data must be set before opening: QBuffer ignores setData() once it is open.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return layoutDimensionsForFileRef(&reader);
}

int BlobTransferOperation::rotationValueForSinglePagePDFDocumentFileData(const QByteArray &data,
                                                                         const QString &withFileName)
{
    if (data.isNull() || withFileName.isEmpty() || !isPDFExtension(QFileInfo(withFileName).suffix()))
        return -1;
    std::unique_ptr<Poppler::Document> document = usable(Poppler::Document::loadFromData(data));
    return document ? rotationValueForSinglePagePDFDocumentRef(document.get()) : 0;
}

QSizeF BlobTransferOperation::layoutDimensionsForSinglePagePDFDocumentRef(Poppler::Document *document)
{
    // Borrows the document; the caller keeps ownership. No pages or several pages give 0 x 0,
    // since one size could not stand for them.
    if (!document || document->numPages() != 1)
        return QSizeF(0, 0);
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return QSizeF(0, 0);
    // Poppler gives the page's box as shown, turned by the page's own
    // rotation; the box as stored is the unturned one.
    const QSizeF shown = page->pageSizeF();
    // A page stored as 595 x 842 with a quarter turn is shown as 842 x 595 and swapped back here.
    // Upside down leaves width and height as they are, so it needs no swap.
    const Poppler::Page::Orientation orientation = page->orientation();
    if (orientation == Poppler::Page::Landscape || orientation == Poppler::Page::Seascape)
        return shown.transposed();
    return shown;
}

int BlobTransferOperation::rotationValueForSinglePagePDFDocumentRef(Poppler::Document *document)
{
    if (!document || document->numPages() != 1)
        return 0;
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return 0;
    // Degrees clockwise. There is no default label, so a compiler that checks enum switches can
    // point out an orientation left unhandled.
    switch (page->orientation()) {
    case Poppler::Page::Landscape:
        return 90;
    case Poppler::Page::UpsideDown:
        return 180;
    case Poppler::Page::Seascape:
        return 270;
    case Poppler::Page::Portrait:
        break;
    }
    return 0;
}

QSizeF BlobTransferOperation::layoutDimensionsForFileRef(QImageReader *imageSource)
{
    if (!imageSource)
        return QSizeF(0, 0);
    // The stored pixel size, as the file's header gives it, without decoding.
    imageSource->setAutoTransform(false);
    // An unreadable image gives an invalid size (-1 x -1). That and a size with a zero side both
    // become 0 x 0, the one answer for "not measurable".
    const QSize size = imageSource->size();
    if (!size.isValid() || size.isEmpty())
        return QSizeF(0, 0);
    return QSizeF(size);
}
