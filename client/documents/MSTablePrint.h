#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QTextCharFormat>

#include <memory>

class QTextCursor;
class QTextDocument;
class QTextTable;

// Lays a table of texts out as rich text: one text table whose cells carry
// a header row, row colours, separator lines, fonts and alignment. The
// printout renderings below use it; the merges use the row lists
// themselves.
class MSTablePrint
{
public:
    MSTablePrint();

    Qt::Alignment alignment = Qt::AlignLeft;
    bool headerRow = true;
    bool headerColumn = false;
    bool alternateRows = true;
    bool alternateTextRows = false;
    bool separatorLine = false;
    QColor rowColor = QColor::fromRgbF(1, 1, 1);
    QColor alternateRowColor = QColor::fromRgbF(0.98, 0.98, 0.98);
    QColor headerColor; // a light grey ("Mercury")
    QColor separatorLineColor; // the header colour when the builder was made
    QTextCharFormat headerTextStyle; // bold system font
    QTextCharFormat rowTextStyle; // system font
    QTextCharFormat alternateRowTextStyle; // as the rows

    // The header in the font's expanded face, the rows in the font itself.
    void setFont(const QFont &font);
    void setHeaderFont(const QFont &font);
    void setRowFont(const QFont &font);

    // Appends the table of the rows (a line break before and after it) at
    // the cursor; no table for no rows. The column count is that of the
    // first row; the cells of every row are numbered from column 0.
    void appendTable(const QList<QStringList> &items, QTextCursor &cursor) const;
    // A new document of the table alone.
    std::unique_ptr<QTextDocument> attributedStringFromItems(const QList<QStringList> &items) const;
};

// The printout tables rendered as rich text in a font and header colour:
// right-aligned, without alternating rows, with separator lines. The
// invoice's three totals rows go into a second, borderless table without
// header. None for no rows.
namespace PrintedTables {

std::unique_ptr<QTextDocument> renderedTable(const QList<QStringList> &rows, const QFont &font,
                                             const QColor &headerColor);
std::unique_ptr<QTextDocument> renderedInvoiceTable(const QList<QStringList> &rows, const QFont &font,
                                                    const QColor &headerColor);

} // namespace PrintedTables
