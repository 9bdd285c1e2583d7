#pragma once

#include "documents/KRTokenDataConversion.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextOption>

#include <memory>

class Decimal;
class QTextCursor;
class QTextDocument;
class QTextTable;

// Lays a table of texts out as rich text: one text table whose cells carry
// a header row, row colours, separator lines, fonts, alignment and line
// breaking. The printout renderings below use it; the merges fill their
// tables from the row lists themselves.
class MSTablePrint
{
public:
    // How the table's columns take their widths: from their contents, or
    // in equal parts of the page.
    enum class Layout { Automatic, Fixed };

    MSTablePrint();

    Qt::Alignment alignment = Qt::AlignLeft;
    QTextOption::WrapMode lineBreakMode = QTextOption::WordWrap;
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

    Layout layout() const { return m_layout; }
    void setLayout(Layout layout) { m_layout = layout; }

    // The header in the font's expanded face (its own face when it has
    // none), the rows in the font itself.
    void setFont(const QFont &font);
    void setHeaderFont(const QFont &font);
    void setRowFont(const QFont &font);

    // Appends the table of the rows at the cursor, a line break before and
    // after it. The column count is the first row's; the cells of every row
    // are numbered from column 0 (a longer row widens the table, since a
    // text table has no place for a cell past its last column). No rows: the
    // two line breaks alone.
    void appendTable(const QList<QStringList> &items, QTextCursor &cursor) const;
    // A new document of the table alone.
    std::unique_ptr<QTextDocument> attributedStringFromItems(const QList<QStringList> &items) const;
    // Fills the cell at row r and column c of the table with the text, in
    // its block, colours, borders and text style.
    void addCell(const QString &text, QTextTable *table, int row, int column, Qt::Alignment alignment,
                 QTextOption::WrapMode lineBreakMode) const;

private:
    Layout m_layout = Layout::Automatic;
};

// The printout tables rendered as rich text in a font and a header colour
// (the builder's own when invalid): right-aligned, without alternating
// rows, with separator lines. None where the rows are none or empty.
namespace KRTokenDataConversion {

// The invoice's three totals rows go into a second, borderless table
// without header after the first.
std::unique_ptr<QTextDocument> corvanInvoicePrintoutTableForCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions, bool showPaymentMethod, bool showProduct,
    bool showRunningBalance, const QFont &font, const QColor &headerColor, const QString &languageCode,
    const MergeEnvironment &environment, CorvanQueries &queries);
std::unique_ptr<QTextDocument> corvanQuoteChargesPrintoutTableForCorvanQuote(
    const CorvanQuote &quote, const QFont &font, const QColor &headerColor, bool showChargeBreakdownColumns,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries);
std::unique_ptr<QTextDocument> corvanLedgerPrintoutTableForCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions, const std::optional<Decimal> &openingBalance,
    const QFont &font, const QColor &headerColor, const QString &languageCode,
    const MergeEnvironment &environment, CorvanQueries &queries);
std::unique_ptr<QTextDocument>
corvanPriceListPrintoutTableForCorvanPriceList(const CorvanPriceList &priceList, const QFont &font,
                                               const QColor &headerColor, const QString &languageCode,
                                               const MergeEnvironment &environment, CorvanQueries &queries);
std::unique_ptr<QTextDocument>
corvanPriceListPrintoutTableForCorvanPriceListPrintoutTableData(const std::optional<Table> &rows,
                                                                const QFont &font, const QColor &headerColor);
std::unique_ptr<QTextDocument> corvanPriceListPackagePrintoutTableForPriceListPackages(
    const QList<CorvanPriceListPackage> &packages, const QFont &font, const QColor &headerColor,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries);
// Rendered also when no appointment gives a row (the header alone).
std::unique_ptr<QTextDocument> corvanAppointmentDaySheetPrintoutTableForDates(
    const QList<QDate> &dates, const DaySheetOptions &options, const QFont &font, const QColor &headerColor,
    const QString &languageCode, const MergeEnvironment &environment, CorvanQueries &queries);

} // namespace KRTokenDataConversion
