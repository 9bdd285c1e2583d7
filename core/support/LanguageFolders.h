#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// One language folder "<code>.lproj" of a program's resources, opened with
// its table "Localizable.strings" read. A folder is opened once per process:
// every later open of the same path gives the same object, which never
// changes and may be read from any thread.
class LanguageBundle
{
public:
    static constexpr const char *tableFileName = "Localizable.strings";

    // The folder at path; none when it is not a folder that can be read, or
    // when its table exists but cannot be read or parsed. A folder without a
    // table opens with an empty one.
    static std::shared_ptr<const LanguageBundle> open(const QString &path);

    QString path() const { return m_path; }
    // The folder's name without ".lproj".
    QString code() const { return m_code; }

    // The table's text for the key, or the fallback when the table lacks it.
    QString localizedString(const QString &key, const QString &fallback) const
    {
        return m_table.value(key, fallback);
    }
    std::optional<QString> find(const QString &key) const;
    const QHash<QString, QString> &table() const { return m_table; }

    // The path of a further resource inside the folder (it need not exist).
    QString pathForResource(const QString &name) const;

    LanguageBundle(QString path, QHash<QString, QString> table);

private:
    QString m_path;
    QString m_code;
    QHash<QString, QString> m_table;
};

// The language folders under a resource root, and the choice of one for a
// language code. Codes are written as preferred languages are ("en",
// "pt-BR", "zh-Hant-TW"); the only separator split on is "-".
namespace LanguageFolders {

inline const QString folderSuffix = QStringLiteral(".lproj");

// The user's preferred languages, most preferred first: the list in
// LANGUAGE, then the first of LC_ALL, LC_MESSAGES and LANG that is set
// ("pt_BR.UTF-8@euro" gives "pt-BR"; "C" and "POSIX" name no language). The
// platform's own list only when these give none.
QStringList preferredLanguages();
// One locale name as a language code; empty for "C", "POSIX" or nothing.
QString languageCodeOfLocale(const QString &locale);

// Whether the root holds a folder (or anything else) named "<code>.lproj".
bool hasFolder(const QString &root, const QString &code);

// The codes of the root's language folders, "Base" left out.
QStringList availableLanguageCodes(const QString &root);
// Every localization of the root, "Base" included, in the order the folder
// lists them (by name).
QStringList localizations(const QString &root);

// The first preferred language whose whole code has a folder, or whose
// first part has one when the code has several parts; "en" when none does,
// folder or not. Both tries of one language come before the next language.
QString defaultLanguageCode(const QStringList &preferredLanguages, const QString &root);

// The folder of the code: its own folder when it exists (and then only that
// one is tried), else that of its first part; when that gives none, the
// default language's folder; none when that cannot be opened either. An
// empty code stands for the default language.
std::shared_ptr<const LanguageBundle> bundleForLanguageCode(const QString &code, const QString &root,
                                                            const QStringList &preferredLanguages);

} // namespace LanguageFolders
