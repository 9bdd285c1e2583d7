// The printed table builder: its defaults (a grey bold header, alternating
// white and near-white body rows, no lines), separator lines around body
// cells only, the header font's face, the empty table, rows longer or
// shorter than the first, and the invoice's totals table.

#include "documents/MSTablePrint.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// The tables of a document, in order.
QList<QTextTable *> tablesOf(const QTextDocument &document)
{
    // The pointers belong to the document, which has to outlive them; that is why the tests mostly
    // keep the builder's result in a variable.
    QList<QTextTable *> tables;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextCursor at(block);
        // Outside a table currentTable() is null. Each cell holds at least one block, so a table
        // of 4 by 2 cells comes up at least eight times, and contains() keeps it to one entry.
        if (QTextTable *t = at.currentTable(); t && !tables.contains(t))
            tables.append(t);
    }
    return tables;
}

QTextTableCellFormat cellFormat(QTextTable *table, int r, int c)
{
    return table->cellAt(r, c).format().toTableCellFormat();
}

QTextCharFormat textFormat(QTextTable *table, int r, int c)
{
    // charFormat() describes the character before the cursor, so the cursor first steps over the
    // cell's first character. This needs a cell with text: in an empty one the step would lead out
    // of the cell.
    QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat();
}

// Three body rows are the fewest that show the colours alternate and then come back to the first.
const QList<QStringList> headerAndThree {{QStringLiteral("Date"), QStringLiteral("Total")},
                                         {QStringLiteral("a"), QStringLiteral("1")},
                                         {QStringLiteral("b"), QStringLiteral("2")},
                                         {QStringLiteral("c"), QStringLiteral("3")}};

} // namespace

TEST(MSTablePrintTest, theDefaultsGiveAGreyBoldHeaderAndAlternatingRowsWithoutLines)
{
    MSTablePrint builder;
    EXPECT_EQ(builder.alignment, Qt::AlignLeft);
    EXPECT_EQ(builder.lineBreakMode, QTextOption::WordWrap);
    EXPECT_TRUE(builder.headerRow && builder.alternateRows);
    EXPECT_FALSE(builder.headerColumn || builder.alternateTextRows || builder.separatorLine);
    // The two colours start equal but are separate values: the change to yellow below must not
    // reach the line's colour.
    EXPECT_EQ(builder.separatorLineColor, builder.headerColor);
    builder.headerColor = Qt::yellow;
    EXPECT_NE(builder.separatorLineColor, builder.headerColor)
        << "the line keeps the colour it was made with";
    // Taken from a fresh builder, so that the table below is built from unchanged defaults.
    builder.headerColor = MSTablePrint().headerColor;

    const auto document = builder.attributedStringFromItems(headerAndThree);
    ASSERT_EQ(tablesOf(*document).size(), 1);
    QTextTable *table = tablesOf(*document).first();
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->rows(), 4);
    const QColor white = QColor::fromRgbF(1, 1, 1);
    // Indexed by row: row 0 is the header, and the body starts at row 1 with the plain colour, so
    // row 2 is the alternate one.
    const QList<QColor> backgrounds {builder.headerColor, white, builder.alternateRowColor, white};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        for (int c = 0; c < 2; ++c) {
            const QTextTableCellFormat format = cellFormat(table, r, c);
            EXPECT_EQ(format.background().color(), backgrounds.at(r));
            EXPECT_EQ(format.topBorder(), 0);
            EXPECT_EQ(format.leftPadding(), 2);
            EXPECT_EQ(format.rightPadding(), 2);
            EXPECT_EQ(format.topPadding(), 0);
            EXPECT_EQ(format.verticalAlignment(), QTextCharFormat::AlignTop);
            // The comparison is itself the expected value: bold in row 0, not bold in rows 1 to 3.
            EXPECT_EQ(textFormat(table, r, c).font().bold(), r == 0);
            // The mask leaves only the horizontal part, so a vertical flag in the block's
            // alignment does not matter.
            EXPECT_EQ(table->cellAt(r, c).firstCursorPosition().blockFormat().alignment()
                          & Qt::AlignHorizontal_Mask,
                      Qt::AlignLeft);
        }
    }
    EXPECT_EQ(table->cellAt(2, 1).firstCursorPosition().block().text(), QStringLiteral("2"));
    EXPECT_TRUE(document->toPlainText().startsWith(u'\n'));
    EXPECT_TRUE(document->toPlainText().endsWith(u'\n'));
}

// Without a header row the body starts at row 0 with the row colour; a
// header column takes the header's colour and text; alternate text styles
// go to the rows whose colour alternates.
TEST(MSTablePrintTest, headerRowHeaderColumnAndAlternateTextFollowTheirRows)
{
    MSTablePrint builder;
    builder.headerRow = false;
    builder.headerColumn = true;
    builder.alternateTextRows = true;
    // Italic serves as the mark of the alternate style, as the header's text is expected without
    // it.
    QTextCharFormat italic;
    italic.setFontItalic(true);
    builder.alternateRowTextStyle = italic;
    const auto document = builder.attributedStringFromItems(headerAndThree);
    QTextTable *table = tablesOf(*document).first();
    const QColor white = QColor::fromRgbF(1, 1, 1);
    // Column 1 shows the row's own style and column 0 the header's. With no header row, row 1 is
    // the second body row, so cell (1,1) is italic on the alternate colour, while (1,0) beside it
    // is bold and upright on the header's colour.
    const struct
    {
        int r, c;
        QColor background;
        bool bold, italic;
    } cells[] = {
        {0, 1, white, false, false},
        {1, 1, builder.alternateRowColor, false, true},
        {2, 1, white, false, false},
        // The header's font replaces the alternate row's whole.
        {1, 0, builder.headerColor, true, false},
        {0, 0, builder.headerColor, true, false},
    };
    for (const auto &cell : cells) {
        SCOPED_TRACE(testing::Message() << cell.r << "," << cell.c);
        EXPECT_EQ(cellFormat(table, cell.r, cell.c).background().color(), cell.background);
        EXPECT_EQ(textFormat(table, cell.r, cell.c).font().bold(), cell.bold);
        EXPECT_EQ(textFormat(table, cell.r, cell.c).fontItalic(), cell.italic);
    }
}

TEST(MSTablePrintTest, separatorLinesRunAboveAndBelowBodyCellsOnly)
{
    MSTablePrint builder;
    builder.separatorLine = true;
    // By default the line has the header's colour. A blue that no cell uses shows that the borders
    // really take their colour from this field.
    builder.separatorLineColor = Qt::blue;
    const auto document = builder.attributedStringFromItems(headerAndThree);
    QTextTable *table = tablesOf(*document).first();
    EXPECT_EQ(cellFormat(table, 0, 0).topBorder(), 0) << "no line around the header";
    // The rows after the header are 1 to 3. Each has a line of its own above and below, whatever
    // its background.
    for (int r = 1; r < 4; ++r) {
        const QTextTableCellFormat format = cellFormat(table, r, 1);
        EXPECT_EQ(format.topBorder(), 1);
        EXPECT_EQ(format.bottomBorder(), 1);
        EXPECT_EQ(format.topBorderBrush().color(), QColor(Qt::blue));
        EXPECT_EQ(format.bottomBorderBrush().color(), QColor(Qt::blue));
        EXPECT_EQ(format.leftBorderBrush().color(), builder.rowColor) << "the sides keep the row's colour";
    }
    // The builder reads its fields on each call, so it can be changed and used again for a new
    // document.
    builder.headerRow = false;
    // The document is a temporary here. It lives until the end of the full expression, long enough
    // for the table pointer inside it to be used.
    EXPECT_EQ(
        cellFormat(tablesOf(*builder.attributedStringFromItems(headerAndThree)).first(), 0, 0).topBorder(), 1)
        << "without a header the first row is a body row";
}

TEST(MSTablePrintTest, setFontGivesTheRowsTheFontAndTheHeaderItsExpandedFace)
{
    MSTablePrint builder;
    const QFont font(QStringLiteral("Sans"), 9);
    builder.setFont(font);
    EXPECT_EQ(builder.rowTextStyle.font(), font);
    EXPECT_EQ(builder.alternateRowTextStyle.font(), font);
    // Only the family is compared, because the header's font differs from the given one in its
    // stretch.
    EXPECT_EQ(builder.headerTextStyle.font().family(), font.family());
    EXPECT_EQ(builder.headerTextStyle.font().stretch(), int(QFont::Expanded));
    EXPECT_FALSE(builder.headerTextStyle.font().bold()) << "the defaults' bold header is replaced";
}

// No rows: the two line breaks alone. The columns are the first row's; a
// shorter row leaves its last cells empty, a longer one widens the table
// rather than lose its cells.
TEST(MSTablePrintTest, theColumnsComeFromTheFirstRowAndNoRowsGiveTwoLineBreaks)
{
    MSTablePrint builder;
    // An empty list has no first row to take columns from, so no table is made at all.
    const auto empty = builder.attributedStringFromItems({});
    EXPECT_TRUE(tablesOf(*empty).isEmpty());
    EXPECT_EQ(empty->toPlainText(), QStringLiteral("\n\n"));
    // Rows of two, one and three cells. The first asks for two columns, the second leaves (1,1)
    // without text, and the third adds a column so that "z" lands at (2,2).
    const auto ragged = builder.attributedStringFromItems(
        {{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("1")}, {"x", "y", "z"}});
    QTextTable *table = tablesOf(*ragged).first();
    EXPECT_EQ(table->rows(), 3);
    EXPECT_EQ(table->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("1"));
    // An empty and a null QString compare equal, so this holds for a cell that was never filled.
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), QString());
    EXPECT_EQ(table->cellAt(2, 2).firstCursorPosition().block().text(), QStringLiteral("z"));
    // The fixed layout sets one width constraint per column: two for this table, whatever the
    // width of the ragged one built before.
    builder.setLayout(MSTablePrint::Layout::Fixed);
    EXPECT_EQ(tablesOf(*builder.attributedStringFromItems(headerAndThree))
                  .first()
                  ->format()
                  .columnWidthConstraints()
                  .size(),
              2);
}
