#include "LocalizedStrings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>

namespace {

const QString TableFileName = QStringLiteral("Localizable.strings");
const QString FolderSuffix = QStringLiteral(".lproj");

bool hasLanguageFolder(const QString &resourceFolder, const QString &code)
{
    return !code.isEmpty() && QDir(resourceFolder).exists(code + FolderSuffix);
}

QString firstPart(const QString &code)
{
    const QStringList parts = code.split(QLatin1Char('-'));
    return parts.size() >= 2 ? parts.first() : QString();
}

// A reader of the strings-table syntax: "key" = "value"; entries, C and C++
// comments between them, backslash escapes inside the quotes.
class StringsParser
{
public:
    explicit StringsParser(const QString &text)
        : m_text(text)
    { }

    std::optional<QHash<QString, QString>> parse()
    {
        QHash<QString, QString> table;
        for (;;) {
            if (!skipSpaceAndComments())
                return std::nullopt;
            if (m_at >= m_text.size())
                return table;
            const std::optional<QString> key = quoted();
            if (!key || !skipSpaceAndComments() || !take(QLatin1Char('=')) || !skipSpaceAndComments())
                return std::nullopt;
            const std::optional<QString> value = quoted();
            if (!value || !skipSpaceAndComments() || !take(QLatin1Char(';')))
                return std::nullopt;
            table.insert(*key, *value);
        }
    }

private:
    bool take(QChar c)
    {
        if (m_at < m_text.size() && m_text.at(m_at) == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    // False for a comment that never ends.
    bool skipSpaceAndComments()
    {
        while (m_at < m_text.size()) {
            if (m_text.at(m_at).isSpace()) {
                ++m_at;
            } else if (m_text.mid(m_at, 2) == QLatin1String("/*")) {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_at + 2);
                if (end < 0)
                    return false;
                m_at = end + 2;
            } else if (m_text.mid(m_at, 2) == QLatin1String("//")) {
                const qsizetype end = m_text.indexOf(QLatin1Char('\n'), m_at);
                m_at = end < 0 ? m_text.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    std::optional<QString> quoted()
    {
        if (!take(QLatin1Char('"')))
            return std::nullopt;
        QString value;
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at++);
            if (c == QLatin1Char('"'))
                return value;
            if (c != QLatin1Char('\\')) {
                value.append(c);
                continue;
            }
            if (m_at >= m_text.size())
                return std::nullopt;
            const QChar escaped = m_text.at(m_at++);
            switch (escaped.unicode()) {
            case 'n':
                value.append(QLatin1Char('\n'));
                break;
            case 't':
                value.append(QLatin1Char('\t'));
                break;
            case 'r':
                value.append(QLatin1Char('\r'));
                break;
            case 'U':
            case 'u': {
                bool ok = false;
                const ushort unit = m_text.mid(m_at, 4).toUShort(&ok, 16);
                if (!ok || m_at + 4 > m_text.size())
                    return std::nullopt;
                value.append(QChar(unit));
                m_at += 4;
                break;
            }
            default:
                value.append(escaped);
                break;
            }
        }
        return std::nullopt;
    }

    const QString &m_text;
    qsizetype m_at = 0;
};

} // namespace

QString LocalizedStrings::applicationResourceFolder()
{
    return QStringLiteral(":/restore");
}

LocalizedStrings &LocalizedStrings::sharedInstance()
{
    static LocalizedStrings *shared = new LocalizedStrings();
    return *shared;
}

LocalizedStrings::LocalizedStrings(const QString &resourceFolder, QObject *parent)
    : QObject(parent)
    , m_resourceFolder(resourceFolder)
{
    setCurrentLanguageCode(defaultLanguageCode(resourceFolder));
}

QString LocalizedStrings::defaultLanguageCode(const QString &resourceFolder)
{
    return defaultLanguageCode(QLocale::system().uiLanguages(), resourceFolder);
}

QString LocalizedStrings::defaultLanguageCode(const QStringList &preferredLanguages,
                                              const QString &resourceFolder)
{
    for (const QString &code : preferredLanguages) {
        if (hasLanguageFolder(resourceFolder, code))
            return code;
        const QString first = firstPart(code);
        if (hasLanguageFolder(resourceFolder, first))
            return first;
    }
    return QStringLiteral("en");
}

std::optional<QString> LocalizedStrings::languageBundleForLanguageCode(const QString &code,
                                                                       const QString &resourceFolder)
{
    const QString wanted = code.isEmpty() ? defaultLanguageCode(resourceFolder) : code;
    for (const QString &candidate : {wanted, firstPart(wanted), defaultLanguageCode(resourceFolder)}) {
        if (hasLanguageFolder(resourceFolder, candidate))
            return QDir(resourceFolder).filePath(candidate + FolderSuffix);
    }
    return std::nullopt;
}

QHash<QString, QString> LocalizedStrings::tableOf(const QString &bundle) const
{
    const auto known = m_tables.constFind(bundle);
    if (known != m_tables.constEnd())
        return *known;
    const QHash<QString, QString> table =
        readStringsTable(QDir(bundle).filePath(TableFileName)).value_or(QHash<QString, QString>());
    m_tables.insert(bundle, table);
    return table;
}

std::optional<QString> LocalizedStrings::localizedStringForProperty(const QString &propertyName,
                                                                    const QString &languageCode) const
{
    if (propertyName.isEmpty())
        return std::nullopt;
    const std::optional<QString> bundle = languageBundleForLanguageCode(languageCode, m_resourceFolder);
    if (!bundle)
        return propertyName;
    return tableOf(*bundle).value(propertyName, propertyName);
}

QStringList LocalizedStrings::allLocalizedStringsForProperty(const QString &propertyName) const
{
    QStringList texts;
    const QStringList folders =
        QDir(m_resourceFolder).entryList({QStringLiteral("*") + FolderSuffix}, QDir::Dirs, QDir::Name);
    for (const QString &folder : folders)
        texts.append(tableOf(QDir(m_resourceFolder).filePath(folder)).value(propertyName, propertyName));
    return texts;
}

void LocalizedStrings::setCurrentLanguageCode(const QString &code)
{
    if (code == m_currentLanguageCode && !m_currentLanguageBundle.isNull())
        return;
    m_currentLanguageCode = code;
    const QString bundle = languageBundleForLanguageCode(code, m_resourceFolder).value_or(QString());
    m_currentLanguageBundle = bundle;
    m_table = bundle.isEmpty() ? QHash<QString, QString>() : tableOf(bundle);
    emit currentLanguageCodeChanged();
    emit currentLanguageBundleChanged();
}

QString LocalizedStrings::text(const char *key, const char *english) const
{
    if (m_currentLanguageBundle.isEmpty())
        return QString();
    return m_table.value(QLatin1String(key), QString::fromUtf8(english));
}

QString LocalizedStrings::textForKey(const QString &key) const
{
    if (m_currentLanguageBundle.isEmpty())
        return QString();
    const auto found = m_table.constFind(key);
    if (found != m_table.constEnd())
        return *found;
    for (const auto &[known, english] : englishTexts()) {
        if (known == key)
            return english;
    }
    return key;
}

const QList<QPair<QString, QString>> &LocalizedStrings::englishTexts()
{
#define CORVAN_RESTORE_TEXT_PAIR(key, english) {QStringLiteral(#key), QStringLiteral(english)},
    static const QList<QPair<QString, QString>> texts {CORVAN_RESTORE_TEXTS(CORVAN_RESTORE_TEXT_PAIR)};
#undef CORVAN_RESTORE_TEXT_PAIR
    return texts;
}

std::optional<QHash<QString, QString>> LocalizedStrings::readStringsTable(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseStringsTable(file.readAll());
}

std::optional<QHash<QString, QString>> LocalizedStrings::parseStringsTable(const QByteArray &bytes)
{
    // UTF-16 announces itself by its byte-order mark; anything else is UTF-8.
    const bool utf16 = bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff");
    QStringDecoder decoder(utf16 ? QStringDecoder::Utf16 : QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return StringsParser(text).parse();
}

QString LocalizedStrings::format(const QString &format, const QStringList &arguments)
{
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            result.append(c);
            continue;
        }
        if (format.at(i + 1) == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        if (format.at(i + 1) == QLatin1Char('@')) {
            result.append(arguments.value(next++));
            ++i;
            continue;
        }
        // "%n$@": the n-th argument, counted from 1.
        qsizetype j = i + 1;
        while (j < format.size() && format.at(j).isDigit())
            ++j;
        if (j > i + 1 && j + 1 < format.size() && format.at(j) == QLatin1Char('$')
            && format.at(j + 1) == QLatin1Char('@')) {
            result.append(arguments.value(format.mid(i + 1, j - i - 1).toInt() - 1));
            i = j + 1;
            continue;
        }
        result.append(c);
    }
    return result;
}
