#include "support/VersionComparison.h"

#include <QFile>

#include <mutex>

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

QList<quint64> numericParts(const QString &version)
{
    QList<quint64> numbers;
    for (QStringView part : QStringView(version).split(u'.')) {
        qsizetype begin = 0;
        qsizetype end = part.size();
        while (begin < end && !isAsciiDigit(part[begin]))
            ++begin;
        while (end > begin && !isAsciiDigit(part[end - 1]))
            --end;
        if (begin == end)
            continue;
        // The leading ASCII digits; a huge part saturates instead of wrapping.
        quint64 value = 0;
        for (qsizetype i = begin; i < end; ++i) {
            if (!isAsciiDigit(part[i]))
                break;
            const quint64 digit = part[i].unicode() - u'0';
            value = value > (std::numeric_limits<quint64>::max() - digit) / 10
                        ? std::numeric_limits<quint64>::max()
                        : value * 10 + digit;
        }
        numbers.append(value);
    }
    return numbers;
}

QString readSystemVersion()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("VERSION_ID=")))
            continue;
        QString value = line.mid(11);
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

} // namespace

int CompareVersionStrings(const QString &left, const QString &right)
{
    if (left == right)
        return 0;
    QList<quint64> leftNumbers = numericParts(left);
    QList<quint64> rightNumbers = numericParts(right);
    const qsizetype count = std::max(leftNumbers.size(), rightNumbers.size());
    leftNumbers.resize(count, 0);
    rightNumbers.resize(count, 0);
    for (qsizetype i = 0; i < count; ++i) {
        if (leftNumbers[i] != rightNumbers[i])
            return leftNumbers[i] < rightNumbers[i] ? -1 : 1;
    }
    const bool leftDev = left.contains(QLatin1String("dev"));
    const bool rightDev = right.contains(QLatin1String("dev"));
    if (leftDev == rightDev)
        return 0;
    return leftDev ? -1 : 1;
}

QString SystemVersionString()
{
    static std::mutex mutex;
    static QString version;
    const std::lock_guard lock(mutex);
    if (version.isEmpty())
        version = readSystemVersion();
    return version;
}

int CompareSystemVersionStringTo(const QString &version)
{
    return CompareVersionStrings(SystemVersionString(), version);
}

QStringList PrependStringsWithString(const QStringList &strings, const QString &prefix)
{
    QStringList result;
    result.reserve(strings.size());
    for (const QString &string : strings)
        result.append(prefix + string);
    return result;
}
