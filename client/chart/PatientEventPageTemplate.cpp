/*
 * Computes where the regions of a page lie and builds hidden label widgets at those places, which
 * serve as the source of fonts, colours, alignment and wrapping. The constructor asks the template
 * for its frames, and pageField turns each text frame into a label. The labels are children of one
 * page widget and live as long as it does.
 */
#include "chart/PatientEventPageTemplate.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>

PatientEventPageTemplate PatientEventPageTemplate::forPrintableSize(const QSizeF &size)
{
    const double width = size.width();
    const double height = size.height();
    PatientEventPageTemplate t;
    t.dateHeaderFrame = QRectF(0, 0, width * 0.55, 42);
    t.createdHeaderFrame = QRectF(width * 0.55, 0, width * 0.45, 42);
    t.separatorFrame = QRectF(0, 46, width, 1);
    // The footer hangs from the bottom edge; a page lower than 14 points puts it at the top
    // instead of at a negative position.
    t.pageNumberFooterFrame = QRectF(0, std::max(0.0, height - 14), width, 14);
    // The body starts below the separator and leaves 22 points for the footer. At 540 by 720 it
    // runs from 56 to 698, and the footer starts at 706.
    t.bodyFrame = QRectF(0, 56, width, std::max(0.0, height - 56 - 22));
    return t;
}

namespace {

QLabel *pageField(QWidget *page, const QRectF &frame, int pixelSize, Qt::Alignment alignment, bool wraps)
{
    auto *field = new QLabel(page);
    QFont font = field->font();
    font.setPixelSize(pixelSize);
    field->setFont(font);
    field->setAlignment(alignment);
    field->setWordWrap(wraps);
    // Plain text keeps a label from reading markup into chart text that happens to contain angle
    // brackets.
    field->setTextFormat(Qt::PlainText);
    field->setGeometry(frame.toAlignedRect());
    return field;
}

} // namespace

PatientEventPageFields::PatientEventPageFields(const QSizeF &printableSize)
    : m_page(std::make_unique<QWidget>())
{
    const PatientEventPageTemplate t = PatientEventPageTemplate::forPrintableSize(printableSize);
    m_page->resize(printableSize.toSize());
    m_dateHeader = pageField(m_page.get(), t.dateHeaderFrame, 10, Qt::AlignLeft | Qt::AlignTop, true);
    m_createdHeader = pageField(m_page.get(), t.createdHeaderFrame, 8, Qt::AlignRight | Qt::AlignTop, true);
    // The creation line is quieter than the header: grey on the paper.
    QPalette grey = m_createdHeader->palette();
    grey.setColor(QPalette::WindowText, Qt::darkGray);
    m_createdHeader->setPalette(grey);
    m_transcription = pageField(m_page.get(), t.bodyFrame, 11, Qt::AlignLeft | Qt::AlignTop, true);
    m_pageNumber =
        pageField(m_page.get(), t.pageNumberFooterFrame, 10, Qt::AlignHCenter | Qt::AlignBottom, false);
}

// Defined here because the unique_ptr needs the complete QWidget, which the header only declares.
PatientEventPageFields::~PatientEventPageFields() = default;

TextFieldAdditions::AttributedText PatientEventPageFields::attributedValue(QLabel *field, const QString &text)
{
    // A field given no text, or an empty one on a fresh field (whose text a
    // label keeps null, as it equals the empty text), prints nothing in the
    // field's attributes.
    field->setText(text);
    if (const std::optional<TextFieldAdditions::AttributedText> value =
            TextFieldAdditions::corvanAttributedStringValue(*field))
        return *value;
    return {QString(), TextFieldAdditions::corvanTextAttributes(*field)};
}

TextFieldAdditions::TextAttributes PatientEventPageFields::bodyAttributes() const
{
    TextFieldAdditions::TextAttributes attributes =
        TextFieldAdditions::corvanTextAttributes(*m_transcription);
    if (attributes.paragraphStyle.wrapMode() == QTextOption::WordWrap)
        attributes.paragraphStyle.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return attributes;
}
