#include "LocalizedStrings.h"

#include "support/LanguageFolders.h"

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
    return defaultLanguageCode(LanguageFolders::preferredLanguages(), resourceFolder);
}

QString LocalizedStrings::defaultLanguageCode(const QStringList &preferredLanguages,
                                              const QString &resourceFolder)
{
    return LanguageFolders::defaultLanguageCode(preferredLanguages, resourceFolder);
}

std::shared_ptr<const LanguageBundle> LocalizedStrings::bundleOf(const QString &code,
                                                                 const QString &resourceFolder)
{
    return LanguageFolders::bundleForLanguageCode(code, resourceFolder);
}

std::optional<QString> LocalizedStrings::languageBundleForLanguageCode(const QString &code,
                                                                       const QString &resourceFolder)
{
    const std::shared_ptr<const LanguageBundle> bundle = bundleOf(code, resourceFolder);
    return bundle ? std::optional<QString>(bundle->path()) : std::nullopt;
}

std::optional<QString> LocalizedStrings::localizedStringForProperty(const QString &propertyName,
                                                                    const QString &languageCode) const
{
    if (propertyName.isEmpty())
        return std::nullopt;
    const std::shared_ptr<const LanguageBundle> bundle = bundleOf(languageCode, m_resourceFolder);
    return bundle ? bundle->localizedString(propertyName, propertyName) : propertyName;
}

QStringList LocalizedStrings::allLocalizedStringsForProperty(const QString &propertyName) const
{
    QStringList texts;
    for (const QString &code : LanguageFolders::localizations(m_resourceFolder))
        texts.append(*localizedStringForProperty(propertyName, code));
    return texts;
}

void LocalizedStrings::setCurrentLanguageCode(const QString &code)
{
    if (code == m_currentLanguageCode && !m_currentLanguageBundle.isNull())
        return;
    m_currentLanguageCode = code;
    m_bundle = bundleOf(code, m_resourceFolder);
    m_currentLanguageBundle = m_bundle ? m_bundle->path() : QString();
    emit currentLanguageCodeChanged();
    emit currentLanguageBundleChanged();
}

QString LocalizedStrings::text(const char *key, const char *english) const
{
    if (!m_bundle)
        return QString();
    return m_bundle->localizedString(QLatin1String(key), QString::fromUtf8(english));
}

QString LocalizedStrings::textForKey(const QString &key) const
{
    if (!m_bundle)
        return QString();
    if (const std::optional<QString> found = m_bundle->find(key))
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
