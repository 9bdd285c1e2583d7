#include "uilists/KRCSVWriter.h"

#include "uilists/KeyPathValueSource.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/MoneyFormatter.h"

#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace {

bool needsQuotes(QChar c)
{
    switch (c.unicode()) {
    case u',':
    case u'"':
    case u'\u201C':
    case u'\u201D':
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

// What a spreadsheet may take for the start of a formula.
bool mayStartFormula(const QString &field)
{
    if (field.isEmpty())
        return false;
    switch (field.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        break;
    default:
        return false;
    }
    // A plain number with a sign stays a number.
    static const QRegularExpression number(QStringLiteral("\\A[+-]?(?:[0-9]+(?:[.,][0-9]+)*|[.,][0-9]+)\\z"));
    if (number.match(field).hasMatch())
        return false;
    if (field.front() != u'-')
        return true;
    // The lists write a missing amount as a lone dash and a negative amount
    // as money in the workstation's form ("-$10.00"); a spreadsheet reads
    // both as what they are. Anything else after a dash stays guarded.
    return field.size() > 1 && !MoneyFormatter().getObjectValue(nullptr, field);
}

} // namespace

QString KRCSVWriter::csvField(const QVariant &element)
{
    QString field = KeyPathValues::descriptionText(element);
    if (mayStartFormula(field))
        field.prepend(QLatin1Char('\''));
    if (!std::any_of(field.cbegin(), field.cend(), needsQuotes))
        return field;
    field.replace(QChar(u'\u201C'), QLatin1Char('"'));
    field.replace(QChar(u'\u201D'), QLatin1Char('"'));
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString KRCSVWriter::csvLine(const QVariantList &fields)
{
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        line += csvField(fields[i]);
    }
    return line;
}

QByteArray KRCSVWriter::csvData(const QList<Row> &rows)
{
    QByteArray data;
    for (const Row &row : rows) {
        if (!row)
            continue;
        data += csvLine(*row).toUtf8();
        data += '\n';
    }
    return data;
}

bool KRCSVWriter::writeRowsToPath(const QList<Row> &rows, const QString &path, QString *writtenPath)
{
    if (path.isEmpty())
        return false;
    const std::optional<QString> freePath =
        CorvanStringAdditions::emptyPathByAppendingNumberToPathIfNeeded(path);
    if (!freePath || freePath->isEmpty())
        return false;
    // Written beside the target and renamed onto it only once complete, so
    // that a failure leaves no half-written export.
    QSaveFile file(*freePath);
    const QByteArray data = csvData(rows);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    if (writtenPath)
        *writtenPath = *freePath;
    return true;
}
