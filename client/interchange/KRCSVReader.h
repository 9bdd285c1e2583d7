#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

// Reads CSV text (RFC 4180) as rows of fields: fields separated by commas,
// records by CRLF or LF; a quoted field may hold commas, line breaks and
// doubled quotes. UTF-8 with or without a byte-order mark. None when a
// quoted field is not closed or a quote stands inside an unquoted field.
namespace KRCSVReader {

std::optional<QList<QStringList>> rows(const QByteArray &data);

} // namespace KRCSVReader
