#pragma once

#include "mediabrowser/PrintableLayoutMultipageView.h"

#include <QGraphicsObject>
#include <QList>
#include <QPageLayout>
#include <QPointer>

class QGraphicsWidget;
class QPrinter;
class QWidget;

// A stack of printable pages, one below the other 7 points apart, drawn as
// white sheets on the scroll view's ground; each page's content (a
// QGraphicsWidget of the subclass) sits in the page's imageable area. The
// stack prints, saves as PDF and runs the page setup with its own page
// settings. Subclasses make the pages (addPage) and what is printed of
// them (printableLayoutMultipageView). Points throughout; y grows down.
//
// Once a page exists at least one remains.
class MultiplePageView : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit MultiplePageView(QGraphicsItem *parent = nullptr);
    ~MultiplePageView() override;

    // The office's page settings: the workstation locale's paper (Letter
    // where inches rule, A4 elsewhere) with half-inch margins.
    static QPageLayout sharedPrintInfo();

    const QPageLayout &printInfo() const { return m_printInfo; }
    // Takes the settings (portrait or landscape, paper, margins), then
    // resizes the stack and places every page anew.
    void setPrintInfo(const QPageLayout &printInfo);

    // The sheet of page k (from 0) in the stack, and its imageable area,
    // where the page's content goes, centred on the sheet (offsets rounded
    // down to whole points).
    QRectF pageRectForPageNumber(quint64 page) const;
    QRectF documentRectForPageNumber(quint64 page) const;
    static constexpr double pageSeparatorHeight = 7.0;

    quint64 numberOfPages() const { return m_numberOfPages; }
    // Adds or removes pages from the end until there are that many.
    void setNumberOfPages(quint64 count);
    virtual void addPage();
    virtual void removePage();
    quint64 numberOfCells() const { return m_numberOfCells; }
    virtual void setNumberOfCells(quint64 count);
    // Back to one page.
    virtual void flushView();

    const QList<QGraphicsWidget *> &pageArray() const { return m_pageArray; }
    // What is printed: one printable view per page (none here).
    virtual PrintableLayoutMultipageView printableLayoutMultipageView() const;

    // The print dialog on the window, then the pages to the chosen printer.
    void print(QWidget *window);
    bool printPages(QPrinter &printer) const;
    // The pages as a PDF document of the page settings; empty when none can
    // be made.
    QByteArray pdfDataFromPages() const;
    // The page setup dialog on the window; its settings, or the unchanged
    // ones when cancelled, are applied when it closes.
    void runPageLayout(QWidget *window);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // The stack's size changed (pages, settings).
    void frameChanged();

protected:
    // Resizes the stack for numberOfPages and places the pages' content.
    void updateFrame();
    void updatePageFrames();
    void incrementNumberOfPages() { ++m_numberOfPages; }
    void decrementNumberOfPages() { --m_numberOfPages; }
    QList<QGraphicsWidget *> &mutablePageArray() { return m_pageArray; }

private:
    QPageLayout m_printInfo;
    QList<QGraphicsWidget *> m_pageArray;
    quint64 m_numberOfPages = 0;
    quint64 m_numberOfCells = 0;
    QSizeF m_size;
};
