#include "documents/MSTablePrint.h"

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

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

void MSTablePrint::appendTable(const QList<QStringList> &items, QTextCursor &cursor) const
{
    cursor.insertText(QStringLiteral("\n"));
    const int columns = items.isEmpty() ? 0 : int(items.first().size());
    if (items.isEmpty() || columns == 0) {
        cursor.insertText(QStringLiteral("\n"));
        return;
    }
    int widest = columns;
    for (const QStringList &row : items)
        widest = std::max(widest, int(row.size()));
    QTextTableFormat tableFormat;
    tableFormat.setBorderCollapse(true);
    tableFormat.setBorder(0);
    tableFormat.setCellSpacing(0);
    tableFormat.setCellPadding(0);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable *table = cursor.insertTable(int(items.size()), widest, tableFormat);
    for (int r = 0; r < items.size(); ++r) {
        for (int c = 0; c < items.at(r).size(); ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextTableCellFormat format = cell.format().toTableCellFormat();
            format.setLeftPadding(2);
            format.setRightPadding(2);
            format.setTopPadding(0);
            format.setBottomPadding(0);
            format.setVerticalAlignment(QTextCharFormat::AlignTop);
            format.setBorderBrush(rowColor);
            format.setBorder(0);
            if (separatorLine && (r > 0 || !headerRow)) {
                format.setTopBorder(1);
                format.setBottomBorder(1);
                format.setTopBorderBrush(separatorLineColor);
                format.setBottomBorderBrush(separatorLineColor);
                format.setTopBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                format.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            }
            QColor background = rowColor;
            if (alternateRows && ((r % 2 == 1 && !headerRow) || (r % 2 == 0 && headerRow)))
                background = alternateRowColor;
            if ((r == 0 && headerRow) || (c == 0 && headerColumn))
                background = headerColor;
            format.setBackground(background);
            cell.setFormat(format);

            QTextCharFormat text = rowTextStyle;
            if (alternateTextRows && ((r % 2 == 0 && headerRow) || (r % 2 == 1 && !headerRow)))
                text.merge(alternateRowTextStyle);
            if (r == 0 && headerRow)
                text.merge(headerTextStyle);
            if (c == 0 && headerColumn)
                text.merge(headerTextStyle);
            QTextCursor cellCursor = cell.firstCursorPosition();
            QTextBlockFormat block = cellCursor.blockFormat();
            block.setAlignment(alignment);
            cellCursor.setBlockFormat(block);
            cellCursor.insertText(items.at(r).at(c), text);
        }
    }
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

namespace PrintedTables {

namespace {

MSTablePrint printoutBuilder(const QFont &font, const QColor &headerColor)
{
    MSTablePrint builder;
    builder.alignment = Qt::AlignRight;
    builder.alternateRows = false;
    builder.separatorLine = true;
    builder.setFont(font);
    if (headerColor.isValid())
        builder.headerColor = headerColor;
    return builder;
}

} // namespace

std::unique_ptr<QTextDocument> renderedTable(const QList<QStringList> &rows, const QFont &font,
                                             const QColor &headerColor)
{
    if (rows.isEmpty())
        return nullptr;
    return printoutBuilder(font, headerColor).attributedStringFromItems(rows);
}

std::unique_ptr<QTextDocument> renderedInvoiceTable(const QList<QStringList> &rows, const QFont &font,
                                                    const QColor &headerColor)
{
    if (rows.size() < 3)
        return renderedTable(rows, font, headerColor);
    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    printoutBuilder(font, headerColor).appendTable(rows.mid(0, rows.size() - 3), cursor);
    MSTablePrint totals;
    totals.headerRow = false;
    totals.alignment = Qt::AlignRight;
    totals.alternateRows = false;
    totals.separatorLine = false;
    totals.setFont(font);
    totals.appendTable(rows.mid(rows.size() - 3), cursor);
    return document;
}

} // namespace PrintedTables
