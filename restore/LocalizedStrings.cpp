/*
 * Resolves a language code to a language folder, reads that folder's string table and answers text
 * lookups from it. Setting the current language keeps its folder and table as members, which text
 * and textForKey use directly; lookups for a named language or over all folders find their folders
 * on each call. Tables come through tableOf, which caches them by folder path.
 */
#include "LocalizedStrings.h"

#include "support/StringsTable.h"

#include <QDir>
#include <QFile>
#include <QLocale>

namespace {

const QString TableFileName = QStringLiteral("Localizable.strings");
const QString FolderSuffix = QStringLiteral(".lproj");

bool hasLanguageFolder(const QString &resourceFolder, const QString &code)
{
    // An empty code is refused here, so firstPart can return an empty string without its callers
    // having to check for it.
    return !code.isEmpty() && QDir(resourceFolder).exists(code + FolderSuffix);
}

QString firstPart(const QString &code)
{
    // Just the piece before the first hyphen is kept: "zh-Hans-CN" gives "zh", not "zh-Hans", and
    // "de" gives an empty string.
    const QStringList parts = code.split(QLatin1Char('-'));
    return parts.size() >= 2 ? parts.first() : QString();
}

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
    // Each code is tried whole, then by its first part, before the next code: for "pt-BR", "de"
    // with folders for pt and de, the result is "pt".
    for (const QString &code : preferredLanguages) {
        if (hasLanguageFolder(resourceFolder, code))
            return code;
        const QString first = firstPart(code);
        if (hasLanguageFolder(resourceFolder, first))
            return first;
    }
    // This fallback is returned without looking for its folder, so languageBundleForLanguageCode
    // still has to test it.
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
    // A table that cannot be read is cached as an empty one, so it is not tried again and its keys
    // fall back like missing keys.
    const QHash<QString, QString> table =
        StringsTable::read(QDir(bundle).filePath(TableFileName)).value_or(QHash<QString, QString>());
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
    // The folder is null until one has been found, so the constructor's call gets past this test,
    // and setting an unchanged code searches again.
    if (code == m_currentLanguageCode && !m_currentLanguageBundle.isNull())
        return;
    // The code is kept as requested, even when the folder found below belongs to a fallback
    // language.
    m_currentLanguageCode = code;
    const QString bundle = languageBundleForLanguageCode(code, m_resourceFolder).value_or(QString());
    m_currentLanguageBundle = bundle;
    m_table = bundle.isEmpty() ? QHash<QString, QString>() : tableOf(bundle);
    // Both signals follow the updates of code, folder and table, so a directly connected slot
    // reads the new texts.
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
    // The English list is scanned after a miss in the table; a key absent from both is returned
    // unchanged.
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
