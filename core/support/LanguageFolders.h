#pragma once

#include "support/LanguageBundle.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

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
// Each answer is kept until forgetFolders: texts are looked up per cell and
// row, and the disk is asked once per root and code.
bool hasFolder(const QString &root, const QString &code);
// Forgets the answers of hasFolder; a change of language or of the resource
// root, and a language folder installed, call it.
void forgetFolders();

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
// The same with the user's preferred languages.
std::shared_ptr<const LanguageBundle> bundleForLanguageCode(const QString &code, const QString &root);

} // namespace LanguageFolders
