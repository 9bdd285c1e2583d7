#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// Tables of texts in the ".strings" syntax that the language folders hold:
// "key" = "text"; entries, with C and C++ comments between them and backslash
// escapes inside the quotes (\n, \t, \r, \", \\, \uXXXX and \UXXXX). A file
// is UTF-16 when it starts with a byte-order mark, UTF-8 otherwise. The
// client's text catalogue and the restore application read their tables
// through this one reader.
namespace StringsTable {

// One entry as written, with the line on which its key starts (from 1).
struct Entry
{
    QString key;
    QString text;
    int line = 0;
};

// Why a table could not be read: the line (from 1; 0 when the whole file is
// at fault) and what is wrong there.
struct Error
{
    int line = 0;
    QString message;
};

// The entries in the order written, repeated keys included; none when the
// bytes are not a table.
std::optional<QList<Entry>> parseEntries(const QByteArray &bytes, Error *error = nullptr);

// The table as a map; of a key written twice the later entry counts.
std::optional<QHash<QString, QString>> parse(const QByteArray &bytes, Error *error = nullptr);

// The table in a file; none when it cannot be opened or parsed.
std::optional<QHash<QString, QString>> read(const QString &path, Error *error = nullptr);

} // namespace StringsTable
