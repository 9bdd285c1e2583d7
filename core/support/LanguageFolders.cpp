/*
 * Finds the language folder of a resource root that best matches a requested code or the user's
 * preferred languages, and opens it as a LanguageBundle. Locale names from the environment are
 * first turned into folder codes; resolve then tries the exact code, its first part and finally
 * the default language. Lookups go through hasFolder, which remembers its answers for the whole
 * process behind a mutex until forgetFolders is called.
 */
#include "support/LanguageFolders.h"

#include "support/StringsTable.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <mutex>

namespace LanguageFolders {

namespace {

// A code is a folder name: nothing that would lead out of the root.
bool isFolderName(const QString &code)
{
    // The empty text must be refused because firstPartOfCompound returns it for a code without a
    // hyphen. The leading dot rules out ".." among others.
    return !code.isEmpty() && !code.contains(QLatin1Char('/')) && !code.contains(QChar(0))
           && !code.startsWith(QLatin1Char('.'));
}

QString firstPartOfCompound(const QString &code)
{
    // "pt-BR" gives "pt" and "zh-Hant-TW" gives "zh"; plain "de" gives an empty text, which
    // hasFolder answers with false.
    const QStringList parts = code.split(QLatin1Char('-'));
    return parts.size() >= 2 ? parts.first() : QString();
}

std::shared_ptr<const LanguageBundle> openFolder(const QString &root, const QString &code)
{
    return LanguageBundle::open(QDir(root).filePath(code + folderSuffix));
}

} // namespace

QString languageCodeOfLocale(const QString &locale)
{
    QString code = locale.trimmed();
    // When the mark is absent indexOf gives -1, and left(-1) keeps the whole text.
    // "de_DE.UTF-8@euro" ends as "de-DE". Both cuts come before the test for "C", so "C.UTF-8" is
    // recognised as well.
    code = code.left(code.indexOf(QLatin1Char('@')));
    code = code.left(code.indexOf(QLatin1Char('.')));
    if (code == QLatin1String("C") || code == QLatin1String("POSIX"))
        return QString();
    return code.replace(QLatin1Char('_'), QLatin1Char('-'));
}

QStringList preferredLanguages()
{
    QStringList languages;
    const auto append = [&languages](const QString &locale) {
        const QString code = languageCodeOfLocale(locale);
        if (!code.isEmpty() && !languages.contains(code))
            languages.append(code);
    };
    // LANGUAGE holds a list and ranks first. With "de:fr_CA:de" there and LANG set to
    // "en_US.UTF-8", the result is de, fr-CA, en-US.
    for (const QString &locale : qEnvironmentVariable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        append(locale);
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString locale = qEnvironmentVariable(variable);
        if (!locale.isEmpty()) {
            append(locale);
            // The first variable that is set hides the later ones, even when it is "C" and adds no
            // language.
            break;
        }
    }
    // Reached when the variables are unset or name only "C" or "POSIX".
    if (languages.isEmpty()) {
        for (const QString &language : QLocale::system().uiLanguages())
            append(language);
    }
    return languages;
}

namespace {

struct KnownFolders
{
    std::mutex mutex;
    // Absent folders are remembered too, as false, so one created later goes unnoticed until
    // forgetFolders. Access it only with the mutex held.
    QHash<QString, bool> byPath;
};

KnownFolders &knownFolders()
{
    static KnownFolders known;
    return known;
}

} // namespace

bool hasFolder(const QString &root, const QString &code)
{
    if (!isFolderName(code))
        return false;
    const QString path = QDir(root).filePath(code + folderSuffix);
    KnownFolders &known = knownFolders();
    {
        // The inner scope must release the lock before the second one below: std::mutex cannot be
        // locked twice by the same thread.
        std::lock_guard lock(known.mutex);
        const auto found = known.byPath.constFind(path);
        if (found != known.byPath.cend())
            return *found;
    }
    // Asked outside the lock; two threads asking at once find the same.
    const bool exists = QFileInfo::exists(path);
    std::lock_guard lock(known.mutex);
    known.byPath.insert(path, exists);
    return exists;
}

void forgetFolders()
{
    // Empties this cache alone; what LanguageBundle::open has stored for a path stays.
    KnownFolders &known = knownFolders();
    std::lock_guard lock(known.mutex);
    known.byPath.clear();
}

QStringList localizations(const QString &root)
{
    QStringList codes;
    const QStringList folders = QDir(root).entryList({QLatin1Char('*') + folderSuffix},
                                                     QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &folder : folders)
        codes.append(folder.chopped(folderSuffix.size()));
    return codes;
}

QStringList availableLanguageCodes(const QString &root)
{
    QStringList codes = localizations(root);
    codes.removeAll(QStringLiteral("Base"));
    return codes;
}

QString defaultLanguageCode(const QStringList &preferredLanguages, const QString &root)
{
    // Both forms of one language are tried before the next language: for pt-BR, then fr, a "pt"
    // folder wins over "fr". The final "en" is returned unchecked, so callers must test for its
    // folder.
    for (const QString &code : preferredLanguages) {
        if (hasFolder(root, code))
            return code;
        const QString first = firstPartOfCompound(code);
        if (hasFolder(root, first))
            return first;
    }
    return QStringLiteral("en");
}

namespace {

// The preferred languages are asked for only when the default language is.
template<class Preferred>
std::shared_ptr<const LanguageBundle> resolve(const QString &code, const QString &root, Preferred preferred)
{
    const QString wanted = code.isEmpty() ? defaultLanguageCode(preferred(), root) : code;
    if (hasFolder(root, wanted)) {
        // A name that exists may still fail to open, for example a plain file or a folder with a
        // table that does not parse. The search then goes straight to the default language,
        // without trying the first part.
        if (std::shared_ptr<const LanguageBundle> bundle = openFolder(root, wanted))
            return bundle;
    } else {
        const QString first = firstPartOfCompound(wanted);
        if (hasFolder(root, first)) {
            if (std::shared_ptr<const LanguageBundle> bundle = openFolder(root, first))
                return bundle;
        }
    }
    // Also reached for codes hasFolder refuses, such as one with a slash. The result is null when
    // the default language has no folder or does not open.
    const QString fallback = defaultLanguageCode(preferred(), root);
    return hasFolder(root, fallback) ? openFolder(root, fallback) : nullptr;
}

} // namespace

std::shared_ptr<const LanguageBundle> bundleForLanguageCode(const QString &code, const QString &root,
                                                            const QStringList &preferredLanguages)
{
    // Capturing by reference is enough because resolve calls the lambda before it returns and does
    // not keep it.
    return resolve(code, root, [&preferredLanguages] { return preferredLanguages; });
}

std::shared_ptr<const LanguageBundle> bundleForLanguageCode(const QString &code, const QString &root)
{
    return resolve(code, root, [] { return preferredLanguages(); });
}

} // namespace LanguageFolders
