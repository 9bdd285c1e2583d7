#pragma once

// Helpers shared by the files of KRDataToString.

#include "uistrings/CorvanStringAdditions.h"

#include <QString>
#include <QStringList>

#include <optional>

class CorvanContact;

namespace KRDataToStringParts {

// Trimmed of spaces and tabs at both ends (line breaks stay); none when
// nothing is left: every part is read as an editor reads its field.
inline std::optional<QString> normalized(const std::optional<QString> &text)
{
    return CorvanStringAdditions::corvanNomalizedStringFromString(text);
}

inline void addIfPresent(QStringList &parts, const std::optional<QString> &part)
{
    if (part)
        parts.append(*part);
}

// The parts present, joined; the empty string when none is.
inline QString joined(std::initializer_list<std::optional<QString>> parts, const QString &separator)
{
    QStringList present;
    for (const std::optional<QString> &part : parts)
        addIfPresent(present, part);
    return present.join(separator);
}

// A text in the catalogue's language of that code.
QString label(const QString &key, const QString &languageCode);
// "%@: %@" of a label and a value.
QString prefixed(const QString &label, const QString &value);

// The row ID of a record of the five contact kinds.
std::optional<qint32> rowIDOf(const CorvanContact &contact);
// The office's own chart: the person with row ID 1.
bool isOfficeChart(const CorvanContact &contact);

} // namespace KRDataToStringParts
