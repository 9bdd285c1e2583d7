#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class MediaPDFDocument;

// The page of the print-to-chart sheet: one page of a PDF document at a
// time, scaled to fit. The page keys (Page Up and Down, the arrows, Home and
// End) turn the pages; a space press is the sheet's (spacebarPressed), which
// previews the page.
class PDFServicesView : public QWidget
{
    Q_OBJECT

public:
    explicit PDFServicesView(QWidget *parent = nullptr);
    ~PDFServicesView() override;

    const std::shared_ptr<MediaPDFDocument> &document() const { return m_document; }
    // Shows the first page of the document (none: an empty view).
    void setDocument(const std::shared_ptr<MediaPDFDocument> &document);
    // -1 without a document or pages.
    int currentPageIndex() const { return m_pageIndex; }
    int pageCount() const;
    void goToPage(int index);
    bool canGoToPreviousPage() const { return m_pageIndex > 0; }
    bool canGoToNextPage() const { return m_pageIndex >= 0 && m_pageIndex + 1 < pageCount(); }
    void goToPreviousPage();
    void goToNextPage();
    // Where the current page is drawn, in the view's coordinates; empty
    // without a page.
    QRectF pageRectInView() const;

signals:
    void pageChanged();
    void spacebarPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::shared_ptr<MediaPDFDocument> m_document;
    int m_pageIndex = -1;
    // The current page drawn at the size it was last shown at.
    QImage m_rendered;
    int m_renderedIndex = -1;
    QSize m_renderedSize;
};
