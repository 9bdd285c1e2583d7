/*
 * Walks the decoded text once, one character at a time, keeping the current field, the current row
 * and whether a quoted field is open. A misplaced or unclosed quote ends the read with none, so a
 * caller gets no partial list. Rows may differ in length.
 */
#include "interchange/KRCSVReader.h"

#include <QString>

namespace KRCSVReader {

std::optional<QList<QStringList>> rows(const QByteArray &data)
{
    const QString text = QString::fromUtf8(data.startsWith("\xEF\xBB\xBF") ? data.mid(3) : data);
    QList<QStringList> result;
    QStringList row;
    QString field;
    bool quoted = false; // inside a quoted field
    bool wasQuoted = false; // the current field was quoted and has closed
    bool rowStarted = false;
    auto endField = [&] {
        row.append(field);
        field.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        result.append(row);
        row.clear();
        rowStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Two quotes inside a quoted field stand for one: "a""b" yields a"b. The second is
                // skipped here, as it would otherwise close the field.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                    wasQuoted = true;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        rowStarted = true;
        if (c == u'"') {
            if (!field.isEmpty() || wasQuoted)
                return std::nullopt;
            quoted = true;
        } else if (c == u',') {
            endField();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            if (wasQuoted)
                return std::nullopt;
            field.append(c);
        }
    }
    if (quoted)
        return std::nullopt;
    // Ends a last row that has no line break. After "a\n" the flag is already down, so no extra
    // row with an empty field follows.
    if (rowStarted)
        endRow();
    return result;
}

} // namespace KRCSVReader
