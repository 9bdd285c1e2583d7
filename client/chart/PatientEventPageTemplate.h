#pragma once

#include "ui/TextFieldAdditions.h"

#include <QRectF>
#include <QSizeF>

#include <memory>
#include <optional>

class QLabel;
class QWidget;

// Where the regions of a page lie, in points within the page's printable
// area (origin at its top left).
struct PatientEventPageTemplate
{
    QRectF dateHeaderFrame;
    QRectF createdHeaderFrame;
    QRectF separatorFrame;
    QRectF bodyFrame;
    QRectF pageNumberFooterFrame;

    static PatientEventPageTemplate forPrintableSize(const QSizeF &size);
};

// The page template's text fields, laid out at the template's frames: their
// fonts, colours, alignment and wrapping are how the printout draws the
// header, the creation line, the body and the page number. Fonts are in
// pixels: the page devices draw at 72 units per inch, so a pixel is a point
// there, and the split measures exactly what is drawn. Widgets: made and read
// on the main thread only (the pages carry the attributes to the drawing).
class PatientEventPageFields
{
public:
    explicit PatientEventPageFields(const QSizeF &printableSize);
    ~PatientEventPageFields();
    PatientEventPageFields(const PatientEventPageFields &) = delete;
    PatientEventPageFields &operator=(const PatientEventPageFields &) = delete;

    QLabel *dateHeaderField() const { return m_dateHeader; }
    QLabel *createdHeaderField() const { return m_createdHeader; }
    QLabel *transcriptionField() const { return m_transcription; }
    QLabel *pageNumberField() const { return m_pageNumber; }

    // The text as that field shows it (the field takes the text).
    static TextFieldAdditions::AttributedText attributedValue(QLabel *field, const QString &text);
    // The body's attributes. A word longer than the body's width still
    // breaks within it, so that no text runs off the paper.
    TextFieldAdditions::TextAttributes bodyAttributes() const;

private:
    std::unique_ptr<QWidget> m_page;
    QLabel *m_dateHeader = nullptr;
    QLabel *m_createdHeader = nullptr;
    QLabel *m_transcription = nullptr;
    QLabel *m_pageNumber = nullptr;
};
