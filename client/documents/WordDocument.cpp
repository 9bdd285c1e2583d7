/*
 * Edits the XML tree of Word parts: puts values in place of merge fields, removes mail merge
 * settings and fills a table with rows of text. Field merging walks the tree and swaps a field for
 * one run that carries the field's formatting. Table filling first brings the table to the needed
 * columns and rows, then writes the cells. Nodes are held by value in vectors, so pointers to
 * children are fetched again after a step that adds or removes siblings.
 */
#include "documents/WordDocument.h"

#include "documents/OfficeXml.h"

#include <QRegularExpression>

#include <algorithm>

namespace WordDocument {

namespace {

const XmlNode *runProperties(const XmlNode &run)
{
    return run.child(u"w:rPr");
}

// The field character type of a run ("begin", "separate", "end"), or empty.
QString fieldCharType(const XmlNode &node)
{
    if (!node.isElement(u"w:r"))
        return {};
    const XmlNode *fieldChar = node.child(u"w:fldChar");
    return fieldChar ? fieldChar->attribute(u"w:fldCharType") : QString();
}

QString instructionText(const XmlNode &run)
{
    QString text;
    for (const XmlNode &child : run.children) {
        if (child.isElement(u"w:instrText"))
            text += child.innerText();
    }
    return text;
}

// Searches depth first. A run without properties gives null and the search goes on, so the result
// comes from the first run that has any, or is null.
const XmlNode *firstRunProperties(const XmlNode &node)
{
    if (node.isElement(u"w:r"))
        return runProperties(node);
    for (const XmlNode &child : node.children) {
        if (child.kind != XmlNode::Element)
            continue;
        if (const XmlNode *found = firstRunProperties(child))
            return found;
    }
    return nullptr;
}

XmlNode textElement(const QString &text)
{
    XmlNode t = XmlNode::element(QStringLiteral("w:t"));
    // Without this attribute Word drops spaces at the start and end of the text.
    t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    t.children.push_back(XmlNode::textNode(text));
    return t;
}

// One run of the value: text pieces, a break for each line break and a tab
// element for each tab.
XmlNode valueRun(const XmlNode *properties, const QString &value)
{
    XmlNode run = XmlNode::element(QStringLiteral("w:r"));
    // Properties are copied in, and before any content, because the schema wants them first in the
    // run.
    if (properties)
        run.children.push_back(*properties);
    QString piece;
    // Text collected so far must be written before a break or tab, to keep the order: "a\r\nb\tc"
    // gives text "a", a break, text "b", a tab and text "c".
    const auto flush = [&] {
        if (!piece.isEmpty())
            run.children.push_back(textElement(piece));
        piece.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u'\r' && i + 1 < value.size() && value.at(i + 1) == u'\n')
            continue;
        if (c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85)
            || c == QChar(0x0B)) {
            flush();
            run.children.push_back(XmlNode::element(QStringLiteral("w:br")));
        } else if (c == u'\t') {
            flush();
            run.children.push_back(XmlNode::element(QStringLiteral("w:tab")));
        } else {
            piece.append(c);
        }
    }
    flush();
    return run;
}

// One pass over a part. The values are held by reference and must outlive it; `unknown` may be
// null and otherwise gets each name once.
struct FieldMerge
{
    const QHash<QString, QString> &values;
    QStringList *unknown;
    int count = 0;

    void noteUnknown(const QString &name)
    {
        if (unknown && !unknown->contains(name))
            unknown->append(name);
    }

    void process(XmlNode &parent)
    {
        std::vector<XmlNode> &kids = parent.children;
        for (size_t i = 0; i < kids.size(); ++i) {
            XmlNode &node = kids[i];
            if (node.kind != XmlNode::Element)
                continue;
            if (node.isElement(u"w:fldSimple")) {
                const QString name = mergeFieldName(node.attribute(u"w:instr"));
                // The name must match a key exactly, letter case included.
                const auto value = values.constFind(name);
                if (!name.isEmpty() && value != values.constEnd()) {
                    const XmlNode *properties = firstRunProperties(node);
                    // The run is built before the assignment, because the properties point into
                    // the node that the assignment replaces.
                    XmlNode run = valueRun(properties, *value);
                    kids[i] = std::move(run);
                    ++count;
                    continue;
                }
                if (!name.isEmpty())
                    noteUnknown(name);
                // A field that stays is still searched, since fields may lie inside it.
                process(node);
                continue;
            }
            // When the field is not merged, the loop goes on with the runs after its start. A
            // merge field nested in another kind of field is therefore tried at its own "begin"
            // run.
            if (fieldCharType(node) == QLatin1String("begin") && mergeComplexField(kids, i))
                continue;
            process(node);
        }
    }

    // A complex field from the run at `begin` to its end run, in the same
    // list of siblings: replaced by the value when it is a merge field the
    // values know.
    bool mergeComplexField(std::vector<XmlNode> &kids, size_t begin)
    {
        int depth = 0;
        // 0 can mean "no separator", because a separator always comes after the run at `begin` and
        // so has a higher index.
        size_t separate = 0, end = 0;
        bool found = false;
        QString instruction;
        for (size_t j = begin; j < kids.size(); ++j) {
            const QString type = fieldCharType(kids[j]);
            if (type == QLatin1String("begin")) {
                ++depth;
            } else if (type == QLatin1String("separate")) {
                if (depth == 1)
                    separate = j;
            } else if (type == QLatin1String("end")) {
                // Only the end that closes the first "begin" counts; the ends of nested fields
                // merely lower the depth.
                if (--depth == 0) {
                    end = j;
                    found = true;
                    break;
                }
            }
            // Word may split an instruction over several runs, so the pieces are joined before
            // matching. Those of nested fields (depth above 1) and the shown result after the
            // separator are left out.
            if (depth == 1 && separate == 0 && kids[j].isElement(u"w:r"))
                instruction += instructionText(kids[j]);
        }
        // The end is not among these siblings, for example because it lies in a later paragraph;
        // the field stays as it is.
        if (!found)
            return false;
        const QString name = mergeFieldName(instruction);
        if (name.isEmpty())
            return false;
        const auto value = values.constFind(name);
        if (value == values.constEnd()) {
            noteUnknown(name);
            return false;
        }
        // The field's shown result carries the formatting the user gave the
        // field; without one, the formatting of its first run.
        const XmlNode *properties = runProperties(kids[begin]);
        if (separate) {
            for (size_t j = separate + 1; j < end; ++j) {
                if (kids[j].isElement(u"w:r") && kids[j].child(u"w:t")) {
                    properties = runProperties(kids[j]);
                    break;
                }
            }
        }
        // Built before the erase below, which destroys the nodes the properties may point into.
        XmlNode run = valueRun(properties, *value);
        // Removes everything after the first run up to and including the end run. With begin 2 and
        // end 6, nodes 3 to 6 go, node 2 becomes the value, and the caller goes on at 3 with what
        // was node 7.
        kids.erase(kids.begin() + qsizetype(begin) + 1, kids.begin() + qsizetype(end) + 1);
        kids[begin] = std::move(run);
        ++count;
        return true;
    }
};

XmlNode *bodyOf(XmlDocument &document)
{
    XmlNode *root = document.root.child(u"w:document");
    return root ? root->child(u"w:body") : nullptr;
}

// Gathers the outermost tables in document order, also those inside wrappers such as content
// controls. It does not descend into a table or a paragraph, so nested tables are not counted.
void collectTables(XmlNode &node, std::vector<XmlNode *> &tables)
{
    for (XmlNode &child : node.children) {
        if (child.isElement(u"w:tbl"))
            tables.push_back(&child);
        else if (child.kind == XmlNode::Element && !child.isElement(u"w:p"))
            collectTables(child, tables);
    }
}

// Looks at direct children only. The pointers go stale when node.children grows or loses elements.
std::vector<XmlNode *> childrenNamed(XmlNode &node, QStringView name)
{
    std::vector<XmlNode *> found;
    for (XmlNode &child : node.children) {
        if (child.isElement(name))
            found.push_back(&child);
    }
    return found;
}

// Returns the number of children, one past the last index, when there is no such child.
size_t lastIndexOf(const XmlNode &node, QStringView name)
{
    size_t last = node.children.size();
    for (size_t i = 0; i < node.children.size(); ++i) {
        if (node.children[i].isElement(name))
            last = i;
    }
    return last;
}

XmlNode emptyCell()
{
    XmlNode cell = XmlNode::element(QStringLiteral("w:tc"));
    // Word needs a paragraph in each cell, even in an empty one.
    cell.children.push_back(XmlNode::element(QStringLiteral("w:p")));
    return cell;
}

// The elements of run properties that come after the font size; the size
// goes before the first of them, so the properties keep the schema's order.
bool comesAfterSize(const QString &name)
{
    static const QStringList after {
        QStringLiteral("w:highlight"),  QStringLiteral("w:u"),     QStringLiteral("w:effect"),
        QStringLiteral("w:bdr"),        QStringLiteral("w:shd"),   QStringLiteral("w:fitText"),
        QStringLiteral("w:vertAlign"),  QStringLiteral("w:rtl"),   QStringLiteral("w:cs"),
        QStringLiteral("w:em"),         QStringLiteral("w:lang"),  QStringLiteral("w:eastAsianLayout"),
        QStringLiteral("w:specVanish"), QStringLiteral("w:oMath"), QStringLiteral("w:rPrChange")};
    return after.contains(name);
}

void ensureFontSize(XmlNode &properties, int halfPoints)
{
    // A size that is already set wins over the default.
    if (properties.child(u"w:sz"))
        return;
    auto position =
        std::find_if(properties.children.begin(), properties.children.end(),
                     [](const XmlNode &n) { return n.kind == XmlNode::Element && comesAfterSize(n.name); });
    XmlNode size = XmlNode::element(QStringLiteral("w:sz"));
    size.setAttribute(QStringLiteral("w:val"), QString::number(halfPoints));
    XmlNode complexSize = XmlNode::element(QStringLiteral("w:szCs"));
    complexSize.setAttribute(QStringLiteral("w:val"), QString::number(halfPoints));
    // The insertion may move the elements in memory, so the position is taken anew from its result
    // before the second one.
    position = properties.children.insert(position, std::move(size));
    properties.children.insert(position + 1, std::move(complexSize));
}

// Replaces the whole content of a cell, giving the new text the look of the old. Paragraph
// properties come from the first paragraph and run properties from its runs. They are copied
// first, because the old content is dropped at the end.
void setCellText(XmlNode &cell, const QString &text, int defaultFontSize)
{
    XmlNode paragraphProperties = XmlNode::element(QStringLiteral("w:pPr"));
    bool hasParagraphProperties = false;
    XmlNode runProps = XmlNode::element(QStringLiteral("w:rPr"));
    if (XmlNode *paragraph = cell.child(u"w:p")) {
        if (const XmlNode *pPr = paragraph->child(u"w:pPr")) {
            paragraphProperties = *pPr;
            hasParagraphProperties = true;
        }
        if (const XmlNode *rPr = firstRunProperties(*paragraph); rPr && rPr != paragraph->child(u"w:pPr"))
            runProps = *rPr;
        else if (hasParagraphProperties) {
            // A paragraph without runs: its mark's formatting stands for
            // the text typed there.
            if (const XmlNode *markProperties = paragraphProperties.child(u"w:rPr"))
                runProps = *markProperties;
        }
    }
    runProps.name = QStringLiteral("w:rPr");
    // Marks of tracked changes are removed, so the new text does not appear as inserted, deleted
    // or reformatted by an earlier edit.
    runProps.children.erase(std::remove_if(runProps.children.begin(), runProps.children.end(),
                                           [](const XmlNode &n) {
                                               return n.isElement(u"w:ins") || n.isElement(u"w:del")
                                                      || n.isElement(u"w:rPrChange");
                                           }),
                            runProps.children.end());
    // Word counts sizes in half points, and the default is at least 8 points: 11 gives 22, and 5
    // gives 16.
    ensureFontSize(runProps, 2 * std::max(defaultFontSize, 8));

    std::vector<XmlNode> kept;
    // Only the cell's own properties survive, which keeps its borders and shading; paragraphs and
    // nested tables go.
    for (XmlNode &child : cell.children) {
        if (child.isElement(u"w:tcPr"))
            kept.push_back(std::move(child));
    }
    // Each line becomes a paragraph. Empty text still gives one empty line, so the cell keeps the
    // paragraph it needs.
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines) {
        XmlNode paragraph = XmlNode::element(QStringLiteral("w:p"));
        if (hasParagraphProperties)
            paragraph.children.push_back(paragraphProperties);
        if (!line.isEmpty())
            paragraph.children.push_back(valueRun(&runProps, line));
        kept.push_back(std::move(paragraph));
    }
    cell.children = std::move(kept);
}

void setTableWidthToPage(XmlNode &table)
{
    XmlNode *properties = table.child(u"w:tblPr");
    if (!properties) {
        // Table properties have to come first in the table. The insertion shifts its children, so
        // pointers to rows taken earlier no longer hold.
        table.children.insert(table.children.begin(), XmlNode::element(QStringLiteral("w:tblPr")));
        properties = &table.children.front();
    }
    XmlNode width = XmlNode::element(QStringLiteral("w:tblW"));
    // With the type "pct" the width is counted in fiftieths of a percent, so 5000 is 100 percent.
    width.setAttribute(QStringLiteral("w:w"), QStringLiteral("5000"));
    width.setAttribute(QStringLiteral("w:type"), QStringLiteral("pct"));
    if (XmlNode *existing = properties->child(u"w:tblW")) {
        *existing = std::move(width);
        return;
    }
    // The width follows the style, floating position and overlap settings.
    static const QStringList before {QStringLiteral("w:tblStyle"),
                                     QStringLiteral("w:tblpPr"),
                                     QStringLiteral("w:tblOverlap"),
                                     QStringLiteral("w:bidiVisual"),
                                     QStringLiteral("w:tblStyleRowBandSize"),
                                     QStringLiteral("w:tblStyleColBandSize")};
    // Ends up behind the last of the listed elements, or at the front when none is present.
    auto position = properties->children.begin();
    for (auto it = properties->children.begin(); it != properties->children.end(); ++it) {
        if (it->kind == XmlNode::Element && before.contains(it->name))
            position = it + 1;
    }
    properties->children.insert(position, std::move(width));
}

// Widens every row that has fewer cells than needed, then the grid. Only the rows' own children
// change in the first loop, so the row pointers hold throughout it.
void addColumns(XmlNode &table, int neededColumns)
{
    for (XmlNode *row : childrenNamed(table, u"w:tr")) {
        int count = int(childrenNamed(*row, u"w:tc").size());
        while (count < neededColumns) {
            const size_t last = lastIndexOf(*row, u"w:tc");
            // A copy of the last cell passes its properties on to the new one. A row without cells
            // gets a plain cell.
            XmlNode cell = last < row->children.size() ? row->children[last] : emptyCell();
            // The font size has no effect here, because empty text creates no run.
            setCellText(cell, QString(), 8);
            // lastIndexOf gives the number of children when there is no cell, so the position is
            // held to the end of the row.
            row->children.insert(row->children.begin() + qsizetype(std::min(last + 1, row->children.size())),
                                 std::move(cell));
            ++count;
        }
    }
    XmlNode *grid = table.child(u"w:tblGrid");
    if (!grid)
        return;
    std::vector<XmlNode *> columns = childrenNamed(*grid, u"w:gridCol");
    // The old width is summed before columns are added, so the copies do not count.
    qint64 total = 0;
    for (const XmlNode *column : columns)
        total += column->attribute(u"w:w").toLongLong();
    while (int(columns.size()) < neededColumns) {
        grid->children.push_back(columns.empty() ? XmlNode::element(QStringLiteral("w:gridCol"))
                                                 : *columns.back());
        // Fetched again because adding a child may have moved the others in memory.
        columns = childrenNamed(*grid, u"w:gridCol");
    }
    // Stands in when the grid states no usable widths, since shares of 0 would leave the columns
    // without width.
    if (total <= 0)
        total = 9000;
    // Equal shares of the old width; cell widths would contradict them.
    for (XmlNode *column : columns)
        column->setAttribute(QStringLiteral("w:w"), QString::number(total / qint64(columns.size())));
    for (XmlNode *row : childrenNamed(table, u"w:tr")) {
        for (XmlNode *cell : childrenNamed(*row, u"w:tc")) {
            if (XmlNode *properties = cell->child(u"w:tcPr")) {
                auto &kids = properties->children;
                kids.erase(std::remove_if(kids.begin(), kids.end(),
                                          [](const XmlNode &n) { return n.isElement(u"w:tcW"); }),
                           kids.end());
            }
        }
    }
}

} // namespace

QString mergeFieldName(const QString &instruction)
{
    // The name is either quoted, and may then hold spaces, or runs to the next space. From
    // MERGEFIELD "First Name" \* MERGEFORMAT comes First Name; the switches after it are ignored.
    static const QRegularExpression pattern(QStringLiteral("^\\s*MERGEFIELD\\s+(?:\"([^\"]*)\"|(\\S+))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(instruction);
    if (!match.hasMatch())
        return {};
    // An empty quoted name gives an empty result, which callers treat as no merge field.
    return match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
}

// Returns how many fields were replaced. Names without a value are added to the list passed in,
// and their fields stay in the part.
int mergeFields(XmlDocument &part, const QHash<QString, QString> &values, QStringList *unknown)
{
    FieldMerge merge {values, unknown};
    merge.process(part.root);
    return merge.count;
}

void removeMailMergeSettings(XmlDocument &settings)
{
    XmlNode *root = settings.root.child(u"w:settings");
    if (!root)
        return;
    auto &kids = root->children;
    // This element ties the document to the data source of its mail merge, which a merged result
    // no longer needs.
    kids.erase(std::remove_if(kids.begin(), kids.end(),
                              [](const XmlNode &n) { return n.isElement(u"w:mailMerge"); }),
               kids.end());
}

// The table number counts from 1. All reasons to return false are checked before the first change,
// so the document is then untouched.
bool fillTable(XmlDocument &document, int tableNumber, const QList<QStringList> &rows, int defaultFontSize)
{
    XmlNode *body = bodyOf(document);
    if (!body || tableNumber < 1 || rows.isEmpty())
        return false;
    std::vector<XmlNode *> tables;
    collectTables(*body, tables);
    if (size_t(tableNumber) > tables.size())
        return false;
    XmlNode &table = *tables[size_t(tableNumber - 1)];

    // The later steps copy the last row and its cells, so a table without rows first gets one with
    // a single cell.
    if (childrenNamed(table, u"w:tr").empty()) {
        XmlNode row = XmlNode::element(QStringLiteral("w:tr"));
        row.children.push_back(emptyCell());
        table.children.push_back(std::move(row));
    }
    // The first row alone decides how many columns are needed; longer rows after it do not widen
    // the table.
    const int neededColumns = int(rows.first().size());
    int columns = 0;
    for (XmlNode *row : childrenNamed(table, u"w:tr"))
        columns = std::max(columns, int(childrenNamed(*row, u"w:tc").size()));
    if (neededColumns > columns)
        addColumns(table, neededColumns);
    setTableWidthToPage(table);

    int existingRows = int(childrenNamed(table, u"w:tr").size());
    if (rows.size() > existingRows) {
        // A copy and not a pointer, because the appends below may move the table's rows in memory.
        // With 2 rows in the table and 5 to fill, it is appended 3 times.
        XmlNode blank = *childrenNamed(table, u"w:tr").back();
        for (XmlNode *cell : childrenNamed(blank, u"w:tc"))
            setCellText(*cell, QString(), defaultFontSize);
        // Row properties are dropped, so settings of the last row, such as being a repeated header
        // or having a fixed height, are not multiplied.
        blank.children.erase(std::remove_if(blank.children.begin(), blank.children.end(),
                                            [](const XmlNode &n) { return n.isElement(u"w:trPr"); }),
                             blank.children.end());
        table.children.reserve(table.children.size() + size_t(rows.size() - existingRows));
        for (; existingRows < rows.size(); ++existingRows)
            table.children.push_back(blank);
    }

    // Taken only now, since the steps above may have moved the rows.
    const std::vector<XmlNode *> tableRows = childrenNamed(table, u"w:tr");
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const std::vector<XmlNode *> cells = childrenNamed(*tableRows[size_t(r)], u"w:tc");
        const QStringList &row = rows.at(r);
        // Values beyond the cells of a row are left out. Cells beyond the values, and table rows
        // beyond the given ones, keep their content.
        for (qsizetype c = 0; c < row.size() && size_t(c) < cells.size(); ++c)
            setCellText(*cells[size_t(c)], row.at(c), defaultFontSize);
    }
    return true;
}

} // namespace WordDocument
