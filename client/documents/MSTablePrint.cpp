/*
 * Turns lists of text rows into rich-text tables. The printout functions at the end get their rows
 * from the table data functions and pass them to rendered(), which sets up a builder with the
 * shared look and returns the finished document; the invoice instead appends two tables with one
 * cursor. Within a builder, appendTable creates the table and addCell formats and fills one cell
 * at a time from the builder's settings, so these must be set before the append.
 */
#include "documents/MSTablePrint.h"

#include "support/Decimal.h"

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

MSTablePrint::MSTablePrint()
{
    headerColor = QColor(230, 230, 230);
    separatorLineColor = headerColor;
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    rowTextStyle.setFont(system);
    alternateRowTextStyle = rowTextStyle;
    system.setBold(true);
    headerTextStyle.setFont(system);
}

void MSTablePrint::setFont(const QFont &font)
{
    QFont expanded = font;
    expanded.setStretch(QFont::Expanded);
    // Replaces the header's whole font, so the bold set by the constructor goes unless the given
    // font is bold itself.
    setHeaderFont(expanded);
    setRowFont(font);
}

void MSTablePrint::setHeaderFont(const QFont &font)
{
    headerTextStyle.setFont(font);
}

void MSTablePrint::setRowFont(const QFont &font)
{
    rowTextStyle.setFont(font);
    alternateRowTextStyle.setFont(font);
}

void MSTablePrint::addCell(const QString &text, QTextTable *table, int r, int c, Qt::Alignment cellAlignment,
                           QTextOption::WrapMode cellLineBreakMode) const
{
    QTextTableCell cell = table->cellAt(r, c);
    if (!cell.isValid())
        return;
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    format.setLeftPadding(2);
    format.setRightPadding(2);
    format.setTopPadding(0);
    format.setBottomPadding(0);
    format.setVerticalAlignment(QTextCharFormat::AlignTop);
    format.setBorder(0);
    // Sets the brush of all four sides, so it has to come before the separator lines put their
    // colour on top and bottom.
    format.setBorderBrush(rowColor);
    // A header row gets no lines of its own; without a header, row 0 is an ordinary row and gets
    // them.
    if (separatorLine && (r > 0 || !headerRow)) {
        // Lines above and below; the sides keep the row's colour.
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setTopBorderBrush(separatorLineColor);
        format.setBottomBorderBrush(separatorLineColor);
    }
    QColor background = rowColor;
    // Either way the second body row is the first to be tinted: rows 2, 4, 6 under a header in row
    // 0, rows 1, 3, 5 without one. A header in row 0 matches too, but the header colour below
    // replaces the tint.
    if (alternateRows && ((r % 2 == 1 && !headerRow) || (r % 2 == 0 && headerRow)))
        background = alternateRowColor;
    if ((r == 0 && headerRow) || (c == 0 && headerColumn))
        background = headerColor;
    format.setBackground(background);
    cell.setFormat(format);

    // In a merge the later style wins property by property, so the header style comes last, as
    // with the background.
    QTextCharFormat style = rowTextStyle;
    if (alternateTextRows && ((r % 2 == 0 && headerRow) || (r % 2 == 1 && !headerRow)))
        style.merge(alternateRowTextStyle);
    if (r == 0 && headerRow)
        style.merge(headerTextStyle);
    if (c == 0 && headerColumn)
        style.merge(headerTextStyle);
    QTextCursor cellCursor = cell.firstCursorPosition();
    QTextBlockFormat block = cellCursor.blockFormat();
    // Set before the text goes in, so that paragraphs made by line feeds in the text take over
    // this format. Of the wrap modes only NoWrap makes a difference; the others let lines break.
    block.setAlignment(cellAlignment);
    block.setNonBreakableLines(cellLineBreakMode == QTextOption::NoWrap);
    cellCursor.setBlockFormat(block);
    cellCursor.insertText(text, style);
}

void MSTablePrint::appendTable(const QList<QStringList> &items, QTextCursor &cursor) const
{
    cursor.insertText(QStringLiteral("\n"));
    const int columns = items.isEmpty() ? 0 : int(items.first().size());
    // Rows of 3, 5 and 4 cells give 5 columns. The cells a shorter row lacks are not passed to
    // addCell and so get no padding, background or lines.
    int widest = columns;
    for (const QStringList &row : items)
        widest = std::max(widest, int(row.size()));
    if (widest == 0) {
        cursor.insertText(QStringLiteral("\n"));
        return;
    }
    QTextTableFormat tableFormat;
    tableFormat.setBorderCollapse(true);
    tableFormat.setBorder(0);
    tableFormat.setCellSpacing(0);
    tableFormat.setCellPadding(0);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Floating-point division keeps the parts even: 3 columns get 33.33 percent each, 4 get 25.
    // Automatic layout sets no constraints.
    if (m_layout == Layout::Fixed)
        tableFormat.setColumnWidthConstraints(
            QList<QTextLength>(widest, QTextLength(QTextLength::PercentageLength, 100.0 / widest)));
    QTextTable *table = cursor.insertTable(int(items.size()), widest, tableFormat);
    for (int r = 0; r < items.size(); ++r)
        for (int c = 0; c < items.at(r).size(); ++c)
            addCell(items.at(r).at(c), table, r, c, alignment, lineBreakMode);
    // insertTable leaves the cursor in the first cell. Going to the document's end takes it out
    // again, so the line break lands below the table and another append can follow with the same
    // cursor.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n"));
}

std::unique_ptr<QTextDocument> MSTablePrint::attributedStringFromItems(const QList<QStringList> &items) const
{
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    appendTable(items, cursor);
    return document;
}

namespace KRTokenDataConversion {

namespace {

MSTablePrint printoutBuilder(const QFont &font, const QColor &headerColor)
{
    MSTablePrint builder;
    builder.alignment = Qt::AlignRight;
    builder.alternateRows = false;
    builder.separatorLine = true;
    builder.setFont(font);
    // An invalid colour keeps the constructor's grey. The separator lines keep that grey in either
    // case, as separatorLineColor is a copy made earlier.
    if (headerColor.isValid())
        builder.headerColor = headerColor;
    return builder;
}

std::unique_ptr<QTextDocument> rendered(const std::optional<Table> &rows, const QFont &font,
                                        const QColor &headerColor)
{
    // Checked here because attributedStringFromItems gives a document even for no rows, holding
    // line breaks alone.
    if (!rows || rows->isEmpty())
        return nullptr;
    return printoutBuilder(font, headerColor).attributedStringFromItems(*rows);
}

} // namespace

std::unique_ptr<QTextDocument> corvanInvoicePrintoutTableForCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions, bool showPaymentMethod, bool showProduct,
    bool showRunningBalance, const QFont &font, const QColor &headerColor, const QString &languageCode,
    const MergeEnvironment &environment, CorvanQueries &queries)
{
    const std::optional<Table> rows = corvanInvoicePrintoutTableDataForCorvanPatientTransactions(
        transactions, showPaymentMethod, showProduct, showRunningBalance, languageCode, environment, queries);
    if (!rows || rows->isEmpty())
        return nullptr;
    // The totals: the last three rows, in a table of their own.
    const qsizetype body = std::max<qsizetype>(0, rows->size() - 3);
    // With 12 rows body is 9: rows 0 to 8 form the first table, rows 9 to 11 the totals. With
    // three or fewer, body is 0, the first append writes its line breaks alone and every row lands
    // in the second table.
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    printoutBuilder(font, headerColor).appendTable(rows->mid(0, body), cursor);
    MSTablePrint totals = printoutBuilder(font, headerColor);
    // Without this the first totals row would be drawn in the header's colour and font.
    totals.headerRow = false;
    totals.separatorLine = false;
    totals.appendTable(rows->mid(body), cursor);
    return document;
}

std::unique_ptr<QTextDocument> corvanQuoteChargesPrintoutTableForCorvanQuote(
    const CorvanQuote &quote, const QFont &font, const QColor &headerColor, bool showChargeBreakdownColumns,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries)
{
    return rendered(corvanQuoteChargesPrintoutTableDataForCorvanQuote(quote, showChargeBreakdownColumns,
                                                                      languageCode, environment, queries),
                    font, headerColor);
}

std::unique_ptr<QTextDocument> corvanLedgerPrintoutTableForCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions, const std::optional<Decimal> &openingBalance,
    const QFont &font, const QColor &headerColor, const QString &languageCode,
    const MergeEnvironment &environment, CorvanQueries &queries)
{
    return rendered(corvanLedgerPrintoutTableDataForCorvanPatientTransactions(
                        transactions, openingBalance, languageCode, environment, queries),
                    font, headerColor);
}

std::unique_ptr<QTextDocument>
corvanPriceListPrintoutTableForCorvanPriceList(const CorvanPriceList &priceList, const QFont &font,
                                               const QColor &headerColor, const QString &languageCode,
                                               const MergeEnvironment &environment, CorvanQueries &queries)
{
    // Goes through the variant for ready-made rows, so both price list entry points render alike.
    return corvanPriceListPrintoutTableForCorvanPriceListPrintoutTableData(
        corvanPriceListPrintoutTableDataForCorvanPriceList(priceList, languageCode, environment, queries),
        font, headerColor);
}

std::unique_ptr<QTextDocument>
corvanPriceListPrintoutTableForCorvanPriceListPrintoutTableData(const std::optional<Table> &rows,
                                                                const QFont &font, const QColor &headerColor)
{
    return rendered(rows, font, headerColor);
}

std::unique_ptr<QTextDocument> corvanPriceListPackagePrintoutTableForPriceListPackages(
    const QList<CorvanPriceListPackage> &packages, const QFont &font, const QColor &headerColor,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries)
{
    return rendered(corvanPriceListPackagePrintoutTableDataForPriceListPackages(packages, languageCode,
                                                                                environment, queries),
                    font, headerColor);
}

std::unique_ptr<QTextDocument> corvanAppointmentDaySheetPrintoutTableForDates(
    const QList<QDate> &dates, const DaySheetOptions &options, const QFont &font, const QColor &headerColor,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries)
{
    return rendered(corvanAppointmentDaySheetPrintoutTableDataForDates(dates, options, languageCode,
                                                                       environment, queries),
                    font, headerColor);
}

} // namespace KRTokenDataConversion
