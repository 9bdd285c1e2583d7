#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The one CSV layout of every list's export: UTF-8 without a byte-order
// mark, one line per row ended by a line feed (the last line too), no header
// line, fields separated by commas.
//
// A field is the element's text (KeyPathValues::descriptionText for what is
// not text). A field holding a comma, a plain or typographic double quote or
// a line break of any kind is quoted: typographic quotes become plain ones,
// plain quotes are doubled, and the field is enclosed in double quotes.
//
// Spreadsheets run a cell that begins with "=", "+", "-" or "@" (or a tab or
// carriage return before one) as a formula, so a field from a record could
// run one on the reader's machine. Such a field gets a leading "'" (and is
// then quoted by the rule above when it needs to be). A field that is wholly
// a number in plain form ("-12.50", "+3", "-1,234.5": a sign, digits and
// decimal or grouping separators) cannot be a formula and is left as it is,
// so amounts stay numbers.
namespace KRCSVWriter {

// One row's fields; a null row contributes no line, an empty one an empty
// line.
using Row = std::optional<QVariantList>;

QString csvField(const QVariant &element);
QString csvLine(const QVariantList &fields);
QByteArray csvData(const QList<Row> &rows);

// Writes the rows to the path in one atomic step, never over an existing
// file: when the path is taken, the first free name with "-1", "-2", ...
// before the extension is used. Answers whether the file was written and,
// when it was, the path written (writtenPath may be null).
bool writeRowsToPath(const QList<Row> &rows, const QString &path, QString *writtenPath = nullptr);

} // namespace KRCSVWriter
