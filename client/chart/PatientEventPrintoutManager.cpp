/*
 * Loads one patient event, turns it into page records and draws such a record with a QPainter. A
 * load method has to succeed first: it fills m_result and, for a PDF blob, the path, rotation and
 * size of its first page. pagesForPrintableSize then gives either one PDF page or as many text
 * pages as the transcription needs, with fonts and colours copied into each. drawPage works from a
 * record and the printable size alone, and breaks lines the way the split measured them.
 */
#include "chart/PatientEventPrintoutManager.h"

#include "access/CorvanQueries.h"
#include "blobs/BlobManager.h"
#include "chart/PatientEventTableViewController_DataObject.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "uicontrols/Globals.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QTextLayout>
#include <QUrl>

#ifndef POINTERHOLDER_TRANSITION
// Has to stand before the qpdf headers, which read it when included; level 4 selects
// std::shared_ptr without the old PointerHolder type.
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cmath>

namespace {

// The text in the rectangle with those attributes; black where the field
// left its colour to the theme, for the paper is white.
void drawAttributedText(QPainter &painter, const QRectF &rect, const QString &text,
                        const TextFieldAdditions::TextAttributes &attributes)
{
    painter.setPen(attributes.foregroundColor.value_or(QColor(Qt::black)));
    painter.setFont(attributes.font);
    painter.drawText(rect, text, attributes.paragraphStyle);
}

// Line breaks become line separators, one character for one, so that
// positions in the layout are positions in the text.
QString printoutLayoutText(const QString &text)
{
    QString layoutText = text;
    for (QChar &c : layoutText)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QChar::LineSeparator;
    return layoutText;
}

QString printoutLanguageCode(const LocalizedStrings *strings)
{
    return strings ? strings->currentLanguageCode() : QString();
}

} // namespace

// Either pointer may be null: the load methods check them before use. Without m_strings the titles
// fall back to English.
PatientEventPrintoutManager::PatientEventPrintoutManager(CorvanQueries *queries, BlobManager *blobManager)
    : m_queries(queries)
    , m_blobManager(blobManager)
    , m_strings(LocalizedStrings::sharedInstance())
{ }

bool PatientEventPrintoutManager::loadWithPatientEvent(const CorvanPatientEvent &event)
{
    // The previous event is dropped before anything can fail, so a failed load leaves no event
    // behind and pagesForPrintableSize answers an empty list.
    m_result.reset();
    m_pdfPagePath.clear();
    if (!event.rowID || !m_queries)
        return false;
    QDError error;
    const std::shared_ptr<CorvanPatientEventTableViewDataResult> row =
        CorvanQueryAdditions(*m_queries).patientEventTableViewDataResultWithRowID(event.rowID, &error);
    if (!row)
        return false;
    return loadWithTableViewDataResult(*row);
}

bool PatientEventPrintoutManager::loadWithTableViewDataResult(
    const CorvanPatientEventTableViewDataResult &result)
{
    m_result = result;
    m_pdfPagePath.clear();
    m_pdfRotation = 0;
    m_pdfPageSize = QSizeF();
    const std::optional<QString> &fileName = result.blob.fileName;
    // An event without a PDF blob is already complete here and prints its transcription. The
    // suffix is compared in lower case, so "SCAN.PDF" counts as a PDF.
    if (!result.blob.rowID || !fileName || QFileInfo(*fileName).suffix().toLower() != QLatin1String("pdf"))
        return true;
    if (!loadPDFPage()) {
        // An event whose PDF cannot be read counts as not loaded; keeping the result would make it
        // print as a transcription page instead.
        m_result.reset();
        return false;
    }
    return true;
}

bool PatientEventPrintoutManager::loadPDFPage()
{
    if (!m_queries || !m_blobManager)
        return false;
    // The blob is copied to a file because the page records carry a path, not the data. The file
    // therefore has to exist until the pages have been written.
    const std::optional<QString> path =
        CorvanStringAdditions::temporaryPathByUsingPathExtension(QStringLiteral("pdf"));
    if (!path)
        return false;
    QDSession *session = m_queries->availableSession();
    if (!session)
        return false;
    const bool copied =
        m_blobManager->copyDataForBlobID(*m_result->blob.rowID, QUrl::fromLocalFile(*path), session);
    // The session goes back before the outcome is looked at, so a failed copy returns it too.
    m_queries->makeSessionAvailable(session);
    if (!copied) {
        qWarning() << "Could not copy blob data";
        return false;
    }
    const int stored = std::max(0, m_result->blob.pdfPageRotation.value_or(0));
    // qpdf reports unreadable files by throwing. The PDF members are assigned only at the end of
    // the block, so a throw leaves them as the caller cleared them.
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(*path).constData());
        const std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.empty())
            return false;
        // Only the first page of the file is used, whatever the number of pages.
        QPDFPageObjectHelper page = pages.front();
        // The lookup includes a rotation inherited from the page tree, not just one set on the
        // page itself.
        QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
        const int own = rotate.isInteger() ? rotate.getIntValueAsInt() : 0;
        // Adds both rotations, brings the sum into 0 to 359 and rounds down to a quarter turn. 270
        // and 180 give 450, hence 90; -90 and 0 give 270, since adding 360 makes the negative
        // remainder positive.
        const int total = (((own + stored) % 360) + 360) % 360 / 90 * 90;
        const QPDFObjectHandle::Rectangle box = page.getTrimBox().getArrayAsRectangle();
        // The corners of a PDF box may come in either order, hence the absolute differences.
        QSizeF size(std::abs(box.urx - box.llx), std::abs(box.ury - box.lly));
        // The size is kept as the page appears after turning: 612 by 792 at 90 degrees becomes 792
        // by 612.
        if (total % 180 == 90)
            size.transpose();
        if (size.isEmpty())
            return false;
        m_pdfPagePath = *path;
        m_pdfRotation = total;
        m_pdfPageSize = size;
        return true;
    } catch (const std::exception &e) {
        qWarning() << "Could not read the PDF page of the event:" << e.what();
        return false;
    }
}

QString PatientEventPrintoutManager::dateStaffLocationString() const
{
    if (!m_result)
        return QString();
    // Date, staff and location each take a line of their own; a missing one is left out entirely,
    // so no blank line appears in the header.
    QStringList parts;
    if (m_result->metablob.eventDate) {
        const QString date = KRDataToString::mediumStyleDateStringForDate(
            m_result->metablob.eventDate->toLocalDateTime(), printoutLanguageCode(m_strings));
        if (!date.isEmpty())
            parts << date;
    }
    if (m_result->staffLabel && !m_result->staffLabel->isEmpty())
        parts << *m_result->staffLabel;
    if (m_result->patientEvent.locationID && m_result->location.rowID) {
        const QString location =
            KRDataToString::companyNameOrFullNameStringForCorvanContact(m_result->location);
        if (!location.isEmpty())
            parts << location;
    }
    return parts.join(QLatin1Char('\n'));
}

std::optional<QString> PatientEventPrintoutManager::createdModifiedString() const
{
    if (!m_result)
        return std::nullopt;
    const CorvanPatientEvent &event = m_result->patientEvent;
    // Any one of the three values is enough for a creation line; without them the header field
    // stays empty.
    if (!event.dateCreated && !event.createdBy && !event.rowID)
        return std::nullopt;
    const QDateTime created = event.dateCreated ? event.dateCreated->toLocalDateTime() : QDateTime();
    return KRDataToString::createdOnCreatedByStringForCreationDate(
        created, event.createdBy, event.rowID, printoutLanguageCode(m_strings),
        Globals::sharedInstance().allStaffRows().value_or(QList<CorvanStaff>()));
}

QString PatientEventPrintoutManager::transcriptionString() const
{
    const std::optional<QString> transcription = m_result ? m_result->metablob.transcription : std::nullopt;
    // A missing, empty or marker transcription prints the "not found" title alone, without a
    // heading.
    if (!transcription || transcription->isEmpty()
        || *transcription == PatientEventTableViewController_DataObject::NoPatientEventNoteMarker)
        return m_strings ? m_strings->noTranscriptionFoundTitle() : QStringLiteral("No Transcription Found");
    QString heading = m_strings ? m_strings->transcriptionTitle() : QStringLiteral("Transcription");
    // With a file the heading names its type: "letter.docx" gives "Transcription of DOCX file" in
    // the fallback wording.
    if (m_result->blob.fileName)
        heading = PlaceholderFormatter::format(m_strings ? m_strings->transcriptionOfFileWithExtensionTitle()
                                                         : QStringLiteral("Transcription of %@ file"),
                                               {QFileInfo(*m_result->blob.fileName).suffix().toUpper()});
    QString text = *transcription;
    // The layout turns each CR and each LF into a line break of its own, so an unchanged CR LF
    // pair would print an extra empty line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return heading + QStringLiteral(":\n\n\n") + text;
}

QList<PatientEventPrintoutPage> PatientEventPrintoutManager::pagesForPrintableSize(const QSizeF &size) const
{
    QList<PatientEventPrintoutPage> pages;
    if (!m_result)
        return pages;
    const PatientEventPageFields fields(size);
    // Everything the pages of this event have in common; each page below starts as a copy of it.
    PatientEventPrintoutPage base;
    base.eventRowID = m_result->patientEvent.rowID.value_or(0);
    const TextFieldAdditions::AttributedText header =
        PatientEventPageFields::attributedValue(fields.dateHeaderField(), dateStaffLocationString());
    base.dateStaffLocation = header.text;
    base.dateHeaderAttributes = header.attributes;
    const TextFieldAdditions::AttributedText created = PatientEventPageFields::attributedValue(
        fields.createdHeaderField(), createdModifiedString().value_or(QString()));
    base.createdModified = created.text;
    base.createdHeaderAttributes = created.attributes;
    base.bodyAttributes = fields.bodyAttributes();
    base.pageNumberAttributes = TextFieldAdditions::corvanTextAttributes(*fields.pageNumberField());
    // A PDF event gives exactly one page, with neither body text nor page number.
    if (!m_pdfPagePath.isEmpty()) {
        base.pdfPagePath = m_pdfPagePath;
        base.pdfRotation = m_pdfRotation;
        base.pdfPageSize = m_pdfPageSize;
        pages << base;
        return pages;
    }
    const QString text = transcriptionString();
    // Measured with the same body size and attributes that drawPage uses, so each range fills the
    // body it is drawn into.
    const QList<std::pair<int, int>> ranges = clippedRangesInTextContainersOfSize(
        PatientEventPageTemplate::forPrintableSize(size).bodyFrame.size(), text, base.bodyAttributes);
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        PatientEventPrintoutPage page = base;
        page.bodyText = text.mid(ranges[i].first, ranges[i].second);
        // A single page goes without a number; three ranges give "1 of 3" to "3 of 3" in the
        // fallback wording.
        if (ranges.size() > 1)
            page.pageNumber = PlaceholderFormatter::format(
                m_strings ? m_strings->pageNumberOfTotalNumberTitle() : QStringLiteral("%1$@ of %2$@"),
                {QString::number(i + 1), QString::number(ranges.size())});
        pages << page;
    }
    return pages;
}

QList<std::pair<int, int>>
PatientEventPrintoutManager::clippedRangesInTextContainersOfSize(const QSizeF &size, const QString &text)
{
    // Here the size is that of the body; the fields are built from it only to read the body's
    // attributes. This creates widgets, unlike the overload that is given the attributes.
    return clippedRangesInTextContainersOfSize(size, text, PatientEventPageFields(size).bodyAttributes());
}

QList<std::pair<int, int>> PatientEventPrintoutManager::clippedRangesInTextContainersOfSize(
    const QSizeF &size, const QString &text, const TextFieldAdditions::TextAttributes &attributes)
{
    QList<std::pair<int, int>> ranges;
    if (text.isEmpty()) {
        // Empty text still yields one range of length zero, and so one page.
        ranges.append({0, 0});
        return ranges;
    }
    // One layout of the whole text; the pages take its lines in turn.
    QTextLayout layout(printoutLayoutText(text), attributes.font);
    layout.setTextOption(attributes.paragraphStyle);
    layout.beginLayout();
    int pageStart = 0;
    double used = 0;
    // Stays true once set: after a break, the line that caused it opens the next page.
    bool pageHasLine = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it has to be set before the height is
        // read.
        line.setLineWidth(std::max(1.0, size.width()));
        const double height = line.height();
        // A page always takes at least one line, even one that does not fit:
        // a body too low for a single line would otherwise never fill.
        if (pageHasLine && used + height > size.height()) {
            // Ranges are start and length, and each begins where the one before ended, so no
            // character is lost or repeated. With a body 30 high and lines of 13, two lines use
            // 26; the third would reach 39 and starts a new page.
            ranges.append({pageStart, line.textStart() - pageStart});
            pageStart = line.textStart();
            used = 0;
        }
        used += height;
        pageHasLine = true;
    }
    layout.endLayout();
    ranges.append({pageStart, int(text.size()) - pageStart});
    return ranges;
}

QRectF PatientEventPrintoutManager::fittedPageRect(const QSizeF &pageSize, const QRectF &body)
{
    if (pageSize.isEmpty() || body.isEmpty())
        return QRectF(body.center(), QSizeF(0, 0));
    // Scales up as well as down. A page of 792 by 612 in a body of 540 by 642 becomes 540 by about
    // 417, centred with equal space above and below.
    const QSizeF fitted = pageSize.scaled(body.size(), Qt::KeepAspectRatio);
    QRectF rect(QPointF(0, 0), fitted);
    rect.moveCenter(body.center());
    return rect;
}

void PatientEventPrintoutManager::drawPage(QPainter &painter, const PatientEventPrintoutPage &page,
                                           const QPointF &origin, const QSizeF &printableSize)
{
    const PatientEventPageTemplate t = PatientEventPageTemplate::forPrintableSize(printableSize);
    painter.save();
    // From here on the template's frames can be used as they are, since they count from the top
    // left of the printable area.
    painter.translate(origin);
    painter.fillRect(QRectF(QPointF(0, 0), printableSize), Qt::white);

    drawAttributedText(painter, t.dateHeaderFrame, page.dateStaffLocation, page.dateHeaderAttributes);
    drawAttributedText(painter, t.createdHeaderFrame, page.createdModified, page.createdHeaderAttributes);

    QPen line(Qt::lightGray);
    line.setWidthF(0.5);
    painter.setPen(line);
    painter.drawLine(t.separatorFrame.bottomLeft(), t.separatorFrame.bottomRight());

    if (page.isPDFPage()) {
        painter.setBrush(Qt::NoBrush);
        // Draws just the outline of the place the PDF page takes, still with the thin grey pen of
        // the separator; the page's content is not painted here.
        painter.drawRect(fittedPageRect(page.pdfPageSize, t.bodyFrame));
    } else {
        // Repeats the split's layout steps with the same character replacement, font, options and
        // width; a change to one has to be made in the other, or lines could run past the body.
        QTextLayout layout(printoutLayoutText(page.bodyText), page.bodyAttributes.font);
        layout.setTextOption(page.bodyAttributes.paragraphStyle);
        layout.beginLayout();
        double y = 0;
        for (QTextLine each = layout.createLine(); each.isValid(); each = layout.createLine()) {
            each.setLineWidth(std::max(1.0, t.bodyFrame.width()));
            // Lines are placed relative to the layout's own origin; the draw call moves them to
            // the body's corner.
            each.setPosition(QPointF(0, y));
            y += each.height();
        }
        layout.endLayout();
        // Replaces the separator's light grey pen, which the text would otherwise be drawn with.
        painter.setPen(page.bodyAttributes.foregroundColor.value_or(QColor(Qt::black)));
        layout.draw(&painter, t.bodyFrame.topLeft());
    }

    if (!page.pageNumber.isEmpty())
        drawAttributedText(painter, t.pageNumberFooterFrame, page.pageNumber, page.pageNumberAttributes);
    painter.restore();
}
